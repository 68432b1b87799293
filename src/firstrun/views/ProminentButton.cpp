/*
 * Fills a push button with the accent colour through a style sheet that also covers its pressed
 * and disabled looks.
 */
#include "ProminentButton.h"

#include "TextStyles.h"

#include <QPushButton>

namespace ProminentButton {

void apply(QPushButton* button)
{
    // The accent is read from the button's palette once and written into the sheet as a fixed
    // colour, so a later change of accent shows after another call.
    const QColor accent = TextStyles::accent(button->palette());
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %2;"
                                         " border-radius: 6px; padding: 5px 18px; font-weight: 600; }"
                                         "QPushButton:pressed { background: %2; }"
                                         // As any disabled button: grey, its label dimmed.
                                         "QPushButton:disabled { background: palette(button); color: palette(mid);"
                                         " border-color: palette(mid); }")
                              .arg(accent.name(), accent.darker(125).name()));
}

}  // namespace ProminentButton

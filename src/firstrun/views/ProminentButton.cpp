#include "ProminentButton.h"

#include "TextStyles.h"

#include <QPushButton>

namespace ProminentButton {

void apply(QPushButton* button)
{
    const QColor accent = TextStyles::accent(button->palette());
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %2;"
                                         " border-radius: 6px; padding: 5px 18px; font-weight: 600; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; border-color: %3; }")
                              .arg(accent.name(), accent.darker(125).name(), accent.lighter(150).name()));
}

}  // namespace ProminentButton

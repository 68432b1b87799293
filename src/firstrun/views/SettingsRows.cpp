/*
 * Builds small caption-size labels for settings pages, with the note in the secondary tone and the
 * warning in one shared orange.
 */
#include "SettingsRows.h"

#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace SettingsRows {

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    TextStyles::apply(label, TextStyle::caption1);
    TextStyles::setTextTone(label, TextTone::secondary);
    return label;
}

QColor warningColor()
{
    return QColor(0xff, 0x95, 0x00);
}

// Adds the symbol and the text to the caller's row, while both labels belong to the given parent,
// which must not be null.
QLabel* warning(QHBoxLayout* row, const QString& text, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    // pixelSize() is -1 for a font sized in points; the symbol then takes the height of a text
    // line.
    const int size = TextStyles::font(TextStyle::caption1).pixelSize() > 0
                         ? TextStyles::font(TextStyle::caption1).pixelSize()
                         : QFontMetrics(TextStyles::font(TextStyle::caption1)).height();
    icon->setPixmap(SymbolIcons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), size, warningColor(),
                                        parent->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    TextStyles::apply(label, TextStyle::caption1);
    TextStyles::setTextColor(label, warningColor());
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return label;
}

}  // namespace SettingsRows

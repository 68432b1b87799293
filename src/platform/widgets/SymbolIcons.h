#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "TextStyles.h"

class QLabel;

// Symbol names are data: project files store them and the program names
// them in its own views. Each is shown with a monochrome icon of the
// desktop's freedesktop icon theme, with Adwaita (a listed package) as the
// fallback theme, and drawn in the colour the view asks for.
namespace SymbolIcons {

// The freedesktop icon shown for a symbol name; a plain document icon for a
// name the table does not know.
QString themeIconName(const QString& symbolName);

// Every symbol name the table knows.
QStringList knownSymbolNames();

// The icon of a symbol, as the theme draws it.
QIcon icon(const QString& symbolName);

// The symbol at the given size in device-independent pixels, drawn in one
// colour (for the palette's text colour, pass QPalette::Text or WindowText).
QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// The icon of a symbol drawn in one colour, for buttons, menus and rows.
QIcon tintedIcon(const QString& symbolName, const QColor& color);
// The icon of a symbol drawn in a tone of the application's palette as it is
// whenever the icon is drawn, so that it follows a change of appearance.
QIcon tintedIcon(const QString& symbolName, TextTone tone);

// Shows the symbol in the label, in the tone of the label's palette, now and
// after every change of that palette.
void setSymbol(QLabel* label, const QString& symbolName, int size, TextTone tone);

}  // namespace SymbolIcons

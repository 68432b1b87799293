#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs a widget's restyling now and again after every change of its palette:
// the appearance switched, or the palette of a widget around it changed. A
// colour taken from the palette this way never stays that of the look the
// widget was made in. The restyling may set the widget's palette itself. A
// later restyling of the same purpose replaces the earlier one.
void followPalette(QWidget* widget, const char* purpose, std::function<void()> restyle);

// Sets a style sheet that names palette colours ("palette(window)") and sets
// it afresh after every change of the palette around the widget (its
// parent's): a style sheet reads those colours once, when it is set, and
// would keep the look it was set in. Given to a widget with its parent.
void setPaletteStyleSheet(QWidget* widget, const QString& styleSheet);

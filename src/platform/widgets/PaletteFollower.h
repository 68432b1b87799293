#pragma once

#include <functional>

class QWidget;

// Runs a widget's restyling now and again after every change of its palette:
// the appearance switched, or the palette of a widget around it changed. A
// colour taken from the palette this way never stays that of the look the
// widget was made in. The restyling may set the widget's palette itself. A
// later restyling of the same purpose replaces the earlier one.
void followPalette(QWidget* widget, const char* purpose, std::function<void()> restyle);

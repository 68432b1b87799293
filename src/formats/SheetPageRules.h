#pragma once

#include <QString>

// The rules every page showing a sheet ends its stylesheet with.
//
// Quotes, lists and the other blocks a page indents give their text less
// room at every level: seventy quotes inside each other leave no width at
// all. The first `indentedLevels` of them indent as the page's own rules
// say, deeper ones not at all, so the innermost text keeps a readable width.
//
// A noscript's content reaches a page as escaped text (HtmlBounds), which a
// browser running scripts never shows and one running none would show as
// markup: it is hidden.
namespace SheetPageRules {

inline constexpr int indentedLevels = 6;

QString css();

}  // namespace SheetPageRules

#pragma once

#include <QPalette>

// Tarnwicket's own colours for the Fusion style, so that light and dark look
// the same on every desktop.
namespace AppPalettes {

QPalette light();
QPalette dark();

}  // namespace AppPalettes

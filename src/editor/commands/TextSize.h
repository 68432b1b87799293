#pragma once

// The editor's text size steps, in points. Each step is one point and the
// result always lies in minimum...maximum, so a size stored out of range by
// hand comes back in range with the first step.
namespace TextSize {

inline constexpr double minimum = 8;
inline constexpr double maximum = 72;
inline constexpr double actual = 16;

double bigger(double size);
double smaller(double size);

bool canMakeBigger(double size);
bool canMakeSmaller(double size);
bool canReset(double size);

}  // namespace TextSize

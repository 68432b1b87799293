/*
 * Steps a text size by one point and clamps the result: 71.5 grows to 72, and 100 shrinks to 72.
 */
#include "TextSize.h"

#include <algorithm>

namespace TextSize {

namespace {

// The argument order matters: a NaN size fails the comparisons and comes out as minimum.
double inRange(double size)
{
    return std::min(maximum, std::max(minimum, size));
}

}  // namespace

double bigger(double size)
{
    return inRange(size + 1);
}

double smaller(double size)
{
    return inRange(size - 1);
}

bool canMakeBigger(double size)
{
    return !(size >= maximum);
}

bool canMakeSmaller(double size)
{
    return !(size <= minimum);
}

bool canReset(double size)
{
    return size != actual;
}

}  // namespace TextSize

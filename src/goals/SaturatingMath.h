#pragma once

#include <QtGlobal>

#include <limits>

// Word sums come from files a writer may have edited by hand; a sum that
// leaves the 64-bit range sticks at its end instead of wrapping around.
namespace SaturatingMath {

inline qint64 add(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 subtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace SaturatingMath

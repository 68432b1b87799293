#pragma once

#include <QStringView>

namespace FixedDigits {

// The number written in text[from, from + count), or -1 when any of those
// characters is not an ASCII digit. For the fixed-width date fields of the
// files Tarnwicket writes, read without the general date parser.
inline int at(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace FixedDigits

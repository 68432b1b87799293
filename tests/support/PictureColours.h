#pragma once

// Reading colours off a grabbed picture, as the look tests judge what the
// writer sees: the ground of an area and how far its pixels stand out.

#include "ColorContrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <algorithm>

namespace PictureColours {

// The colour most pixels of the area have (those in `leftOut` aside): the
// ground of a label, a button, a row, a chip or a window.
inline QColor ground(const QImage& picture, const QRect& area, const QRegion& leftOut = {})
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!leftOut.contains(QPoint(x, y)))
                ++counts[picture.pixel(x, y) | 0xff000000];
        }
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The contrast of the area's most contrasting pixel against the colour.
inline double strongestContrast(const QImage& picture, const QRect& area, const QColor& against)
{
    double most = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, ColorContrast::ratio(QColor::fromRgb(picture.pixel(x, y)), against));
    }
    return most;
}

}  // namespace PictureColours

#pragma once

// Colours found in a grabbed picture: how close two colours are, and how many
// pixels of a part of the picture are close to one.

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace inkcount {

// The largest difference of the two colours in any channel.
inline int Distance(QRgb a, const QColor &b)
{
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// The pixels of `part` within `tolerance` of `colour`.
inline int Count(const QImage &image, const QRect &part, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            count += Distance(image.pixel(x, y), colour) <= tolerance;
    return count;
}

} // namespace inkcount

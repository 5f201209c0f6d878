#pragma once

// Reading a grabbed widget in device pixels: whether it was drawn at the
// screen's resolution or drawn at one pixel per point and enlarged, and the
// runs of a colour along a row or a column.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace devicepixels {

// The widget as the screen shows it, in device pixels.
inline QImage Grab(QWidget &w)
{
    QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image;
}

// Device pixels per point of the grabbed picture.
inline int Ratio(const QImage &image)
{
    return int(std::lround(image.devicePixelRatio()));
}

// The blocks of ratio x ratio device pixels, aligned to the points, inside
// `area` (device pixels) whose pixels are not all the same colour. A picture
// drawn at one pixel per point and enlarged has none.
inline int MixedBlocks(const QImage &image, const QRect &area)
{
    const int r = Ratio(image);
    const QRect a = area & image.rect();
    int mixed = 0;
    for (int y = a.top() - a.top() % r; y + r - 1 <= a.bottom(); y += r)
        for (int x = a.left() - a.left() % r; x + r - 1 <= a.right(); x += r) {
            const QRgb first = image.pixel(x, y);
            bool same = true;
            for (int dy = 0; dy < r && same; ++dy)
                for (int dx = 0; dx < r && same; ++dx)
                    same = image.pixel(x + dx, y + dy) == first;
            mixed += !same;
        }
    return mixed;
}

// How sharp the edges along a row are: the largest step in grey between two
// neighbouring pixels, as a part of the row's whole range of grey. An edge
// drawn at the screen's resolution steps at once (near 1); one drawn at one
// pixel per point and enlarged smoothly takes two or more steps (near 0.5).
inline double SharpestStep(const QImage &image, int row)
{
    int lo = 255, hi = 0, step = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int g = qGray(image.pixel(x, row));
        lo = std::min(lo, g);
        hi = std::max(hi, g);
        if (x > 0)
            step = std::max(step, std::abs(g - qGray(image.pixel(x - 1, row))));
    }
    return hi > lo ? double(step) / double(hi - lo) : 0.0;
}

// The bounding box of the pixels that `pick` accepts.
inline QRect Where(const QImage &image, const std::function<bool(QRgb)> &pick)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

struct Span
{
    int from, length;
    QRgb colour;
};

// The runs of equal colour along a row (or a column) that `pick` accepts.
inline std::vector<Span> Runs(const QImage &image, int index, bool row, const std::function<bool(QRgb)> &pick)
{
    std::vector<Span> runs;
    const int n = row ? image.width() : image.height();
    for (int i = 0; i < n; ++i) {
        const QRgb c = row ? image.pixel(i, index) : image.pixel(index, i);
        if (!pick(c))
            continue;
        if (!runs.empty() && runs.back().from + runs.back().length == i && runs.back().colour == c)
            ++runs.back().length;
        else
            runs.push_back({i, 1, c});
    }
    return runs;
}

} // namespace devicepixels

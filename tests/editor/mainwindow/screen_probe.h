#pragma once

// Finding what a grabbed widget shows: coloured blobs and straight lines in
// its image, given back in the widget's logical pixels whatever the image's
// device pixel ratio.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace screenprobe {

// A window size a screen test runs at.
struct WindowSize
{
    const char *name;
    QSize size;
};
inline void PrintTo(const WindowSize &s, std::ostream *os)
{
    *os << s.name;
}

inline bool Near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The largest group of pixels for which `wanted` holds inside `area` (image
// pixels), as its bounding box in image pixels; empty when there is none.
// Pixels up to `reach` apart belong to one group, so that a line drawn across
// a shape does not cut it in two.
template <class Wanted>
QRect LargestBlobWhere(const QImage &image, Wanted wanted, QRect area = {}, int reach = 2)
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    const int w = area.width(), h = area.height();
    if (w <= 0 || h <= 0)
        return {};
    std::vector<char> in(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in[size_t(y) * size_t(w) + size_t(x)] = wanted(image.pixelColor(area.x() + x, area.y() + y));
    QRect best;
    int bestCount = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!in[size_t(start)])
            continue;
        in[size_t(start)] = 0;
        stack.assign(1, start);
        int count = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int px = p % w, py = p / w;
            ++count;
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = px + dx, ny = py + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const int q = ny * w + nx;
                    if (in[size_t(q)]) {
                        in[size_t(q)] = 0;
                        stack.push_back(q);
                    }
                }
        }
        if (count > bestCount) {
            bestCount = count;
            best = QRect(QPoint(x0, y0), QPoint(x1, y1)).translated(area.topLeft());
        }
    }
    return best;
}

// The largest group of pixels within `tolerance` of `colour`.
inline QRect LargestBlob(const QImage &image, const QColor &colour, int tolerance, QRect area = {}, int reach = 2)
{
    return LargestBlobWhere(
        image, [&](const QColor &c) { return Near(c, colour, tolerance); }, area, reach);
}

// Whether `c` is a clear shade of `colour`: the same hue within `degrees`,
// not grey and not dark.
inline bool ShadeOf(const QColor &c, const QColor &colour, int degrees)
{
    if (c.hsvSaturation() < 90 || c.value() < 60)
        return false;
    const int d = std::abs(c.hsvHue() - colour.hsvHue()) % 360;
    return std::min(d, 360 - d) <= degrees;
}

// The logical pixel whose centre is the centre of an image-pixel span
// [first, last]: at ratio 2 a logical pixel L covers image pixels 2L, 2L + 1.
inline double LogicalOf(int first, int last, double ratio)
{
    return (first + last + 1) / (2.0 * ratio) - 0.5;
}

// The centre of an image-pixel rectangle in logical pixels.
inline QPointF LogicalCentre(const QRect &r, double ratio)
{
    return {LogicalOf(r.left(), r.right(), ratio), LogicalOf(r.top(), r.bottom(), ratio)};
}

// Straight lines of one colour: the image columns (vertical) or rows
// (horizontal) in which at least `share` of the pixels along `span` (image
// pixels, across the lines) are within `tolerance` of `colour`. Neighbouring
// columns or rows make one line; each line is given as its logical pixel,
// first to last.
inline std::vector<double> Lines(const QImage &image, const QColor &colour, int tolerance, bool vertical,
                                 double share, QRect span = {})
{
    if (span.isNull())
        span = image.rect();
    span &= image.rect();
    const double ratio = image.devicePixelRatio();
    const int across = vertical ? span.width() : span.height();
    const int along = vertical ? span.height() : span.width();
    std::vector<bool> full(size_t(std::max(across, 0)), false);
    for (int i = 0; i < across; ++i) {
        int n = 0;
        for (int j = 0; j < along; ++j) {
            const int x = span.x() + (vertical ? i : j), y = span.y() + (vertical ? j : i);
            n += Near(image.pixelColor(x, y), colour, tolerance);
        }
        full[size_t(i)] = n >= share * along;
    }
    std::vector<double> out;
    const int origin = vertical ? span.x() : span.y();
    for (int i = 0; i < across;) {
        if (!full[size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < across && full[size_t(j + 1)])
            ++j;
        out.push_back(LogicalOf(origin + i, origin + j, ratio));
        i = j + 1;
    }
    return out;
}

// The centre of the densest patch of exactly `colour` in the image: a handle
// is a thick ring or box about 11 pixels across, while a curve or a text in
// the same colour is a thin line. Among equally dense windows, their mean.
// (-1, -1) when the colour is nowhere.
inline QPoint DrawnCentre(const QImage &shot, QRgb colour)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    // Summed-area table of the colour's pixels.
    std::vector<int> sum(size_t((w + 1) * (h + 1)), 0);
    auto at = [&](int x, int y) -> int & { return sum[size_t(y * (w + 1) + x)]; };
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF));
    }
    constexpr int R = 5; // an 11 x 11 window
    int best = 0;
    long sx = 0, sy = 0, n = 0;
    for (int y = R; y + R < h; ++y)
        for (int x = R; x + R < w; ++x) {
            const int count = at(x + R + 1, y + R + 1) - at(x - R, y + R + 1) - at(x + R + 1, y - R) + at(x - R, y - R);
            if (count > best) {
                best = count;
                sx = sy = n = 0;
            }
            if (count == best && count > 0) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    // A thin line never fills a third of the window.
    if (n == 0 || best < 40)
        return {-1, -1};
    return {int(sx / n), int(sy / n)};
}

} // namespace screenprobe

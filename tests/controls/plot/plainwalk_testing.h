#pragma once

// A plain walk along a polyline's pieces, pixel by pixel, for the tests of
// the plot control's translucent fill: written here from the drawing rules,
// sharing nothing with the control's rasteriser.

#include <QPoint>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plainwalk {

// Rounds halves away from zero.
inline int RoundedPixel(double v)
{
    return int(std::lround(v));
}

// The pixels of a walk along the pieces from point `from` on, each piece cut
// to the page and one pixel around it first; a pixel the walk has just come to
// is not listed again, nor one off the page.
inline void Walk(const QPolygonF &line, int from, int w, int h, QPoint &previous, std::vector<QPoint> &out)
{
    for (int i = std::max(from, 0); i + 1 < int(line.size()); ++i) {
        QPointF a = line[i], e = line[i + 1];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(e.x()) || !std::isfinite(e.y()))
            continue;
        const bool whole = a.x() >= -1.0 && a.x() <= w && a.y() >= -1.0 && a.y() <= h && e.x() >= -1.0 &&
                           e.x() <= w && e.y() >= -1.0 && e.y() <= h;
        const double dx = e.x() - a.x(), dy = e.y() - a.y();
        if (whole) {
            e = QPointF(a.x() + dx, a.y() + dy);
        } else {
            // Where the piece enters and leaves the page and its pixel around.
            double t0 = 0.0, t1 = 1.0;
            bool none = false;
            const double along[4] = {-dx, dx, -dy, dy};
            const double room[4] = {a.x() + 1.0, w - a.x(), a.y() + 1.0, h - a.y()};
            for (int k = 0; k < 4 && !none; ++k) {
                if (along[k] == 0) {
                    none = room[k] < 0;
                    continue;
                }
                const double t = room[k] / along[k];
                if (along[k] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
                none = t0 > t1;
            }
            if (none)
                continue;
            const QPointF start = a;
            a = start + t0 * QPointF(dx, dy);
            e = start + t1 * QPointF(dx, dy);
        }
        int x = RoundedPixel(a.x()), y = RoundedPixel(a.y());
        const int x1 = RoundedPixel(e.x()), y1 = RoundedPixel(e.y());
        const int ax = std::abs(x1 - x), ay = -std::abs(y1 - y), sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int err = ax + ay;
        for (;;) {
            if (QPoint(x, y) != previous) {
                previous = QPoint(x, y);
                if (x >= 0 && x < w && y >= 0 && y < h)
                    out.emplace_back(x, y);
            }
            if (x == x1 && y == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= ay) {
                err += ay;
                x += sx;
            }
            if (e2 <= ax) {
                err += ax;
                y += sy;
            }
        }
    }
}

} // namespace plainwalk

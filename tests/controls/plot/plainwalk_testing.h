#pragma once

// A plain walk along a polyline's pieces, pixel by pixel, and a plain test of
// which pixel centres lie inside a polygon, for the tests of the plot
// control's translucent fill: written here from the drawing rules, sharing
// nothing with the control's rasteriser.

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

// Adds 1 at y * w + x for each pixel of a w x h image whose centre lies
// inside the polygon: between the odd and the even crossings of its row, the
// polygon closed back to its first point.
inline void Inside(const QPolygonF &path, int w, int h, std::vector<int> &inside)
{
    const int n = int(path.size());
    if (n < 3)
        return;
    std::vector<std::vector<double>> crossings(static_cast<std::size_t>(h));
    for (int i = 0; i < n; ++i) {
        QPointF p = path[i], q = path[(i + 1) % n];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y()) ||
            p.y() == q.y())
            continue;
        if (p.y() > q.y())
            std::swap(p, q);
        // The rows near the edge, each taken when its centre lies on it.
        const int first = std::max(0, int(std::floor(std::max(p.y(), -2.0))) - 1);
        const int last = std::min(h - 1, int(std::ceil(std::min(q.y(), h + 1.0))));
        for (int row = first; row <= last; ++row) {
            const double cy = row + 0.5;
            if (p.y() <= cy && cy < q.y())
                crossings[std::size_t(row)].push_back(p.x() + (cy - p.y()) * ((q.x() - p.x()) / (q.y() - p.y())));
        }
    }
    for (int row = 0; row < h; ++row) {
        std::vector<double> &xs = crossings[std::size_t(row)];
        std::sort(xs.begin(), xs.end());
        for (std::size_t j = 0; j + 1 < xs.size(); j += 2) {
            const int from = std::max(0, int(std::floor(std::max(xs[j], -2.0))) - 1);
            const int to = std::min(w - 1, int(std::ceil(std::min(xs[j + 1], w + 1.0))));
            for (int x = from; x <= to; ++x)
                if (xs[j] <= x + 0.5 && x + 0.5 < xs[j + 1])
                    ++inside[std::size_t(row) * std::size_t(w) + std::size_t(x)];
        }
    }
}

} // namespace plainwalk

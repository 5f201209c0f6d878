#include "controls/plot/rasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace raster {

void CardinalToBeziers(const std::vector<QPointF> &p, double tension, std::vector<QPointF> &out)
{
    out.clear();
    const std::size_t n = p.size();
    if (n < 2)
        return;
    out.reserve((n - 1) * 3);
    const double k = tension / 3.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF &p0 = p[i == 0 ? 0 : i - 1];
        const QPointF &p1 = p[i];
        const QPointF &p2 = p[i + 1];
        const QPointF &p3 = p[i + 2 < n ? i + 2 : n - 1];
        out.push_back(p1 + k * (p2 - p0));
        out.push_back(p2 - k * (p3 - p1));
        out.push_back(p2);
    }
}

void FlattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, QPolygonF &out)
{
    // The control polygon's length, measured along the axes (no square root).
    auto dist = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()); };
    const double length = dist(p0, c1) + dist(c1, c2) + dist(c2, p3);
    const int pieces = std::isfinite(length) ? std::clamp(int(std::ceil(length / 2.0)), 1, 64) : 1;
    for (int i = 1; i < pieces; ++i) {
        const double t = double(i) / pieces, u = 1.0 - t;
        out.append(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
    }
    out.append(p3);
}

namespace {

inline void BlendPixel(QRgb &d, int r, int g, int b, int a)
{
    const int dr = qRed(d), dg = qGreen(d), db = qBlue(d);
    d = qRgb(dr + ((r - dr) * a + 127) / 255, dg + ((g - dg) * a + 127) / 255, db + ((b - db) * a + 127) / 255);
}

} // namespace

void FillPolygonOddEven(QImage &image, const QPolygonF &polygon, const QColor &colour)
{
    const int w = image.width(), h = image.height();
    const int n = int(polygon.size());
    if (n < 3 || w <= 0 || h <= 0 || image.depth() != 32)
        return;
    std::vector<std::vector<double>> crossings(static_cast<std::size_t>(h));
    for (int i = 0; i < n; ++i) {
        QPointF a = polygon[i], b = polygon[(i + 1) % n];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            continue;
        if (a.y() == b.y())
            continue;
        if (a.y() > b.y())
            std::swap(a, b);
        // Rows whose pixel centres lie in [a.y, b.y).
        const int first = std::max(0, int(std::ceil(std::max(a.y() - 0.5, -1.0))));
        const int last = std::min(h - 1, int(std::ceil(std::min(b.y() - 0.5, double(h)))) - 1);
        const double slope = (b.x() - a.x()) / (b.y() - a.y());
        for (int row = first; row <= last; ++row)
            crossings[std::size_t(row)].push_back(a.x() + (row + 0.5 - a.y()) * slope);
    }
    const int r = colour.red(), g = colour.green(), bl = colour.blue(), al = colour.alpha();
    for (int row = 0; row < h; ++row) {
        std::vector<double> &xs = crossings[std::size_t(row)];
        if (xs.size() < 2)
            continue;
        std::sort(xs.begin(), xs.end());
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int x0 = int(std::clamp(std::ceil(xs[k] - 0.5), 0.0, double(w)));
            const int x1 = int(std::clamp(std::ceil(xs[k + 1] - 0.5), 0.0, double(w)));
            for (int x = x0; x < x1; ++x)
                BlendPixel(line[x], r, g, bl, al);
        }
    }
}

namespace {

// Cuts the segment a-e to the rectangle [x0, x1] x [y0, y1]; false when
// nothing of it lies inside (or a point is not finite).
bool ClipSegment(QPointF &a, QPointF &e, double x0, double x1, double y0, double y1)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(e.x()) || !std::isfinite(e.y()))
        return false;
    double t0 = 0.0, t1 = 1.0;
    const double dx = e.x() - a.x(), dy = e.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    e = start + t1 * QPointF(dx, dy);
    return true;
}

} // namespace

void BlendPolyline(QImage &image, const QPolygonF &points, const QColor &colour)
{
    const int w = image.width(), h = image.height();
    if (points.size() < 2 || w <= 0 || h <= 0 || image.depth() != 32)
        return;
    const int r = colour.red(), g = colour.green(), b = colour.blue(), alpha = colour.alpha();
    QPoint previous(INT_MIN, INT_MIN);
    auto plot = [&](int x, int y) {
        if (QPoint(x, y) == previous)
            return;
        previous = QPoint(x, y);
        if (x >= 0 && x < w && y >= 0 && y < h)
            BlendPixel(reinterpret_cast<QRgb *>(image.scanLine(y))[x], r, g, b, alpha);
    };
    for (int i = 0; i + 1 < int(points.size()); ++i) {
        // Only the part of a segment that lies on the image (and a pixel
        // around it) is walked.
        QPointF a = points[i], e = points[i + 1];
        if (!ClipSegment(a, e, -1.0, w, -1.0, h))
            continue;
        const QPoint p0(int(std::lround(a.x())), int(std::lround(a.y())));
        const QPoint p1(int(std::lround(e.x())), int(std::lround(e.y())));
        const int dx = std::abs(p1.x() - p0.x()), dy = -std::abs(p1.y() - p0.y());
        const int sx = p0.x() < p1.x() ? 1 : -1, sy = p0.y() < p1.y() ? 1 : -1;
        int err = dx + dy, x = p0.x(), y = p0.y();
        for (int steps = 0; steps <= 4 * (w + h) + 8; ++steps) {
            plot(x, y);
            if (x == p1.x() && y == p1.y())
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

} // namespace raster

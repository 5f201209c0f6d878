#include "controls/plot/rasteriser.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace raster {

void CardinalToBeziers(const std::vector<QPointF> &p, double tension, std::vector<QPointF> &out)
{
    const std::size_t n = p.size();
    if (n < 2) {
        out.clear();
        return;
    }
    // Written in place: the room of the last spline is used again.
    out.resize((n - 1) * 3);
    const double k = tension / 3.0;
    const QPointF *in = p.data();
    QPointF *to = out.data();
    for (std::size_t i = 0; i + 1 < n; ++i, to += 3) {
        const QPointF &p0 = in[i == 0 ? 0 : i - 1];
        const QPointF &p1 = in[i];
        const QPointF &p2 = in[i + 1];
        const QPointF &p3 = in[i + 2 < n ? i + 2 : n - 1];
        to[0] = p1 + k * (p2 - p0);
        to[1] = p2 - k * (p3 - p1);
        to[2] = p2;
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

// Blends one colour into pixels, each channel d becoming
// d + ((c - d) * alpha + 127) / 255; worked out for every channel value once,
// as a shape blends thousands of pixels with the same colour.
class Blender
{
public:
    // `times` blends one after another, each rounded as above.
    explicit Blender(const QColor &colour, int times = 1)
    {
        // The remembered last blend starts from black.
        m_lastIn = qRgb(0, 0, 0);
        const int a = colour.alpha();
        const int channel[3] = {colour.red(), colour.green(), colour.blue()};
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) {
                // Once a blend leaves the value as it is, so do all after it.
                int d = v;
                for (int k = 0; k < times; ++k) {
                    const int next = d + ((channel[c] - d) * a + 127) / 255;
                    if (next == d)
                        break;
                    d = next;
                }
                m_table[c][v] = quint8(d);
            }
        m_lastOut = m_lastIn;
        (*this)(m_lastOut);
    }
    void operator()(QRgb &d) const
    {
        d = qRgb(m_table[0][qRed(d)], m_table[1][qGreen(d)], m_table[2][qBlue(d)]);
    }
    // The same along a row, where neighbours mostly share their colour.
    void Row(QRgb *from, QRgb *to)
    {
        for (QRgb *d = from; d < to; ++d) {
            if (*d != m_lastIn) {
                m_lastIn = *d;
                m_lastOut = *d;
                (*this)(m_lastOut);
            }
            *d = m_lastOut;
        }
    }

private:
    quint8 m_table[3][256];
    QRgb m_lastIn = 0;
    QRgb m_lastOut = 0;
};

} // namespace

void PolygonRuns(const QPolygonF &polygon, int w, int h, std::vector<Run> &out)
{
    out.clear();
    const int n = int(polygon.size());
    if (n < 3 || w <= 0 || h <= 0)
        return;
    // Every edge's crossings of the pixel centres' rows, as (row, x), sorted
    // by row and then along it.
    // Kept between polygons: a curve's fill has thousands of crossings.
    static thread_local std::vector<std::pair<int, double>> crossings;
    crossings.clear();
    // The smallest whole number not below v, for v within [-1, h].
    auto ceiling = [](double v) {
        const int t = int(v);
        return t < v ? t + 1 : t;
    };
    const QPointF *corner = polygon.constData();
    for (int i = 0; i < n; ++i) {
        QPointF a = corner[i], b = corner[i + 1 < n ? i + 1 : 0];
        // An edge along a row crosses none (nor one with an end that is not finite).
        if (a.y() == b.y())
            continue;
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            continue;
        if (a.y() > b.y())
            std::swap(a, b);
        // Rows whose pixel centres lie in [a.y, b.y).
        const int first = std::max(0, ceiling(std::clamp(a.y() - 0.5, -1.0, double(h))));
        const int last = std::min(h - 1, ceiling(std::clamp(b.y() - 0.5, -1.0, double(h))) - 1);
        if (first > last)
            continue;
        const double slope = (b.x() - a.x()) / (b.y() - a.y());
        for (int row = first; row <= last; ++row)
            crossings.emplace_back(row, a.x() + (row + 0.5 - a.y()) * slope);
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k < crossings.size();) {
        // One row: its crossings pair up, inside from each odd one to the next.
        std::size_t end = k;
        while (end < crossings.size() && crossings[end].first == crossings[k].first)
            ++end;
        for (std::size_t j = k; j + 1 < end; j += 2) {
            const int x0 = int(std::clamp(std::ceil(crossings[j].second - 0.5), 0.0, double(w)));
            const int x1 = int(std::clamp(std::ceil(crossings[j + 1].second - 0.5), 0.0, double(w)));
            if (x0 < x1)
                out.push_back({crossings[k].first, x0, x1});
        }
        k = end;
    }
}

namespace {

// The device pixels [first, end) of the logical pixels [from, to) at a ratio.
inline std::pair<int, int> DeviceSpan(int from, int to, qreal ratio)
{
    return {int(std::floor(from * ratio)), int(std::floor(to * ratio))};
}

} // namespace

void BlendRuns(QImage &image, const std::vector<Run> &runs, const QColor &colour, int times)
{
    const int w = image.width(), h = image.height();
    if (image.depth() != 32 || runs.empty() || times <= 0)
        return;
    Blender blend(colour, times);
    const qreal ratio = image.devicePixelRatio();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Each logical pixel covers its block of device pixels.
    std::vector<QRgb> unblended;
    for (const Run &run : runs) {
        const auto [row0, row1] = DeviceSpan(run.row, run.row + 1, ratio);
        const auto [x0, x1] = DeviceSpan(run.x0, run.x1, ratio);
        if (x1 <= 0 || x0 >= w)
            continue;
        const int from = std::max(x0, 0), n = std::min(x1, w) - from;
        const int first = std::max(row0, 0), last = std::min(row1, h);
        const QRgb *above = nullptr; // the device row above, blended
        for (int row = first; row < last; ++row) {
            QRgb *line = reinterpret_cast<QRgb *>(bits + row * stride) + from;
            // A device row that held what the row above held takes its blend.
            if (above && std::equal(line, line + n, unblended.begin())) {
                std::memcpy(line, above, std::size_t(n) * sizeof(QRgb));
            } else {
                if (last - first > 1)
                    unblended.assign(line, line + n);
                blend.Row(line, line + n);
            }
            above = line;
        }
    }
}

namespace {

// std::lround for a finite value well inside int range, without the library
// call: halves away from zero.
inline int RoundHalfAway(double v)
{
    // The conversion cuts toward zero; what it cut off decides.
    int t = int(v);
    const double rest = v - t;
    if (rest >= 0.5)
        ++t;
    else if (rest <= -0.5)
        --t;
    return t;
}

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

void PolylinePixels(const QPolygonF &points, int w, int h, std::vector<QPoint> &out)
{
    out.clear();
    QPoint previous(INT_MIN, INT_MIN);
    AppendPolylinePixels(points, 0, w, h, previous, out);
}

void AppendPolylinePixels(const QPolygonF &points, int from, int w, int h, QPoint &previous,
                          std::vector<QPoint> &out)
{
    if (w <= 0 || h <= 0)
        return;
    auto inside = [w, h](const QPointF &p) { return p.x() >= -1.0 && p.x() <= w && p.y() >= -1.0 && p.y() <= h; };
    const QPointF *line = points.constData();
    for (int i = std::max(from, 0); i + 1 < int(points.size()); ++i) {
        // Only the part of a segment that lies on the image (and a pixel
        // around it) is walked.
        QPointF a = line[i], e = line[i + 1];
        if (inside(a) && inside(e)) {
            // Nothing to cut: the end as the cut would give it, a plus the
            // whole of the way to e.
            e = QPointF(a.x() + (e.x() - a.x()), a.y() + (e.y() - a.y()));
        } else if (!ClipSegment(a, e, -1.0, w, -1.0, h)) {
            continue;
        }
        int x = RoundHalfAway(a.x()), y = RoundHalfAway(a.y());
        const int x1 = RoundHalfAway(e.x()), y1 = RoundHalfAway(e.y());
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        // The walk comes to max(dx, -dy) + 1 pixels, the last at the end; a
        // pixel it has just come to is not listed again, which only the
        // first can be.
        const int steps = std::max(dx, -dy);
        const bool again = previous == QPoint(x, y);
        previous = QPoint(x1, y1);
        const bool onImage =
            std::min(x, x1) >= 0 && std::max(x, x1) < w && std::min(y, y1) >= 0 && std::max(y, y1) < h;
        if (dy == 0) {
            // Along a row: the part of it on the image at once.
            if (y < 0 || y >= h)
                continue;
            int first = again ? x + sx : x;
            int last = x1;
            if (sx > 0) {
                first = std::max(first, 0);
                last = std::min(last, w - 1);
            } else {
                first = std::min(first, w - 1);
                last = std::max(last, 0);
            }
            const int count = (last - first) * sx + 1;
            if (count <= 0)
                continue;
            if (count >= 32) {
                // A long run written in place.
                const std::size_t at = out.size();
                out.resize(at + std::size_t(count));
                QPoint *to = out.data() + at;
                for (int k = 0, px = first; k < count; ++k, px += sx)
                    to[k] = QPoint(px, y);
                continue;
            }
            if (out.capacity() - out.size() < std::size_t(count))
                out.reserve(std::max(out.capacity() * 2, out.size() + std::size_t(count)));
            for (int k = 0, px = first; k < count; ++k, px += sx)
                out.emplace_back(px, y);
            continue;
        }
        if (out.capacity() - out.size() < std::size_t(steps) + 1)
            out.reserve(std::max(out.capacity() * 2, out.size() + std::size_t(steps) + 1));
        auto put = [&out, onImage, w, h](int px, int py) {
            if (onImage || (px >= 0 && px < w && py >= 0 && py < h))
                out.emplace_back(px, py);
        };
        if (!again)
            put(x, y);
        int err = dx + dy;
        for (int k = 0; k < steps; ++k) {
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
            put(x, y);
        }
    }
}

void BlendPixels(QImage &image, std::span<const QPoint> pixels, const QColor &colour, int times)
{
    const int w = image.width(), h = image.height();
    if (image.depth() != 32 || pixels.empty() || times <= 0)
        return;
    Blender blend(colour, times);
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const qreal ratio = image.devicePixelRatio();
    if (ratio != 1.0) {
        // Each logical pixel covers its block of device pixels.
        for (const QPoint &p : pixels) {
            const auto [x0, x1] = DeviceSpan(p.x(), p.x() + 1, ratio);
            const auto [y0, y1] = DeviceSpan(p.y(), p.y() + 1, ratio);
            for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(bits + y * stride);
                blend.Row(line + std::max(x0, 0), line + std::min(x1, w));
            }
        }
        return;
    }
    for (const QPoint &p : pixels)
        if (p.x() >= 0 && p.x() < w && p.y() >= 0 && p.y() < h)
            blend(reinterpret_cast<QRgb *>(bits + p.y() * stride)[p.x()]);
}

void Region::Set(const std::vector<QRect> &rects, int height)
{
    height = std::max(height, 0);
    // Each row's spans, placed by counting: how many fall on each row first.
    m_rowStart.assign(std::size_t(height) + 1, 0);
    auto rows = [height](const QRect &r) {
        return std::pair(std::max(r.top(), 0), std::min(r.bottom(), height - 1));
    };
    for (const QRect &r : rects) {
        if (r.isEmpty())
            continue;
        const auto [top, bottom] = rows(r);
        for (int y = top; y <= bottom; ++y)
            ++m_rowStart[std::size_t(y) + 1];
    }
    for (int y = 0; y < height; ++y)
        m_rowStart[std::size_t(y) + 1] += m_rowStart[std::size_t(y)];
    m_spans.resize(std::size_t(m_rowStart[std::size_t(height)]));
    m_fill.assign(m_rowStart.begin(), m_rowStart.end() - (height > 0 ? 1 : 0));
    for (const QRect &r : rects) {
        if (r.isEmpty())
            continue;
        const auto [top, bottom] = rows(r);
        for (int y = top; y <= bottom; ++y)
            m_spans[std::size_t(m_fill[std::size_t(y)]++)] = {r.left(), r.right() + 1};
    }
    // Each row's spans sorted and merged, moved down over what merging freed.
    int kept = 0;
    for (int y = 0; y < height; ++y) {
        const auto first = m_spans.begin() + m_rowStart[std::size_t(y)];
        const auto last = m_spans.begin() + m_rowStart[std::size_t(y) + 1];
        std::sort(first, last);
        m_rowStart[std::size_t(y)] = kept;
        const int rowStart = kept;
        for (auto it = first; it != last; ++it) {
            if (kept > rowStart && it->first <= m_spans[std::size_t(kept) - 1].second)
                m_spans[std::size_t(kept) - 1].second = std::max(m_spans[std::size_t(kept) - 1].second, it->second);
            else
                m_spans[std::size_t(kept++)] = *it;
        }
    }
    m_rowStart[std::size_t(height)] = kept;
    m_spans.resize(std::size_t(kept));
}

bool Region::Contains(int x, int y) const
{
    if (y < 0 || y + 1 >= int(m_rowStart.size()))
        return false;
    const auto *span = m_spans.data() + m_rowStart[std::size_t(y)];
    const auto *end = m_spans.data() + m_rowStart[std::size_t(y) + 1];
    for (; span != end; ++span)
        if (x >= span->first && x < span->second)
            return true;
    return false;
}

void Region::Split(const std::vector<Run> &runs, std::vector<Run> &in, std::vector<Run> &out) const
{
    in.clear();
    out.clear();
    const int rows = int(m_rowStart.size()) - 1;
    for (const Run &run : runs) {
        int x = run.x0;
        if (run.row >= 0 && run.row < rows)
            for (int k = m_rowStart[std::size_t(run.row)]; k < m_rowStart[std::size_t(run.row) + 1]; ++k) {
                const auto [x0, x1] = m_spans[std::size_t(k)];
                if (x1 <= x)
                    continue;
                if (x0 >= run.x1)
                    break;
                if (x0 > x)
                    out.push_back({run.row, x, x0});
                const int end = std::min(x1, run.x1);
                in.push_back({run.row, std::max(x, x0), end});
                x = end;
            }
        if (x < run.x1)
            out.push_back({run.row, x, run.x1});
    }
}

void Region::Split(std::span<const QPoint> pixels, std::vector<QPoint> &in, std::vector<QPoint> &out) const
{
    // Written through pointers into room for all: most of a curve's outline
    // lies away from the overlays.
    in.resize(pixels.size());
    out.resize(pixels.size());
    QPoint *toIn = in.data(), *toOut = out.data();
    const int rows = int(m_rowStart.size()) - 1;
    const int *start = m_rowStart.data();
    const std::pair<int, int> *spans = m_spans.data();
    for (const QPoint &p : pixels) {
        const int y = p.y(), x = p.x();
        bool inside = false;
        if (y >= 0 && y < rows) {
            // The last span of the row starting at or left of x holds it, if
            // any does: the spans are sorted and apart.
            const std::pair<int, int> *first = spans + start[y], *last = spans + start[y + 1];
            const auto *right =
                std::upper_bound(first, last, x, [](int v, const std::pair<int, int> &s) { return v < s.first; });
            inside = right != first && x < (right - 1)->second;
        }
        *(inside ? toIn++ : toOut++) = p;
    }
    in.resize(std::size_t(toIn - in.data()));
    out.resize(std::size_t(toOut - out.data()));
}

void SetPixels(QImage &image, const std::vector<quint32> &pixels, QRgb colour)
{
    if (image.depth() != 32)
        return;
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    const quint32 count = quint32(image.width()) * quint32(image.height());
    // A 32-bit image has no padding at the end of its rows.
    Q_ASSERT(image.bytesPerLine() == image.width() * 4);
    colour |= 0xff000000u;
    for (const quint32 p : pixels)
        if (p < count)
            bits[p] = colour;
}

void DrawWidenedPolylines(QImage &image, QImage &mask, const std::vector<std::vector<QPoint>> &lines, QRgb colour,
                          int widest, std::vector<quint32> *pixels, std::vector<std::pair<int, int>> *rows)
{
    if (pixels)
        pixels->clear();
    const int w = image.width(), h = image.height();
    if (rows)
        rows->assign(std::size_t(std::max(h, 0)), {INT_MAX, INT_MIN});
    if (image.depth() != 32 || w <= 0 || h <= 0 || lines.empty())
        return;
    widest = std::max(widest, 0);
    // The mask starts `widest` pixels left of and above the image: a pixel
    // there reaches the image once laid right or down.
    // Of that size exactly: the painter clips a line at the mask's edges.
    const QSize size(w + widest, h + widest);
    if (mask.size() != size || mask.format() != QImage::Format_RGB32) {
        mask = QImage(size, QImage::Format_RGB32);
        mask.fill(0u);
    }
    {
        QPainter p(&mask);
        QPen thin(Qt::white);
        thin.setWidth(0);
        p.setPen(thin);
        // The points are moved rather than the painter: an untransformed
        // painter takes the raster engine's fast path.
        std::vector<QPoint> moved;
        for (const std::vector<QPoint> &line : lines) {
            if (line.size() < 2)
                continue;
            // A point inside a run along one row, between its neighbours,
            // adds no pixel: the run is drawn as one line.
            moved.clear();
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (i > 0 && i + 1 < line.size()) {
                    const QPoint &a = line[i - 1], &b = line[i], &c = line[i + 1];
                    if (a.y() == b.y() && b.y() == c.y() &&
                        ((a.x() < b.x() && b.x() < c.x()) || (a.x() > b.x() && b.x() > c.x())))
                        continue;
                }
                moved.push_back(line[i] + QPoint(widest, widest));
            }
            p.drawPolyline(moved.data(), int(moved.size()));
        }
    }
    // Where on the mask each column's pixels can lie: within the bounds of
    // the segments that reach the column, a pixel more all round. Only
    // there is the mask read (and cleared again).
    const int mw = size.width(), mh = size.height();
    std::vector<int> top(std::size_t(mw), INT_MAX), bottom(std::size_t(mw), INT_MIN);
    for (const std::vector<QPoint> &line : lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
            const QPoint a = line[i - 1] + QPoint(widest, widest), b = line[i] + QPoint(widest, widest);
            const int x0 = std::max(std::min(a.x(), b.x()) - 1, 0), x1 = std::min(std::max(a.x(), b.x()) + 1, mw - 1);
            const int y0 = std::max(std::min(a.y(), b.y()) - 1, 0), y1 = std::min(std::max(a.y(), b.y()) + 1, mh - 1);
            if (x0 > x1 || y0 > y1)
                continue;
            for (int x = x0; x <= x1; ++x) {
                top[std::size_t(x)] = std::min(top[std::size_t(x)], y0);
                bottom[std::size_t(x)] = std::max(bottom[std::size_t(x)], y1);
            }
        }
    colour |= 0xff000000u;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    uchar *maskBits = mask.bits();
    const qsizetype maskStride = mask.bytesPerLine();
    auto set = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            reinterpret_cast<QRgb *>(bits + y * stride)[x] = colour;
            if (pixels)
                pixels->push_back(quint32(y) * quint32(w) + quint32(x));
            if (rows) {
                auto &[x0, x1] = (*rows)[std::size_t(y)];
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
            }
        }
    };
    for (int mx = 0; mx < mw; ++mx)
        for (int my = top[std::size_t(mx)]; my <= bottom[std::size_t(mx)]; ++my) {
            QRgb &m = reinterpret_cast<QRgb *>(maskBits + my * maskStride)[mx];
            if ((m & 0xffffffu) == 0)
                continue;
            m = 0xff000000u;
            const int x = mx - widest, y = my - widest;
            for (int k = 0; k <= widest; ++k) {
                set(x + k, y);
                if (k > 0)
                    set(x, y + k);
            }
        }
}

} // namespace raster

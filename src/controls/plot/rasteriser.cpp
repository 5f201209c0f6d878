#include "controls/plot/rasteriser.h"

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

namespace {

// The painter's one-pixel line (a cosmetic pen of width 0, square caps, no
// antialiasing, no transformation) through points on whole pixels of an
// image width x height, pixel for pixel: positions in 26.6 fixed point,
// steps in 16.16, each segment cut first to a pixel beyond the image's edges
// (in floating point), and where two segments meet, a pixel the previous one
// set is not set again and a corner pixel missing between them is added.
// `Plot` receives each pixel, in drawing order, and keeps those on the
// image: the walk stays within a pixel of it.
template <typename Plot>
class ThinLine
{
public:
    ThinLine(int width, int height, Plot &plot)
        : m_width(width),
          m_height(height),
          m_left(-1.0),
          m_right(width + 1.0),
          m_top(-1.0),
          m_bottom(height + 1.0),
          m_plot(plot)
    {
    }

    // The polyline through the points moved by (d, d).
    void Polyline(const QPoint *points, int n, int d)
    {
        if (n < 2)
            return;
        // Each polyline starts afresh.
        m_last = {INT_MIN, INT_MIN};
        m_lastDirection = NoDirection;
        m_lastAxisAligned = false;
        const bool closed = points[0] == points[n - 1];
        int caps = closed ? 0 : CapBegin;
        if (closed) {
            // The closing segment's direction and last pixel, as if it had
            // just been drawn.
            const QPoint before = n > 2 ? points[n - 2] : points[n - 1];
            LastPixelOf(before.x() + d, before.y() + d, points[0].x() + d, points[0].y() + d);
        }
        int from = 0; // where the segment drawn next starts
        for (int i = 1; i < n; ++i) {
            // A point on the image inside a run right along one row or down
            // one column, between its neighbours, adds nothing: the two
            // segments set the pixels of one (the second starts beside where
            // the first ended).
            if (i + 1 < n && Between(points[i - 1], points[i], points[i + 1], d))
                continue;
            if (!closed && i == n - 1)
                caps |= CapEnd;
            Segment(points[from].x() + d, points[from].y() + d, points[i].x() + d, points[i].y() + d, caps);
            caps = 0;
            from = i;
        }
    }

private:
    enum { CapBegin = 1,
           CapEnd = 2 };
    enum Direction { NoDirection = 0,
                     Down = 1,
                     Up = 2,
                     Right = 4,
                     Left = 8 };
    static constexpr int Vertical = Down | Up, Horizontal = Right | Left;
    struct Pixel
    {
        int x, y;
        bool operator==(const Pixel &) const = default;
    };

    bool Between(QPoint a, QPoint b, QPoint c, int d) const
    {
        // (Going left or up, the pixel a cap adds at the far end differs.)
        const bool row = a.y() == b.y() && b.y() == c.y() && a.x() < b.x() && b.x() < c.x();
        const bool column = a.x() == b.x() && b.x() == c.x() && a.y() < b.y() && b.y() < c.y();
        return (row || column) && Inside(a, d) && Inside(c, d); // and b between them
    }
    // Whether a point (moved by (d, d)) needs no cut.
    bool Inside(QPoint p, int d) const
    {
        return p.x() + d >= -1 && p.x() + d <= m_width + 1 && p.y() + d >= -1 && p.y() + d <= m_height + 1;
    }

    static int Fixed(double v) { return int(v * 64.0); } // 26.6, cut toward zero
    static int Ratio(int a, int b)                       // a / b in 16.16
    {
        if (b == 64)
            return a * 1024; // one pixel along: exact
        return std::abs(a) > 0x7fff ? int(qint64(a) * 65536 / b) : a * 65536 / b;
    }
    static int SwapCaps(int caps) { return ((caps & CapBegin) << 1) | ((caps & CapEnd) >> 1); }

    // Cuts a segment to a pixel beyond the image on each side; true when
    // nothing of it is left. A cut end forgets the last pixel.
    bool Clip(double &x1, double &y1, double &x2, double &y2)
    {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            return true;
        return Cut(x1, y1, x2, y2, m_left, m_right) || Cut(y1, x1, y2, x2, m_top, m_bottom);
    }
    // Cuts the segment along one axis (u) to [lo, hi], v following.
    bool Cut(double &u1, double &v1, double &u2, double &v2, double lo, double hi)
    {
        if (u1 < lo) {
            if (u2 <= lo)
                return Gone();
            v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
            u1 = lo;
        } else if (u1 > hi) {
            if (u2 >= hi)
                return Gone();
            v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
            u1 = hi;
        }
        if (u2 < lo) {
            m_last.x = INT_MIN;
            v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
            u2 = lo;
        } else if (u2 > hi) {
            m_last.x = INT_MIN;
            v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
            u2 = hi;
        }
        return false;
    }
    bool Gone()
    {
        m_last.x = INT_MIN;
        return true;
    }

    // The direction and last pixel of a segment, without drawing it.
    void LastPixelOf(double rx1, double ry1, double rx2, double ry2)
    {
        m_last = {INT_MIN, INT_MIN};
        if (Clip(rx1, ry1, rx2, ry2))
            return;
        const int x1 = Fixed(rx1), y1 = Fixed(ry1), x2 = Fixed(rx2), y2 = Fixed(ry2);
        const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
        if (!steep && x1 == x2)
            return;
        int a = steep ? y1 : x1, b = steep ? y2 : x2, ma = steep ? x1 : y1, mb = steep ? x2 : y2;
        const bool swapped = a > b;
        if (swapped) {
            std::swap(a, b);
            std::swap(ma, mb);
        }
        const int inc = Ratio(mb - ma, b - a);
        int minor = ma * 1024;
        const int major = (a + 32) >> 6, end = (b + 32) >> 6;
        if (major == end)
            return;
        minor += (major * 64 + (inc > 0 ? 32 : 0) - a) * inc >> 6;
        const int along = swapped ? major : end - 1;
        const int across = (swapped ? minor : minor + (end - major - 1) * inc) >> 16;
        m_last = steep ? Pixel{across, along} : Pixel{along, across};
        m_lastDirection = steep ? (swapped ? Up : Down) : (swapped ? Left : Right);
        m_lastAxisAligned = std::abs(inc) < (1 << 14);
    }

    // One segment. The walk runs along the longer axis (`major`), one pixel
    // a step, the other coordinate (`minor`, 16.16) moving by `inc`.
    void Segment(int px1, int py1, int px2, int py2, int caps)
    {
        int x1 = px1 * 64, y1 = py1 * 64, x2 = px2 * 64, y2 = py2 * 64;
        // Ends a pixel or more beyond the image are cut in floating point.
        if (std::min(px1, px2) < -1 || std::max(px1, px2) > m_width + 1 || std::min(py1, py2) < -1 ||
            std::max(py1, py2) > m_height + 1) {
            double rx1 = px1, ry1 = py1, rx2 = px2, ry2 = py2;
            if (Clip(rx1, ry1, rx2, ry2))
                return;
            x1 = Fixed(rx1);
            y1 = Fixed(ry1);
            x2 = Fixed(rx2);
            y2 = Fixed(ry2);
        }
        const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
        if (!steep && x1 == x2)
            return;
        // Along the major axis from a to b.
        int a = steep ? y1 : x1, b = steep ? y2 : x2, ma = steep ? x1 : y1, mb = steep ? x2 : y2;
        Direction direction = steep ? Down : Right;
        const bool swapped = a > b;
        if (swapped) {
            std::swap(a, b);
            std::swap(ma, mb);
            caps = SwapCaps(caps);
            direction = steep ? Up : Left;
        }
        const int inc = Ratio(mb - ma, b - a);
        int minor = ma * 1024;
        // Turning back along the same axis puts a cap where it turns.
        if ((m_lastDirection ^ (steep ? Vertical : Horizontal)) == direction)
            caps |= swapped ? CapEnd : CapBegin;
        // A cap lengthens the segment by half a pixel.
        if (caps & CapBegin) {
            a -= 32;
            minor -= inc >> 1;
        }
        if (caps & CapEnd)
            b += 32;
        int major = (a + 32) >> 6, end = (b + 32) >> 6;
        // A cap that rounds past where the last segment ended goes back.
        if ((caps & CapBegin) && (steep ? m_last.y : m_last.x) == major + 1)
            ++major;
        Pixel last = m_last;
        if (major != end) {
            minor += (major * 64 + (inc > 0 ? 32 : 0) - a) * inc >> 6;
            auto at = [steep](int along, int across) { return steep ? Pixel{across, along} : Pixel{along, across}; };
            Pixel first = at(major, minor >> 16);
            last = at(end - 1, (minor + (end - major - 1) * inc) >> 16);
            if (swapped)
                std::swap(first, last);
            const bool axisAligned = std::abs(inc) < (1 << 14);
            if (m_last.x > INT_MIN) {
                const int ox = std::abs(m_last.x - first.x), oy = std::abs(m_last.y - first.y);
                if (first == m_last) {
                    // Not the same pixel twice.
                    if (swapped) {
                        --end;
                    } else {
                        ++major;
                        minor += inc;
                    }
                } else if (m_lastDirection != direction &&
                           ((axisAligned && m_lastAxisAligned && m_last.x != first.x && m_last.y != first.y) ||
                            ox > 1 || oy > 1)) {
                    // The corner pixel between the two.
                    if (swapped) {
                        ++end;
                    } else {
                        --major;
                        minor -= inc;
                    }
                } else if (m_lastDirection == direction && ox <= 1 && oy > 1) {
                    minor += inc >> 1;
                    const int across = swapped ? minor >> 16 : (minor + (end - major - 1) * inc) >> 16;
                    (steep ? last.x : last.y) = across;
                }
            }
            m_lastDirection = direction;
            m_lastAxisAligned = axisAligned;
            // The plot takes pixels up to one beyond each edge and keeps
            // those on the image.
            if (steep)
                do {
                    m_plot(minor >> 16, major);
                    minor += inc;
                } while (++major < end);
            else
                do {
                    m_plot(major, minor >> 16);
                    minor += inc;
                } while (++major < end);
        }
        m_last = last;
    }

    const int m_width, m_height;
    const double m_left, m_right, m_top, m_bottom;
    Plot &m_plot;
    Pixel m_last{INT_MIN, INT_MIN};
    int m_lastDirection = NoDirection;
    bool m_lastAxisAligned = false;
};

} // namespace

void PixelMarks::Begin(int width, int height)
{
    const std::size_t count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    if (m_marks.size() != count) {
        m_marks.assign(count, 0);
        m_current = 0;
    }
    if (++m_current == 0) {
        // Every mark made so far would count as set again.
        std::fill(m_marks.begin(), m_marks.end(), quint8(0));
        m_current = 1;
    }
}

void DrawWidenedPolylines(QImage &image, PixelMarks &marks, const std::vector<std::vector<QPoint>> &lines,
                          QRgb colour, int widest, std::vector<quint32> *pixels,
                          std::vector<std::pair<int, int>> *rows)
{
    if (pixels)
        pixels->clear();
    const int w = image.width(), h = image.height();
    if (rows)
        rows->assign(std::size_t(std::max(h, 0)), {INT_MAX, INT_MIN});
    if (image.depth() != 32 || w <= 0 || h <= 0 || lines.empty())
        return;
    widest = std::max(widest, 0);
    marks.Begin(w, h);
    quint8 *mark = marks.m_marks.data();
    const quint8 current = marks.m_current;
    colour |= 0xff000000u;
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    // A 32-bit image has no padding at the end of its rows.
    Q_ASSERT(image.bytesPerLine() == w * 4);
    std::pair<int, int> *spans = rows ? rows->data() : nullptr;
    // Each pixel of the wide line set once: p = y * w + x.
    auto set = [&](quint32 p, int x, int y) __attribute__((always_inline))
    {
        if (mark[p] == current)
            return;
        mark[p] = current;
        bits[p] = colour;
        if (pixels)
            pixels->push_back(p);
        if (spans) {
            auto &[x0, x1] = spans[y];
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
        }
    };
    // The one-pixel line is drawn as on an image `widest` pixels larger to
    // the left and top, whose pixels reach this one once laid right or down:
    // its pixel (mx, my) is this image's (mx - widest, my - widest), with its
    // neighbours up to `widest` right and down.
    auto widen = [&](int mx, int my) __attribute__((always_inline))
    {
        const int x = mx - widest, y = my - widest;
        if (x >= 0 && y >= 0 && x + widest < w && y + widest < h) {
            // Away from the edges.
            const quint32 p = quint32(y) * quint32(w) + quint32(x);
            set(p, x, y);
            if (widest == 1) { // the line two pixels wide of a pixel ratio of 1
                set(p + 1, x + 1, y);
                set(p + quint32(w), x, y + 1);
                return;
            }
            for (int k = 1; k <= widest; ++k) {
                set(p + quint32(k), x + k, y);
                set(p + quint32(k) * quint32(w), x, y + k);
            }
            return;
        }
        if (y >= 0 && y < h)
            for (int k = std::max(0, -x); k <= widest && x + k < w; ++k)
                set(quint32(y) * quint32(w) + quint32(x + k), x + k, y);
        if (x >= 0 && x < w)
            for (int k = std::max(1, -y); k <= widest && y + k < h; ++k)
                set(quint32(y + k) * quint32(w) + quint32(x), x, y + k);
    };
    ThinLine<decltype(widen)> thin(w + widest, h + widest, widen);
    for (const std::vector<QPoint> &line : lines)
        thin.Polyline(line.data(), int(line.size()), widest);
}

} // namespace raster

// The selected band's filled curve: its shape, built from the stored
// curve and kept while nothing it is drawn from changes, and the blends
// of it the plot page is owed.
#include "controls/plot/lmyfftdrawphase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/rasteriser.h"

using plotmath::Pixel;
using namespace plotstyle;

void LMyFFTDrawPhase::DrawCurveFill(int type, const double *curve, int n)
{
    Q_UNUSED(type); // the shape follows the stored selected text type
    n = curve ? std::clamp(n, 0, MaxCurvePoints) : 0;
    if (n > 0 && std::memcmp(curve, m_selectedCurve.data(), std::size_t(n) * sizeof(double)) != 0) {
        std::copy(curve, curve + n, m_selectedCurve.begin());
        ++m_selectedCurveStamp;
    }
    // Owed paintings stay ahead of the blend owed here.
    if (FillOwed())
        PayOwedFill();
    if (EnsureFillShape(n)) {
        m_owed.whole = 1;
        MarkFillDirty();
    }
}

void LMyFFTDrawPhase::BuildFillShape(FillShape &shape, int n) const
{
    const int w = shape.map.width, h = shape.map.height;
    const double xSpan = m_xMax - m_xMin, ySpan = m_yMax - m_yMin;
    // The curve's points on the page; what lies off the page is kept only as
    // the first and last point and as the neighbours of the visible points, so
    // the outline on the page stays the same. Of the points on the page each
    // column keeps its entering, extreme and leaving points.
    const double *curve = m_selectedCurve.data();
    // Each index's column on the page, from the table for the width and range.
    IndexColumns(w, m_xMin, xSpan);
    const int *px = m_indexColumns.column.data();
    const double yMin = m_yMin, pageHeight = h;
    auto level = [&](double v) { return pageHeight - pageHeight * (v - yMin) / ySpan; };
    std::vector<QPointF> &pts = shape.scratchKept;
    pts.clear();
    pts.reserve(std::size_t(w) * 4 + 8);
    // The kept points lie on whole pixels: compared as such. A point is
    // not kept twice in a row (no pixel lies at INT_MIN).
    int keptX = INT_MIN, keptY = INT_MIN;
    auto keep = [&pts, &keptX, &keptY](int x, int y) {
        if (x != keptX || y != keptY) {
            pts.emplace_back(x, y);
            keptX = x;
            keptY = y;
        }
    };
    auto keepPoint = [&](int i) { keep(px[i], Pixel(level(curve[i]))); };
    // The finite values from `first` to `last`; the others are left out.
    int first = 0, last = n - 1;
    while (first < n && !std::isfinite(curve[first]))
        ++first;
    while (last > first && !std::isfinite(curve[last]))
        --last;
    // The columns run one way along the indices: the points on the page are
    // those of one range of them, [onPage, offPage).
    const bool rising = xSpan > 0;
    auto leftOf = [&](int i) { return rising ? px[i] < -2 : px[i] > w + 1; };
    auto within = [&](int i) { return rising ? px[i] <= w + 1 : px[i] >= -2; };
    auto firstNot = [](int lo, int hi, auto test) {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (test(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const int onPage = firstNot(std::min(first, n), last + 1, leftOf);
    const int offPage = firstNot(onPage, last + 1, within);
    int seenFirst = onPage, seenLast = offPage - 1;
    while (seenFirst <= seenLast && !std::isfinite(curve[seenFirst]))
        ++seenFirst;
    while (seenLast > seenFirst && !std::isfinite(curve[seenLast]))
        --seenLast;
    if (first > last) {
        // No point at all.
    } else if (seenFirst > seenLast) {
        // None on the page: the first and the last.
        keepPoint(first);
        keepPoint(last);
    } else {
        // The first, the neighbour before the page, the columns, the neighbour
        // after it and the last.
        int prior = seenFirst - 1, next = seenLast + 1;
        while (prior > first && !std::isfinite(curve[prior]))
            --prior;
        while (next < last && !std::isfinite(curve[next]))
            ++next;
        if (first < seenFirst)
            keepPoint(first);
        if (first < prior)
            keepPoint(prior);
        // The column's levels: where it enters and leaves and its extremes,
        // which lie on the pixels that are the extremes of the levels' pixels.
        int column = INT_MIN; // none yet: no pixel lies there
        double enter = 0, lo = 0, hi = 0, leave = 0;
        auto close = [&] {
            // Its points in order down or up the column, each kept unless
            // it is the one kept just before.
            const int in = Pixel(enter), out = Pixel(leave), top = Pixel(lo), bottom = Pixel(hi);
            const bool down = out >= in;
            const int turn = down ? top : bottom, back = down ? bottom : top;
            if (column != keptX || in != keptY)
                pts.emplace_back(column, in);
            if (turn != in)
                pts.emplace_back(column, turn);
            if (back != turn)
                pts.emplace_back(column, back);
            if (out != back)
                pts.emplace_back(column, out);
            keptX = column;
            keptY = out;
        };
        for (int i = seenFirst; i <= seenLast; ++i) {
            const double v = curve[i];
            if (!std::isfinite(v))
                continue;
            const double y = level(v);
            // The curve's last point stands for itself.
            if (px[i] == column && i != last) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
                leave = y;
                continue;
            }
            if (column != INT_MIN)
                close();
            column = px[i];
            enter = lo = hi = leave = y;
        }
        close();
        if (next < last)
            keepPoint(next);
        if (seenLast < last)
            keepPoint(last);
    }
    // The spline's Bezier segments, flattened to pieces of about two pixels.
    QPolygonF &spline = shape.spline;
    spline.clear();
    if (!pts.empty()) {
        spline.reserve(int(pts.size()) * 2);
        spline.append(pts.front());
        std::vector<QPointF> &bez = shape.scratchBeziers;
        raster::CardinalToBeziers(pts, 0.5, bez);
        // Which way the spline's last line runs along a row (1 right, -1
        // left), 0 when it does not; the end of such a line is held back
        // while the next may run on.
        int rowWay = 0;
        QPointF held;
        for (std::size_t k = 0; k + 2 < bez.size(); k += 3) {
            // A piece along one row, its control points in order along it,
            // stays on that row between its ends: as one line it has the same
            // pixels, and no crossing of a row. Such lines, from whole pixel
            // to whole pixel, running on the same way along the row, are one.
            const QPointF p0 = rowWay != 0 ? held : spline.constLast(), &c1 = bez[k], &c2 = bez[k + 1],
                          &p3 = bez[k + 2];
            const bool alongRow = p0.y() == c1.y() && c1.y() == c2.y() && c2.y() == p3.y() &&
                                  ((p0.x() <= c1.x() && c1.x() <= c2.x() && c2.x() <= p3.x()) ||
                                   (p0.x() >= c1.x() && c1.x() >= c2.x() && c2.x() >= p3.x()));
            const int way = !alongRow ? 0 : p3.x() > p0.x() ? 1
                                        : p3.x() < p0.x()   ? -1
                                                            : 0;
            if (way != 0 && way == rowWay) {
                held = p3;
                continue;
            }
            if (rowWay != 0)
                spline.append(held);
            rowWay = way;
            if (way != 0)
                held = p3;
            else if (alongRow)
                spline.append(p3);
            else
                raster::FlattenCubic(p0, c1, c2, p3, spline);
        }
        if (rowWay != 0)
            spline.append(held);
    }
    QPolygonF &path = shape.path;
    path = spline;
    auto X = [&shape](double v) { return double(Pixel(shape.map.ScreenX(v))); };
    auto Y = [&shape](double v) { return double(Pixel(shape.map.ScreenY(v))); };
    auto line = [&path](QPointF a, QPointF b) {
        path.append(a);
        path.append(b);
    };
    const int t = shape.type;
    const double e = shape.gain >= 0 ? m_yMax : m_yMin;
    if (t == 0) {
        line({X(10), Y(0)}, {X(20000), Y(0)});
    } else if (t == 1) {
        line({X(20000), Y(0)}, {X(10), Y(0)});
        line({X(10), Y(0)}, {X(10), Y(e)});
    } else if (t == 2) {
        line({X(20000), Y(e)}, {X(20000), Y(0)});
        line({X(20000), Y(0)}, {X(10), Y(0)});
    } else if (t >= 3) {
        line({X(20000), Y(0)}, {X(20000), Y(m_yMin)});
        line({X(20000), Y(m_yMin)}, {X(10), Y(m_yMin)});
    }
    raster::PolygonRuns(path, w, h, shape.inside);
    // The path goes on from the spline's last point.
    QPoint previous(INT_MIN, INT_MIN);
    shape.outline.clear();
    raster::AppendPolylinePixels(spline, 0, w, h, previous, shape.outline);
    shape.splineOutline = shape.outline.size();
    raster::AppendPolylinePixels(path, std::max(int(spline.size()) - 1, 0), w, h, previous, shape.outline);
    // Each row's span of the inside and the outline, [first, second).
    std::vector<std::pair<int, int>> &rows = shape.scratchRows;
    rows.assign(std::size_t(h), {INT_MAX, INT_MIN});
    auto extend = [&rows, h](int row, int x0, int x1) {
        if (row < 0 || row >= h)
            return;
        auto &r = rows[std::size_t(row)];
        r = {std::min(r.first, x0), std::max(r.second, x1)};
    };
    for (const raster::Run &run : shape.inside)
        extend(run.row, run.x0, run.x1);
    // The outline comes mostly in runs along a row: each widens it once.
    const QPoint *p = shape.outline.data(), *end = p + shape.outline.size();
    while (p < end) {
        const int y = p->y();
        int x0 = p->x(), x1 = x0;
        for (++p; p < end && p->y() == y; ++p) {
            x0 = std::min(x0, p->x());
            x1 = std::max(x1, p->x());
        }
        extend(y, x0, x1 + 1);
    }
    shape.reach.clear();
    for (int row = 0; row < h; ++row)
        if (rows[std::size_t(row)].first < rows[std::size_t(row)].second)
            shape.reach.push_back({row, rows[std::size_t(row)].first, rows[std::size_t(row)].second});
}

bool LMyFFTDrawPhase::EnsureFillShape(int n)
{
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    const double xSpan = m_xMax - m_xMin, ySpan = m_yMax - m_yMin;
    if (w <= 0 || h <= 0 || xSpan == 0 || ySpan == 0 || !std::isfinite(xSpan) || !std::isfinite(ySpan))
        return false;
    // The shape depends on the mapping, the stored curve, type and gain only.
    FillShape &f = m_fill;
    const plotmath::AxisMapping map = Mapping();
    const bool same = f.valid && f.n == n && f.type == m_selectedType && f.gain == m_selectedGain && f.map == map &&
                      f.curveStamp == m_selectedCurveStamp;
    if (!same) {
        // What is owed is owed of the shape as it was.
        if (FillOwed())
            PayOwedFill();
        f.map = map;
        f.n = n;
        f.type = m_selectedType;
        f.gain = m_selectedGain;
        f.curveStamp = m_selectedCurveStamp;
        BuildFillShape(f, n);
        ++f.version;
        f.valid = true;
    }
    return true;
}

void LMyFFTDrawPhase::PayOwedFill()
{
    // Each pixel takes all its blends: every pixel of the outline once for
    // each time it is listed, every pixel inside the closed path (odd-even
    // rule) once, as many times over as they are owed.
    OwedFill &o = m_owed;
    QImage &page = m_plotPage.image;
    if (!m_owedPaint.empty()) {
        std::vector<OwedPaint> owed;
        owed.swap(m_owedPaint);
        if (!page.isNull())
            for (const OwedPaint &paint : owed) {
                // Each on a canvas of its own, as when it was asked for; its
                // texts were reported then.
                canvas::Canvas c(page, QStringLiteral("plot"));
                paint(c, true);
            }
    }
    if (!page.isNull()) {
        raster::BlendPixels(page, m_fill.outline, FillGrey(), o.whole);
        raster::BlendRuns(page, m_fill.inside, FillGrey(), o.whole);
        raster::BlendPixels(page, o.awayOutline, FillGrey(), o.passes);
        raster::BlendRuns(page, o.awayRuns, FillGrey(), o.passes);
    }
    o.whole = 0;
    o.passes = 0;
}

void LMyFFTDrawPhase::DropOwedFill()
{
    m_owedPaint.clear();
    m_owed.whole = 0;
    m_owed.passes = 0;
}

const LMyFFTDrawPhase::PaintPage &LMyFFTDrawPhase::PlotPage() const
{
    // The page as seen includes the blends it is owed.
    const_cast<LMyFFTDrawPhase *>(this)->PayOwedFill();
    return m_plotPage;
}

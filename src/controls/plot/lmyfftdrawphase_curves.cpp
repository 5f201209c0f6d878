// The plot control's curves, grid, ticks and axis, drawn on the plot page
// over the kept background.
#include "controls/plot/lmyfftdrawphase.h"

#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/rasteriser.h"

using plotmath::Pixel;
using namespace plotstyle;

LMyFFTDrawPhase::BackgroundKey LMyFFTDrawPhase::CurrentBackgroundKey() const
{
    BackgroundKey k;
    k.map = Mapping();
    k.colour = m_color;
    k.gridColour = m_gridColor;
    k.axisColour = m_axisColor;
    k.horzGrid = m_showHorzGrid;
    k.vertGrid = m_showVertGrid;
    k.horzTicks = m_showHorzTicks;
    k.vertTicks = m_showVertTicks;
    k.horzGridCount = m_numHorzGrid;
    k.vertGridCount = m_numVertGrid;
    k.horzTickLength = m_horzTickLength;
    k.vertTickLength = m_vertTickLength;
    k.xFormat = m_xAxisFormat;
    k.yFormat = m_yAxisFormat;
    k.axisStyle = m_axisStyle;
    k.fftNumber = m_fftNumber;
    k.sampleRate = m_sampleRate;
    return k;
}

void LMyFFTDrawPhase::DrawAllPlots()
{
    if (!VisibleProperty() || m_plotPage.image.isNull())
        return;
    QImage &page = m_plotPage.image;
    const BackgroundKey key = CurrentBackgroundKey();
    if (key == m_backgroundKey && m_background.size() == page.size() && m_background.format() == page.format()) {
        RestoreBackground();
        DropOwedFill();
        m_plotBrushColour = m_axisColor; // as drawing the axis leaves it
    } else {
        FillPage(m_plotPage);
        DrawGrid();
        DrawTicks();
        DrawAxis();
        m_background = page.copy();
        m_backgroundKey = key;
        ClearDirty();
    }
    for (const PlotListMember &m : m_plots)
        DrawOnePlot(m);
}

const std::vector<double> &LMyFFTDrawPhase::IndexColumns(int width, double xMin, double xSpan) const
{
    IndexColumnTable &t = m_indexColumns;
    if (t.width != width || t.xMin != xMin || t.xSpan != xSpan || t.x.size() != std::size_t(MaxCurvePoints)) {
        t.width = width;
        t.xMin = xMin;
        t.xSpan = xSpan;
        t.x.resize(std::size_t(MaxCurvePoints));
        t.column.resize(std::size_t(MaxCurvePoints));
        for (int i = 0; i < MaxCurvePoints; ++i) {
            const double x = width * (i - xMin) / xSpan;
            t.x[std::size_t(i)] = x;
            t.column[std::size_t(i)] = Pixel(x);
        }
    }
    return t.x;
}

void LMyFFTDrawPhase::HorzGridRows(std::vector<int> &rows) const
{
    const plotmath::AxisMapping map = Mapping();
    plotmath::GridLevels(
        m_yAxisFormat == TMyAxisFormat::Log, m_yMin, m_yMax, m_logYMin, m_logYMax,
        m_numHorzGrid, 2 * map.height + 2, [&](double v) { return map.ScreenY(v); }, rows);
}

void LMyFFTDrawPhase::VertGridColumns(std::vector<int> &columns, std::vector<bool> &decade) const
{
    const plotmath::AxisMapping map = Mapping();
    if (m_xAxisFormat == TMyAxisFormat::Log) {
        plotmath::GridLevels(
            true, m_xMin, m_xMax, m_logXMin, m_logXMax, m_numVertGrid, 2 * map.width + 2,
            [&](double v) { return map.ScreenX(v); }, columns, &decade);
        return;
    }
    // The frequency grid: m * 10^d Hz for d = 1 to 14 and m = 1 to 10, the
    // decades (m = 1) marked.
    columns.clear();
    decade.clear();
    for (int d = 1; d <= 14; ++d)
        for (int m = 1; m <= 10; ++m) {
            columns.push_back(Pixel(map.ScreenX(FrequencyLineAxis(d, m))));
            decade.push_back(m == 1);
        }
}

void LMyFFTDrawPhase::DrawGrid()
{
    if (m_plotPage.image.isNull())
        return;
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    std::vector<int> levels;
    std::vector<bool> decade;
    if (m_showHorzGrid) {
        c.setPen(m_gridColor);
        HorzGridRows(levels);
        for (int y : levels)
            if (y >= 0 && y < h) {
                c.moveTo(0, y);
                c.lineTo(w, y);
            }
    }
    if (m_showVertGrid) {
        // Decade lines of the frequency grid in the axis colour, the rest
        // (and every line of a log axis) in the grid colour.
        const bool linear = m_xAxisFormat == TMyAxisFormat::Linear;
        VertGridColumns(levels, decade);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int x = levels[i];
            if (x < 0 || x >= w)
                continue;
            c.setPen(linear && decade[i] ? m_axisColor : m_gridColor);
            c.moveTo(x, 0);
            c.lineTo(x, h);
        }
    }
}

void LMyFFTDrawPhase::DrawTicks()
{
    if (m_plotPage.image.isNull())
        return;
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    c.setPen(m_axisColor);
    std::vector<int> levels;
    std::vector<bool> decade;
    if (m_showHorzTicks && m_horzTickLength > 0) {
        HorzGridRows(levels);
        for (int y : levels)
            if (y >= 0 && y < h) {
                c.moveTo(0, y);
                c.lineTo(m_horzTickLength, y);
            }
    }
    if (m_showVertTicks) {
        // Up from the bottom edge; the frequency grid's ticks reach two
        // pixels further.
        const int top = h - m_vertTickLength - (m_xAxisFormat == TMyAxisFormat::Linear ? 2 : 0);
        VertGridColumns(levels, decade);
        for (int x : levels)
            if (x >= 0 && x < w && top < h) {
                c.moveTo(x, h);
                c.lineTo(x, top);
            }
    }
}

void LMyFFTDrawPhase::DrawAxis()
{
    if (!VisibleProperty() || m_plotPage.image.isNull())
        return;
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    c.setPen(m_axisColor);
    c.setBrush(m_axisColor);
    m_plotBrushColour = m_axisColor;
    const bool box = m_axisStyle == TMyAxisStyle::Box || m_axisStyle == TMyAxisStyle::CenteredBox;
    const bool centred = m_axisStyle == TMyAxisStyle::Centered || m_axisStyle == TMyAxisStyle::CenteredBox;
    if (box) {
        c.setNoBrush();
        c.rectangle(0, 0, w, h);
    }
    if (centred) {
        if (m_yMax != m_yMin) {
            const int y = Pixel(ScreenY(0.0));
            c.moveTo(0, y);
            c.lineTo(w, y);
        }
        if (m_xMax != m_xMin) {
            const int x = Pixel(ScreenX(0.0));
            c.moveTo(x, 0);
            c.lineTo(x, h);
        }
    }
    if (m_axisStyle == TMyAxisStyle::LB) {
        c.moveTo(0, 0);
        c.lineTo(0, h - 1);
        c.lineTo(w, h - 1);
    }
}

void LMyFFTDrawPhase::DrawOnePlot(const PlotListMember &member)
{
    if (m_plotPage.image.isNull())
        return;
    PayOwedFill();
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    const plotmath::AxisMapping map = Mapping();
    const int style = int(member.style);
    m_plotBrushColour = (style == 1 || style == 3) ? member.colour : m_color;
    const std::size_t n = std::min(member.x.size(), member.y.size());
    // The points on the page, mapped when they are needed; kept between
    // curves, so that each is mapped into the same room.
    std::vector<QPointF> &mapped = m_mappedPoints;
    auto mapPoints = [&] {
        mapped.resize(n);
        if (!map.xLog && !map.yLog) {
            // The linear mapping of AxisMapping, with the same arithmetic, inline.
            const double xLo = map.xMin, xSpan = map.xMax - map.xMin, yLo = map.yMin, ySpan = map.yMax - map.yMin;
            const double pw = map.width, ph = map.height;
            const double *xs = member.x.data(), *ys = member.y.data();
            for (std::size_t i = 0; i < n; ++i)
                mapped[i] = QPointF(xSpan != 0 ? pw * (xs[i] - xLo) / xSpan : 0.0,
                                    ph - (ySpan != 0 ? ph * (ys[i] - yLo) / ySpan : 0.0));
        } else {
            for (std::size_t i = 0; i < n; ++i)
                mapped[i] = QPointF(map.ScreenX(member.x[i]), map.ScreenY(member.y[i]));
        }
    };
    if (style == 0 || style == 3 || style == 4) {
        // The two-pixel pen as a one-device-pixel polyline laid again a device
        // pixel right and down, up to the pen's width: the same pixels,
        // without stroking a wide path, and the polyline drawn once. On a
        // screen of another pixel ratio the line keeps its points of ratio 1,
        // drawn in device pixels, and the pen's width in device pixels.
        const qreal ratio = m_plotPage.image.devicePixelRatio();
        const int widest = ratio == 1.0 ? 1 : std::max(1, qCeil(2 * ratio) - 1);
        const QRgb colour = canvas::toQColor(member.colour).rgb();
        // A curve drawn before from the same points, colour and mapping on a
        // page of the same size sets the same pixels again.
        DrawnCurve &kept = m_drawnCurves[member.id];
        if (kept.valid && kept.colour == colour && kept.map == map && kept.device == m_plotPage.image.size() &&
            kept.ratio == ratio && kept.points == member.points) {
            raster::SetPixels(m_plotPage.image, kept.pixels, colour);
            MarkDeviceDirty(kept.rows);
        } else {
            // The points that can reach the page: a segment with both ends a
            // pixel or more beyond the left or right edge draws nothing there.
            const int lo = -widest - 2, hi = int(std::ceil(w * ratio)) + 2;
            // The columns' points, each point mapped as in mapPoints when it
            // is reached.
            std::vector<plotmath::Polyline> &polylines = m_polylines;
            if (!map.xLog && !map.yLog) {
                const double xLo = map.xMin, xSpan = map.xMax - map.xMin, yLo = map.yMin, ySpan = map.yMax - map.yMin;
                const double pw = map.width, ph = map.height;
                const double *xs = member.x.data(), *ys = member.y.data();
                // A point at its own index (as every response is) takes its
                // place from the table.
                const std::vector<double> &columns = IndexColumns(map.width, xLo, xSpan);
                const std::size_t listed = xSpan != 0 ? columns.size() : 0;
                // Of a response running left to right, the points beyond the
                // edges go no further than the last one left of the page and
                // the first right of it: what lies before and after draws
                // nothing there (the lines below are cut to the same).
                std::size_t begin = 0, end = n;
                bool indexed = xSpan > 0 && std::isfinite(xSpan) && map.width > 0 && n <= listed;
                if (indexed) {
                    std::size_t i = 0;
                    for (double at = 0.0; i < n && xs[i] == at; at += 1.0) // whole numbers: exact
                        ++i;
                    indexed = i == n;
                }
                const std::vector<int> &pixelColumns = m_indexColumns.column; // Pixel(columns[i])
                if (indexed) {
                    // Each point's device column, in the order of the points.
                    auto device = [&](std::size_t i) {
                        const int c = pixelColumns[i];
                        return ratio == 1.0 ? c : qFloor(c * ratio);
                    };
                    auto firstFrom = [&](auto past) {
                        std::size_t a = 0, b = n;
                        while (a < b) {
                            const std::size_t m = a + (b - a) / 2;
                            if (past(device(m)))
                                b = m;
                            else
                                a = m + 1;
                        }
                        return a;
                    };
                    const std::size_t onPage = firstFrom([lo](int d) { return d >= lo; });
                    const std::size_t right = firstFrom([hi](int d) { return d > hi; });
                    begin = onPage > 0 ? onPage - 1 : 0;
                    end = right < n ? right + 1 : n;
                }
                auto mapY = [&](double v) { return ph - (ySpan != 0 ? ph * (v - yLo) / ySpan : 0.0); };
                auto pointAt = [&](std::size_t i) {
                    const double x = i < listed && xs[i] == double(i) ? columns[i]
                                     : xSpan != 0                     ? pw * (xs[i] - xLo) / xSpan
                                                                      : 0.0;
                    return QPointF(x, mapY(ys[i]));
                };
                plotmath::ColumnGatherer gather(w, h, polylines);
                for (std::size_t i = begin; i < end;) {
                    // The points of one column at once where they are all
                    // finite and near: the mapping never reverses the order
                    // of two values (each of its steps keeps or reverses it
                    // for all), so the column's lowest and highest values
                    // give its extreme rows, and it maps four values, not
                    // every point.
                    std::size_t j = i + 1;
                    if (indexed) {
                        const int c = pixelColumns[i];
                        double least = ys[i], most = least, finite = least - least; // 0 while all are finite
                        for (; j < end && pixelColumns[j] == c; ++j) {
                            const double v = ys[j];
                            least = std::min(least, v);
                            most = std::max(most, v);
                            finite += v - v;
                        }
                        if (finite == 0) {
                            // One point maps once; two, their two values.
                            const std::size_t count = j - i;
                            const double first = mapY(ys[i]), last = count > 1 ? mapY(ys[j - 1]) : first;
                            const double a = count > 2 ? mapY(least) : std::min(first, last);
                            const double b = count > 2 ? mapY(most) : std::max(first, last);
                            if (std::isfinite(first) && std::isfinite(last) && std::isfinite(a) && std::isfinite(b)) {
                                const int top = std::min(Pixel(a), Pixel(b)), bottom = std::max(Pixel(a), Pixel(b));
                                if (gather.Near(c, top, bottom)) {
                                    gather.Column(c, Pixel(first), top, bottom, Pixel(last), int(count));
                                    i = j;
                                    continue;
                                }
                            }
                        }
                    }
                    for (; i < j; ++i)
                        gather.Point(pointAt(i));
                }
                gather.Finish();
            } else {
                mapPoints();
                plotmath::ColumnPolylinesInto(
                    n, [&](std::size_t i) { return mapped[i]; }, w, h, polylines);
            }
            // Kept between curves with their room, as the polylines are.
            static thread_local std::vector<std::vector<QPoint>> lines;
            std::size_t used = 0;
            for (plotmath::Polyline &line : polylines) {
                if (line.points.size() < 2)
                    continue;
                if (ratio != 1.0)
                    for (QPoint &q : line.points)
                        q = QPoint(qFloor(q.x() * ratio), qFloor(q.y() * ratio));
                std::vector<QPoint> &pts = line.points;
                std::size_t first = 0, last = pts.size() - 1;
                while (first + 1 < last && pts[first].x() < lo && pts[first + 1].x() < lo)
                    ++first;
                while (last > first + 1 && pts[last].x() > hi && pts[last - 1].x() > hi)
                    --last;
                if (used == lines.size())
                    lines.emplace_back();
                lines[used++].assign(pts.begin() + std::ptrdiff_t(first), pts.begin() + std::ptrdiff_t(last) + 1);
            }
            lines.resize(used);
            kept.valid = false;
            // The marks serve every graph, one for each size of page.
            static thread_local std::vector<std::pair<QSize, raster::PixelMarks>> marks;
            const QSize pageSize = m_plotPage.image.size();
            auto mark = std::find_if(marks.begin(), marks.end(),
                                     [pageSize](const auto &m) { return m.first == pageSize; });
            if (mark == marks.end()) {
                if (marks.size() >= 4)
                    marks.erase(marks.begin());
                marks.emplace_back(pageSize, raster::PixelMarks());
                mark = marks.end() - 1;
            }
            // The pixels set, and each device row's span of them.
            std::vector<std::pair<int, int>> spans;
            raster::DrawWidenedPolylines(m_plotPage.image, mark->second, lines, colour, widest, &kept.pixels, &spans);
            const int ph = m_plotPage.image.height();
            kept.rows.clear();
            for (int y = 0; y < ph; ++y)
                if (spans[std::size_t(y)].first < spans[std::size_t(y)].second)
                    kept.rows.push_back({y, spans[std::size_t(y)].first, spans[std::size_t(y)].second});
            MarkDeviceDirty(kept.rows);
            kept.colour = colour;
            kept.map = map;
            kept.device = m_plotPage.image.size();
            kept.ratio = ratio;
            kept.points = member.points;
            kept.valid = true;
        }
    }
    if (style >= 1 && style <= 4) {
        canvas::Canvas c = PageCanvas(m_plotPage, "plot");
        c.setPen(member.colour, 2);
        c.setBrush(m_plotBrushColour);
        mapPoints();
        QPoint last(INT_MIN, INT_MIN);
        const int ps = m_pointSize;
        for (const QPointF &m : mapped) {
            if (!std::isfinite(m.x()) || !std::isfinite(m.y()))
                continue;
            const QPoint p(Pixel(m.x()), Pixel(m.y()));
            if (p == last || p.x() < -2 * w || p.x() >= 3 * w || p.y() < -2 * h || p.y() >= 3 * h)
                continue;
            last = p;
            c.rectangle(p.x() - ps, p.y() - ps, p.x() + ps, p.y() + ps);
        }
    }
}

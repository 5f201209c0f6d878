// The plot control's drawing: the kept background layer and the layer drawn
// over it at every paint (the handles and texts are in
// plotrenderer_overlays.cpp).
#include "controls/plot/plotrenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/plot/lmyfftdrawphase_style.h"

using plotmath::Pixel;
using namespace plotstyle;

namespace {

// The values a layer is drawn from, byte for byte.
class Key
{
public:
    template <typename T>
    Key &operator<<(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
        return *this;
    }
    Key &operator<<(const QString &v)
    {
        *this << v.size();
        m_bytes.append(reinterpret_cast<const char *>(v.constData()), v.size() * qsizetype(sizeof(QChar)));
        return *this;
    }
    Key &operator<<(const QFont &v) { return *this << v.key(); }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// A mapped position on the device pixel it falls in, in the control's pixels:
// the curves' marks are drawn at the screen's resolution.
QPointF OnDevicePixel(double x, double y, qreal ratio)
{
    return QPointF(Pixel(x * ratio) / ratio, Pixel(y * ratio) / ratio);
}

// Where a curve or the fill's edge passes for a mapped position: through the
// position itself (a wide line through a whole pixel's corner covers the
// pixels either side of it whole), held within a range any later arithmetic
// survives.
QPointF LinePoint(double x, double y)
{
    constexpr double limit = 1.0e6;
    return QPointF(std::clamp(x, -limit, limit), std::clamp(y, -limit, limit));
}

// The curves' pen: two pixels wide.
constexpr qreal CurvePenWidth = 2.0;
// How far (in device pixels) the drawn line may stand from a curve's mapped
// points: the points the line can do without at this distance are left out,
// and a stroke's cost grows with its points.
constexpr double LineTolerance = 0.1;
// A curve's line goes to the painter in pieces of this many segments: the
// raster engine fills a wide stroke in bands of its bounding box, going over
// the whole outline for each band, so short pieces with small boxes cost
// less (measured: a third of the time of the whole line at once). The pieces'
// square ends overlap where they meet, so that no notch shows at a bend;
// within a piece the bends are bevelled (at a tenth of a device pixel from
// the curve they turn by a few degrees: a round bend would look the same and
// cost more).
constexpr int PieceSegments = 8;

// The parts of a line that can show on an area w x h: a segment whose ends
// both lie beyond the same edge (by more than `margin`) is left out, and the
// line goes on as a new line after it.
void VisibleParts(const std::vector<QPointF> &line, int w, int h, double margin,
                  std::vector<std::vector<QPointF>> &out)
{
    auto hidden = [&](const QPointF &a, const QPointF &b) {
        return (a.x() < -margin && b.x() < -margin) || (a.x() > w + margin && b.x() > w + margin) ||
               (a.y() < -margin && b.y() < -margin) || (a.y() > h + margin && b.y() > h + margin);
    };
    out.emplace_back();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (hidden(line[i], line[i + 1])) {
            if (!out.back().empty())
                out.emplace_back();
            continue;
        }
        if (out.back().empty())
            out.back().push_back(line[i]);
        out.back().push_back(line[i + 1]);
    }
}

// The part of a polygon between the columns x0 and x1 (x0 < x1), cut along
// them: filled by the odd-even rule, it covers what the whole polygon covers
// there.
QPolygonF ColumnsOf(const QPolygonF &shape, double x0, double x1)
{
    auto cut = [](const QPolygonF &from, double x, bool keepRight) {
        QPolygonF kept;
        const qsizetype n = from.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a = from[i], b = from[(i + 1) % n];
            const bool aIn = keepRight ? a.x() >= x : a.x() <= x, bIn = keepRight ? b.x() >= x : b.x() <= x;
            if (aIn)
                kept << a;
            if (aIn != bIn)
                kept << QPointF(x, a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
        }
        return kept;
    };
    return cut(cut(shape, x0, true), x1, false);
}

// The selected band's fill is smoothed in columns of this many device
// pixels, for the reason the curves are drawn in pieces.
constexpr int FillColumns = 64;

// Draws a line through `points` with the painter's pen, in pieces.
void DrawInPieces(QPainter &p, const std::vector<QPointF> &points)
{
    const std::size_t n = points.size();
    for (std::size_t first = 0; first + 1 < n; first += PieceSegments)
        p.drawPolyline(points.data() + first, int(std::min<std::size_t>(PieceSegments + 1, n - first)));
}

} // namespace

// --- the background ---------------------------------------------------------------

QByteArray PlotRenderer::ViewOf(const LMyFFTDrawPhase &g, qreal ratio) const
{
    const plotmath::AxisMapping m = g.Mapping();
    const plotmath::LayoutResult &a = g.m_areas;
    Key k;
    k << g.size() << ratio << a.plot << a.xLabel << a.xTitle << a.yLabel << a.yTitle << a.plotTitle
      << a.rightMargin << a.mouseCoord << g.m_showXLabel << g.m_showYLabel << g.m_showXTitle << g.m_showYTitle
      << g.m_showPlotTitle;
    k << m.xMin << m.xMax << m.yMin << m.yMax << m.xLog << m.yLog << m.logXMin << m.logXMax << m.logYMin
      << m.logYMax;
    k << g.m_color << g.m_axisColor << g.m_gridColor << g.m_axisStyle << g.m_showHorzGrid << g.m_showVertGrid
      << g.m_showHorzTicks << g.m_showVertTicks << g.m_numHorzGrid << g.m_numVertGrid << g.m_horzTickLength
      << g.m_vertTickLength << g.m_fftNumber << g.m_sampleRate << g.m_pointSize;
    k << g.m_xLabelFormat << g.m_xLabelPrecision << g.m_xLabelDigits << g.m_yLabelFormat << g.m_yLabelPrecision
      << g.m_yLabelDigits << g.m_yLabelScale << g.m_yLabel;
    k << g.m_xTitle << g.m_yTitle << g.m_plotTitle;
    for (const LMyFFTDrawPhase::PlotFont *f :
         {&g.m_plotTitleFont, &g.m_axisTitleFont, &g.m_axisLabelFont, &g.m_mouseCoordFont})
        k << f->font << f->colour;
    k << g.m_mouseCoordShown << g.m_mouseX << g.m_mouseY;
    return k.take();
}

std::size_t PlotRenderer::FirstMoving(const LMyFFTDrawPhase &g) const
{
    for (std::size_t i = 0; i < g.m_plots.size(); ++i) {
        const LMyFFTDrawPhase::PlotListMember &m = g.m_plots[i];
        const auto seen = m_painted.find(m.id);
        if (seen != m_painted.end() && seen->second != m.points)
            return i;
    }
    return g.m_plots.size();
}

bool PlotRenderer::BackgroundHolds(const LMyFFTDrawPhase &g, const QByteArray &view, std::size_t firstMoving) const
{
    const Background &b = m_background;
    if (!b.valid || b.view != view || b.curves.size() != g.m_plots.size())
        return false;
    // What moves now must lie over it, among the curves it left out.
    if (firstMoving < b.live)
        return false;
    for (std::size_t i = 0; i < b.curves.size(); ++i) {
        const LMyFFTDrawPhase::PlotListMember &m = g.m_plots[i];
        CurveKey now{m.id, m.points, m.colour, int(m.style)};
        if (i >= b.live)
            now.points = b.curves[i].points;
        if (!(now == b.curves[i]))
            return false;
    }
    return true;
}

void PlotRenderer::DrawBackground(const LMyFFTDrawPhase &g, qreal ratio, QByteArray view, std::size_t live)
{
    Background &b = m_background;
    const QSize device = (QSizeF(g.size()) * ratio).toSize();
    if (b.image.size() != device || b.image.devicePixelRatio() != ratio) {
        b.image = QImage(device, QImage::Format_RGB32);
        b.image.setDevicePixelRatio(ratio);
    }
    b.image.fill(canvas::toQColor(g.m_color));
    b.texts.clear();
    b.view = std::move(view);
    b.live = live;
    b.curves.clear();
    for (const LMyFFTDrawPhase::PlotListMember &m : g.m_plots)
        b.curves.push_back({m.id, m.points, m.colour, int(m.style)});
    b.valid = true;
    const canvas::TextSink record = [&b](const QString &area, int x, int y, const QString &text) {
        b.texts.push_back({area, x, y, text});
    };
    const plotmath::LayoutResult &a = g.m_areas;
    auto area = [&](const QRect &r, const char *name, auto draw) {
        if (r.isEmpty())
            return;
        canvas::Canvas c(b.image, QString::fromLatin1(name), &record);
        c.painter().setClipRect(r);
        c.painter().translate(r.topLeft());
        draw(c);
    };
    area(a.plot, "plot", [&](canvas::Canvas &c) { DrawPlotArea(g, c); });
    if (g.m_showXLabel)
        area(a.xLabel, "xlabel", [&](canvas::Canvas &c) { DrawXLabels(g, c); });
    if (g.m_showYLabel)
        area(a.yLabel, "ylabel", [&](canvas::Canvas &c) { DrawYLabels(g, c); });
    DrawTitles(g, b.image, record);
    if (g.m_mouseCoordShown && g.m_showCoordinates)
        area(a.mouseCoord, "mousecoord", [&](canvas::Canvas &c) {
            const LMyFFTDrawPhase::PlotFont &f = g.m_mouseCoordFont;
            c.fillRect(0, 0, a.mouseCoord.width(), a.mouseCoord.height(), g.m_color);
            c.setFont(f.font, f.colour);
            const int th = c.textHeight(QString());
            c.textOut(0, 0, QStringLiteral("x = ") + g.XLabelText(g.m_mouseX));
            c.textOut(0, th + 3, QStringLiteral("y = ") + g.YLabelText(g.m_mouseY));
        });
}

void PlotRenderer::DrawPlotArea(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    DrawGrid(g, c);
    DrawAxis(g, c);
    QPainter &p = c.painter();
    const std::size_t live = std::min(m_background.live, g.m_plots.size());
    for (std::size_t i = 0; i < live; ++i)
        DrawCurve(g, p, int(i));
}

void PlotRenderer::DrawGrid(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    const plotmath::AxisMapping map = g.Mapping();
    const int w = map.width, h = map.height;
    std::vector<int> rows, columns;
    std::vector<bool> decade;
    plotmath::GridLevels(
        g.m_yAxisFormat == TMyAxisFormat::Log, g.m_yMin, g.m_yMax, g.m_logYMin, g.m_logYMax, g.m_numHorzGrid,
        2 * h + 2, [&](double v) { return map.ScreenY(v); }, rows);
    const bool linear = g.m_xAxisFormat == TMyAxisFormat::Linear;
    if (linear) {
        // The frequency grid: m * 10^d Hz for d = 1 to 14 and m = 1 to 10,
        // the decades (m = 1) marked.
        for (int d = 1; d <= 14; ++d)
            for (int m = 1; m <= 10; ++m) {
                columns.push_back(Pixel(map.ScreenX(g.FrequencyLineAxis(d, m))));
                decade.push_back(m == 1);
            }
    } else {
        plotmath::GridLevels(
            true, g.m_xMin, g.m_xMax, g.m_logXMin, g.m_logXMax, g.m_numVertGrid, 2 * w + 2,
            [&](double v) { return map.ScreenX(v); }, columns, &decade);
    }
    auto line = [&c](int x0, int y0, int x1, int y1) {
        c.moveTo(x0, y0);
        c.lineTo(x1, y1);
    };
    if (g.m_showHorzGrid) {
        c.setPen(g.m_gridColor);
        for (int y : rows)
            if (y >= 0 && y < h)
                line(0, y, w, y);
    }
    for (std::size_t i = 0; g.m_showVertGrid && i < columns.size(); ++i)
        if (columns[i] >= 0 && columns[i] < w) {
            // Decade lines of the frequency grid in the axis colour.
            c.setPen(linear && decade[i] ? g.m_axisColor : g.m_gridColor);
            line(columns[i], 0, columns[i], h);
        }
    c.setPen(g.m_axisColor);
    if (g.m_showHorzTicks && g.m_horzTickLength > 0)
        for (int y : rows)
            if (y >= 0 && y < h)
                line(0, y, g.m_horzTickLength, y);
    // Up from the bottom edge; the frequency grid's ticks reach two pixels
    // further.
    const int top = h - g.m_vertTickLength - (linear ? 2 : 0);
    if (g.m_showVertTicks && top < h)
        for (int x : columns)
            if (x >= 0 && x < w)
                line(x, h, x, top);
}

void PlotRenderer::DrawAxis(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    const int w = g.m_areas.plot.width(), h = g.m_areas.plot.height();
    const TMyAxisStyle style = g.m_axisStyle;
    c.setPen(g.m_axisColor);
    c.setNoBrush();
    if (style == TMyAxisStyle::Box || style == TMyAxisStyle::CenteredBox)
        c.rectangle(0, 0, w, h);
    if (style == TMyAxisStyle::Centered || style == TMyAxisStyle::CenteredBox) {
        if (g.m_yMax != g.m_yMin) {
            const int y = Pixel(g.ScreenY(0.0));
            c.moveTo(0, y);
            c.lineTo(w, y);
        }
        if (g.m_xMax != g.m_xMin) {
            const int x = Pixel(g.ScreenX(0.0));
            c.moveTo(x, 0);
            c.lineTo(x, h);
        }
    }
    if (style == TMyAxisStyle::LB) {
        c.moveTo(0, 0);
        c.lineTo(0, h - 1);
        c.lineTo(w, h - 1);
    }
}

void PlotRenderer::DrawXLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    static constexpr double frequencies[] = {20, 100, 1000, 10000, 20000, 50, 200, 500, 2000, 5000};
    c.setFont(g.m_axisLabelFont.font, g.m_axisLabelFont.colour);
    const int count = g.width() < 800 ? 4 : 10;
    for (int i = 0; i < count; ++i) {
        const double f = frequencies[i];
        const QString text = f < 1000 ? g.XLabelText(f) + QStringLiteral("Hz")
                                      : g.XLabelText(f * 0.001) + QStringLiteral("KHz");
        const double x = g.ScreenX(g.FrequencyAxis(f));
        c.textOut(Pixel(x - c.textWidth(text) / 2.0), 1, text);
    }
}

void PlotRenderer::DrawYLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    c.setFont(g.m_axisLabelFont.font, g.m_axisLabelFont.colour);
    const int pw = g.m_areas.yLabel.width();
    const int th = c.textHeight(QString());
    auto put = [&](int top, const QString &text) { c.textOut(pw - 2 - c.textWidth(text), top, text); };
    const QString unit = g.m_yLabel;
    const double scale = g.m_yLabelScale;
    if (g.m_yAxisFormat == TMyAxisFormat::Linear) {
        put(0, QStringLiteral("+") + g.YLabelText(g.m_yMax * scale) + unit);
        put(Pixel(g.ScreenY(g.m_yMin) - th), g.YLabelText(g.m_yMin * scale) + unit);
        const double step = (g.m_yMax - g.m_yMin) / (g.m_numHorzGrid + 1.0);
        const int last = std::min(g.m_numHorzGrid, 2 * g.m_areas.yLabel.height() + 2);
        for (int j = 2; j <= last; j += 2) {
            const double v = j * step + g.m_yMin;
            put(Pixel(g.ScreenY(v) - th / 2.0),
                (v > 0 ? QStringLiteral("+") : QString()) + g.YLabelText(v * scale) + unit);
        }
    } else if (std::isfinite(g.m_logYMin) && std::isfinite(g.m_logYMax)) {
        for (double d = std::floor(g.m_logYMin) + 1; d < g.m_logYMax; d += 1.0)
            put(Pixel(g.ScreenY(std::pow(10.0, d)) - th / 2.0), g.YLabelText(std::pow(10.0, d * scale)) + unit);
    }
}

void PlotRenderer::DrawTitles(const LMyFFTDrawPhase &g, QImage &image, const canvas::TextSink &sink)
{
    const plotmath::LayoutResult &a = g.m_areas;
    const int plotW = a.plot.width(), plotH = a.plot.height();
    auto write = [&](const QRect &r, const char *name, const LMyFFTDrawPhase::PlotFont &f, const QString &text,
                     auto place) {
        if (r.isEmpty())
            return;
        canvas::Canvas c(image, QString::fromLatin1(name), &sink);
        c.painter().setClipRect(r);
        c.painter().translate(r.topLeft());
        c.setFont(f.font, f.colour);
        const QPoint at = place(c.textWidth(text), c.textHeight(text));
        c.textOut(at.x(), at.y(), text);
    };
    if (g.m_showPlotTitle)
        write(a.plotTitle, "plottitle", g.m_plotTitleFont, g.m_plotTitle, [&](int tw, int th) {
            return QPoint((plotW - tw) / 2 + a.plot.left(), a.plotTitle.height() - (3 * th) / 2);
        });
    if (g.m_showXTitle)
        write(a.xTitle, "xtitle", g.m_axisTitleFont, g.m_xTitle,
              [&](int tw, int th) { return QPoint((plotW - tw) / 2, a.xTitle.height() - (3 * th) / 2); });
    if (g.m_showYTitle)
        write(a.yTitle, "ytitle", g.m_axisTitleFont, g.m_yTitle,
              [&](int tw, int th) { return QPoint(th / 2, (plotH - tw) / 2); });
}

QRect PlotRenderer::TextOverlayInk(const LMyFFTDrawPhase &g)
{
    if (g.m_text.isEmpty())
        return QRect();
    const QFontMetrics fm(canvas::fontFromSize(g.m_textFont.isEmpty() ? DefaultFontName : g.m_textFont, g.m_textSize));
    return (fm.boundingRect(g.m_text) | fm.tightBoundingRect(g.m_text)).translated(g.m_textX, g.m_textY + fm.ascent());
}

int PlotRenderer::WidestNumber(const QFont &font, const QString &prefix, TStringFloatFormat format, int precision,
                               int digits)
{
    const QString key = font.key() + QLatin1Char('|') + prefix + QLatin1Char('|') + QString::number(int(format)) +
                        QLatin1Char('|') + QString::number(precision) + QLatin1Char('|') + QString::number(digits);
    const auto found = m_widest.constFind(key);
    if (found != m_widest.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    int w = 0;
    for (int k = -100; k <= 100; ++k)
        w = std::max(w, metrics.horizontalAdvance(
                            prefix + plotmath::FormatLabel(std::pow(10.0, k) * M_PI, format, precision, digits)));
    m_widest.insert(key, w);
    return w;
}

// --- the curves ------------------------------------------------------------------

void PlotRenderer::DrawCurve(const LMyFFTDrawPhase &g, QPainter &p, int index)
{
    const LMyFFTDrawPhase::PlotListMember &m = g.m_plots[std::size_t(index)];
    const plotmath::AxisMapping map = g.Mapping();
    const int w = map.width, h = map.height;
    const qreal ratio = p.device()->devicePixelRatioF();
    // The points where the line passes; a point far off the area (or not a
    // number) only moves the pen: the next line starts there.
    m_lines.clear();
    m_lines.emplace_back();
    const std::size_t n = std::min(m.x.size(), m.y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double sx = map.ScreenX(m.x[i]), sy = map.ScreenY(m.y[i]);
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            m_lines.emplace_back();
            continue;
        }
        const bool far = sx < -2 * w || sx >= 3 * w || sy < -2 * h || sy >= 3 * h;
        if (far && !m_lines.back().empty())
            m_lines.emplace_back();
        m_lines.back().push_back(LinePoint(sx, sy));
    }
    const QColor colour = canvas::toQColor(m.colour);
    const int style = int(m.style);
    p.save();
    if (style == 0 || style == 3 || style == 4) {
        // Smoothed, the same width on every slope: the line of the points
        // kept within a tenth of a device pixel, drawn with a wide pen.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, CurvePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.setBrush(Qt::NoBrush);
        std::vector<std::vector<QPointF>> parts;
        for (const std::vector<QPointF> &line : m_lines)
            VisibleParts(line, w, h, CurvePenWidth, parts);
        for (const std::vector<QPointF> &part : parts)
            if (part.size() >= 2)
                DrawInPieces(p, plotmath::SimplifiedLine(part, LineTolerance / ratio));
    }
    if (style >= 1 && style <= 4) {
        // The marks on whole device pixels, as the handles are.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colour, 2));
        p.setBrush(style == 1 || style == 3 ? colour : canvas::toQColor(g.m_color));
        const int ps = g.m_pointSize;
        for (const std::vector<QPointF> &line : m_lines)
            for (const QPointF &on : line) {
                const QPointF at = OnDevicePixel(on.x(), on.y(), ratio);
                p.drawRect(QRectF(at.x() - ps, at.y() - ps, 2 * ps, 2 * ps));
            }
    }
    p.restore();
}

void PlotRenderer::DrawFill(const LMyFFTDrawPhase &g, QPainter &p)
{
    const int type = g.m_selectedType;
    if (!g.m_curveDisplay || type < 0)
        return;
    const plotmath::AxisMapping map = g.Mapping();
    if (map.width <= 0 || map.height <= 0)
        return;
    const qreal ratio = p.device()->devicePixelRatioF();
    // The band's whole curve, beyond the area's edges too: the edges that
    // close it by the selection's text type join its ends, where a band is
    // back at 0 dB, so a curve cut at the area's edge would close on a
    // slope across the area. Then those edges.
    const int w = map.width, h = map.height;
    std::vector<QPointF> edge;
    edge.reserve(g.m_selectedCurve.size());
    for (std::size_t i = 0; i < g.m_selectedCurve.size(); ++i) {
        const double sx = map.ScreenX(double(i)), sy = map.ScreenY(g.m_selectedCurve[i]);
        if (std::isfinite(sx) && std::isfinite(sy))
            edge.push_back(LinePoint(sx, sy));
    }
    QPolygonF shape;
    for (const QPointF &at : plotmath::SimplifiedLine(edge, LineTolerance / ratio))
        shape << at;
    auto at = [&](double x, double y) { return LinePoint(map.ScreenX(x), map.ScreenY(y)); };
    const double edgeLevel = g.m_selectedGain >= 0 ? g.m_yMax : g.m_yMin;
    if (type == 0)
        shape << at(10, 0) << at(20000, 0);
    else if (type == 1)
        shape << at(20000, 0) << at(10, 0) << at(10, edgeLevel);
    else if (type == 2)
        shape << at(20000, edgeLevel) << at(20000, 0) << at(10, 0);
    else
        shape << at(20000, 0) << at(20000, g.m_yMin) << at(10, g.m_yMin);
    // The smoothed shape's cover, worked out in device pixels in an image
    // of its box on the area, column by column, then laid over the area at
    // the fill's alpha: the translucent shape smoothed, at a fraction of the
    // cost of drawing it so at once (the raster engine blends a translucent
    // colour with a pixel's cover slowly, an opaque one and an image at an
    // opacity fast).
    const QPolygonF onDevice = QTransform::fromScale(ratio, ratio).map(shape);
    const QRect area(QPoint(0, 0), (QSizeF(w, h) * ratio).toSize());
    const QRect box = onDevice.boundingRect().toAlignedRect() & area;
    if (box.isEmpty())
        return;
    if (m_fillCover.size() != box.size())
        m_fillCover = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    m_fillCover.setDevicePixelRatio(1.0);
    m_fillCover.fill(Qt::transparent);
    {
        QPainter cover(&m_fillCover);
        cover.setRenderHint(QPainter::Antialiasing, true);
        cover.setPen(Qt::NoPen);
        QColor opaque = FillGrey();
        opaque.setAlpha(255);
        cover.setBrush(opaque);
        cover.translate(-box.topLeft());
        for (int x = box.left(); x <= box.right(); x += FillColumns)
            cover.drawPolygon(ColumnsOf(onDevice, x, x + FillColumns), Qt::OddEvenFill);
    }
    m_fillCover.setDevicePixelRatio(ratio);
    p.save();
    p.setOpacity(FillGrey().alphaF());
    p.drawImage(QPointF(box.topLeft()) / ratio, m_fillCover);
    p.restore();
}

// --- the paint ------------------------------------------------------------------

void PlotRenderer::Paint(LMyFFTDrawPhase &g, const QRegion &region)
{
    const qreal ratio = g.devicePixelRatioF();
    const canvas::TextSink *sink = g.m_textSink ? &g.m_textSink : nullptr;
    QByteArray view = ViewOf(g, ratio);
    const std::size_t firstMoving = FirstMoving(g);
    if (!BackgroundHolds(g, view, firstMoving))
        DrawBackground(g, ratio, std::move(view), firstMoving);
    m_painted.clear();
    for (const LMyFFTDrawPhase::PlotListMember &m : g.m_plots)
        m_painted[m.id] = m.points;
    if (sink)
        for (const Background::Text &t : m_background.texts)
            (*sink)(t.area, t.x, t.y, t.text);

    // The background, and over it in the curve area what moves.
    m_sink = sink;
    canvas::Canvas c(g, QStringLiteral("plot"));
    QPainter &p = c.painter();
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), m_background.image);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect plot = g.m_areas.plot;
    if (plot.isEmpty())
        return;
    p.setClipRect(plot, Qt::IntersectClip);
    p.translate(plot.topLeft());
    DrawMoving(g, c);
}

void PlotRenderer::DrawMoving(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    QPainter &p = c.painter();
    // The curves the background left out, in the list's order; the text
    // overlay (the bypass mark) over every curve and under the rest; the
    // fill over both.
    const std::size_t live = std::min(m_background.live, g.m_plots.size());
    for (std::size_t i = live; i < g.m_plots.size(); ++i)
        DrawCurve(g, p, int(i));
    const LabelLayout layout = PlaceLabels(g);
    DrawText(g, c, layout);
    DrawFill(g, p);
    DrawHandles(g, c, layout);
    if (g.m_lineOn)
        DrawLine(g, c);
    WriteSelection(g, c, layout);
}

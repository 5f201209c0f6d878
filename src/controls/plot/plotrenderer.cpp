// The plot control's drawing: the kept background layer and the layer drawn
// over it at every paint (the handles and texts are in
// plotrenderer_overlays.cpp).
#include "controls/plot/plotrenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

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
// a curve is drawn at the screen's resolution.
QPointF OnDevicePixel(double x, double y, qreal ratio)
{
    return QPointF(Pixel(x * ratio) / ratio, Pixel(y * ratio) / ratio);
}

// Appends a curve's next point. With `merge`, a point that carries a level or
// upright run on in the same direction moves the run's end instead: a thin
// line covers the same pixels with fewer segments.
void AppendPoint(QPolygonF &line, const QPointF &at, bool merge)
{
    const qsizetype n = line.size();
    if (merge && n >= 2) {
        const QPointF a = line[n - 2], b = line[n - 1];
        const bool level = a.y() == b.y() && b.y() == at.y() && (b.x() - a.x()) * (at.x() - b.x()) > 0;
        const bool upright = a.x() == b.x() && b.x() == at.x() && (b.y() - a.y()) * (at.y() - b.y()) > 0;
        if (level || upright) {
            line.last() = at;
            return;
        }
    }
    line.append(at);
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
    k << g.m_text << g.m_textX << g.m_textY << g.m_textSize << g.m_textColour << g.m_textFont;
    k << g.m_mouseCoordShown << g.m_mouseX << g.m_mouseY;
    return k.take();
}

std::vector<int> PlotRenderer::MovingCurves(const LMyFFTDrawPhase &g) const
{
    std::vector<int> moving;
    for (const LMyFFTDrawPhase::PlotListMember &m : g.m_plots) {
        const auto seen = m_painted.find(m.id);
        if (seen != m_painted.end() && seen->second != m.points)
            moving.push_back(m.id);
    }
    std::sort(moving.begin(), moving.end());
    return moving;
}

bool PlotRenderer::BackgroundHolds(const LMyFFTDrawPhase &g, const QByteArray &view,
                                   const std::vector<int> &moving) const
{
    const Background &b = m_background;
    if (!b.valid || b.view != view || b.curves.size() != g.m_plots.size())
        return false;
    // The curves that move now must be those it left out; a paint with none
    // moving shows what it left out over it as it is.
    if (!moving.empty() && moving != b.moving)
        return false;
    for (std::size_t i = 0; i < b.curves.size(); ++i) {
        const LMyFFTDrawPhase::PlotListMember &m = g.m_plots[i];
        CurveKey now{m.id, m.points, m.colour, int(m.style)};
        if (std::binary_search(b.moving.begin(), b.moving.end(), m.id))
            now.points = b.curves[i].points;
        if (!(now == b.curves[i]))
            return false;
    }
    return true;
}

void PlotRenderer::DrawBackground(const LMyFFTDrawPhase &g, qreal ratio, QByteArray view, std::vector<int> moving)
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
    b.moving = std::move(moving);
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
    for (std::size_t i = 0; i < g.m_plots.size(); ++i)
        if (!std::binary_search(m_background.moving.begin(), m_background.moving.end(), g.m_plots[i].id))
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
    // The points on their pixels; a point far off the area (or not a number)
    // only moves the pen: the next line starts there.
    m_lines.clear();
    m_lines.emplace_back();
    const std::size_t n = std::min(m.x.size(), m.y.size());
    const int style = int(m.style);
    // Only a plain line may drop points: the other styles mark each one.
    const bool merge = style == 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double sx = map.ScreenX(m.x[i]), sy = map.ScreenY(m.y[i]);
        if (!std::isfinite(sx) || !std::isfinite(sy)) {
            m_lines.emplace_back();
            continue;
        }
        const QPointF at = OnDevicePixel(sx, sy, ratio);
        const bool far = at.x() < -2 * w || at.x() >= 3 * w || at.y() < -2 * h || at.y() >= 3 * h;
        if (far && !m_lines.back().isEmpty())
            m_lines.emplace_back();
        if (m_lines.back().isEmpty() || m_lines.back().constLast() != at)
            AppendPoint(m_lines.back(), at, merge);
    }
    const QColor colour = canvas::toQColor(m.colour);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (style == 0 || style == 3 || style == 4) {
        // The curves' two-pixel pen as a one-pixel line laid again a device
        // pixel right and below (up to the pen's width in device pixels):
        // the same look as a wide pen, at the cost of thin lines.
        QPen pen(colour, 0);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const int widest = std::max(1, int(std::ceil(2 * ratio)) - 1);
        std::vector<QPointF> shifts{QPointF(0, 0)};
        for (int k = 1; k <= widest; ++k)
            shifts.insert(shifts.end(), {QPointF(k / ratio, 0), QPointF(0, k / ratio)});
        for (const QPointF &shift : shifts) {
            p.translate(shift);
            for (const QPolygonF &line : m_lines)
                if (line.size() >= 2)
                    p.drawPolyline(line);
            p.translate(-shift);
        }
    }
    if (style >= 1 && style <= 4) {
        p.setPen(QPen(colour, 2));
        p.setBrush(style == 1 || style == 3 ? colour : canvas::toQColor(g.m_color));
        const int ps = g.m_pointSize;
        for (const QPolygonF &line : m_lines)
            for (const QPointF &at : line)
                p.drawRect(QRectF(at.x() - ps, at.y() - ps, 2 * ps, 2 * ps));
    }
    p.restore();
}

void PlotRenderer::DrawFill(const LMyFFTDrawPhase &g, QPainter &p)
{
    if (!g.m_curveDisplay)
        return;
    const plotmath::AxisMapping map = g.Mapping();
    const int w = map.width, h = map.height;
    const double xSpan = g.m_xMax - g.m_xMin, ySpan = g.m_yMax - g.m_yMin;
    if (w <= 0 || h <= 0 || xSpan == 0 || ySpan == 0)
        return;
    const qreal ratio = p.device()->devicePixelRatioF();
    // The curve on its pixels, the linear mapping whatever the axes, then
    // the edges that close it by the selection's text type.
    QPolygonF shape;
    shape.reserve(qsizetype(g.m_selectedCurve.size()) + 4);
    for (std::size_t i = 0; i < g.m_selectedCurve.size(); ++i) {
        const double x = w * (double(i) - g.m_xMin) / xSpan;
        const double y = h - h * (g.m_selectedCurve[i] - g.m_yMin) / ySpan;
        const QPointF at = OnDevicePixel(x, y, ratio);
        if (shape.isEmpty() || shape.constLast() != at)
            shape.append(at);
    }
    const int type = g.m_selectedType;
    if (type < 0)
        return;
    auto X = [&](double v) { return double(Pixel(g.ScreenX(v))); };
    auto Y = [&](double v) { return double(Pixel(g.ScreenY(v))); };
    const double edge = Y(g.m_selectedGain >= 0 ? g.m_yMax : g.m_yMin);
    if (type == 0)
        shape << QPointF(X(10), Y(0)) << QPointF(X(20000), Y(0));
    else if (type == 1)
        shape << QPointF(X(20000), Y(0)) << QPointF(X(10), Y(0)) << QPointF(X(10), edge);
    else if (type == 2)
        shape << QPointF(X(20000), edge) << QPointF(X(20000), Y(0)) << QPointF(X(10), Y(0));
    else
        shape << QPointF(X(20000), Y(0)) << QPointF(X(20000), Y(g.m_yMin)) << QPointF(X(10), Y(g.m_yMin));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(FillGrey());
    p.drawPolygon(shape, Qt::OddEvenFill);
    p.restore();
}

// --- the paint ------------------------------------------------------------------

void PlotRenderer::Paint(LMyFFTDrawPhase &g, const QRegion &region)
{
    const qreal ratio = g.devicePixelRatioF();
    const canvas::TextSink *sink = g.m_textSink ? &g.m_textSink : nullptr;
    QByteArray view = ViewOf(g, ratio);
    std::vector<int> moving = MovingCurves(g);
    if (!BackgroundHolds(g, view, moving))
        DrawBackground(g, ratio, std::move(view), std::move(moving));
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
    const LabelLayout layout = PlaceLabels(g);
    // The text overlay (the bypass mark) lies over the kept curves and under
    // the rest.
    DrawText(g, c, layout);
    DrawFill(g, p);
    for (std::size_t i = 0; i < g.m_plots.size(); ++i)
        if (std::binary_search(m_background.moving.begin(), m_background.moving.end(), g.m_plots[i].id))
            DrawCurve(g, p, int(i));
    DrawHandles(g, c, layout);
    if (g.m_lineOn)
        DrawLine(g, c);
    WriteSelection(g, c, layout);
}

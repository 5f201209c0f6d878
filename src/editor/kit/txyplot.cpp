/*
 * Draws the transfer plot from stored state: each setter stores axis ranges, label steps, the
 * curve's points, the dot or a colour and asks for a repaint, and paintEvent draws everything from
 * those fields. Values become pixels through PlotArea, the widget minus fixed margins, and
 * xyaxis::ToPixel, with Y running from the bottom edge to the top so larger values sit higher.
 * Grid lines and labels come from xyaxis::Ticks, so a step or range it rejects simply leaves the
 * plot without a grid.
 */
#include "editor/kit/txyplot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "controls/common/theme.h"

namespace {

// The left and bottom margins leave room for the Y and X labels drawn outside the plotting area.
constexpr int LeftMargin = 40;
constexpr int RightMargin = 14;
constexpr int TopMargin = 10;
constexpr int BottomMargin = 22;

QString tickText(double v)
{
    // Labels are whole numbers: with a step of 2.5 the tick at 2.5 reads "3", since lround rounds
    // halves away from zero.
    return QString::number(std::lround(v));
}

} // namespace

TXYPlot::TXYPlot(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget first, so Qt need not clear the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TXYPlot::SetXRange(double min, double max)
{
    // Bounds are put in order, so SetXRange(20, -100) gives the same range as SetXRange(-100, 20).
    m_x = {std::min(min, max), std::max(min, max)};
    update();
}

void TXYPlot::SetYRange(double min, double max)
{
    m_y = {std::min(min, max), std::max(min, max)};
    update();
}

void TXYPlot::SetXLabelStep(double step)
{
    m_xStep = step;
    update();
}

void TXYPlot::SetYLabelStep(double step)
{
    m_yStep = step;
    update();
}

void TXYPlot::SetPoints(std::vector<QPointF> points)
{
    m_points = std::move(points);
    update();
}

void TXYPlot::SetDot(QPointF dot)
{
    m_dot = dot;
    update();
}

void TXYPlot::SetCurveColor(const QColor &colour)
{
    m_curveColour = colour;
    update();
}

void TXYPlot::SetDotColor(const QColor &colour)
{
    m_dotColour = colour;
    update();
}

QRectF TXYPlot::PlotArea() const
{
    // Each side is at least 1 pixel, so a widget smaller than its margins still gives a non-empty
    // area; a width of 50 gives 50 - 40 - 14 = -4, raised to 1.
    return QRectF(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - RightMargin),
                  std::max(1, height() - TopMargin - BottomMargin));
}

QPointF TXYPlot::ToPixel(QPointF value) const
{
    const QRectF a = PlotArea();
    // Y maps from the bottom edge to the top, so the range's minimum lands on the bottom.
    return {xyaxis::ToPixel(m_x, a.left(), a.right(), value.x()),
            xyaxis::ToPixel(m_y, a.bottom(), a.top(), value.y())};
}

void TXYPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme::Window);
    const QRectF a = PlotArea();
    p.fillRect(a, theme::Well);

    // Grid and labels.
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (double v : xyaxis::Ticks(m_x, m_xStep)) {
        // Rounding and adding 0.5 puts a 1-pixel line in the middle of a pixel column, so the grid
        // stays sharp (antialiasing is only switched on later).
        const double x = std::round(ToPixel({v, m_y.min}).x()) + 0.5;
        // The 0 dB line, allowing for floating-point error, gets a lighter pen than the other grid
        // lines.
        p.setPen(std::abs(v) < 1e-9 ? theme::Frame.lighter(130) : theme::Grid);
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        p.setPen(theme::DimText);
        const QString t = tickText(v);
        // The label is centred under its grid line, 4 pixels below the area.
        p.drawText(QPointF(x - fm.horizontalAdvance(t) / 2.0, a.bottom() + 4 + fm.ascent()), t);
    }
    for (double v : xyaxis::Ticks(m_y, m_yStep)) {
        const double y = std::round(ToPixel({m_x.min, v}).y()) + 0.5;
        p.setPen(std::abs(v) < 1e-9 ? theme::Frame.lighter(130) : theme::Grid);
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
        p.setPen(theme::DimText);
        const QString t = tickText(v);
        // Right-aligned 5 pixels left of the area and roughly centred on its line.
        p.drawText(QPointF(a.left() - 5 - fm.horizontalAdvance(t), y + fm.ascent() / 2.0 - 1), t);
    }
    p.setPen(theme::Frame);
    p.setBrush(Qt::NoBrush);
    // Moving each edge in by half a pixel keeps the 1-pixel frame inside the area.
    p.drawRect(a.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(theme::DimText);
    p.drawText(QPointF(a.left() + 4, a.top() + 2 + fm.ascent()), QStringLiteral("dB"));

    // The curve and the dot, kept inside the plotting area.
    p.setClipRect(a);
    // Antialiasing starts only after the grid and labels, so only the curve and dot are smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    // A polyline needs two points; with none or one, no curve is drawn.
    if (m_points.size() >= 2) {
        QPainterPath path(ToPixel(m_points.front()));
        for (size_t i = 1; i < m_points.size(); ++i)
            path.lineTo(ToPixel(m_points[i]));
        p.setPen(QPen(m_curveColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    if (m_dot) {
        // The dot reaches DotRadius + half its pen from its middle; near an
        // edge (the highest threshold) it is held inside the frame, whole.
        constexpr double DotRadius = 3.5, DotPen = 3.0, Reach = DotRadius + DotPen / 2 + 1;
        QPointF at = ToPixel(*m_dot);
        // Reach is 3.5 + 1.5 + 1 = 6, so the dot is clamped only in an area wider and taller than
        // 12 pixels; in a smaller one std::clamp would be given a low bound above its high bound.
        if (a.width() > 2 * Reach && a.height() > 2 * Reach)
            at = QPointF(std::clamp(at.x(), a.left() + Reach, a.right() - Reach),
                         std::clamp(at.y(), a.top() + Reach, a.bottom() - Reach));
        p.setPen(QPen(m_dotColour, DotPen));
        p.setBrush(m_dotColour);
        p.drawEllipse(at, DotRadius, DotRadius);
    }
}

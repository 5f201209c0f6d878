// The plot control itself: its construction, mapping, layout and the
// operations that ask for a paint (the drawing is PlotRenderer's, in
// plotrenderer.cpp; the properties and the plot list are in
// lmyfftdrawphase_properties.cpp, the handles and overlays in
// lmyfftdrawphase_overlays.cpp).
#include "controls/plot/lmyfftdrawphase.h"

#include <QFontMetrics>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/plotrenderer.h"

using plotmath::Pixel;
using namespace plotstyle;

LMyFFTDrawPhase::LMyFFTDrawPhase(QWidget *parent)
    : QWidget(parent),
      m_renderer(std::make_unique<PlotRenderer>())
{
    // The renderer paints every pixel of the control, so Qt is told not to clear the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(500, 250);
    // Fonts and derived log bounds must exist before the first layout, because UpdateLayoutSize
    // measures text with these fonts.
    SetProperties();
    UpdateLayoutSize();
}

// Each copy gets its own new renderer; only the plot data is taken from the other control, and
// only after the copy's own layout is done.
LMyFFTDrawPhase::LMyFFTDrawPhase(const LMyFFTDrawPhase &other)
    : QWidget(other.parentWidget()),
      PlotSurface(),
      m_renderer(std::make_unique<PlotRenderer>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(other.size());
    SetProperties();
    UpdateLayoutSize();
    AssignPlot(&other);
}

LMyFFTDrawPhase::~LMyFFTDrawPhase() = default;

void LMyFFTDrawPhase::SetProperties()
{
    m_plotTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_mouseCoordFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisLabelFont = {canvas::fontFromHeight(DefaultFontName, -11), Yellow};
    // The selected curve starts as MaxCurvePoints zeros. CalculateLogMaxMin derives the log bounds
    // that Mapping and the mouse pan read.
    m_selectedCurve.assign(MaxCurvePoints, 0.0);
    CalculateLogMaxMin();
}

bool LMyFFTDrawPhase::VisibleProperty() const
{
    // The control's own visible flag: only an explicit hide counts, not a
    // hidden parent page.
    return !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void LMyFFTDrawPhase::Change()
{
    // OnChange is optional; with no handler set, a change notifies nobody.
    if (OnChange)
        OnChange(this);
}

// A drag step asks many times over (each curve, handle and text): the first
// request until the paint is enough, unless it asked for less.
void LMyFFTDrawPhase::Show()
{
    // Any earlier full request still waiting for its paint already covers this one. The flag is
    // cleared again only at the start of paintEvent.
    if (m_paintAsked == PaintAsked::All)
        return;
    update();
    m_paintAsked = PaintAsked::All;
}

void LMyFFTDrawPhase::ShowCurveArea()
{
    // Any waiting request, full or curve-area, already covers the plot rectangle. A later Show
    // still widens a curve-area request to the whole control, because Show skips only when the
    // pending request is All.
    if (m_paintAsked != PaintAsked::None)
        return;
    update(m_areas.plot);
    m_paintAsked = PaintAsked::CurveArea;
}

// --- mapping and ranges -------------------------------------------------------

plotmath::AxisMapping LMyFFTDrawPhase::Mapping() const
{
    // The mapping is rebuilt on each call from the current ranges and the current plot rectangle,
    // so it always follows the latest layout.
    plotmath::AxisMapping m;
    m.xMin = m_xMin;
    m.xMax = m_xMax;
    m.yMin = m_yMin;
    m.yMax = m_yMax;
    m.xLog = m_xAxisFormat == TMyAxisFormat::Log;
    m.yLog = m_yAxisFormat == TMyAxisFormat::Log;
    m.logXMin = m_logXMin;
    m.logXMax = m_logXMax;
    m.logYMin = m_logYMin;
    m.logYMax = m_logYMax;
    m.width = m_areas.plot.width();
    m.height = m_areas.plot.height();
    m.pageLeft = m_areas.plot.left();
    m.pageTop = m_areas.plot.top();
    return m;
}

double LMyFFTDrawPhase::FrequencyLineAxis(int decade, int multiple) const
{
    // Example: an m_fftNumber of 2 gives 256 << 2 = 1024 points, and an m_sampleRate of 1 gives a
    // top of 24000 * 2 = 48000.
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    return plotmath::FrequencyLineAxisValue(decade, multiple, points, top);
}

double LMyFFTDrawPhase::FrequencyAxis(double frequency) const
{
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    return plotmath::FrequencyAxisValue(frequency, points, top);
}

// --- drawing: each part is drawn from the values of the next paint ---------

void LMyFFTDrawPhase::Redraw()
{
    // None of the Draw operations draws anything itself; each only asks for a paint, and
    // paintEvent draws from whatever values hold at that time.
    Show();
}

void LMyFFTDrawPhase::DrawPlotsAndLabels()
{
    Show();
}

void LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate()
{
    Show();
}

void LMyFFTDrawPhase::DrawAllPlots()
{
    // Curve, grid, tick and axis changes only ask for the plot rectangle to be repainted, not the
    // labels and titles around it.
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawOnePlot(const PlotListMember &)
{
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawGrid()
{
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawTicks()
{
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawAxis()
{
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawXAxisLabels()
{
    Show();
}

void LMyFFTDrawPhase::DrawYAxisLabels()
{
    Show();
}

void LMyFFTDrawPhase::DrawTitles()
{
    Show();
}

void LMyFFTDrawPhase::DrawMouseCoord()
{
    if (!m_showCoordinates || !VisibleProperty())
        return;
    // The flag tells the next paint to draw the coordinates. ResizePaintPage clears it again after
    // every layout.
    m_mouseCoordShown = true;
    Show();
}

void LMyFFTDrawPhase::ClearPlot()
{
    Show();
}

void LMyFFTDrawPhase::RedrawScreen()
{
    Show();
}

void LMyFFTDrawPhase::UpdateCurvePage()
{
    ShowCurveArea();
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent *event)
{
    // The flag is reset before painting so that requests made from here on ask for a new paint.
    m_paintAsked = PaintAsked::None;
    // A changed size or device pixel ratio since the last layout gets a fresh layout before
    // painting.
    if (!LaidOutForNow())
        UpdateLayoutSize();
    m_renderer->Paint(*this, event->region());
}

QString LMyFFTDrawPhase::XLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_xLabelFormat, m_xLabelPrecision, m_xLabelDigits);
}

QString LMyFFTDrawPhase::YLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_yLabelFormat, m_yLabelPrecision, m_yLabelDigits);
}

void LMyFFTDrawPhase::ResizePaintPage()
{
    // The laid-out size and ratio are recorded first, so LaidOutForNow holds afterwards and
    // UpdateLayoutSize will not repeat the layout.
    m_laidOutWidth = width();
    m_laidOutHeight = height();
    m_laidOutRatio = devicePixelRatioF();
    plotmath::LayoutInput in;
    in.width = width();
    in.height = height();
    in.showXLabel = m_showXLabel;
    in.showXTitle = m_showXTitle;
    in.showYLabel = m_showYLabel;
    in.showYTitle = m_showYTitle;
    in.showPlotTitle = m_showPlotTitle;
    in.showCoordinates = m_showCoordinates;
    const QFontMetrics label(m_axisLabelFont.font), title(m_axisTitleFont.font), plotTitle(m_plotTitleFont.font),
        coord(m_mouseCoordFont.font);
    in.xLabelHeight = label.height();
    in.xTitleHeight = title.height();
    in.yTitleHeight = title.height();
    in.yTitleWidth = title.horizontalAdvance(m_yTitle);
    in.plotTitleHeight = plotTitle.height();
    // The costly widest-number measurement runs only for the parts that need it.
    if (m_showYLabel || m_showCoordinates) {
        const int precision = std::max(m_xLabelPrecision, m_yLabelPrecision);
        const int digits = std::max(m_xLabelDigits, m_yLabelDigits);
        // The widest of the texts of 10^k * pi, k = -100 to 100: the same for
        // the same font and number form, so worked out once for each.
        auto widest = [this](const QFont &font, const QString &prefix, TStringFloatFormat format, int precision,
                             int digits) { return m_renderer->WidestNumber(font, prefix, format, precision, digits); };
        if (m_showYLabel)
            in.yLabelWidth = widest(m_axisLabelFont.font, QString(), m_xLabelFormat, precision, digits);
        if (m_showCoordinates)
            in.coordWidth = widest(m_mouseCoordFont.font, QStringLiteral("x = "), m_yLabelFormat, m_yLabelPrecision,
                                   m_yLabelDigits);
    }
    // The coordinate box is two text lines tall plus 10 pixels.
    in.coordHeight = 2 * coord.height() + 10;
    const plotmath::LayoutResult r = plotmath::Layout(in);
    // The show flags take the layout's result, so a part the layout drops stays switched off in
    // these members.
    m_showXLabel = r.showXLabel;
    m_showXTitle = r.showXTitle;
    m_showYLabel = r.showYLabel;
    m_showYTitle = r.showYTitle;
    m_showPlotTitle = r.showPlotTitle;
    // A layout that does not fit keeps the areas of the last one.
    if (r.placed)
        m_areas = r;
    else
        m_areas.mouseCoord = r.mouseCoord;
    m_mouseCoordShown = false;
    // Block positions are recomputed from their plot coordinates so that the blocks follow the new
    // mapping.
    for (int i = 0; i < BlockCount; ++i)
        SetBlockPosition(ScreenX(m_blockX[std::size_t(i)]), ScreenY(m_blockY[std::size_t(i)]), i);
}

bool LMyFFTDrawPhase::LaidOutForNow() const
{
    return width() == m_laidOutWidth && height() == m_laidOutHeight && devicePixelRatioF() == m_laidOutRatio;
}

void LMyFFTDrawPhase::UpdateLayoutSize()
{
    // Because both resizeEvent and paintEvent call this, an unchanged size makes the call a no-op.
    if (LaidOutForNow())
        return;
    ResizePaintPage();
    Redraw();
}

void LMyFFTDrawPhase::resizeEvent(QResizeEvent *)
{
    UpdateLayoutSize();
}
// --- mouse gestures ---------------------------------------------------------------

void LMyFFTDrawPhase::MouseDown1(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // Only Alt, Control and Shift are compared, and they must match exactly. For example, a left
    // press with Control+Shift is neither Alt nor Control, so it pans.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (button == Qt::RightButton && mods == Qt::AltModifier) {
        m_zooming = true;
    } else if (button == Qt::LeftButton) {
        if (mods == Qt::AltModifier) {
            m_zooming = true;
        } else if (mods == Qt::ControlModifier) {
            m_rubberBanding = true;
            if (m_mouseControl) {
                // The rubber band starts as a 2 by 2 box at the press point.
                m_rubberBand = QRect(x, y, 2, 2);
                update(m_rubberBand);
            }
        } else {
            m_panning = true;
        }
    }
    // The press point is recorded for every button, including those that start no gesture.
    m_lastMouseX = m_bandOriginX = x;
    m_lastMouseY = m_bandOriginY = y;
}

void LMyFFTDrawPhase::MouseMove1(Qt::KeyboardModifiers, int x, int y)
{
    const int w = m_areas.plot.width(), h = m_areas.plot.height();
    // A non-empty plot area is required, because the move is divided by its width and height.
    if (w > 0 && h > 0 && m_mouseControl && (m_panning || m_zooming)) {
        const bool xLog = m_xAxisFormat == TMyAxisFormat::Log, yLog = m_yAxisFormat == TMyAxisFormat::Log;
        // The move is converted to axis units, in decades on a log axis. Example: a linear x range
        // of 0..1000 over 500 pixels and a 10-pixel move gives dx = 20. A pan then makes the range
        // -20..980; a zoom makes it 20..980.
        const double dx = (x - m_lastMouseX) * (xLog ? m_logXMax - m_logXMin : m_xMax - m_xMin) / w;
        const double dy = (y - m_lastMouseY) * (yLog ? m_logYMax - m_logYMin : m_yMax - m_yMin) / h;
        auto shift = [](double v, bool log, double logV, double d) { return log ? std::pow(10.0, logV + d) : v + d; };
        // Y is added while panning because screen y grows downward.
        if (m_panning)
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, -dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, dy), shift(m_yMax, yLog, m_logYMax, dy));
        else
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, -dy), shift(m_yMax, yLog, m_logYMax, dy));
        // Paints are requested here only when m_autoRedraw is off.
        if (!m_autoRedraw) {
            DrawAllPlots();
            DrawXAxisLabels();
            DrawYAxisLabels();
        }
    }
    if (m_rubberBanding && m_mouseControl) {
        // The old band area is repainted as well as the new one, so the previous outline is
        // erased.
        update(m_rubberBand);
        m_rubberBand = QRect(QPoint(m_bandOriginX, m_bandOriginY), QPoint(x, y)).normalized();
        update(m_rubberBand);
    }
    // Coordinates are tracked during drags too, but they are shown only while neither panning nor
    // zooming.
    m_mouseX = PlotX(x);
    m_mouseY = PlotY(y);
    if (!m_panning && !m_zooming)
        DrawMouseCoord();
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void LMyFFTDrawPhase::MouseUp1(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    m_panning = false;
    m_zooming = false;
    if (m_rubberBanding) {
        m_rubberBanding = false;
        const QRect r = m_rubberBand;
        update(m_rubberBand);
        m_rubberBand = QRect();
        // The band's bottom edge becomes the y minimum because screen y grows downward. A band
        // that is not valid leaves the ranges untouched.
        if (m_mouseControl && r.isValid())
            SetXYMinMax(PlotX(r.left()), PlotX(r.right()), PlotY(r.bottom()), PlotY(r.top()));
    }
}

void LMyFFTDrawPhase::DblClick1()
{
    if (!m_mouseControl)
        return;
    // A double click fits both ranges to the data, then asks for one full repaint.
    FindYMaxMin();
    FindXMaxMin();
    DrawPlotsAndLabels();
}

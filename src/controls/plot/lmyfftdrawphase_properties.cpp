// The control's properties, its plot list and the ranges of its axes.
#include "controls/plot/lmyfftdrawphase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "controls/plot/lmyfftdrawphase_style.h"

using namespace plotstyle;

// --- property setters -------------------------------------------------------

void LMyFFTDrawPhase::SetAxisColor(TColor v)
{
    m_axisColor = v;
    DrawAxis();
}

// Only the stored style changes here; plots and labels are redrawn just when automatic redraw is
// on.
void LMyFFTDrawPhase::SetAxisStyle(TMyAxisStyle v)
{
    m_axisStyle = v;
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetYLabelScale(double v)
{
    // A NaN or infinite scale is ignored and the previous scale stays.
    if (!std::isfinite(v))
        return;
    m_yLabelScale = v;
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

namespace {

// The ends an axis gets when it turns logarithmic: a non-positive upper end
// makes the range 1 to 10, else a non-positive lower end becomes a tenth of
// the upper one.
void LogAxisEnds(TMyAxisFormat format, double &max, double &min)
{
    // Only a switch to a logarithmic format touches the ends. For example, max 5 and min -2 give
    // min 0.5, and max -3 gives the range 1 to 10 whatever min was.
    if (format != TMyAxisFormat::Log)
        return;
    if (max <= 0) {
        max = 10;
        min = 1;
    } else if (min <= 0) {
        min = max * 0.1;
    }
}

} // namespace

void LMyFFTDrawPhase::SetXAxisFormat(TMyAxisFormat v)
{
    // The format is stored first because FindXMaxMin settles the range, and that settling reads
    // the format to decide how equal or non-positive ends are replaced.
    m_xAxisFormat = v;
    FindXMaxMin();
    LogAxisEnds(v, m_xMax, m_xMin);
    // This recomputes the cached log10 of the ends after LogAxisEnds may have moved them, so the
    // cache never lags the ends.
    CalculateLogMaxMin();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetYAxisFormat(TMyAxisFormat v)
{
    m_yAxisFormat = v;
    FindYMaxMin();
    LogAxisEnds(v, m_yMax, m_yMin);
    CalculateLogMaxMin();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetYLabelFormat(TStringFloatFormat v)
{
    m_yLabelFormat = v;
    // Passing the current flag back through the layout setter resizes the page for the new label
    // width and redraws when automatic.
    SetShowYLabel(m_showYLabel);
}
void LMyFFTDrawPhase::SetYLabelPrecision(int v)
{
    m_yLabelPrecision = v;
    SetShowYLabel(m_showYLabel);
}
void LMyFFTDrawPhase::SetYLabelDigits(int v)
{
    m_yLabelDigits = v;
    SetShowYLabel(m_showYLabel);
}
void LMyFFTDrawPhase::SetXLabelFormat(TStringFloatFormat v)
{
    m_xLabelFormat = v;
    SetShowXLabel(m_showXLabel);
}
void LMyFFTDrawPhase::SetXLabelPrecision(int v)
{
    m_xLabelPrecision = v;
    SetShowXLabel(m_showXLabel);
}
void LMyFFTDrawPhase::SetXLabelDigits(int v)
{
    m_xLabelDigits = v;
    SetShowXLabel(m_showXLabel);
}

// Each of these flags changes how much room the labels and titles take, so the page is resized
// before any redraw and the new layout is used.
#define ORBILON_LAYOUT_SETTER(Name, member) \
    void LMyFFTDrawPhase::Name(bool v)      \
    {                                       \
        (member) = v;                       \
        ResizePaintPage();                  \
        if (m_autoRedraw)                   \
            Redraw();                       \
    }
ORBILON_LAYOUT_SETTER(SetShowXLabel, m_showXLabel)
ORBILON_LAYOUT_SETTER(SetShowYLabel, m_showYLabel)
ORBILON_LAYOUT_SETTER(SetShowXTitle, m_showXTitle)
ORBILON_LAYOUT_SETTER(SetShowYTitle, m_showYTitle)
ORBILON_LAYOUT_SETTER(SetShowPlotTitle, m_showPlotTitle)
#undef ORBILON_LAYOUT_SETTER

void LMyFFTDrawPhase::SetShowCoordinates(bool v)
{
    m_showCoordinates = v;
    // Nothing happens unless the control is visible and redraws automatically; the stored flag
    // still changes.
    if (VisibleProperty() && m_autoRedraw) {
        // The coordinates are marked as not shown before Show paints again.
        m_mouseCoordShown = false;
        Show();
    }
}

void LMyFFTDrawPhase::SetYAutoScale(bool v)
{
    m_yAutoScale = v;
    // With autoscale turned off FindYMaxMin returns at once, so the current ends stay as they
    // were.
    FindYMaxMin();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetXAutoScale(bool v)
{
    m_xAutoScale = v;
    FindXMaxMin();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

// A non-finite value is ignored. Otherwise the new end is settled against the other one:
// SetYMax(3) with yMin 3 gives yMax 4 on a linear axis and 30 on a log axis.
#define ORBILON_RANGE_SETTER(Name, member) \
    void LMyFFTDrawPhase::Name(double v)   \
    {                                      \
        if (!std::isfinite(v))             \
            return;                        \
        (member) = v;                      \
        SettleRange();                     \
        if (m_autoRedraw)                  \
            DrawPlotsAndLabels();          \
    }
ORBILON_RANGE_SETTER(SetYMax, m_yMax)
ORBILON_RANGE_SETTER(SetYMin, m_yMin)
ORBILON_RANGE_SETTER(SetXMax, m_xMax)
ORBILON_RANGE_SETTER(SetXMin, m_xMin)
#undef ORBILON_RANGE_SETTER

void LMyFFTDrawPhase::SetPointSize(int v)
{
    // Sizes are held to 1..10: 0 becomes 1 and 25 becomes 10.
    m_pointSize = std::clamp(v, 1, 10);
    if (m_autoRedraw)
        DrawAllPlots();
}

#define ORBILON_GRID_SETTER(Name, member, Type) \
    void LMyFFTDrawPhase::Name(Type v)          \
    {                                           \
        (member) = v;                           \
        if (m_autoRedraw)                       \
            DrawAllPlots();                     \
    }
ORBILON_GRID_SETTER(SetShowHorzGrid, m_showHorzGrid, bool)
ORBILON_GRID_SETTER(SetShowVertGrid, m_showVertGrid, bool)
ORBILON_GRID_SETTER(SetShowHorzTicks, m_showHorzTicks, bool)
ORBILON_GRID_SETTER(SetShowVertTicks, m_showVertTicks, bool)
ORBILON_GRID_SETTER(SetGridColor, m_gridColor, TColor)
#undef ORBILON_GRID_SETTER

void LMyFFTDrawPhase::SetVertTickLength(int v)
{
    // std::max keeps the upper bound at least 0, because std::clamp needs its low bound not above
    // its high one even while the control has no height.
    m_vertTickLength = std::clamp(v, 0, std::max(0, height()));
    if (m_autoRedraw)
        DrawAllPlots();
}

void LMyFFTDrawPhase::SetHorzTickLength(int v)
{
    m_horzTickLength = std::clamp(v, 0, std::max(0, width()));
    if (m_autoRedraw)
        DrawAllPlots();
}

void LMyFFTDrawPhase::SetNumHorzGrid(int v)
{
    // Negative grid counts become 0.
    m_numHorzGrid = std::max(0, v);
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetNumVertGrid(int v)
{
    m_numVertGrid = std::max(0, v);
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetAutoRedraw(bool v)
{
    m_autoRedraw = v;
    // Turning automatic redraw on repaints everything at once, so changes made while it was off
    // appear. Turning it off draws nothing.
    if (v)
        Redraw();
}

void LMyFFTDrawPhase::SetXTitle(const QString &v)
{
    m_xTitle = v;
    if (m_autoRedraw)
        DrawTitles();
}

void LMyFFTDrawPhase::SetPlotTitle(const QString &v)
{
    m_plotTitle = v;
    if (m_autoRedraw)
        DrawTitles();
}

void LMyFFTDrawPhase::SetYTitle(const QString &v)
{
    m_yTitle = v;
    // The y title's text affects the layout, so the page is resized. The x and plot title setters
    // only redraw the titles.
    ResizePaintPage();
    if (m_autoRedraw)
        DrawTitles();
}

void LMyFFTDrawPhase::SetYLabel(const QString &v)
{
    m_yLabel = v;
    ResizePaintPage();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetPlotTitleFont(const PlotFont &f)
{
    m_plotTitleFont = f;
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::SetAxisTitleFont(const PlotFont &f)
{
    m_axisTitleFont = f;
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::SetAxisLabelFont(const PlotFont &f)
{
    m_axisLabelFont = f;
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::SetMouseCoordFont(const PlotFont &f)
{
    m_mouseCoordFont = f;
    ResizePaintPage();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

// --- plot list --------------------------------------------------------------

LMyFFTDrawPhase::PlotListMember *LMyFFTDrawPhase::Find(int id)
{
    // This is a linear search that returns the first plot with the id. AddOrReplace replaces on a
    // match, so an id is listed at most once through it.
    for (PlotListMember &m : m_plots)
        if (m.id == id)
            return &m;
    return nullptr;
}

const LMyFFTDrawPhase::PlotListMember *LMyFFTDrawPhase::Find(int id) const
{
    for (const PlotListMember &m : m_plots)
        if (m.id == id)
            return &m;
    return nullptr;
}

bool LMyFFTDrawPhase::AddOrReplace(std::vector<double> x, std::vector<double> y, int id, TColor colour,
                                   TMyPlotStyle style)
{
    // Points of a curve are told apart by their stamp, in every control.
    static std::atomic<std::uint64_t> stamps{0};
    // The counter is static, so it is shared by every control, and pre-increment makes the first
    // stamp 1. Each call gets a new stamp even when the data is unchanged.
    const std::uint64_t stamp = ++stamps;
    bool listed = false;
    // A replaced plot keeps its colour, style and place in the list; only its points and stamp
    // change, and the result true reports the replacement.
    if (PlotListMember *existing = Find(id)) {
        existing->x = std::move(x);
        existing->y = std::move(y);
        existing->points = stamp;
        listed = true;
    } else {
        PlotListMember m;
        m.x = std::move(x);
        m.y = std::move(y);
        m.points = stamp;
        m.colour = colour;
        m.style = style;
        m.id = id;
        // A new plot goes to the head of the list.
        m_plots.insert(m_plots.begin(), std::move(m));
    }
    AfterListChange();
    return listed;
}

void LMyFFTDrawPhase::AfterListChange()
{
    FindXMaxMin();
    FindYMaxMin();
    // Without automatic ranges the labels stay as they are.
    if (m_autoRedraw && (m_xAutoScale || m_yAutoScale))
        DrawPlotsAndLabelsNoUpdate();
    else if (m_autoRedraw)
        DrawAllPlots();
}

void LMyFFTDrawPhase::FFTDraw(const double *y, int n, int id, TColor colour, TMyPlotStyle style)
{
    // A null array or a count of 0 or less still adds or replaces the plot, with no points. The x
    // values are the indices 0, 1, ..., n-1.
    n = (y && n > 0) ? n : 0;
    std::vector<double> xs(std::size_t(n), 0.0), ys(y, y + n);
    for (int i = 0; i < n; ++i)
        xs[std::size_t(i)] = i;
    AddOrReplace(std::move(xs), std::move(ys), id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double *x, const double *y, int n, int id, TColor colour, TMyPlotStyle style)
{
    n = (x && y && n > 0) ? n : 0;
    return AddOrReplace(std::vector<double>(x, x + n), std::vector<double>(y, y + n), id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double *y, int n, double a, double b, int id, TColor colour,
                              TMyPlotStyle style)
{
    n = (y && n > 0) ? n : 0;
    // Points are spread evenly from a to b inclusive. For example, n 3 with a 0 and b 10 gives x
    // 0, 5 and 10.
    std::vector<double> xs(std::size_t(n), a);
    // With one point there is no spacing to compute: it stands at a.
    if (n >= 2)
        for (int i = 0; i < n; ++i)
            xs[std::size_t(i)] = a + (b - a) / (n - 1) * i;
    return AddOrReplace(std::move(xs), std::vector<double>(y, y + n), id, colour, style);
}

bool LMyFFTDrawPhase::RemovePlot(int id)
{
    // Only the first plot with the id is erased.
    auto it = std::find_if(m_plots.begin(), m_plots.end(), [id](const PlotListMember &m) { return m.id == id; });
    if (it == m_plots.end())
        return false;
    m_plots.erase(it);
    AfterListChange();
    return true;
}

bool LMyFFTDrawPhase::SetPlotColor(TColor colour, int id)
{
    PlotListMember *m = Find(id);
    if (!m)
        return false;
    m->colour = colour;
    // Only this plot is drawn again, and the screen is refreshed even when automatic redraw is
    // off.
    DrawOnePlot(*m);
    RedrawScreen();
    return true;
}

bool LMyFFTDrawPhase::SetPlotStyle(TMyPlotStyle style, int id)
{
    PlotListMember *m = Find(id);
    if (!m)
        return false;
    m->style = style;
    if (m_autoRedraw)
        DrawAllPlots();
    return true;
}

bool LMyFFTDrawPhase::GetPlotColor(TColor &out, int id) const
{
    const PlotListMember *m = Find(id);
    if (m)
        out = m->colour;
    return m != nullptr;
}

bool LMyFFTDrawPhase::GetPlotStyle(TMyPlotStyle &out, int id) const
{
    const PlotListMember *m = Find(id);
    if (m)
        out = m->style;
    return m != nullptr;
}

bool LMyFFTDrawPhase::GetPlotNumPoints(int &out, int id) const
{
    const PlotListMember *m = Find(id);
    // The count comes from the y values.
    if (m)
        out = int(m->y.size());
    return m != nullptr;
}

bool LMyFFTDrawPhase::GetPlotX(double *out, int id) const
{
    const PlotListMember *m = Find(id);
    // All x values are copied, so out must hold at least that many doubles; a null out copies
    // nothing but still reports whether the id exists.
    if (m && out)
        std::copy(m->x.begin(), m->x.end(), out);
    return m != nullptr;
}

bool LMyFFTDrawPhase::GetPlotY(double *out, int id) const
{
    const PlotListMember *m = Find(id);
    if (m && out)
        std::copy(m->y.begin(), m->y.end(), out);
    return m != nullptr;
}

void LMyFFTDrawPhase::AssignPlot(const LMyFFTDrawPhase *other)
{
    // A null or self source is ignored, so clearing m_plots can never empty the source first.
    if (!other || other == this)
        return;
    m_plots.clear();
    // Copied in list order, each put at the head: the copy lists them reversed.
    for (const PlotListMember &m : other->m_plots)
        m_plots.insert(m_plots.begin(), m);
    // Properties are copied before the ranges are found, so FindXMaxMin and FindYMaxMin use the
    // copied autoscale flags and ends.
    AssignPlotProperties(other);
    FindXMaxMin();
    FindYMaxMin();
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::AssignPlotData(const LMyFFTDrawPhase *other)
{
    if (!other || other == this)
        return;
    m_plots.clear();
    // Only the plots are copied, and they are listed reversed as in AssignPlot; this control keeps
    // its own properties.
    for (const PlotListMember &m : other->m_plots)
        m_plots.insert(m_plots.begin(), m);
    FindXMaxMin();
    FindYMaxMin();
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::AppendPlotData(const LMyFFTDrawPhase *other)
{
    if (!other || other == this)
        return;
    const bool keep = m_autoRedraw;
    // Automatic redraw is held off so that each AddOrReplace does not repaint. The ranges, layout
    // and redraw follow once, after the last plot.
    m_autoRedraw = false;
    for (const PlotListMember &m : other->m_plots)
        AddOrReplace(m.x, m.y, m.id, m.colour, m.style);
    m_autoRedraw = keep;
    FindXMaxMin();
    FindYMaxMin();
    ResizePaintPage();
    if (m_autoRedraw)
        Redraw();
}

void LMyFFTDrawPhase::AssignPlotProperties(const LMyFFTDrawPhase *o)
{
    if (!o)
        return;
    // The flag is copied first, so the redraw at the end follows the source's setting rather than
    // this control's.
    m_autoRedraw = o->m_autoRedraw;
    m_axisColor = o->m_axisColor;
    m_axisStyle = o->m_axisStyle;
    m_xAxisFormat = o->m_xAxisFormat;
    m_yAxisFormat = o->m_yAxisFormat;
    m_showXLabel = o->m_showXLabel;
    m_showYLabel = o->m_showYLabel;
    m_showCoordinates = o->m_showCoordinates;
    m_yAutoScale = o->m_yAutoScale;
    m_xAutoScale = o->m_xAutoScale;
    m_mouseControl = o->m_mouseControl;
    m_pointSize = o->m_pointSize;
    m_yLabelScale = o->m_yLabelScale;
    m_yMax = o->m_yMax;
    m_yMin = o->m_yMin;
    m_xMax = o->m_xMax;
    m_xMin = o->m_xMin;
    m_xLabelPrecision = o->m_xLabelPrecision;
    m_yLabelPrecision = o->m_yLabelPrecision;
    m_xLabelDigits = o->m_xLabelDigits;
    m_yLabelDigits = o->m_yLabelDigits;
    m_yLabelFormat = o->m_yLabelFormat;
    m_xLabelFormat = o->m_xLabelFormat;
    m_showVertGrid = o->m_showVertGrid;
    m_showHorzGrid = o->m_showHorzGrid;
    m_numVertGrid = o->m_numVertGrid;
    m_numHorzGrid = o->m_numHorzGrid;
    m_showVertTicks = o->m_showVertTicks;
    m_showHorzTicks = o->m_showHorzTicks;
    m_vertTickLength = o->m_vertTickLength;
    m_horzTickLength = o->m_horzTickLength;
    m_gridColor = o->m_gridColor;
    m_showXTitle = o->m_showXTitle;
    m_showYTitle = o->m_showYTitle;
    m_showPlotTitle = o->m_showPlotTitle;
    m_xTitle = o->m_xTitle;
    m_yTitle = o->m_yTitle;
    m_yLabel = o->m_yLabel;
    m_plotTitle = o->m_plotTitle;
    m_plotTitleFont = o->m_plotTitleFont;
    m_axisTitleFont = o->m_axisTitleFont;
    m_axisLabelFont = o->m_axisLabelFont;
    m_mouseCoordFont = o->m_mouseCoordFont;
    m_fftNumber = o->m_fftNumber;
    // The ends are copied as they are, without CompareMaxMin, and this recomputes only their log
    // values, replacing non-positive ends on a log axis.
    CalculateLogMaxMin();
    if (m_autoRedraw)
        Redraw();
}

// --- ranges --------------------------------------------------------------------

namespace {

// The smallest and largest finite x (or y) of all points of all plots; -1 and
// 1 when there is none.
void Extent(const std::vector<LMyFFTDrawPhase::PlotListMember> &plots, bool ofX, double &lo, double &hi)
{
    // Starting at +infinity and -infinity lets the first finite value set both ends. For example,
    // {3, NaN, -2} gives lo -2 and hi 3, while a list with no finite value leaves lo > hi and
    // becomes -1 to 1.
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (const LMyFFTDrawPhase::PlotListMember &m : plots)
        for (double v : ofX ? m.x : m.y)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    if (lo > hi) {
        lo = -1;
        hi = 1;
    }
}

} // namespace

void LMyFFTDrawPhase::FindXMaxMin()
{
    // With autoscale off the stored ends are left untouched.
    if (!m_xAutoScale)
        return;
    Extent(m_plots, true, m_xMin, m_xMax);
    SettleRange();
}

void LMyFFTDrawPhase::FindYMaxMin()
{
    if (!m_yAutoScale)
        return;
    Extent(m_plots, false, m_yMin, m_yMax);
    SettleRange();
}

void LMyFFTDrawPhase::CompareMaxMin()
{
    // Equal ends are pulled apart: a log axis multiplies the lower end by ten (5 and 5 become 5 to
    // 50), and a linear axis adds 1 (5 to 6).
    if (m_yMax == m_yMin)
        m_yMax = m_yAxisFormat == TMyAxisFormat::Log ? m_yMin * 10 : m_yMax + 1;
    if (m_xMax == m_xMin)
        m_xMax = m_xAxisFormat == TMyAxisFormat::Log ? m_xMin * 10 : m_xMax + 1;
}

void LMyFFTDrawPhase::CalculateLogMaxMin()
{
    if (m_xAxisFormat == TMyAxisFormat::Log) {
        // On a log x axis a non-positive lower end becomes a tenth of the upper one, while the y
        // axis below uses a hundredth: upper 10 gives x min 1 but y min 0.1.
        if (m_xMax <= 0)
            m_xMax = 10;
        if (m_xMin <= 0)
            m_xMin = m_xMax * 0.1;
    }
    if (m_yAxisFormat == TMyAxisFormat::Log) {
        if (m_yMax <= 0)
            m_yMax = 10;
        if (m_yMin <= 0)
            m_yMin = m_yMax * 0.01;
    }
    // Log values are cached for linear axes too; a non-positive end caches 0 instead of calling
    // log10 on it.
    auto lg = [](double v) { return v > 0 ? std::log10(v) : 0.0; };
    m_logXMin = lg(m_xMin);
    m_logXMax = lg(m_xMax);
    m_logYMin = lg(m_yMin);
    m_logYMax = lg(m_yMax);
}

void LMyFFTDrawPhase::SettleRange()
{
    // Pulling equal ends apart and replacing non-positive ends of a log axis
    // can each undo the other (a log axis from 10 to -1 becomes 10 to 10):
    // a second round settles it, and the log values always follow the ends.
    for (int round = 0; round < 2; ++round) {
        CompareMaxMin();
        CalculateLogMaxMin();
    }
}

void LMyFFTDrawPhase::SetXYMinMax(double xMin, double xMax, double yMin, double yMax)
{
    // All four ends must be finite, or nothing changes.
    if (!std::isfinite(xMin) || !std::isfinite(xMax) || !std::isfinite(yMin) || !std::isfinite(yMax))
        return;
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    SettleRange();
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

bool LMyFFTDrawPhase::SetPlotWidth(int width)
{
    // No wider than an image can be painted.
    const int widest = int(32767 / m_laidOutRatio);
    width = std::clamp(width, 0, widest);
    // The top left is kept. A width of 0 or less leaves an empty size, dropping the height as well
    // as the width.
    m_areas.plot = QRect(m_areas.plot.topLeft(), width > 0 ? QSize(width, m_areas.plot.height()) : QSize(0, 0));
    Show();
    // The result is true for any width, including one that was clamped.
    return true;
}

#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// The float forms of the axis labels.
enum class TStringFloatFormat { sffGeneral,
                                sffExponent,
                                sffFixed,
                                sffNumber,
                                sffCurrency };

// The plot control's arithmetic that needs no widget: label texts, the
// mapping between axis values and pixels, the page layout, the points of a
// curve per pixel column and the parameter texts of the band handles.
namespace plotmath {

// A label number in the given float format: `precision` significant digits;
// `digits` is the least number of exponent digits (general and exponent forms)
// or the number of decimals (fixed). Always with "." as decimal separator.
QString FormatLabel(double value, TStringFloatFormat format, int precision, int digits);

// The mapping between axis values and plot-page pixels.
struct AxisMapping
{
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    bool xLog = false, yLog = false;
    double logXMin = 0, logXMax = 0, logYMin = 0, logYMax = 0;
    int width = 0, height = 0;     // plot page size
    int pageLeft = 0, pageTop = 0; // plot page position on the control

    double ScreenX(double v) const;
    double ScreenY(double v) const;
    double PlotX(double px) const;
    double PlotY(double py) const;

    bool operator==(const AxisMapping &) const = default;
};

// A mapped position as a pixel: truncated toward zero, kept within a range that
// any later pixel arithmetic survives; not-a-number gives the lower bound.
// (Inline: every point of every curve goes through it.)
inline int Pixel(double v)
{
    constexpr double limit = 1.0e6;
    if (std::isnan(v))
        return -int(limit);
    // The conversion itself cuts toward zero.
    return int(std::clamp(v, -limit, limit));
}

// The horizontal axis value of a frequency for a response of `points` points
// whose last point stands for `topFrequency`.
double FrequencyAxisValue(double frequency, int points, double topFrequency);

// The horizontal axis value of the grid frequency multiple * 10^decade
// (multiple 1..10) on that axis; 0 for any other multiple.
double FrequencyLineAxisValue(int decade, int multiple, int points, double topFrequency);

// The levels of a grid on one axis, as pixel positions along it (through
// `map`): `count` lines evenly spaced on a linear axis; on a log one the
// decades and `count` lines between each two, `decade` (when given) marking the
// decade lines. `cap` bounds the number of lines (beyond one per pixel nothing
// more shows).
void GridLevels(bool log, double lo, double hi, double logLo, double logHi, int count, int cap,
                const std::function<double(double)> &map, std::vector<int> &out,
                std::vector<bool> *decade = nullptr);

// What the page layout needs to know about the texts and the switches.
struct LayoutInput
{
    int width = 0, height = 0;
    bool showXLabel = false, showXTitle = false, showYLabel = false, showYTitle = false;
    bool showPlotTitle = false, showCoordinates = false;
    int xLabelHeight = 0; // text height of XMin as an X label
    int xTitleHeight = 0;
    int yLabelWidth = 0; // widest possible level label
    int yTitleHeight = 0, yTitleWidth = 0;
    int plotTitleHeight = 0;
    int coordWidth = 0, coordHeight = 0; // widest readout text, its height
};

struct LayoutResult
{
    bool placed = false; // false: the pages keep their previous rectangles
    QRect plot, xLabel, xTitle, yLabel, yTitle, yTitleBuffer, plotTitle, rightMargin, mouseCoord;
    // The switches after the layout (a layout that does not fit turns labels
    // and titles off).
    bool showXLabel = false, showXTitle = false, showYLabel = false, showYTitle = false;
    bool showPlotTitle = false;
};

LayoutResult Layout(LayoutInput in);

// The points of a curve as drawn at a page width: per pixel column at most the
// entering, lowest, highest and leaving point, and no point twice in a row.
// Points outside [-2W, 3W) x [-2H, 3H) or not finite break the line.
struct Polyline
{
    std::vector<QPoint> points;
};
std::vector<Polyline> ColumnPolylines(const std::vector<QPointF> &mapped, int width, int height);
// The columns of ColumnPolylines gathered one point at a time, or a whole
// column at once, into `out` (emptied first; its room is kept).
class ColumnGatherer
{
public:
    ColumnGatherer(int width, int height, std::vector<Polyline> &out)
        : m_out(out),
          m_xLo(-2 * qint64(width)),
          m_xHi(3 * qint64(width)),
          m_yLo(-2 * qint64(height)),
          m_yHi(3 * qint64(height))
    {
        Line().clear();
    }
    // Whether a point on these pixels is near enough to be drawn to; the
    // same for the rows top..bottom of a column.
    bool Near(int x, int y) const { return Near(x, y, y); }
    bool Near(int x, int top, int bottom) const { return x >= m_xLo && x < m_xHi && top >= m_yLo && bottom < m_yHi; }
    void Point(QPointF m)
    {
        if (!std::isfinite(m.x()) || !std::isfinite(m.y())) {
            EndLine();
            return;
        }
        const int x = Pixel(m.x()), y = Pixel(m.y());
        if (!Near(x, y)) {
            // Far away: the pen only moves there, and the next line starts
            // from this point.
            EndLine();
        } else if (m_haveColumn && x == m_colX) {
            m_lo = std::min(m_lo, y);
            m_hi = std::max(m_hi, y);
            m_last = y;
            ++m_count;
            return;
        } else {
            EmitColumn();
        }
        Start(x, y);
    }
    // `count` points, all near, on the column x (not the column of the point
    // before): the first and last on the rows `first` and `last`, the others
    // between the rows lo and hi. The same as the points one at a time.
    void Column(int x, int first, int lo, int hi, int last, int count)
    {
        EmitColumn();
        Start(x, first);
        m_lo = lo;
        m_hi = hi;
        m_last = last;
        m_count = count;
    }
    void Finish()
    {
        EndLine();
        m_out.resize(m_lines);
    }

private:
    std::vector<QPoint> &Line()
    {
        if (m_lines == m_out.size())
            m_out.emplace_back();
        m_cur = &m_out[m_lines].points;
        return *m_cur;
    }
    void Start(int x, int y)
    {
        m_haveColumn = true;
        m_colX = x;
        m_first = m_lo = m_hi = m_last = y;
        m_count = 1;
    }
    [[gnu::always_inline]] void Push(int x, int y)
    {
        if (m_cur->empty() || m_cur->back() != QPoint(x, y))
            m_cur->emplace_back(x, y);
    }
    void EmitColumn()
    {
        if (!m_haveColumn)
            return;
        Push(m_colX, m_first);
        if (m_count > 1) {
            if (m_last >= m_first) {
                Push(m_colX, m_lo);
                Push(m_colX, m_hi);
            } else {
                Push(m_colX, m_hi);
                Push(m_colX, m_lo);
            }
            Push(m_colX, m_last);
        }
        m_haveColumn = false;
    }
    void EndLine()
    {
        EmitColumn();
        if (!m_cur->empty()) {
            ++m_lines;
            Line().clear();
        }
    }

    std::vector<Polyline> &m_out;
    std::size_t m_lines = 0;
    std::vector<QPoint> *m_cur = nullptr;    // the points of line m_lines
    const qint64 m_xLo, m_xHi, m_yLo, m_yHi; // [-2W, 3W) x [-2H, 3H)
    bool m_haveColumn = false;
    int m_colX = 0, m_first = 0, m_lo = 0, m_hi = 0, m_last = 0, m_count = 0;
};

// The same for the points pointAt(0) .. pointAt(n - 1), mapped as they are
// needed, into `out` (emptied first; its room is kept).
template <typename PointAt>
void ColumnPolylinesInto(std::size_t n, PointAt pointAt, int width, int height, std::vector<Polyline> &out)
{
    ColumnGatherer gather(width, height, out);
    for (std::size_t i = 0; i < n; ++i)
        gather.Point(pointAt(i));
    gather.Finish();
}

// The text type of a handle's parameter texts for a band's filter code.
int TextTypeOfFilterType(double filterType);

// The parameter texts of a band: Q, frequency and gain, each with its vertical
// offset from the handle; which of them a text type shows and whether they
// stand above (gain <= 0) or below.
struct ParamText
{
    QString text;
    int dy;
};
std::vector<ParamText> ParameterTexts(int type, double gain, float frequency, double q);

} // namespace plotmath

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
// mapping between axis values and pixels, the layout of its areas and the
// parameter texts of the band handles.
namespace plotmath {

// A label number in the given float format: `precision` significant digits;
// `digits` is the least number of exponent digits (general and exponent forms)
// or the number of decimals (fixed). Always with "." as decimal separator.
QString FormatLabel(double value, TStringFloatFormat format, int precision, int digits);

// The mapping between axis values and the plot area's pixels.
struct AxisMapping
{
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    bool xLog = false, yLog = false;
    double logXMin = 0, logXMax = 0, logYMin = 0, logYMax = 0;
    int width = 0, height = 0;     // plot area size
    int pageLeft = 0, pageTop = 0; // plot area position on the control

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

// The points of a polyline that keep it within `tolerance` of the whole
// (Douglas-Peucker): the first and the last point, and of those between the
// fewest that leave no dropped point farther than `tolerance` from the
// segment standing for it. Every kept point is one of the line's own.
std::vector<QPointF> SimplifiedLine(const std::vector<QPointF> &line, double tolerance);

// The horizontal axis value of a frequency for a response of `points` points
// whose last point stands for `topFrequency`.
double FrequencyAxisValue(double frequency, int points, double topFrequency);

// The frequency at a horizontal axis value: the inverse of
// FrequencyAxisValue.
double AxisFrequency(double axisValue, int points, double topFrequency);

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

// What the layout of the areas needs to know about the texts and the switches.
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
    bool placed = false; // false: the areas keep their previous rectangles
    QRect plot, xLabel, xTitle, yLabel, yTitle, yTitleBuffer, plotTitle, rightMargin, mouseCoord;
    // The switches after the layout (a layout that does not fit turns labels
    // and titles off).
    bool showXLabel = false, showXTitle = false, showYLabel = false, showYTitle = false;
    bool showPlotTitle = false;
    bool operator==(const LayoutResult &) const = default;
};

LayoutResult Layout(LayoutInput in);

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

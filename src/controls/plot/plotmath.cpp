/*
 * Widget-free arithmetic for the plot control: label numbers in the chosen float form, the mapping
 * between axis values and pixels on linear or log axes, the thinning of polylines, frequencies on
 * a log axis scaled to a number of points, grid line positions, the placing of the control's
 * areas, and the texts shown at band handles. The functions share no state. The AxisMapping
 * methods only pass their own fields to the two axis helpers. Layout works on its own copy of the
 * switches and returns the switches it ended with.
 */
#include "controls/plot/plotmath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "controls/common/canvas.h"
#include "controls/common/floattext.h"

namespace plotmath {

namespace {

// Writes the exponent of a "...E..." text with its sign (general form: "-"
// only) and at least `digits` digits.
QString PadExponent(const QString &text, int digits, bool plusSign)
{
    // Text without an 'E' comes back unchanged. With plusSign false and digits 2, "1.5E3" becomes
    // "1.5E03" and "1.5E-3" becomes "1.5E-03"; with plusSign true the first becomes "1.5E+03".
    const int e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    bool negative = false;
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
        negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, 1);
    }
    // Leading zeros are stripped but one digit is kept, so "E+000" becomes "0" before it is
    // padded.
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    while (exponent.size() < digits)
        exponent.prepend(QLatin1Char('0'));
    const QString sign = negative ? QStringLiteral("-") : plusSign ? QStringLiteral("+")
                                                                   : QString();
    return mantissa + QLatin1Char('E') + sign + exponent;
}

QString GroupThousands(const QString &fixed)
{
    // Commas go in from right to left, so earlier indices stay valid. For "-1234567.5": start 1
    // and point 8, so commas go in before index 5 and then index 2, giving "-1,234,567.5". The
    // bound i > start keeps "-123" free of a comma after its sign.
    int start = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    int point = fixed.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = int(fixed.size());
    if (fixed.indexOf(QLatin1Char('E')) >= 0)
        return fixed;
    QString out = fixed;
    for (int i = point - 3; i > start; i -= 3)
        out.insert(i, QLatin1Char(','));
    return out;
}

} // namespace

QString FormatLabel(double value, TStringFloatFormat format, int precision, int digits)
{
    // Exponent padding is capped at four digits below, whatever digits is. Infinities and
    // not-a-number skip the forms and go straight to FloatToStr.
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    const QLocale c = QLocale::c();
    if (!std::isfinite(value))
        return FloatToStr(value, c, precision);
    switch (format) {
    case TStringFloatFormat::sffGeneral:
        return PadExponent(FloatToStr(value, c, precision), std::min(digits, 4), false);
    case TStringFloatFormat::sffExponent: {
        // Exponent form: precision - 1 decimals after the leading digit give precision significant
        // digits.
        QString t = QString::number(value, 'E', precision - 1);
        return PadExponent(t, std::min(digits, 4), true);
    }
    case TStringFloatFormat::sffFixed:
        return FloatToStrFixed(value, precision, digits, c);
    case TStringFloatFormat::sffNumber:
    // The currency form only groups thousands, like the number form; no symbol is added.
    case TStringFloatFormat::sffCurrency:
        return GroupThousands(FloatToStrFixed(value, precision, digits, c));
    }
    // Reached only for a format value outside the enumerators.
    return FloatToStr(value, c, precision);
}

namespace {

// The pixel distance of v from the lower end of an axis `size` pixels long;
// 0 when the ends coincide. On a log axis a v <= 0 stands a tenth of the
// lower end.
double AxisPixels(double v, bool log, double lo, double hi, double logLo, double logHi, int size)
{
    if (log) {
        const double lv = v > 0 ? std::log10(v) : std::log10(lo * 0.1);
        const double span = logHi - logLo;
        // Example: logLo 1, logHi 3, size 200, v 100 gives lv 2 and so 100 pixels. On a linear
        // axis with lo 0, hi 100 and size 200, v 25 gives 50.
        return span != 0 ? size * (lv - logLo) / span : 0.0;
    }
    const double span = hi - lo;
    return span != 0 ? size * (v - lo) / span : 0.0;
}

// The axis value p pixels from the lower end: the inverse of AxisPixels.
double AxisValue(double p, bool log, double lo, double hi, double logLo, double logHi, int size)
{
    // An empty axis maps every pixel to the lower end instead of dividing by zero.
    if (size <= 0)
        return log ? std::pow(10.0, logLo) : lo;
    if (log)
        return std::pow(10.0, logLo + p * (logHi - logLo) / size);
    return lo + p * (hi - lo) / size;
}

} // namespace

double AxisMapping::ScreenX(double v) const
{
    // Gives a position within the plot area, while PlotX and PlotY take control coordinates and
    // remove pageLeft and pageTop first.
    return AxisPixels(v, xLog, xMin, xMax, logXMin, logXMax, width);
}

double AxisMapping::ScreenY(double v) const
{
    // Rows count down from the top, so the distance from the bottom is subtracted from the height;
    // PlotY undoes this before it inverts.
    return height - AxisPixels(v, yLog, yMin, yMax, logYMin, logYMax, height);
}

double AxisMapping::PlotX(double px) const
{
    return AxisValue(px - pageLeft, xLog, xMin, xMax, logXMin, logXMax, width);
}

double AxisMapping::PlotY(double py) const
{
    return AxisValue(height - (py - pageTop), yLog, yMin, yMax, logYMin, logYMax, height);
}

namespace {

// The square of the distance of p from the segment a-b.
double SegmentDistance2(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    // t is clamped to 0..1, so a point beyond either end is measured to the nearer end. A
    // zero-length segment gives t 0, which is the distance to a.
    double t = length2 > 0 ? QPointF::dotProduct(p - a, d) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF off = p - (a + t * d);
    return QPointF::dotProduct(off, off);
}

} // namespace

std::vector<QPointF> SimplifiedLine(const std::vector<QPointF> &line, double tolerance)
{
    const std::size_t n = line.size();
    if (n <= 2)
        return line;
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    // Spans still to split, as first and last index; a stack, not recursion,
    // so that no line is too long for it.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    // Each span keeps its farthest interior point if that point lies beyond the tolerance, and
    // then both halves are split in turn. Squared distances are compared with the squared
    // tolerance, so no square root is taken.
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double farthest = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = SegmentDistance2(line[i], line[first], line[last]);
            // Not a number counts as far: such a point is kept.
            if (!(d <= farthest)) {
                farthest = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
                at = i;
            }
        }
        // at == first means the span had no interior point. With tolerance 0, collinear points
        // (distance 0) are still dropped, because 0 <= 0.
        if (at == first || farthest <= tolerance * tolerance)
            continue;
        keep[at] = 1;
        spans.emplace_back(first, at);
        spans.emplace_back(at, last);
    }
    std::vector<QPointF> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(line[i]);
    return out;
}

double FrequencyAxisValue(double frequency, int points, double topFrequency)
{
    // A frequency that is not positive, or a top of 1 or less (its logarithm would not be
    // positive), gives 0. Example: points 1000, top 20000, frequency 20000 gives 1000; frequency 1
    // gives 0.
    if (!(frequency > 0) || !(topFrequency > 1))
        return 0.0;
    return points * std::log10(frequency) / std::log10(topFrequency);
}

double AxisFrequency(double axisValue, int points, double topFrequency)
{
    if (points <= 0 || !(topFrequency > 1))
        return 0.0;
    // Example: points 1000, top 20000, axis value 500 gives the square root of 20000, about 141.4.
    return std::pow(topFrequency, axisValue / points);
}

double FrequencyLineAxisValue(int decade, int multiple, int points, double topFrequency)
{
    // log10(m * 10^d) = d + log10(m), from a table: no logarithm per line.
    static constexpr double log10Multiple[11] = {0.0, 0.0, 0.30102999566398120, 0.47712125471966244,
                                                 0.60205999132796240, 0.69897000433601886, 0.77815125038364363,
                                                 0.84509804001425681, 0.90308998699194354, 0.95424250943932487, 1.0};
    // Entry 0 is never used; multiple 10 lands on the next decade's line.
    if (multiple < 1 || multiple > 10 || !(topFrequency > 1))
        return 0.0;
    return points * (decade + log10Multiple[multiple]) / std::log10(topFrequency);
}

void GridLevels(bool log, double lo, double hi, double logLo, double logHi, int count, int cap,
                const std::function<double(double)> &map, std::vector<int> &out, std::vector<bool> *decade)
{
    out.clear();
    if (decade)
        decade->clear();
    // Only n lines are produced, but the spacing still divides by count + 1, so a cap drops the
    // top lines rather than spreading fewer lines. Example: lo 0, hi 10, count 4 gives values 2,
    // 4, 6, 8.
    const int n = std::min(count, cap);
    if (!log) {
        for (int k = 1; k <= n; ++k) {
            out.push_back(Pixel(map(lo + k * (hi - lo) / (count + 1.0))));
            if (decade)
                decade->push_back(false);
        }
        return;
    }
    if (!std::isfinite(logLo) || !std::isfinite(logHi))
        return;
    // The loop starts at the decade at or below the lower end, so its first line may fall below
    // the area. The cap is checked only at the start of each decade. Example: logLo 1.3, logHi 3,
    // count 1 gives 10, 55, 100, 550.
    for (double d = std::floor(logLo); d < logHi && out.size() < std::size_t(cap) * 4; d += 1.0) {
        const double a = std::pow(10.0, d), b = std::pow(10.0, d + 1);
        out.push_back(Pixel(map(a)));
        if (decade)
            decade->push_back(true);
        for (int j = 1; j <= n; ++j) {
            out.push_back(Pixel(map(a + j * (b - a) / (count + 1.0))));
            if (decade)
                decade->push_back(false);
        }
    }
}

LayoutResult Layout(LayoutInput in)
{
    LayoutResult r;
    const int cw = in.width, ch = in.height;
    // At most two restarts: each one switches a set of pages off for good.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Example: ch 300 with an x label of height 15 gives bottom trunc(300 - 18) = 282; an x
        // title of height 12 then gives bottom 258 and xTitleTop 276. Ten pixels at the right
        // always stay for the margin.
        int left = -30, bottom = ch, xTitleTop = ch, top = 0, yTitleWidth = 0;
        int yTitleTextWidth = 0, yTitleTextHeight = 0;
        if (in.showXLabel)
            bottom = int(std::trunc(bottom - 1.2 * in.xLabelHeight));
        if (in.showXTitle) {
            bottom -= 2 * in.xTitleHeight;
            xTitleTop -= 2 * in.xTitleHeight;
        }
        if (in.showYLabel)
            left += in.yLabelWidth + 4;
        if (in.showYTitle) {
            left += 2 * in.yTitleHeight;
            yTitleWidth += 2 * in.yTitleHeight;
            yTitleTextWidth = in.yTitleWidth;
            yTitleTextHeight = in.yTitleHeight;
        }
        if (in.showPlotTitle)
            top += 2 * in.plotTitleHeight;
        else
            top += 10;
        if (in.showCoordinates)
            r.mouseCoord = canvas::edgeRect(cw - in.coordWidth - 5, top + 4, cw - 5, top + in.coordHeight + 2);
        // If top equals bottom, nothing is placed and no retry runs, so placed stays false.
        if (top < bottom && left < cw) {
            r.placed = true;
            const auto edges = canvas::edgeRect;
            r.plot = edges(left, top, cw - 10, bottom);
            r.xLabel = edges(left, bottom, cw - 10, xTitleTop);
            r.xTitle = edges(left, xTitleTop, cw - 10, ch);
            r.yLabel = edges(yTitleWidth, top, left, ch);
            r.yTitle = edges(0, top, yTitleWidth, ch);
            r.yTitleBuffer = edges(0, 0, yTitleTextWidth, yTitleTextHeight);
            r.plotTitle = edges(0, 0, cw - 10, top);
            r.rightMargin = edges(cw - 10, 0, cw, ch);
        }
        // Each retry turns off a whole set of switches for good, so neither condition can restart
        // twice.
        if (top > bottom && (in.showPlotTitle || in.showXLabel || in.showXTitle)) {
            in.showPlotTitle = in.showXLabel = in.showXTitle = false;
            continue;
        }
        if (left > cw && (in.showYLabel || in.showYTitle)) {
            in.showYLabel = in.showYTitle = false;
            continue;
        }
        break;
    }
    // Callers see which labels and titles the layout had to drop.
    r.showXLabel = in.showXLabel;
    r.showXTitle = in.showXTitle;
    r.showYLabel = in.showYLabel;
    r.showYTitle = in.showYTitle;
    r.showPlotTitle = in.showPlotTitle;
    return r;
}

int TextTypeOfFilterType(double filterType)
{
    if (!std::isfinite(filterType))
        return -1;
    // Clamping before truncating keeps the int conversion in range. Code 7 maps to 5 and 17 to 6;
    // any other code drops by one, so 1 gives 0.
    const int t = int(std::trunc(std::clamp(filterType, -1.0e6, 1.0e6)));
    if (t == 7)
        return 5;
    if (t == 17)
        return 6;
    return t - 1;
}

namespace {

std::vector<ParamText> FormatParameterTexts(int type, double gain, float frequency, double q)
{
    const QString qText = QString::asprintf("Q:%4.2f", q);
    // 999 Hz reads "999.0Hz", 1500 Hz reads "1.50KHz".
    const QString fText = frequency < 1000.0f ? QString::asprintf("%4.1fHz", double(frequency))
                                              : QString::asprintf("%4.2fKHz", double(frequency) / 1000.0);
    const QString gText = QString::asprintf("%4.1fdB", gain);
    // Gain 0 or below puts the texts above the handle (negative offsets); positive gain puts them
    // below.
    const bool above = gain <= 0;
    std::vector<ParamText> out;
    // Types up to 2, including -1, show Q, frequency and gain; 3, 4 and 6 show Q and frequency; 5,
    // 10 and 11 show the frequency alone; any other type gives no texts.
    if (type <= 2) {
        if (above)
            out = {{qText, -69}, {fText, -56}, {gText, -43}};
        else
            out = {{qText, 20}, {fText, 33}, {gText, 46}};
    } else if (type == 3 || type == 4 || type == 6) {
        if (above)
            out = {{qText, -69}, {fText, -56}};
        else
            out = {{qText, 20}, {fText, 33}};
    } else if (type == 5 || type == 10 || type == 11) {
        out = {{fText, above ? -43 : 20}};
    }
    return out;
}

} // namespace

std::vector<ParamText> ParameterTexts(int type, double gain, float frequency, double q)
{
    return FormatParameterTexts(type, gain, frequency, q);
}

} // namespace plotmath

#include "controls/plot/lmyfftdrawphase.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QRegion>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "controls/common/floattext.h"

namespace plotmath {

namespace {

// Writes the exponent of a "...E..." text with its sign (general form: "-"
// only) and at least `digits` digits.
QString PadExponent(const QString &text, int digits, bool plusSign)
{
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
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    while (exponent.size() < digits)
        exponent.prepend(QLatin1Char('0'));
    const QString sign = negative ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
    return mantissa + QLatin1Char('E') + sign + exponent;
}

QString GroupThousands(const QString &fixed)
{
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
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    const QLocale c = QLocale::c();
    if (!std::isfinite(value))
        return FloatToStr(value, c, precision);
    switch (format) {
    case TStringFloatFormat::sffGeneral:
        return PadExponent(FloatToStr(value, c, precision), std::min(digits, 4), false);
    case TStringFloatFormat::sffExponent: {
        QString t = QString::number(value, 'E', precision - 1);
        return PadExponent(t, std::min(digits, 4), true);
    }
    case TStringFloatFormat::sffFixed:
        return FloatToStrFixed(value, precision, digits, c);
    case TStringFloatFormat::sffNumber:
    case TStringFloatFormat::sffCurrency:
        return GroupThousands(FloatToStrFixed(value, precision, digits, c));
    }
    return FloatToStr(value, c, precision);
}

int Pixel(double v)
{
    constexpr double limit = 1.0e6;
    if (std::isnan(v))
        return -int(limit);
    return int(std::trunc(std::clamp(v, -limit, limit)));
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
        return span != 0 ? size * (lv - logLo) / span : 0.0;
    }
    const double span = hi - lo;
    return span != 0 ? size * (v - lo) / span : 0.0;
}

// The axis value p pixels from the lower end: the inverse of AxisPixels.
double AxisValue(double p, bool log, double lo, double hi, double logLo, double logHi, int size)
{
    if (size <= 0)
        return log ? std::pow(10.0, logLo) : lo;
    if (log)
        return std::pow(10.0, logLo + p * (logHi - logLo) / size);
    return lo + p * (hi - lo) / size;
}

} // namespace

double AxisMapping::ScreenX(double v) const
{
    return AxisPixels(v, xLog, xMin, xMax, logXMin, logXMax, width);
}

double AxisMapping::ScreenY(double v) const
{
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

double FrequencyAxisValue(double frequency, int points, double topFrequency)
{
    if (!(frequency > 0) || !(topFrequency > 1))
        return 0.0;
    return points * std::log10(frequency) / std::log10(topFrequency);
}

LayoutResult Layout(LayoutInput in)
{
    LayoutResult r;
    const int cw = in.width, ch = in.height;
    // At most two restarts: each one switches a set of pages off for good.
    for (int attempt = 0; attempt < 3; ++attempt) {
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
    r.showXLabel = in.showXLabel;
    r.showXTitle = in.showXTitle;
    r.showYLabel = in.showYLabel;
    r.showYTitle = in.showYTitle;
    r.showPlotTitle = in.showPlotTitle;
    return r;
}

std::vector<Polyline> ColumnPolylines(const std::vector<QPointF> &mapped, int width, int height)
{
    std::vector<Polyline> out;
    Polyline cur;
    bool haveColumn = false;
    int colX = 0, first = 0, lo = 0, hi = 0, last = 0, count = 0;
    auto push = [&cur](QPoint p) {
        if (cur.points.empty() || cur.points.back() != p)
            cur.points.push_back(p);
    };
    auto emitColumn = [&] {
        if (!haveColumn)
            return;
        push(QPoint(colX, first));
        if (count > 1) {
            if (last >= first) {
                push(QPoint(colX, lo));
                push(QPoint(colX, hi));
            } else {
                push(QPoint(colX, hi));
                push(QPoint(colX, lo));
            }
            push(QPoint(colX, last));
        }
        haveColumn = false;
    };
    auto endLine = [&] {
        emitColumn();
        if (!cur.points.empty())
            out.push_back(std::move(cur));
        cur = Polyline();
    };
    const double xLo = -2.0 * width, xHi = 3.0 * width, yLo = -2.0 * height, yHi = 3.0 * height;
    for (const QPointF &m : mapped) {
        if (!std::isfinite(m.x()) || !std::isfinite(m.y())) {
            endLine();
            continue;
        }
        const int x = Pixel(m.x()), y = Pixel(m.y());
        const bool far = x < xLo || x >= xHi || y < yLo || y >= yHi;
        if (far) {
            // The pen only moves there: the next line starts from this point.
            endLine();
            haveColumn = true;
            colX = x;
            first = lo = hi = last = y;
            count = 1;
            continue;
        }
        if (haveColumn && x == colX) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
            last = y;
            ++count;
            continue;
        }
        emitColumn();
        haveColumn = true;
        colX = x;
        first = lo = hi = last = y;
        count = 1;
    }
    endLine();
    return out;
}

int TextTypeOfFilterType(double filterType)
{
    if (!std::isfinite(filterType))
        return -1;
    const int t = int(std::trunc(std::clamp(filterType, -1.0e6, 1.0e6)));
    if (t == 7)
        return 5;
    if (t == 17)
        return 6;
    return t - 1;
}

std::vector<ParamText> ParameterTexts(int type, double gain, float frequency, double q)
{
    const QString qText = QString::asprintf("Q:%4.2f", q);
    const QString fText = frequency < 1000.0f ? QString::asprintf("%4.1fHz", double(frequency))
                                              : QString::asprintf("%4.2fKHz", double(frequency) / 1000.0);
    const QString gText = QString::asprintf("%4.1fdB", gain);
    const bool above = gain <= 0;
    std::vector<ParamText> out;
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

void CardinalToBeziers(const std::vector<QPointF> &p, double tension, std::vector<QPointF> &out)
{
    out.clear();
    const std::size_t n = p.size();
    if (n < 2)
        return;
    out.reserve((n - 1) * 3);
    const double k = tension / 3.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF &p0 = p[i == 0 ? 0 : i - 1];
        const QPointF &p1 = p[i];
        const QPointF &p2 = p[i + 1];
        const QPointF &p3 = p[i + 2 < n ? i + 2 : n - 1];
        out.push_back(p1 + k * (p2 - p0));
        out.push_back(p2 - k * (p3 - p1));
        out.push_back(p2);
    }
}

void FlattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, QPolygonF &out)
{
    // The control polygon's length, measured along the axes (no square root).
    auto dist = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()); };
    const double length = dist(p0, c1) + dist(c1, c2) + dist(c2, p3);
    const int pieces = std::isfinite(length) ? std::clamp(int(std::ceil(length / 2.0)), 1, 64) : 1;
    for (int i = 1; i < pieces; ++i) {
        const double t = double(i) / pieces, u = 1.0 - t;
        out.append(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
    }
    out.append(p3);
}

namespace {

inline void BlendPixel(QRgb &d, int r, int g, int b, int a)
{
    const int dr = qRed(d), dg = qGreen(d), db = qBlue(d);
    d = qRgb(dr + ((r - dr) * a + 127) / 255, dg + ((g - dg) * a + 127) / 255, db + ((b - db) * a + 127) / 255);
}

} // namespace

void FillPolygonOddEven(QImage &image, const QPolygonF &polygon, const QColor &colour)
{
    const int w = image.width(), h = image.height();
    const int n = int(polygon.size());
    if (n < 3 || w <= 0 || h <= 0 || image.depth() != 32)
        return;
    std::vector<std::vector<double>> crossings(static_cast<std::size_t>(h));
    for (int i = 0; i < n; ++i) {
        QPointF a = polygon[i], b = polygon[(i + 1) % n];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            continue;
        if (a.y() == b.y())
            continue;
        if (a.y() > b.y())
            std::swap(a, b);
        // Rows whose pixel centres lie in [a.y, b.y).
        const int first = std::max(0, int(std::ceil(std::max(a.y() - 0.5, -1.0))));
        const int last = std::min(h - 1, int(std::ceil(std::min(b.y() - 0.5, double(h)))) - 1);
        const double slope = (b.x() - a.x()) / (b.y() - a.y());
        for (int row = first; row <= last; ++row)
            crossings[std::size_t(row)].push_back(a.x() + (row + 0.5 - a.y()) * slope);
    }
    const int r = colour.red(), g = colour.green(), bl = colour.blue(), al = colour.alpha();
    for (int row = 0; row < h; ++row) {
        std::vector<double> &xs = crossings[std::size_t(row)];
        if (xs.size() < 2)
            continue;
        std::sort(xs.begin(), xs.end());
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int x0 = int(std::clamp(std::ceil(xs[k] - 0.5), 0.0, double(w)));
            const int x1 = int(std::clamp(std::ceil(xs[k + 1] - 0.5), 0.0, double(w)));
            for (int x = x0; x < x1; ++x)
                BlendPixel(line[x], r, g, bl, al);
        }
    }
}

namespace {

// Cuts the segment a-e to the rectangle [x0, x1] x [y0, y1]; false when
// nothing of it lies inside (or a point is not finite).
bool ClipSegment(QPointF &a, QPointF &e, double x0, double x1, double y0, double y1)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(e.x()) || !std::isfinite(e.y()))
        return false;
    double t0 = 0.0, t1 = 1.0;
    const double dx = e.x() - a.x(), dy = e.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    e = start + t1 * QPointF(dx, dy);
    return true;
}

} // namespace

void BlendPolyline(QImage &image, const QPolygonF &points, const QColor &colour)
{
    const int w = image.width(), h = image.height();
    if (points.size() < 2 || w <= 0 || h <= 0 || image.depth() != 32)
        return;
    const int r = colour.red(), g = colour.green(), b = colour.blue(), alpha = colour.alpha();
    QPoint previous(INT_MIN, INT_MIN);
    auto plot = [&](int x, int y) {
        if (QPoint(x, y) == previous)
            return;
        previous = QPoint(x, y);
        if (x >= 0 && x < w && y >= 0 && y < h)
            BlendPixel(reinterpret_cast<QRgb *>(image.scanLine(y))[x], r, g, b, alpha);
    };
    for (int i = 0; i + 1 < int(points.size()); ++i) {
        // Only the part of a segment that lies on the image (and a pixel
        // around it) is walked.
        QPointF a = points[i], e = points[i + 1];
        if (!ClipSegment(a, e, -1.0, w, -1.0, h))
            continue;
        const QPoint p0(int(std::lround(a.x())), int(std::lround(a.y())));
        const QPoint p1(int(std::lround(e.x())), int(std::lround(e.y())));
        const int dx = std::abs(p1.x() - p0.x()), dy = -std::abs(p1.y() - p0.y());
        const int sx = p0.x() < p1.x() ? 1 : -1, sy = p0.y() < p1.y() ? 1 : -1;
        int err = dx + dy, x = p0.x(), y = p0.y();
        for (int steps = 0; steps <= 4 * (w + h) + 8; ++steps) {
            plot(x, y);
            if (x == p1.x() && y == p1.y())
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

} // namespace plotmath

// ---------------------------------------------------------------------------

using plotmath::Pixel;

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Lime = 0x00FF00;
constexpr TColor ActiveBorder = 0xFF00000A; // system colour: active border
const QString DefaultFontName = QStringLiteral("Tahoma");

bool isFinite(double v) { return std::isfinite(v); }

} // namespace

void LMyFFTDrawPhase::PaintPage::SetRect(int left, int top, int right, int bottom)
{
    SetRect(canvas::edgeRect(left, top, right, bottom));
}

void LMyFFTDrawPhase::PaintPage::SetRect(const QRect &r)
{
    rect = r;
    if (image.size() != rect.size())
        image = rect.isEmpty() ? QImage() : QImage(rect.size(), QImage::Format_RGB32);
}

LMyFFTDrawPhase::LMyFFTDrawPhase(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(500, 250);
    SetProperties();
    Initialize();
    UpdateLayoutSize();
}

LMyFFTDrawPhase::LMyFFTDrawPhase(const LMyFFTDrawPhase &other) : QWidget(other.parentWidget()), PlotSurface()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(other.size());
    SetProperties();
    Initialize();
    UpdateLayoutSize();
    AssignPlot(&other);
}

LMyFFTDrawPhase::~LMyFFTDrawPhase()
{
    CleanUp();
}

void LMyFFTDrawPhase::SetProperties()
{
    m_plotTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_mouseCoordFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisLabelFont = {canvas::fontFromHeight(DefaultFontName, -11), Yellow};
    CalculateLogMaxMin();
}

void LMyFFTDrawPhase::Initialize()
{
    m_plots.clear();
    m_selectedCurve.assign(MaxCurvePoints, 0.0);
}

void LMyFFTDrawPhase::CleanUp()
{
    m_plots.clear();
    for (PaintPage *p : {&m_plotPage, &m_xLabelPage, &m_yLabelPage, &m_plotTitlePage, &m_xTitlePage,
                         &m_yTitlePage, &m_rightMarginPage, &m_yTitleBufferPage, &m_mouseCoordPage})
        *p = PaintPage();
}

void LMyFFTDrawPhase::ApplyEditorGraphSettings()
{
    const bool keep = m_autoRedraw;
    m_autoRedraw = false;
    SetAxisColor(35840);
    SetAxisStyle(TMyAxisStyle::CenteredBox);
    SetXAutoScale(false);
    SetYAutoScale(false);
    SetXMin(966.0);
    SetXMax(3840.0);
    SetYMin(-18.0);
    SetYMax(18.0);
    SetNumVertGrid(10);
    SetNumHorzGrid(11);
    SetGridColor(18432);
    SetYLabelScale(1.0);
    SetYLabel(QStringLiteral("dB"));
    SetSampleRate(TSampleRate::n96000);
    SetFFTNuimber(TFFTNumber::n4096);
    const QFont tahoma = canvas::fontFromHeight(DefaultFontName, -11);
    SetPlotTitleFont({tahoma, Lime});
    SetAxisTitleFont({tahoma, Lime});
    SetMouseCoordFont({tahoma, Lime});
    SetAxisLabelFont({tahoma, ActiveBorder});
    SetColor(0x000000);
    SetAutoRedraw(keep);
}

bool LMyFFTDrawPhase::VisibleProperty() const
{
    // The control's own visible flag: only an explicit hide counts, not a
    // hidden parent page.
    return !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void LMyFFTDrawPhase::Change()
{
    if (OnChange)
        OnChange(this);
}

// --- property setters -------------------------------------------------------

void LMyFFTDrawPhase::SetAxisColor(TColor v)
{
    m_axisColor = v;
    DrawAxis();
}

void LMyFFTDrawPhase::SetAxisStyle(TMyAxisStyle v)
{
    m_axisStyle = v;
    if (m_autoRedraw)
        DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetYLabelScale(double v)
{
    if (!isFinite(v))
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
    m_xAxisFormat = v;
    FindXMaxMin();
    LogAxisEnds(v, m_xMax, m_xMin);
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

void LMyFFTDrawPhase::SetYLabelFormat(TStringFloatFormat v) { m_yLabelFormat = v; SetShowYLabel(m_showYLabel); }
void LMyFFTDrawPhase::SetYLabelPrecision(int v) { m_yLabelPrecision = v; SetShowYLabel(m_showYLabel); }
void LMyFFTDrawPhase::SetYLabelDigits(int v) { m_yLabelDigits = v; SetShowYLabel(m_showYLabel); }
void LMyFFTDrawPhase::SetXLabelFormat(TStringFloatFormat v) { m_xLabelFormat = v; SetShowXLabel(m_showXLabel); }
void LMyFFTDrawPhase::SetXLabelPrecision(int v) { m_xLabelPrecision = v; SetShowXLabel(m_showXLabel); }
void LMyFFTDrawPhase::SetXLabelDigits(int v) { m_xLabelDigits = v; SetShowXLabel(m_showXLabel); }

#define ORBILON_LAYOUT_SETTER(Name, member)                                                        \
    void LMyFFTDrawPhase::Name(bool v)                                                             \
    {                                                                                              \
        member = v;                                                                                \
        ResizePaintPage();                                                                         \
        if (m_autoRedraw)                                                                          \
            Redraw();                                                                              \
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
    if (VisibleProperty() && m_autoRedraw) {
        FillPage(m_mouseCoordPage);
        CopyToScreen(m_mouseCoordPage.rect);
        DrawAllPlots();
    }
}

void LMyFFTDrawPhase::SetYAutoScale(bool v)
{
    m_yAutoScale = v;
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

#define ORBILON_RANGE_SETTER(Name, member)                                                         \
    void LMyFFTDrawPhase::Name(double v)                                                           \
    {                                                                                              \
        if (!isFinite(v))                                                                           \
            return;                                                                                \
        member = v;                                                                                \
        SettleRange();                                                                             \
        if (m_autoRedraw)                                                                          \
            DrawPlotsAndLabels();                                                                  \
    }
ORBILON_RANGE_SETTER(SetYMax, m_yMax)
ORBILON_RANGE_SETTER(SetYMin, m_yMin)
ORBILON_RANGE_SETTER(SetXMax, m_xMax)
ORBILON_RANGE_SETTER(SetXMin, m_xMin)
#undef ORBILON_RANGE_SETTER

void LMyFFTDrawPhase::SetPointSize(int v)
{
    m_pointSize = std::clamp(v, 1, 10);
    if (m_autoRedraw)
        DrawAllPlots();
}

#define ORBILON_GRID_SETTER(Name, member, Type)                                                    \
    void LMyFFTDrawPhase::Name(Type v)                                                             \
    {                                                                                              \
        member = v;                                                                                \
        if (m_autoRedraw)                                                                          \
            DrawAllPlots();                                                                        \
    }
ORBILON_GRID_SETTER(SetShowHorzGrid, m_showHorzGrid, bool)
ORBILON_GRID_SETTER(SetShowVertGrid, m_showVertGrid, bool)
ORBILON_GRID_SETTER(SetShowHorzTicks, m_showHorzTicks, bool)
ORBILON_GRID_SETTER(SetShowVertTicks, m_showVertTicks, bool)
ORBILON_GRID_SETTER(SetGridColor, m_gridColor, TColor)
#undef ORBILON_GRID_SETTER

void LMyFFTDrawPhase::SetVertTickLength(int v)
{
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
    bool listed = false;
    if (PlotListMember *existing = Find(id)) {
        existing->x = std::move(x);
        existing->y = std::move(y);
        listed = true;
    } else {
        PlotListMember m;
        m.x = std::move(x);
        m.y = std::move(y);
        m.colour = colour;
        m.style = style;
        m.id = id;
        m_plots.insert(m_plots.begin(), std::move(m));
    }
    AfterListChange();
    return listed;
}

void LMyFFTDrawPhase::AfterListChange()
{
    FindXMaxMin();
    FindYMaxMin();
    if (m_autoRedraw)
        DrawPlotsAndLabelsNoUpdate();
}

void LMyFFTDrawPhase::FFTDraw(const double *y, int n, int id, TColor colour, TMyPlotStyle style)
{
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
    std::vector<double> xs(std::size_t(n), a);
    // With one point there is no spacing to compute: it stands at a.
    if (n >= 2)
        for (int i = 0; i < n; ++i)
            xs[std::size_t(i)] = a + (b - a) / (n - 1) * i;
    return AddOrReplace(std::move(xs), std::vector<double>(y, y + n), id, colour, style);
}

bool LMyFFTDrawPhase::RemovePlot(int id)
{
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
    if (m)
        out = int(m->y.size());
    return m != nullptr;
}

bool LMyFFTDrawPhase::GetPlotX(double *out, int id) const
{
    const PlotListMember *m = Find(id);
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
    if (!other || other == this)
        return;
    CleanUp();
    Initialize();
    // Copied in list order, each put at the head: the copy lists them reversed.
    for (const PlotListMember &m : other->m_plots)
        m_plots.insert(m_plots.begin(), m);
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
    CalculateLogMaxMin();
    if (m_autoRedraw)
        Redraw();
}

// --- mapping and ranges -------------------------------------------------------

plotmath::AxisMapping LMyFFTDrawPhase::Mapping() const
{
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
    m.width = m_plotPage.image.width();
    m.height = m_plotPage.image.height();
    m.pageLeft = m_plotPage.rect.left();
    m.pageTop = m_plotPage.rect.top();
    return m;
}

double LMyFFTDrawPhase::FrequencyLineAxis(int decade, int multiple) const
{
    // log10(m * 10^d) = d + log10(m), from a table: no logarithm per line.
    static constexpr double log10Multiple[11] = {0.0, 0.0, 0.30102999566398120, 0.47712125471966244,
                                                 0.60205999132796240, 0.69897000433601886, 0.77815125038364363,
                                                 0.84509804001425681, 0.90308998699194354, 0.95424250943932487, 1.0};
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    if (multiple < 1 || multiple > 10)
        return 0.0;
    return points * (decade + log10Multiple[multiple]) / std::log10(top);
}

double LMyFFTDrawPhase::FrequencyAxis(double frequency) const
{
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    return plotmath::FrequencyAxisValue(frequency, points, top);
}

namespace {

// The smallest and largest finite x (or y) of all points of all plots; -1 and
// 1 when there is none.
void Extent(const std::vector<LMyFFTDrawPhase::PlotListMember> &plots, bool ofX, double &lo, double &hi)
{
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
    if (m_yMax == m_yMin)
        m_yMax = m_yAxisFormat == TMyAxisFormat::Log ? m_yMin * 10 : m_yMax + 1;
    if (m_xMax == m_xMin)
        m_xMax = m_xAxisFormat == TMyAxisFormat::Log ? m_xMin * 10 : m_xMax + 1;
}

void LMyFFTDrawPhase::CalculateLogMaxMin()
{
    if (m_xAxisFormat == TMyAxisFormat::Log) {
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
    if (!isFinite(xMin) || !isFinite(xMax) || !isFinite(yMin) || !isFinite(yMax))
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
    constexpr int widest = 32767;
    m_plotPage.SetRect(QRect(m_plotPage.rect.topLeft(), QSize(std::clamp(width, 0, widest), m_plotPage.rect.height())));
    return true;
}

// --- pages ----------------------------------------------------------------

void LMyFFTDrawPhase::FillPage(PaintPage &page)
{
    if (page.image.isNull())
        return;
    page.image.fill(canvas::toQColor(m_color));
    if (&page == &m_plotPage)
        m_plotBrushColour = m_color;
}

canvas::Canvas LMyFFTDrawPhase::PageCanvas(PaintPage &page, const char *name)
{
    return canvas::Canvas(page.image, QString::fromLatin1(name), &m_textSink);
}

void LMyFFTDrawPhase::UpdatePaintPage(PaintPage &page)
{
    PaintOverlays();
    if (&page == &m_plotPage)
        m_mouseCoordOnTop = false;
    else if (&page == &m_mouseCoordPage)
        m_mouseCoordOnTop = true;
    CopyToScreen(page.rect);
}

void LMyFFTDrawPhase::CopyToScreen(const QRect &area)
{
    if (m_inPaint || area.isEmpty())
        return;
    m_screenCopyPending = true;
    update(area);
}

void LMyFFTDrawPhase::UpdateCurvePage()
{
    UpdatePaintPage(m_plotPage);
}

void LMyFFTDrawPhase::Redraw()
{
    DrawPlotsAndLabels();
    DrawTitles();
}

void LMyFFTDrawPhase::DrawPlotsAndLabels()
{
    DrawPlotsAndLabelsNoUpdate();
    UpdatePaintPage(m_plotPage);
}

void LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate()
{
    DrawAllPlots();
    DrawXAxisLabels();
    DrawYAxisLabels();
}

void LMyFFTDrawPhase::ClearPlot()
{
    if (m_showXLabel)
        FillPage(m_xLabelPage);
    if (m_showXTitle)
        FillPage(m_xTitlePage);
    if (m_showYLabel)
        FillPage(m_yLabelPage);
    if (m_showYTitle)
        FillPage(m_yTitlePage);
    if (m_showPlotTitle)
        FillPage(m_plotTitlePage);
    FillPage(m_rightMarginPage);
    FillPage(m_plotPage);
}

void LMyFFTDrawPhase::RedrawScreen()
{
    if (m_showXLabel)
        UpdatePaintPage(m_xLabelPage);
    if (m_showXTitle)
        UpdatePaintPage(m_xTitlePage);
    if (m_showYLabel)
        UpdatePaintPage(m_yLabelPage);
    if (m_showYTitle)
        UpdatePaintPage(m_yTitlePage);
    if (m_showPlotTitle)
        UpdatePaintPage(m_plotTitlePage);
    UpdatePaintPage(m_rightMarginPage);
    UpdatePaintPage(m_plotPage);
}

// --- curves, grid, ticks and axis ---------------------------------------------

void LMyFFTDrawPhase::DrawAllPlots()
{
    if (!VisibleProperty() || m_plotPage.image.isNull())
        return;
    FillPage(m_plotPage);
    DrawGrid();
    DrawTicks();
    DrawAxis();
    for (const PlotListMember &m : m_plots)
        DrawOnePlot(m);
}

namespace {

// The levels of a grid on one axis, as pixel positions along it: evenly
// spaced on a linear axis, decades and `count` lines between them on a log one.
// `cap` bounds the number of lines (beyond one per pixel nothing more shows).
template <typename Map>
void GridLevels(bool log, double lo, double hi, double logLo, double logHi, int count, int cap, Map map,
                std::vector<int> &out, std::vector<bool> *decade = nullptr)
{
    out.clear();
    if (decade)
        decade->clear();
    const int n = std::min(count, cap);
    if (!log) {
        for (int k = 1; k <= n; ++k) {
            out.push_back(Pixel(map(lo + k * (hi - lo) / (count + 1.0))));
            if (decade)
                decade->push_back(false);
        }
        return;
    }
    if (!isFinite(logLo) || !isFinite(logHi))
        return;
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

} // namespace

void LMyFFTDrawPhase::HorzGridRows(std::vector<int> &rows) const
{
    const plotmath::AxisMapping map = Mapping();
    GridLevels(m_yAxisFormat == TMyAxisFormat::Log, m_yMin, m_yMax, m_logYMin, m_logYMax, m_numHorzGrid,
               2 * map.height + 2, [&](double v) { return map.ScreenY(v); }, rows);
}

void LMyFFTDrawPhase::VertGridColumns(std::vector<int> &columns, std::vector<bool> &decade) const
{
    const plotmath::AxisMapping map = Mapping();
    if (m_xAxisFormat == TMyAxisFormat::Log) {
        GridLevels(true, m_xMin, m_xMax, m_logXMin, m_logXMax, m_numVertGrid, 2 * map.width + 2,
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
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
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
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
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
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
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
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
    const plotmath::AxisMapping map = Mapping();
    const int style = int(member.style);
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    c.setPen(member.colour, 2);
    m_plotBrushColour = (style == 1 || style == 3) ? member.colour : m_color;
    c.setBrush(m_plotBrushColour);
    const std::size_t n = std::min(member.x.size(), member.y.size());
    std::vector<QPointF> mapped(n);
    for (std::size_t i = 0; i < n; ++i)
        mapped[i] = QPointF(map.ScreenX(member.x[i]), map.ScreenY(member.y[i]));
    if (style == 0 || style == 3 || style == 4) {
        // The two-pixel pen as a one-pixel polyline laid three times, a pixel
        // right and a pixel down: the same pixels, without stroking a wide path.
        QPainter &p = c.painter();
        p.save();
        QPen thin(canvas::toQColor(member.colour));
        thin.setWidth(0);
        p.setPen(thin);
        for (const plotmath::Polyline &line : plotmath::ColumnPolylines(mapped, w, h)) {
            if (line.points.size() < 2)
                continue;
            for (const QPoint offset : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)}) {
                p.translate(offset);
                p.drawPolyline(line.points.data(), int(line.points.size()));
                p.translate(-offset);
            }
        }
        p.restore();
    }
    if (style >= 1 && style <= 4) {
        QPoint last(INT_MIN, INT_MIN);
        const int ps = m_pointSize;
        for (const QPointF &m : mapped) {
            if (!isFinite(m.x()) || !isFinite(m.y()))
                continue;
            const QPoint p(Pixel(m.x()), Pixel(m.y()));
            if (p == last || p.x() < -2 * w || p.x() >= 3 * w || p.y() < -2 * h || p.y() >= 3 * h)
                continue;
            last = p;
            c.rectangle(p.x() - ps, p.y() - ps, p.x() + ps, p.y() + ps);
        }
    }
}

// --- labels, titles, readout and layout --------------------------------------

QString LMyFFTDrawPhase::XLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_xLabelFormat, m_xLabelPrecision, m_xLabelDigits);
}

QString LMyFFTDrawPhase::YLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_yLabelFormat, m_yLabelPrecision, m_yLabelDigits);
}

void LMyFFTDrawPhase::DrawXAxisLabels()
{
    if (!m_showXLabel)
        return;
    if (!m_xLabelPage.image.isNull()) {
        FillPage(m_xLabelPage);
        canvas::Canvas c = PageCanvas(m_xLabelPage, "xlabel");
        c.setFont(m_axisLabelFont.font, m_axisLabelFont.colour);
        static constexpr double frequencies[] = {20, 100, 1000, 10000, 20000, 50, 200, 500, 2000, 5000};
        const int count = width() < 800 ? 4 : 10;
        for (int i = 0; i < count; ++i) {
            const double f = frequencies[i];
            const QString text = f < 1000 ? XLabelText(f) + QStringLiteral("Hz")
                                          : XLabelText(f * 0.001) + QStringLiteral("KHz");
            const double x = ScreenX(FrequencyAxis(f));
            c.textOut(Pixel(x - c.textWidth(text) / 2.0), 1, text);
        }
    }
    UpdatePaintPage(m_xLabelPage);
}

void LMyFFTDrawPhase::DrawYAxisLabels()
{
    if (!m_showYLabel)
        return;
    if (!m_yLabelPage.image.isNull()) {
        FillPage(m_yLabelPage);
        canvas::Canvas c = PageCanvas(m_yLabelPage, "ylabel");
        c.setFont(m_axisLabelFont.font, m_axisLabelFont.colour);
        const int pw = m_yLabelPage.image.width();
        const int th = c.textHeight(QString());
        auto put = [&](int top, const QString &text) { c.textOut(pw - 2 - c.textWidth(text), top, text); };
        if (m_yAxisFormat == TMyAxisFormat::Linear) {
            put(0, QStringLiteral("+") + YLabelText(m_yMax * m_yLabelScale) + m_yLabel);
            put(Pixel(ScreenY(m_yMin) - th), YLabelText(m_yMin * m_yLabelScale) + m_yLabel);
            const double step = (m_yMax - m_yMin) / (m_numHorzGrid + 1.0);
            const int last = std::min(m_numHorzGrid, 2 * m_yLabelPage.image.height() + 2);
            for (int j = 2; j <= last; j += 2) {
                const double v = j * step + m_yMin;
                const QString text = (v > 0 ? QStringLiteral("+") : QString()) + YLabelText(v * m_yLabelScale) + m_yLabel;
                put(Pixel(ScreenY(v) - th / 2.0), text);
            }
        } else if (isFinite(m_logYMin) && isFinite(m_logYMax)) {
            for (double d = std::floor(m_logYMin) + 1; d < m_logYMax; d += 1.0) {
                const QString text = YLabelText(std::pow(10.0, d * m_yLabelScale)) + m_yLabel;
                put(Pixel(ScreenY(std::pow(10.0, d)) - th / 2.0), text);
            }
        }
    }
    UpdatePaintPage(m_yLabelPage);
}

void LMyFFTDrawPhase::DrawTitles()
{
    const int plotW = m_plotPage.image.width(), plotH = m_plotPage.image.height();
    if (!m_plotTitlePage.image.isNull()) {
        FillPage(m_plotTitlePage);
        if (m_showPlotTitle) {
            canvas::Canvas c = PageCanvas(m_plotTitlePage, "plottitle");
            c.setFont(m_plotTitleFont.font, m_plotTitleFont.colour);
            const int tw = c.textWidth(m_plotTitle), th = c.textHeight(m_plotTitle);
            c.textOut((plotW - tw) / 2 + m_plotPage.rect.left(), m_plotTitlePage.image.height() - (3 * th) / 2,
                      m_plotTitle);
        }
    }
    UpdatePaintPage(m_plotTitlePage);
    if (m_showXTitle) {
        if (!m_xTitlePage.image.isNull()) {
            FillPage(m_xTitlePage);
            canvas::Canvas c = PageCanvas(m_xTitlePage, "xtitle");
            c.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            const int tw = c.textWidth(m_xTitle), th = c.textHeight(m_xTitle);
            c.textOut((plotW - tw) / 2, m_xTitlePage.image.height() - (3 * th) / 2, m_xTitle);
        }
        UpdatePaintPage(m_xTitlePage);
    }
    if (m_showYTitle) {
        FillPage(m_yTitleBufferPage);
        if (!m_yTitleBufferPage.image.isNull()) {
            canvas::Canvas b = PageCanvas(m_yTitleBufferPage, "ytitlebuffer");
            b.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            b.textOut(0, 0, m_yTitle);
        }
        if (!m_yTitlePage.image.isNull()) {
            FillPage(m_yTitlePage);
            canvas::Canvas c = PageCanvas(m_yTitlePage, "ytitle");
            c.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            const int tw = c.textWidth(m_yTitle), th = c.textHeight(m_yTitle);
            c.textOut(th / 2, (plotH - tw) / 2, m_yTitle);
        }
        UpdatePaintPage(m_yTitlePage);
    }
    FillPage(m_rightMarginPage);
    UpdatePaintPage(m_rightMarginPage);
}

void LMyFFTDrawPhase::DrawMouseCoord()
{
    if (!m_showCoordinates || !VisibleProperty())
        return;
    if (!m_mouseCoordPage.image.isNull()) {
        FillPage(m_mouseCoordPage);
        canvas::Canvas c = PageCanvas(m_mouseCoordPage, "mousecoord");
        c.setFont(m_mouseCoordFont.font, m_mouseCoordFont.colour);
        const int th = c.textHeight(QString());
        c.textOut(0, 0, QStringLiteral("x = ") + XLabelText(m_mouseX));
        c.textOut(0, th + 3, QStringLiteral("y = ") + YLabelText(m_mouseY));
    }
    UpdatePaintPage(m_mouseCoordPage);
}

void LMyFFTDrawPhase::ResizePaintPage()
{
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
    if (m_showYLabel || m_showCoordinates) {
        const int precision = std::max(m_xLabelPrecision, m_yLabelPrecision);
        const int digits = std::max(m_xLabelDigits, m_yLabelDigits);
        int yw = 0, cw = 0;
        for (int k = -100; k <= 100; ++k) {
            const double v = std::pow(10.0, k) * M_PI;
            if (m_showYLabel)
                yw = std::max(yw, label.horizontalAdvance(plotmath::FormatLabel(v, m_xLabelFormat, precision, digits)));
            if (m_showCoordinates)
                cw = std::max(cw, coord.horizontalAdvance(QStringLiteral("x = ") + YLabelText(v)));
        }
        in.yLabelWidth = yw;
        in.coordWidth = cw;
    }
    in.coordHeight = 2 * coord.height() + 10;
    const plotmath::LayoutResult r = plotmath::Layout(in);
    m_showXLabel = r.showXLabel;
    m_showXTitle = r.showXTitle;
    m_showYLabel = r.showYLabel;
    m_showYTitle = r.showYTitle;
    m_showPlotTitle = r.showPlotTitle;
    auto place = [](PaintPage &p, const QRect &q) { p.SetRect(q); };
    if (m_showCoordinates)
        place(m_mouseCoordPage, r.mouseCoord);
    if (r.placed) {
        place(m_plotPage, r.plot);
        place(m_xLabelPage, r.xLabel);
        place(m_xTitlePage, r.xTitle);
        place(m_yLabelPage, r.yLabel);
        place(m_yTitlePage, r.yTitle);
        place(m_yTitleBufferPage, r.yTitleBuffer);
        place(m_plotTitlePage, r.plotTitle);
        place(m_rightMarginPage, r.rightMargin);
    }
    for (int i = 0; i < BlockCount; ++i)
        SetBlockPosition(ScreenX(m_blockX[std::size_t(i)]), ScreenY(m_blockY[std::size_t(i)]), i);
}

void LMyFFTDrawPhase::UpdateLayoutSize()
{
    if (width() == m_laidOutWidth && height() == m_laidOutHeight)
        return;
    m_laidOutWidth = width();
    m_laidOutHeight = height();
    ResizePaintPage();
    Redraw();
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent *event)
{
    // A paint that only copies pages the control changed itself shows them as
    // they are; any other paint request (exposure, a repainted parent) draws
    // everything again with its overlays, as a size change does.
    m_inPaint = true;
    if (width() != m_laidOutWidth || height() != m_laidOutHeight)
        UpdateLayoutSize();
    else if (!m_screenCopyPending)
        Redraw();
    m_screenCopyPending = false;
    m_inPaint = false;
    QPainter p(this);
    p.setClipRegion(event->region());
    // What no page covers shows the control's colour; the pages are copied.
    QRegion uncovered = event->region();
    for (const PaintPage *page : {&m_xLabelPage, &m_xTitlePage, &m_yLabelPage, &m_yTitlePage, &m_plotTitlePage,
                                  &m_rightMarginPage, &m_plotPage})
        if (!page->image.isNull())
            uncovered -= page->rect;
    for (const QRect &r : uncovered)
        p.fillRect(r, canvas::toQColor(m_color));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    auto blit = [&p, event](const PaintPage &page) {
        if (page.image.isNull())
            return;
        const QRect target = page.rect & event->rect();
        if (!target.isEmpty())
            p.drawImage(target, page.image, target.translated(-page.rect.topLeft()));
    };
    if (m_showXLabel)
        blit(m_xLabelPage);
    if (m_showXTitle)
        blit(m_xTitlePage);
    if (m_showYLabel)
        blit(m_yLabelPage);
    if (m_showYTitle)
        blit(m_yTitlePage);
    blit(m_plotTitlePage);
    blit(m_rightMarginPage);
    blit(m_plotPage);
    if (m_showCoordinates && m_mouseCoordOnTop)
        blit(m_mouseCoordPage);
    if (m_rubberBanding && m_rubberBand.isValid()) {
        // The rubber band: dotted, inverting what lies under it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen dotted(Qt::white);
        dotted.setStyle(Qt::DotLine);
        dotted.setWidth(0);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rubberBand.adjusted(0, 0, -1, -1));
    }
}

void LMyFFTDrawPhase::resizeEvent(QResizeEvent *)
{
    UpdateLayoutSize();
}

// --- band handles ---------------------------------------------------------------

void LMyFFTDrawPhase::SetBlockPosition(double sx, double sy, int pos)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockScreenX[i] = sx;
    m_blockScreenY[i] = sy;
    m_blockPoint[i] = QPoint(Pixel(sx), Pixel(sy));
}

QPoint LMyFFTDrawPhase::GetBlockPos(int i) const
{
    if (i < 0 || i >= BlockCount)
        return QPoint();
    return m_blockPoint[std::size_t(i)];
}

void LMyFFTDrawPhase::SetBlockParameter(int pos, double frequency, double gain, double q, int type)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockFrequency[i] = frequency;
    m_blockGain[i] = gain;
    m_blockQ[i] = q;
    m_blockFilterType[i] = type;
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockX[i] = x;
    m_blockY[i] = y;
    m_blockColour[i] = colour;
    SetBlockPosition(ScreenX(x), ScreenY(y), pos);
    if (!m_plotPage.image.isNull()) {
        canvas::Canvas c = PageCanvas(m_plotPage, "plot");
        PaintBlock(c, pos, kind, 1, false);
    }
    m_blockKind[i] = kind;
    m_blockHidden[i] = hidden;
}

void LMyFFTDrawPhase::PaintBlock(canvas::Canvas &c, int pos, int kind, int penWidth, bool withTexts)
{
    const auto i = std::size_t(pos);
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
    const int sx = Pixel(ScreenX(m_blockX[i])), sy = Pixel(ScreenY(m_blockY[i]));
    // Neither the handle nor its texts can reach the page from here.
    if (sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
        return;
    c.setPen(m_blockColour[i], penWidth);
    c.setBrush(m_plotBrushColour, Qt::CrossPattern);
    if (kind == 0 || kind == 1) {
        if (kind == 0)
            c.rectangle(sx - 3, sy - 3, sx + 3, sy + 3);
        else
            c.ellipse(sx - 3, sy - 3, sx + 3, sy + 3);
        c.setFont(canvas::fontFromSize(DefaultFontName, 11), White);
        c.textOut(sx - 3, sy - 23, QString::number(pos + 1));
        if (kind == 1 && withTexts && m_parameterDisplay &&
            (m_selectedX != m_blockX[i] || m_selectedGain != m_blockY[i]))
            WriteParamTexts(c, plotmath::TextTypeOfFilterType(m_blockFilterType[i]), m_blockGain[i], m_blockX[i],
                            float(m_blockFrequency[i]), m_blockQ[i], White);
    } else if (kind == 2 || kind == 3) {
        c.rectangle(sx - 3, sy - 3, sx + 3, sy + 3);
        c.setFont(canvas::fontFromSize(DefaultFontName, 8), White);
        c.textOut(sx - 8, sy - 20, kind == 2 ? QStringLiteral("LPF") : QStringLiteral("HPF"));
    }
    c.setPen(m_blockColour[i], 1);
}

void LMyFFTDrawPhase::PaintBlocks(canvas::Canvas &c)
{
    for (int pos = 0; pos < BlockCount; ++pos)
        if (!m_blockHidden[std::size_t(pos)])
            PaintBlock(c, pos, m_blockKind[std::size_t(pos)], 5, true);
}

void LMyFFTDrawPhase::SetParameterDisplay(bool on)
{
    m_parameterDisplay = on;
    // The caller repaints the control to show it: that paint draws everything
    // again, even when it comes together with a copy of our own pages.
    m_screenCopyPending = false;
}

void LMyFFTDrawPhase::BlockPaint()
{
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintBlocks(c);
}

// --- selected band ------------------------------------------------------------

void LMyFFTDrawPhase::WriteParamTexts(canvas::Canvas &c, int type, double gain, double x, float frequency,
                                      double q, TColor colour)
{
    const int sx = Pixel(ScreenX(x)), sy = Pixel(ScreenY(gain));
    c.setPen(colour, 1);
    c.setFont(canvas::fontFromSize(DefaultFontName, 8), colour);
    for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q))
        c.textOut(sx - 20, sy + t.dy, t.text);
}

void LMyFFTDrawPhase::ShowParam(int type, double gain, double x, float frequency, double q, TColor colour)
{
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    WriteParamTexts(c, type, gain, x, frequency, q, colour);
}

void LMyFFTDrawPhase::DrawParam(int type, double gain, double x, float frequency, double q, TColor colour)
{
    m_selectedType = type;
    m_selectedGain = gain;
    m_selectedX = x;
    m_selectedFrequency = frequency;
    m_selectedQ = q;
    m_selectedColour = colour;
    ShowParam(type, gain, x, frequency, q, colour);
}

void LMyFFTDrawPhase::DrawCurveFill(int type, const double *curve, int n)
{
    Q_UNUSED(type); // the shape follows the stored selected text type
    n = curve ? std::clamp(n, 0, MaxCurvePoints) : 0;
    std::copy(curve, curve + n, m_selectedCurve.begin());
    PaintFill(n, true);
}

void LMyFFTDrawPhase::PaintFill(int n, bool outlineWholePath)
{
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
    const double xSpan = m_xMax - m_xMin, ySpan = m_yMax - m_yMin;
    if (w <= 0 || h <= 0 || xSpan == 0 || ySpan == 0 || !isFinite(xSpan) || !isFinite(ySpan))
        return;
    // The curve's points on the page; what lies off the page is kept only as
    // the first and last point and as the neighbours of the visible points, so
    // the outline on the page stays the same.
    std::vector<QPoint> all;
    all.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double v = m_selectedCurve[std::size_t(i)];
        if (!isFinite(v))
            continue;
        all.emplace_back(Pixel(w * (i - m_xMin) / xSpan), Pixel(h - h * (v - m_yMin) / ySpan));
    }
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(w) * 4 + 8);
    auto visible = [w](const QPoint &p) { return p.x() >= -2 && p.x() <= w + 1; };
    for (std::size_t i = 0; i < all.size();) {
        const QPoint &p = all[i];
        const bool keep = i == 0 || i + 1 == all.size() || visible(p) || visible(all[i - 1]) || visible(all[i + 1]);
        if (!keep) {
            ++i;
            continue;
        }
        if (!visible(p)) {
            if (pts.empty() || pts.back() != QPointF(p))
                pts.emplace_back(p);
            ++i;
            continue;
        }
        // One visible column: its entering, extreme and leaving points.
        std::size_t j = i;
        int lo = p.y(), hi = p.y();
        while (j + 1 < all.size() && all[j + 1].x() == p.x() && j + 2 < all.size()) {
            ++j;
            lo = std::min(lo, all[j].y());
            hi = std::max(hi, all[j].y());
        }
        const int last = all[j].y();
        const int seq[4] = {p.y(), last >= p.y() ? lo : hi, last >= p.y() ? hi : lo, last};
        for (int y : seq)
            if (pts.empty() || pts.back() != QPointF(p.x(), y))
                pts.emplace_back(p.x(), y);
        i = j + 1;
    }
    // The spline's Bezier segments, flattened to pieces of about two pixels.
    QPolygonF spline;
    if (!pts.empty()) {
        spline.reserve(int(pts.size()) * 2);
        spline.append(pts.front());
        std::vector<QPointF> bez;
        plotmath::CardinalToBeziers(pts, 0.5, bez);
        for (std::size_t k = 0; k + 2 < bez.size(); k += 3)
            plotmath::FlattenCubic(spline.back(), bez[k], bez[k + 1], bez[k + 2], spline);
    }
    QPolygonF path = spline;
    auto X = [this](double v) { return double(Pixel(ScreenX(v))); };
    auto Y = [this](double v) { return double(Pixel(ScreenY(v))); };
    auto line = [&path](QPointF a, QPointF b) {
        path.append(a);
        path.append(b);
    };
    const int t = m_selectedType;
    const double e = m_selectedGain >= 0 ? m_yMax : m_yMin;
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
    // Blended straight into the page: every pixel of the outline once, then
    // every pixel inside the closed path (odd-even rule) once.
    const QColor grey(128, 128, 128, 30);
    plotmath::BlendPolyline(m_plotPage.image, outlineWholePath ? path : spline, grey);
    plotmath::FillPolygonOddEven(m_plotPage.image, path, grey);
}

void LMyFFTDrawPhase::CuveDisplayPaint()
{
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintSelection(c);
}

void LMyFFTDrawPhase::PaintSelection(canvas::Canvas &c)
{
    if (!m_curveDisplay)
        return;
    WriteParamTexts(c, m_selectedType, m_selectedGain, m_selectedX, m_selectedFrequency, m_selectedQ,
                    m_selectedColour);
    PaintFill(MaxCurvePoints, false);
}

// --- line and text overlays ------------------------------------------------------

void LMyFFTDrawPhase::DrawLine(double x, TColor colour, bool dot)
{
    m_lineX = x;
    m_lineColour = colour;
    m_lineDot = dot;
    m_lineOn = true;
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintLine(c, true);
}

void LMyFFTDrawPhase::LinePaint()
{
    if (!m_lineOn || m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintLine(c, false);
}

void LMyFFTDrawPhase::PaintLine(canvas::Canvas &c, bool dashed)
{
    const int sx = Pixel(ScreenX(m_lineX)), sy = Pixel(ScreenY(-3.0));
    c.setPen(Red, 1, dashed ? Qt::DashLine : Qt::DotLine);
    c.moveTo(sx, 0);
    c.lineTo(sx, height() - 10);
    if (m_lineDot) {
        m_lineDotX = sx;
        c.setPen(Yellow, 1);
        c.setNoBrush();
        c.ellipse(sx - 4, sy - 4, sx + 4, sy + 4);
    }
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, TColor colour, const char *fontName, const char *text)
{
    m_textX = x;
    m_textY = y;
    m_textSize = size;
    m_textColour = colour;
    m_textFont = fontName ? QString::fromUtf8(fontName) : QString();
    m_text = text ? QString::fromUtf8(text) : QString();
    TextPaint();
}

void LMyFFTDrawPhase::TextPaint()
{
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintText(c);
}

void LMyFFTDrawPhase::PaintText(canvas::Canvas &c)
{
    if (m_text.isEmpty())
        return;
    c.setFont(canvas::fontFromSize(m_textFont.isEmpty() ? DefaultFontName : m_textFont, m_textSize), m_textColour);
    c.textOut(m_textX, m_textY, m_text);
}

void LMyFFTDrawPhase::PaintOverlays()
{
    if (m_plotPage.image.isNull())
        return;
    canvas::Canvas c = PageCanvas(m_plotPage, "plot");
    PaintBlocks(c);
    if (m_lineOn)
        PaintLine(c, false);
    PaintText(c);
    PaintSelection(c);
}

// --- mouse gestures ---------------------------------------------------------------

void LMyFFTDrawPhase::MouseDown1(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (button == Qt::RightButton && mods == Qt::AltModifier) {
        m_zooming = true;
    } else if (button == Qt::LeftButton) {
        if (mods == Qt::AltModifier) {
            m_zooming = true;
        } else if (mods == Qt::ControlModifier) {
            m_rubberBanding = true;
            if (m_mouseControl) {
                m_rubberBand = QRect(x, y, 2, 2);
                CopyToScreen(m_rubberBand);
            }
        } else {
            m_panning = true;
        }
    }
    m_lastMouseX = m_bandOriginX = x;
    m_lastMouseY = m_bandOriginY = y;
}

void LMyFFTDrawPhase::MouseMove1(Qt::KeyboardModifiers, int x, int y)
{
    const int w = m_plotPage.image.width(), h = m_plotPage.image.height();
    if (w > 0 && h > 0 && m_mouseControl && (m_panning || m_zooming)) {
        const bool xLog = m_xAxisFormat == TMyAxisFormat::Log, yLog = m_yAxisFormat == TMyAxisFormat::Log;
        const double dx = (x - m_lastMouseX) * (xLog ? m_logXMax - m_logXMin : m_xMax - m_xMin) / w;
        const double dy = (y - m_lastMouseY) * (yLog ? m_logYMax - m_logYMin : m_yMax - m_yMin) / h;
        auto shift = [](double v, bool log, double logV, double d) { return log ? std::pow(10.0, logV + d) : v + d; };
        if (m_panning)
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, -dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, dy), shift(m_yMax, yLog, m_logYMax, dy));
        else
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, -dy), shift(m_yMax, yLog, m_logYMax, dy));
        if (!m_autoRedraw) {
            DrawAllPlots();
            DrawXAxisLabels();
            DrawYAxisLabels();
        }
    }
    if (m_rubberBanding && m_mouseControl) {
        CopyToScreen(m_rubberBand);
        m_rubberBand = QRect(QPoint(m_bandOriginX, m_bandOriginY), QPoint(x, y)).normalized();
        CopyToScreen(m_rubberBand);
    }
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
        CopyToScreen(m_rubberBand);
        m_rubberBand = QRect();
        if (m_mouseControl && r.isValid())
            SetXYMinMax(PlotX(r.left()), PlotX(r.right()), PlotY(r.bottom()), PlotY(r.top()));
    }
}

void LMyFFTDrawPhase::DblClick1()
{
    if (!m_mouseControl)
        return;
    FindYMaxMin();
    FindXMaxMin();
    DrawPlotsAndLabels();
}

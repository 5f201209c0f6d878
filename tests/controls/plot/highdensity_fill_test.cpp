// The selected band's translucent fill, pixel for pixel (run again at ratio
// 2): on many random curves, fill types, gains, page sizes and axis ranges
// the plot page shows what a plain drawing of the fill written here gives.
//
// The plain drawing follows the control's rules one step after another, with
// every point of the curve mapped and walked, without any of the control's
// short cuts: the curve's points on whole pixels, of which those off the page
// are kept only as the first and last point and as the neighbours of points on
// it, and each column of points on it only as its entering, extreme and
// leaving points; a cardinal spline (tension 0.5) through them, every Bezier
// flattened to pieces of about two pixels; the closing segments of the fill
// type; the outline's pixels walked along each piece cut to the page and a
// pixel around it; the inside by the pixel centres (odd-even rule). The
// outline's pixels are blended once for each time the walk comes to them
// anew, the inside's once.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "plainwalk_testing.h"
#include "plotgraph_testing.h"

namespace {

using plottest::Graph;

// A mapped position on a whole pixel: cut toward zero within +-1e6, not a
// number at the lower bound.
int PixelOf(double v)
{
    if (std::isnan(v))
        return -1000000;
    return int(std::clamp(v, -1.0e6, 1.0e6));
}

struct Axes
{
    int w, h;
    double xMin, xMax, yMin, yMax;
    double X(double v) const { return w * (v - xMin) / (xMax - xMin); }
    double Y(double v) const { return h - h * (v - yMin) / (yMax - yMin); }
};

// The points the spline goes through.
std::vector<QPointF> SplinePoints(const Axes &a, const std::vector<double> &curve)
{
    std::vector<QPoint> all;
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (std::isfinite(curve[i]))
            all.emplace_back(PixelOf(a.X(double(i))), PixelOf(a.Y(curve[i])));
    auto onPage = [&a](const QPoint &p) { return p.x() >= -2 && p.x() <= a.w + 1; };
    std::vector<QPointF> kept;
    auto keep = [&kept](QPoint p) {
        if (kept.empty() || kept.back() != QPointF(p))
            kept.emplace_back(p);
    };
    const std::size_t n = all.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPoint p = all[i];
        if (!onPage(p)) {
            if (i == 0 || i + 1 == n || onPage(all[i - 1]) || onPage(all[i + 1]))
                keep(p);
            continue;
        }
        // The column: the points after p in the same column, the curve's last
        // point excepted (it stands for itself).
        std::size_t end = i + 1;
        while (end + 1 < n && all[end].x() == p.x())
            ++end;
        int lo = p.y(), hi = p.y();
        for (std::size_t j = i; j < end; ++j) {
            lo = std::min(lo, all[j].y());
            hi = std::max(hi, all[j].y());
        }
        const int last = all[end - 1].y();
        keep({p.x(), p.y()});
        keep({p.x(), last >= p.y() ? lo : hi});
        keep({p.x(), last >= p.y() ? hi : lo});
        keep({p.x(), last});
        i = end - 1;
    }
    return kept;
}

// The spline through the points, every Bezier flattened.
QPolygonF Spline(const std::vector<QPointF> &p)
{
    QPolygonF out;
    if (p.empty())
        return out;
    out.append(p.front());
    const double k = 0.5 / 3.0;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF p0 = out.back(), c1 = p[i] + k * (p[i + 1] - p[i == 0 ? 0 : i - 1]),
                      c2 = p[i + 1] - k * (p[std::min(i + 2, n - 1)] - p[i]), p3 = p[i + 1];
        auto dist = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()); };
        const double length = dist(p0, c1) + dist(c1, c2) + dist(c2, p3);
        const int pieces = std::isfinite(length) ? std::clamp(int(std::ceil(length / 2.0)), 1, 64) : 1;
        for (int j = 1; j < pieces; ++j) {
            const double t = double(j) / pieces, u = 1.0 - t;
            out.append(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3);
        }
        out.append(p3);
    }
    return out;
}

// The closing segments of a fill type, each from its first point to its second.
QPolygonF Closing(const Axes &a, int type, double gain)
{
    auto X = [&a](double v) { return double(PixelOf(a.X(v))); };
    auto Y = [&a](double v) { return double(PixelOf(a.Y(v))); };
    const double e = gain >= 0 ? a.yMax : a.yMin;
    if (type == 0)
        return QPolygonF({{X(10), Y(0)}, {X(20000), Y(0)}});
    if (type == 1)
        return QPolygonF({{X(20000), Y(0)}, {X(10), Y(0)}, {X(10), Y(0)}, {X(10), Y(e)}});
    if (type == 2)
        return QPolygonF({{X(20000), Y(e)}, {X(20000), Y(0)}, {X(20000), Y(0)}, {X(10), Y(0)}});
    if (type >= 3)
        return QPolygonF({{X(20000), Y(0)}, {X(20000), Y(a.yMin)}, {X(20000), Y(a.yMin)}, {X(10), Y(a.yMin)}});
    return {};
}

// How often each pixel of the page is blended: the outline (the whole path's,
// or the spline's alone) and the inside.
struct Blends
{
    int w, h;
    std::vector<int> times;
    int &at(int x, int y) { return times[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

Blends PlainFill(const Axes &a, const std::vector<double> &curve, int type, double gain, bool wholeOutline)
{
    Blends b{a.w, a.h, std::vector<int>(std::size_t(a.w) * std::size_t(a.h), 0)};
    const QPolygonF spline = Spline(SplinePoints(a, curve));
    QPolygonF path = spline;
    path << Closing(a, type, gain);
    std::vector<QPoint> outline;
    QPoint previous(INT_MIN, INT_MIN);
    plainwalk::Walk(spline, 0, a.w, a.h, previous, outline);
    if (wholeOutline)
        plainwalk::Walk(path, int(spline.size()) - 1, a.w, a.h, previous, outline);
    for (const QPoint &p : outline)
        ++b.at(p.x(), p.y());
    plainwalk::Inside(path, a.w, a.h, b.times);
    return b;
}

// The page as it was, each pixel blended with the fill's grey as often as
// given: each channel d becomes d + ((128 - d) * 30 + 127) / 255 each time.
// A pixel of the page covers its block of device pixels.
QImage Blended(const QImage &before, Blends &b)
{
    QImage out = before.convertToFormat(QImage::Format_RGB32);
    const qreal ratio = before.devicePixelRatio();
    auto once = [](int d) { return d + ((128 - d) * 30 + 127) / 255; };
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const int times = b.at(x, y);
            if (times == 0)
                continue;
            for (int dy = int(std::floor(y * ratio)); dy < int(std::floor((y + 1) * ratio)) && dy < out.height(); ++dy)
                for (int dx = int(std::floor(x * ratio)); dx < int(std::floor((x + 1) * ratio)) && dx < out.width();
                     ++dx) {
                    int r = qRed(out.pixel(dx, dy)), g = qGreen(out.pixel(dx, dy)), bl = qBlue(out.pixel(dx, dy));
                    for (int k = 0; k < times; ++k) {
                        r = once(r);
                        g = once(g);
                        bl = once(bl);
                    }
                    out.setPixel(dx, dy, qRgb(r, g, bl));
                }
        }
    return out;
}

// The first device pixel where two pictures differ, or (-1, -1).
QPoint FirstDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return {-2, -2};
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if ((p[col] & 0xffffffu) != (q[col] & 0xffffffu))
                return {col, row};
    }
    return {-1, -1};
}

struct Case
{
    int width = 1070, height = 255;
    double xMin = 966, xMax = 3840, yMin = -18, yMax = 18;
    int type = 0;
    double gain = 0;
    int n = 4096;
    std::vector<double> curve; // n values
};

// A random curve: bumps and shelves, now and then noise, steps, values far off
// the page and values that are not finite.
std::vector<double> RandomCurve(std::mt19937 &rng, int n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    std::vector<double> c(std::size_t(n), 0.0);
    const int kind = int(in(0, 6));
    const double scale = unit(rng) < 0.15 ? in(3, 200) : 1.0;
    for (int k = int(in(0, 4)); k > 0; --k) {
        const double centre = in(-200, 4300), width = in(2, 900), g = in(-24, 24) * scale;
        const bool shelf = unit(rng) < 0.3;
        for (int i = 0; i < n; ++i) {
            const double z = (i - centre) / width;
            c[std::size_t(i)] += shelf ? g / (1.0 + std::exp(-z)) : g * std::exp(-z * z);
        }
    }
    if (kind == 1) { // noise
        const double a = in(0.1, 4);
        for (double &v : c)
            v += in(-a, a);
    } else if (kind == 2) { // steps
        double level = in(-20, 20);
        for (int i = 0; i < n; ++i) {
            if (unit(rng) < 0.004)
                level = in(-30, 30);
            c[std::size_t(i)] += level;
        }
    } else if (kind == 3) { // a sawtooth faster than the columns
        const double a = in(1, 30), period = in(1.5, 9);
        for (int i = 0; i < n; ++i)
            c[std::size_t(i)] += a * (std::fmod(i, period) / period - 0.5);
    }
    if (unit(rng) < 0.25) {
        const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1e300, -1e300};
        for (int k = int(in(1, 12)); k > 0 && n > 0; --k) {
            const int at = unit(rng) < 0.2 ? (unit(rng) < 0.5 ? 0 : n - 1) : int(in(0, n));
            const int length = unit(rng) < 0.2 ? int(in(1, 900)) : 1;
            for (int i = at; i < std::min(n, at + length); ++i)
                c[std::size_t(i)] = odd[int(in(0, 5))];
        }
    }
    return c;
}

std::vector<Case> Cases()
{
    std::vector<Case> out;
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    const int types[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 12};
    for (int k = 0; k < 160; ++k) {
        Case c;
        if (k % 4 != 0) {
            // Another size and range now and then; the editor's most of the time.
            if (unit(rng) < 0.5) {
                c.width = int(in(80, 1500));
                c.height = int(in(40, 420));
            }
            if (unit(rng) < 0.5) {
                c.xMin = in(-600, 4000);
                c.xMax = c.xMin + (unit(rng) < 0.2 ? -1 : 1) * in(8, 6000);
            }
            if (unit(rng) < 0.3) {
                c.yMin = in(-60, 0);
                c.yMax = c.yMin + in(2, 80);
            }
        }
        c.type = types[k % std::size(types)];
        const double gains[] = {0.0, -0.1, 0.1, in(-12, 12)};
        c.gain = gains[int(in(0, 4))];
        const double r = unit(rng);
        c.n = r < 0.8 ? 4096 : r < 0.9 ? int(in(0, 4096))
                                       : int(in(0, 4));
        c.curve = k == 1 ? std::vector<double>(std::size_t(c.n), 0.0) : RandomCurve(rng, c.n);
        out.push_back(std::move(c));
    }
    return out;
}

// DrawCurveFill blends the whole path's outline and the inside; an overlay
// pass with the selection shown blends the spline's outline and the inside.
TEST(HighDensityFill, SelectedBandsFillIsThePlainOne)
{
    int k = 0, filled = 0;
    for (const Case &c : Cases()) {
        SCOPED_TRACE(testing::Message() << "case " << k++ << ": " << c.width << "x" << c.height << " x " << c.xMin
                                        << ".." << c.xMax << " y " << c.yMin << ".." << c.yMax << " type "
                                        << c.type << " gain " << c.gain << " n " << c.n);
        Graph g(c.width, c.height);
        g.control.SetXYMinMax(c.xMin, c.xMax, c.yMin, c.yMax);
        const Axes a{g.control.GetPlotWidth(), g.control.GetPlotHeight(), c.xMin, c.xMax, c.yMin, c.yMax};
        ASSERT_GT(a.w, 0);
        ASSERT_GT(a.h, 0);
        // The selected band's texts are drawn first and kept out of the comparison.
        g.control.DrawParam(c.type, c.gain, 2000, 1000.0f, 1.0, 0x00FFFF);
        const QImage before = g.page().copy();
        g.control.DrawCurveFill(c.type, c.curve.data(), c.n);
        Blends whole = PlainFill(a, c.curve, c.type, c.gain, true);
        filled += std::count_if(whole.times.begin(), whole.times.end(), [](int t) { return t > 0; }) > 0;
        const QPoint at = FirstDifference(g.page(), Blended(before, whole));
        EXPECT_EQ(at, QPoint(-1, -1)) << "DrawCurveFill";

        // The pass fills the stored curve, all of it: the values given and the
        // zeros of a new control after them. A type with texts would write
        // them first: those without alone.
        if (c.type != 7 && c.type != 9 && c.type != 12)
            continue;
        g.control.DrawAllPlots();
        const QImage page = g.page().copy();
        g.control.SetCurveDisplay(true);
        g.control.CuveDisplayPaint();
        std::vector<double> stored = c.curve;
        stored.resize(4096, 0.0);
        Blends spline = PlainFill(a, stored, c.type, c.gain, false);
        EXPECT_EQ(FirstDifference(g.page(), Blended(page, spline)), QPoint(-1, -1)) << "overlay pass";
    }
    // The fill shows in nearly every case.
    EXPECT_GT(filled, 140);
}

// One control taken through other ranges and sizes: each fill follows the
// range and size it is drawn at.
TEST(HighDensityFill, FillFollowsTheRangeAndSize)
{
    std::mt19937 rng(7);
    const std::vector<double> curve = RandomCurve(rng, 4096);
    Graph g;
    struct Step
    {
        int width, height;
        double xMin, xMax, yMin, yMax;
    };
    const Step steps[] = {
        {1070, 255, 966, 3840, -18, 18},
        {1070, 255, 966, 3000, -18, 18},
        {1070, 255, 500, 3000, -18, 18},
        {1070, 255, 500, 3000, -30, 6},
        {700, 255, 500, 3000, -30, 6},
        {700, 300, 500, 3000, -30, 6},
        {1070, 255, 966, 3840, -18, 18},
    };
    int k = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << k++);
        g.control.resize(s.width, s.height);
        g.control.SetXYMinMax(s.xMin, s.xMax, s.yMin, s.yMax);
        g.control.DrawAllPlots();
        const Axes a{g.control.GetPlotWidth(), g.control.GetPlotHeight(), s.xMin, s.xMax, s.yMin, s.yMax};
        g.control.DrawParam(7, 3.0, 2000, 1000.0f, 1.0, 0x00FFFF);
        const QImage before = g.page().copy();
        g.control.DrawCurveFill(7, curve.data(), 4096);
        Blends whole = PlainFill(a, curve, 7, 3.0, true);
        EXPECT_EQ(FirstDifference(g.page(), Blended(before, whole)), QPoint(-1, -1));
    }
}

} // namespace

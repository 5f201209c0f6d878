// The total curve and the selected band's fill as the screen shows them (run
// again at ratio 2), against a band's response and the graph's mapping worked
// out here: the response from the band's analog prototype, the rows and
// columns from the axis ends and the plot area's edges.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "plotgraph_testing.h"

namespace {

using namespace plottest;

struct Band
{
    double frequency, gain, q;
};

// The level in dB of a peaking band at f Hz: its analog prototype
// (s^2 + s V / Q + 1) / (s^2 + s / Q + 1), V the linear gain, at the
// frequency the bilinear transform at 96 kHz gives f; a cut is a boost
// turned over.
double BandDb(const Band &b, double f)
{
    constexpr double rate = 96000.0;
    const double w = std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * b.frequency / rate);
    const std::complex<double> s(0.0, w);
    const double v = std::pow(10.0, std::abs(b.gain) / 20.0);
    const double db = 20.0 * std::log10(std::abs((s * s + s * (v / b.q) + 1.0) / (s * s + s / b.q + 1.0)));
    return b.gain >= 0 ? db : -db;
}

// Point i of a response stands for 48000^(i / 4096) Hz.
double PointHz(double i)
{
    return std::pow(48000.0, i / 4096.0);
}

// The output graph's axes: 966 to 3840 across, -18 to +18 dB down.
struct Axes
{
    QRect plot;
    int Column(double index) const { return int(plot.width() * (index - 966.0) / (3840.0 - 966.0)); }
    int Row(double db) const { return int(plot.height() - plot.height() * (db + 18.0) / 36.0); }
    // The first point index on the logical column c.
    double FirstIndex(int c) const { return 966.0 + c * (3840.0 - 966.0) / plot.width(); }
};

// The rows (top, bottom) a curve of these bands takes on logical column c,
// with the points either side.
std::pair<int, int> CurveRows(const Axes &a, const std::vector<Band> &bands, int c)
{
    int top = INT32_MAX, bottom = INT32_MIN;
    for (double i = std::floor(a.FirstIndex(c)) - 1; i <= std::ceil(a.FirstIndex(c + 1)) + 1; ++i) {
        double db = 0;
        for (const Band &b : bands)
            db += BandDb(b, PointHz(i));
        top = std::min(top, a.Row(db));
        bottom = std::max(bottom, a.Row(db));
    }
    return {top, bottom};
}

void Place(Graph &g, const std::vector<Band> &bands)
{
    for (std::size_t k = 0; k < bands.size(); ++k)
        g.band(int(k), 0, bands[k].gain, bands[k].frequency, bands[k].q);
    g.plot.DrawTotalCurve(4);
    g.control.UpdateCurvePage();
}

// Beside the handles and their texts: within 30 points of a handle's column.
bool NearHandle(Graph &g, int bands, int c)
{
    for (int k = 0; k < bands; ++k)
        if (std::abs(g.control.GetBlockPos(k).x() - c) < 30)
            return true;
    return false;
}

// The total curve of these bands on the screen, at the device columns where
// the points about each stand on one row, away from the handles: the pen's
// two points are centred on the row the response puts it, so the pixels
// mostly of the curve's colour (the line is smoothed) start a point above
// that row and reach no further down than a point below it (so no other red
// line crosses the column there).
void ExpectCurveOnScreen(Graph &g, const std::vector<Band> &bands)
{
    const QImage shot = OnScreen(g.control);
    ASSERT_FALSE(shot.isNull());
    const int r = int(std::lround(shot.devicePixelRatio()));
    // The axes in device pixels: the plot area's width and height times r.
    const QRect plot = g.control.PlotRect();
    const Axes a{QRect(plot.topLeft() * r, plot.size() * r)};
    // Red over more than half of the pixel, on the black ground or a grid
    // line.
    const auto red = [](QRgb c) { return qRed(c) >= 128 && qGreen(c) < 100 && qBlue(c) < 64; };
    int checked = 0;
    for (int x = 4; x < a.plot.width() - 4; x += 5) {
        const auto [top, bottom] = CurveRows(a, bands, x);
        if (top != bottom || NearHandle(g, int(bands.size()), x / r))
            continue;
        int first = -1, last = -1;
        for (int y = a.plot.top(); y <= a.plot.bottom(); ++y)
            if (red(shot.pixel(a.plot.left() + x, y))) {
                first = first < 0 ? y : first;
                last = y;
            }
        EXPECT_NEAR(first, a.plot.top() + top - r, 1) << "device column " << x;
        EXPECT_LE(last, a.plot.top() + bottom + r) << "device column " << x;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(HighDensityTruth, TotalCurveLiesWhereTheResponsePutsIt)
{
    Graph g;
    const std::vector<Band> bands{{700.0, 9.0, 2.0}, {5000.0, -6.0, 1.4}};
    Place(g, bands);
    ExpectCurveOnScreen(g, bands);
}

// A band dragged step by step, the screen shown after each: the total curve
// of the last step, and nothing left of the ones before.
TEST(HighDensityTruth, TotalCurveFollowsADrag)
{
    Graph g;
    std::vector<Band> bands{{700.0, 9.0, 2.0}, {5000.0, -6.0, 1.4}};
    Place(g, bands);
    (void)OnScreen(g.control);
    for (int step = 1; step <= 6; ++step) {
        bands[0] = {700.0 * std::pow(1.2, step), 9.0 - 2.5 * step, 2.0};
        g.band(0, 0, bands[0].gain, bands[0].frequency, bands[0].q);
        g.plot.ShowSelection(0, 0, float(bands[0].gain), 2.0f, true);
        g.plot.DrawTotalCurve(4);
        g.control.UpdateCurvePage();
        (void)OnScreen(g.control);
    }
    g.plot.ShowSelection(0, 0, float(bands[0].gain), 2.0f, false);
    g.control.UpdateCurvePage();
    ExpectCurveOnScreen(g, bands);
}

// The selected band's fill covers what lies between its curve and the 0 dB
// line, one shade of grey over the ground, and nothing else: the screen with
// the selection against the screen without it.
// The selected band's fill lies between its curve and the 0 dB line and
// nowhere else, for a band in the middle and for bands at either end of the
// axis, whose curves run on past the area's edges.
class FillTruth : public ::testing::TestWithParam<Band>
{
};

TEST_P(FillTruth, CoversTheBandDownToZeroAndNothingElse)
{
    Graph g;
    const Band band = GetParam();
    const std::vector<Band> bands{band};
    Place(g, bands);
    g.plot.ShowSelection(0, 0, float(band.gain), float(band.q), true);
    g.control.UpdateCurvePage();
    const QImage filled = OnScreen(g.control);
    g.plot.ShowSelection(0, 0, float(band.gain), float(band.q), false);
    g.control.UpdateCurvePage();
    const QImage plain = OnScreen(g.control);
    ASSERT_FALSE(filled.isNull());
    const int r = int(std::lround(filled.devicePixelRatio()));
    const Axes a{g.control.PlotRect()};
    const int zero = a.Row(0.0);
    // The handle, its number and the selection's texts beside it.
    const QPoint h = g.control.GetBlockPos(0);
    const QRect texts(h.x() - 80, h.y() - 90, 160, 180);
    int inside = 0, outside = 0;
    for (int c = 2; c < a.plot.width() - 2; ++c) {
        const auto [top, bottom] = CurveRows(a, bands, c);
        for (int row = 1; row < a.plot.height() - 1; ++row) {
            if (texts.contains(c, row) || (row >= top - 1 && row <= bottom + 2) || std::abs(row - zero) <= 1)
                continue; // the curve's and the line's edges
            const bool between = (row > bottom && row < zero) || (row < top && row > zero);
            for (int k = 0; k < r * r; ++k) {
                const QPoint p((a.plot.left() + c) * r + k % r, (a.plot.top() + row) * r + k / r);
                const QRgb was = plain.pixel(p), now = filled.pixel(p);
                if (!between) {
                    ASSERT_EQ(now, was) << "filled outside at column " << c << " row " << row;
                    ++outside;
                } else if (was == qRgb(0, 0, 0)) {
                    // Grey 128 at alpha 80 over black.
                    ASSERT_NEAR(qRed(now), 40, 2) << "column " << c << " row " << row;
                    ASSERT_TRUE(qRed(now) == qGreen(now) && qGreen(now) == qBlue(now)) << c << "," << row;
                    ++inside;
                } else {
                    ASSERT_NE(now, was) << "unfilled grid at column " << c << " row " << row;
                }
            }
        }
    }
    EXPECT_GT(inside, 300) << inside;
    EXPECT_GT(outside, 10000);
}

INSTANTIATE_TEST_SUITE_P(Bands, FillTruth,
                         ::testing::Values(Band{1000.0, 9.0, 2.0}, Band{20160.0, -12.0, 1.7},
                                           Band{20.0, -12.0, 1.7}, Band{18000.0, 9.0, 1.7}),
                         [](const auto &i) {
                             return "At" + std::to_string(int(i.param.frequency)) + "Hz" +
                                    (i.param.gain < 0 ? "Cut" : "Boost");
                         });

// A fill painted again and again, with nothing changed in between, keeps its
// one shade: a translucent fill drawn over itself would darken with every
// pass over the curve area.
TEST(HighDensityTruth, FillKeepsItsShadeThroughRepaints)
{
    Graph g;
    Place(g, {{1000.0, 9.0, 2.0}});
    g.plot.ShowSelection(0, 0, 9.0f, 2.0f, true);
    g.control.UpdateCurvePage();
    const QImage once = OnScreen(g.control);
    for (int i = 0; i < 4; ++i) {
        g.control.UpdateCurvePage();
        g.control.repaint();
    }
    const QImage again = OnScreen(g.control);
    ASSERT_FALSE(once.isNull());
    EXPECT_TRUE(once == again);
    // Left of the band's texts, between its curve and the 0 dB line: the
    // fill's grey.
    const Axes a{g.control.PlotRect()};
    const int r = int(std::lround(again.devicePixelRatio()));
    const int c = g.control.GetBlockPos(0).x() - 40;
    const double db = BandDb({1000.0, 9.0, 2.0}, PointHz(a.FirstIndex(c)));
    const int row = (a.Row(db) + a.Row(0.0)) / 2;
    EXPECT_NEAR(qRed(again.pixel((a.plot.left() + c) * r, (a.plot.top() + row) * r)), 40, 2);
}

} // namespace

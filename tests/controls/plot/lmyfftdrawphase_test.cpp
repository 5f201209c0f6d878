#include "plotgraph_testing.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <limits>
#include <vector>

namespace {

using namespace plottest;
using plotmath::Pixel;

TEST(LMyFFTDrawPhase, PixelProbes)
{
    Graph g;
    g.standardScene(false);
    const QImage img = g.page();
    ASSERT_FALSE(img.isNull());
    const int w = img.width(), h = img.height();
    const QColor axis = canvas::toQColor(0x008C00), grid = canvas::toQColor(0x004800);
    // Frame and zero line in the axis colour.
    EXPECT_EQ(g.at(w / 2, 0), axis);
    EXPECT_EQ(g.at(0, h / 3), axis);
    EXPECT_EQ(g.at(w - 1, h / 3), axis);
    // (the zero line where the total curve is away from 0 dB, before the
    // selected band's translucent outline is painted over it)
    g.control.SetCurveDisplay(false);
    g.paint();
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(AxisOf(1000))), Pixel(g.control.ScreenY(0))), axis);
    g.control.SetCurveDisplay(true);
    g.paint();
    // A horizontal grid line every 3 dB, away from the vertical lines.
    const int xFree = Pixel(g.control.ScreenX(AxisOf(14500)));
    EXPECT_EQ(g.at(xFree, Pixel(g.control.ScreenY(-15))), grid);
    EXPECT_EQ(g.at(xFree, Pixel(g.control.ScreenY(15))), grid);
    // A decade line in the axis colour, a frequency line in the grid colour.
    const int yFree = Pixel(g.control.ScreenY(16.5));
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(AxisOf(100))), yFree), axis);
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(AxisOf(300))), yFree), grid);
    // Background between the lines.
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(AxisOf(14500))), yFree), QColor(Qt::black));
    // The total curve in output 1's colour at its own point (near 20 kHz, flat).
    const int i = int(std::lround(AxisOf(18000)));
    const double y = g.plot.Slot(TotalSlot).Response[std::size_t(i)];
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(i)), Pixel(g.control.ScreenY(y))), canvas::toQColor(CurveColorTable[4]));
    // Each band handle shows its colour at its block position.
    for (int k : {0, 2}) {
        const QPoint p = g.control.GetBlockPos(k);
        EXPECT_EQ(g.at(p.x() + 3, p.y()), canvas::toQColor(BandColorTable[std::size_t(k)])) << k;
    }
    // The selected band's fill: brighter inside (between the dip and the zero
    // line) than outside (below the dip), both in plain background.
    const int xSel = Pixel(g.control.ScreenX(AxisOf(700)));
    const int dip = Pixel(g.control.ScreenY(g.plot.Slot(1).Response[std::size_t(AxisOf(700))]));
    const int zero = Pixel(g.control.ScreenY(0));
    ASSERT_GT(dip - zero, 12);
    const QColor inside = g.at(xSel, zero + 5), outside = g.at(xSel, dip + 5);
    EXPECT_GT(brightness(inside), brightness(outside));
    // Never-placed handles stay left of the page.
    EXPECT_LT(g.control.GetBlockPos(30).x(), 0);
}

// Vertical ticks run up from the bottom edge over the grid lines, those of
// the frequency grid two pixels longer than those of a log axis; a log axis
// with tick length 0 shows none.
TEST(LMyFFTDrawPhase, CurveOnAZoomedAxisReachesBothEdges)
{
    // About 50 pixels from point to point: the segments from the last point
    // left of the page and to the first right of it cross the edges.
    Graph g;
    g.control.SetXMin(3000.5);
    g.control.SetXMax(3020.5);
    const std::vector<double> flat(4096, 5.0);
    g.control.FFTDraw(flat.data(), 4096, 20, 0x00FF00, TMyPlotStyle::Line);
    const int w = g.page().width(), row = Pixel(g.control.ScreenY(5.0));
    for (const int x : {0, 1, 20, w / 2, w - 20, w - 1})
        EXPECT_EQ(g.at(x, row), QColor(Qt::green)) << x;
}

TEST(LMyFFTDrawPhase, VerticalTicks)
{
    struct Case
    {
        bool log;
        int length;
        int lastTickRow; // counted up from the bottom row (0, the frame), -1: none
    };
    const Case cases[] = {{false, 5, 5}, {false, 0, 0}, {true, 5, 3}, {true, 0, -1}};
    const QColor axis = canvas::toQColor(0x008C00), grid = canvas::toQColor(0x004800);
    for (const Case &c : cases) {
        Graph g;
        if (c.log) {
            g.control.SetXAxisFormat(TMyAxisFormat::Log);
            g.control.SetXYMinMax(10, 10000, -18, 18);
            g.control.SetNumVertGrid(8);
        }
        g.control.SetVertTickLength(c.length);
        g.paint();
        // A line of the grid colour: 300 Hz, on the log axis the value 300.
        const int x = Pixel(g.control.ScreenX(c.log ? 300.0 : AxisOf(300)));
        const int bottom = g.page().height() - 1;
        for (int up = 1; up <= c.lastTickRow; ++up)
            EXPECT_EQ(g.at(x, bottom - up), axis) << c.log << " " << c.length << " " << up;
        EXPECT_EQ(g.at(x, bottom - std::max(1, c.lastTickRow + 1)), grid) << c.log << " " << c.length;
    }
}

TEST(LMyFFTDrawPhase, LabelTexts)
{
    struct Case
    {
        bool phase;
        int width;
        std::vector<const char *> yLabels;
        std::size_t xLabels;
    };
    const Case cases[] = {
        {false, 1070, {"+18dB", "-18dB", "-12dB", "-6dB", "0dB", "+6dB", "+12dB"}, 10},
        {true, 1070, {"+180", "-180", "-90", "0", "+90"}, 10},
        {false, 700, {"+18dB", "-18dB", "-12dB", "-6dB", "0dB", "+6dB", "+12dB"}, 4},
        {false, 800, {"+18dB", "-18dB", "-12dB", "-6dB", "0dB", "+6dB", "+12dB"}, 10},
        {false, 799, {"+18dB", "-18dB", "-12dB", "-6dB", "0dB", "+6dB", "+12dB"}, 4},
    };
    for (const Case &c : cases) {
        Graph g(c.width);
        g.standardScene(c.phase);
        g.texts.clear();
        g.paint();
        const auto y = g.on(QStringLiteral("ylabel"));
        ASSERT_EQ(y.size(), c.yLabels.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_EQ(y[i].text, QString::fromLatin1(c.yLabels[i]));
        const int pw = LevelLabelArea(g.control).width();
        const int th = QFontMetrics(g.control.AxisLabelFont().font).height();
        const int tw0 = QFontMetrics(g.control.AxisLabelFont().font).horizontalAdvance(y[0].text);
        EXPECT_EQ(y[0].x, pw - 2 - tw0); // right-aligned 2 pixels from the edge
        EXPECT_EQ(y[0].y, 0);
        EXPECT_EQ(y[1].y, g.control.GetPlotHeight() - th);
        const auto x = g.on(QStringLiteral("xlabel"));
        ASSERT_EQ(x.size(), c.xLabels);
        EXPECT_EQ(x[0].text, QStringLiteral("20Hz"));
        EXPECT_EQ(x[2].text, QStringLiteral("1KHz"));
        EXPECT_EQ(x[3].text, QStringLiteral("10KHz"));
        EXPECT_EQ(x[0].y, 1);
        const int tw = QFontMetrics(g.control.AxisLabelFont().font).horizontalAdvance(x[2].text);
        EXPECT_EQ(x[2].x, Pixel(g.control.ScreenX(AxisOf(1000)) - tw / 2.0));
        if (c.xLabels == 10) {
            EXPECT_EQ(x[9].text, QStringLiteral("5KHz"));
        }
    }
}

TEST(LMyFFTDrawPhase, LevelLabelEdges)
{
    Graph g(600);
    g.control.SetYMin(-10);
    g.control.SetYMax(-5);
    g.control.SetNumHorzGrid(0);
    g.texts.clear();
    g.paint();
    const auto y = g.on(QStringLiteral("ylabel"));
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0].text, QStringLiteral("+-5dB"));
    EXPECT_EQ(y[1].text, QStringLiteral("-10dB"));
}

// Faults that must not crash, divide by zero or draw out of range.
TEST(LMyFFTDrawPhase, DegenerateInput)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        int width, height;
        std::vector<double> curve;
    };
    const Case cases[] = {
        {"one point", 1070, 255, {3.0}},
        {"no points", 1070, 255, {}},
        {"not finite", 1070, 255, {nan, inf, -inf, 1e308, -1e308, 0.0}},
        {"zero size", 0, 0, {1.0, 2.0}},
        {"tiny", 3, 3, std::vector<double>(4096, 5.0)},
        {"ten high", 1070, 10, std::vector<double>(4096, 5.0)},
    };
    for (const Case &c : cases) {
        Graph g(c.width, c.height);
        const int n = int(c.curve.size());
        g.control.FFTDraw(c.curve.data(), n, 12, 0x0000FF, TMyPlotStyle::Line);
        g.control.FFTDraw(c.curve.data(), n, 13, 0x0000FF, TMyPlotStyle::LineFilledSquares);
        g.control.FFTDraw(c.curve.data(), n, 0.0, 100.0, 14, 0x00FF00, TMyPlotStyle::Line);
        g.control.DrawParam(0, nan, inf, float(nan), nan, 0x00FFFF);
        g.control.DrawCurveFill(0, c.curve.data(), n);
        g.control.DrawCurveFill(0, nullptr, 4096);
        g.control.DrawCurveFill(0, c.curve.data(), -5);
        g.control.SetCurveDisplay(true);
        g.control.DrawBlock(nan, inf, 0x0000FF, 3, false, 1);
        g.control.DrawBlock(0, 0, 0x0000FF, 50, false, 1); // no such block
        g.control.DrawBlock(0, 0, 0x0000FF, -1, false, 1);
        g.control.SetBlockParameter(3, nan, inf, nan, 1 << 30);
        g.control.SetParameterDisplay(true);
        g.control.MouseMove1(Qt::NoModifier, 5, 5);
        g.paint();
        (void)g.control.grab();
        EXPECT_EQ(g.control.GetBlockPos(99), QPoint()) << c.what;
    }
}

TEST(LMyFFTDrawPhase, HugeGridCountsStayBounded)
{
    for (int count : {1 << 30, std::numeric_limits<int>::max()}) {
        Graph g;
        g.control.SetNumHorzGrid(count);
        g.control.SetYAxisFormat(TMyAxisFormat::Log);
        g.control.SetYMin(1e-300);
        g.control.SetYMax(1e300);
        g.control.SetNumVertGrid(count);
        g.control.SetXAxisFormat(TMyAxisFormat::Log);
        g.paint();
        EXPECT_FALSE(g.page().isNull());
        // The widest linear range there is.
        g.control.SetXAxisFormat(TMyAxisFormat::Linear);
        g.control.SetYAxisFormat(TMyAxisFormat::Linear);
        g.control.SetYMin(-1e308);
        g.control.SetYMax(1e308);
        const std::vector<double> curve(4096, 1e300);
        g.control.FFTDraw(curve.data(), 4096, 12, 0x0000FF, TMyPlotStyle::Line);
        g.control.DrawParam(0, 1e300, 2000, 1000.0f, 1.0, 0x00FFFF);
        g.control.DrawCurveFill(0, curve.data(), 4096);
        g.control.SetCurveDisplay(true);
        g.paint();
        (void)g.control.grab();
    }
}

TEST(LMyFFTDrawPhase, LayoutFollowsSettings)
{
    Graph g;
    const QRect plot = g.control.PlotRect();
    EXPECT_EQ(plot.top(), 10);              // no plot title
    EXPECT_EQ(plot.right(), 1070 - 10 - 1); // ends 10 pixels left of the edge
    EXPECT_EQ(g.control.GetPlotWidth(), plot.width());
    g.control.SetXLabelPrecision(6);
    EXPECT_TRUE(g.control.ShowXLabel());
    g.control.SetShowPlotTitle(true);
    EXPECT_GT(g.control.PlotRect().top(), 10);
    g.texts.clear();
    g.paint();
    EXPECT_TRUE(g.saw(QStringLiteral("plottitle"), QStringLiteral("Frequency Response")));
    // A handle keeps its value when the layout changes.
    g.band(0, 0, 3.0, 1000.0, 1.0);
    g.control.resize(800, 300);
    const QPoint p = g.control.GetBlockPos(0);
    EXPECT_EQ(p.x(), Pixel(g.control.ScreenX(AxisOf(1000))));
    EXPECT_EQ(p.y(), Pixel(g.control.ScreenY(3.0)));
}

TEST(LMyFFTDrawPhase, SetPlotWidth)
{
    const std::pair<int, int> cases[] = {{500, 500}, {0, 0}, {-5, 0}, {std::numeric_limits<int>::max(), 32767}};
    for (const auto &[asked, got] : cases) {
        Graph g;
        const QRect before = g.control.PlotRect();
        EXPECT_TRUE(g.control.SetPlotWidth(asked));
        EXPECT_EQ(g.control.GetPlotWidth(), got) << asked;
        EXPECT_EQ(g.control.GetPlotHeight(), got > 0 ? before.height() : 0) << asked;
        EXPECT_EQ(g.control.PlotRect().topLeft(), before.topLeft()) << asked;
        EXPECT_DOUBLE_EQ(g.control.ScreenX(g.control.XMax()), got) << asked;
        g.paint();
    }
}

TEST(LMyFFTDrawPhase, MouseReadout)
{
    Graph g;
    const QRect plot = g.control.PlotRect();
    g.texts.clear();
    g.control.MouseMove1(Qt::NoModifier, plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
    g.paint();
    EXPECT_NEAR(g.control.MouseY(), 0.0, 0.2);
    EXPECT_NEAR(g.control.MouseX(), (966.0 + 3840.0) / 2, 3.0);
    const auto t = g.on(QStringLiteral("mousecoord"));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(t[0].text.startsWith(QStringLiteral("x = ")));
    EXPECT_TRUE(t[1].text.startsWith(QStringLiteral("y = ")));
    EXPECT_EQ(t[0].y, 0);
}

TEST(LMyFFTDrawPhase, MouseGestures)
{
    Graph g;
    const QRect plot = g.control.PlotRect();
    const double span = g.control.XMax() - g.control.XMin();
    const int w = plot.width();
    // Panning moves both ends of both axes with the pointer.
    g.control.MouseDown1(Qt::LeftButton, Qt::NoModifier, plot.left() + 100, plot.top() + 50);
    g.control.MouseMove1(Qt::NoModifier, plot.left() + 110, plot.top() + 50);
    g.control.MouseUp1(Qt::LeftButton, Qt::NoModifier, plot.left() + 110, plot.top() + 50);
    EXPECT_NEAR(g.control.XMin(), 966.0 - 10.0 * span / w, 1e-9);
    EXPECT_NEAR(g.control.XMax(), 3840.0 - 10.0 * span / w, 1e-9);
    EXPECT_NEAR(g.control.YMax(), 18.0, 1e-9);
    // A rubber band becomes the new range.
    const QPoint a(plot.left() + 200, plot.top() + 40), b(plot.left() + 600, plot.top() + 150);
    const double xa = g.control.PlotX(a.x()), xb = g.control.PlotX(b.x());
    const double ya = g.control.PlotY(a.y()), yb = g.control.PlotY(b.y());
    g.control.MouseDown1(Qt::LeftButton, Qt::ControlModifier, a.x(), a.y());
    g.control.MouseMove1(Qt::ControlModifier, b.x(), b.y());
    (void)g.control.grab();
    g.control.MouseUp1(Qt::LeftButton, Qt::ControlModifier, b.x(), b.y());
    EXPECT_NEAR(g.control.XMin(), xa, 1e-9);
    EXPECT_NEAR(g.control.XMax(), xb, 1e-9);
    EXPECT_NEAR(g.control.YMax(), ya, 1e-9);
    EXPECT_NEAR(g.control.YMin(), yb, 1e-9);
}

TEST(LMyFFTDrawPhase, Screenshot)
{
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    for (bool phase : {false, true}) {
        Graph g;
        g.standardScene(phase);
        const QImage shot = g.control.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QString name = phase ? QStringLiteral("/plotcontrol-phase.png") : QStringLiteral("/plotcontrol-magnitude.png");
        EXPECT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR) + name));

        // What the picture shows, probed through the control's own mapping.
        ASSERT_EQ(shot.size(), QSize(1070, 255));
        const QPoint o = g.control.PlotRect().topLeft();
        const auto shotAt = [&](int x, int y) { return shot.pixelColor(o.x() + x, o.y() + y); };
        const int w = g.page().width();
        const QColor axis = canvas::toQColor(0x008C00), grid = canvas::toQColor(0x004800);
        EXPECT_EQ(shotAt(w / 2, 0), axis) << phase; // the frame
        const int yFree = Pixel(g.control.ScreenY(16.5));
        EXPECT_EQ(shotAt(Pixel(g.control.ScreenX(AxisOf(100))), yFree), axis) << phase;
        EXPECT_EQ(shotAt(Pixel(g.control.ScreenX(AxisOf(300))), yFree), grid) << phase;
        EXPECT_EQ(shotAt(Pixel(g.control.ScreenX(AxisOf(14500))), yFree), QColor(Qt::black))
            << phase;
        // The total curve in output 1's colour at its own point.
        const int i = int(std::lround(AxisOf(18000)));
        const double y = g.plot.Slot(TotalSlot).Response[std::size_t(i)];
        EXPECT_EQ(shotAt(Pixel(g.control.ScreenX(i)), Pixel(g.control.ScreenY(y))),
                  canvas::toQColor(CurveColorTable[4]))
            << phase;
        // A band handle in its colour.
        const QPoint handle = g.control.GetBlockPos(0);
        EXPECT_EQ(shotAt(handle.x() + 3, handle.y()), canvas::toQColor(BandColorTable[0])) << phase;
        // The labels written.
        EXPECT_TRUE(g.saw(QStringLiteral("ylabel"), phase ? QStringLiteral("+180") : QStringLiteral("+18dB")))
            << phase;
        EXPECT_TRUE(g.saw(QStringLiteral("xlabel"), QStringLiteral("1KHz"))) << phase;
    }
}

} // namespace

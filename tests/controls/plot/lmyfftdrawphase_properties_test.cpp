#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <vector>

#include "controls/common/canvas.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "plotgraph_testing.h"
#include "controls/response/plot.h"

namespace {

TEST(LMyFFTDrawPhase, NewControlDefaultsAndEditorValues)
{
    LMyFFTDrawPhase c;
    EXPECT_EQ(c.width(), 500);
    EXPECT_EQ(c.height(), 250);
    EXPECT_EQ(c.AxisColor(), 0x008C00u);
    EXPECT_EQ(c.GridColor(), 0x004800u);
    EXPECT_EQ(c.XMin(), 1030.0);
    EXPECT_EQ(c.XMax(), 4130.0);
    EXPECT_TRUE(c.XAutoScale());
    EXPECT_EQ(c.XTitle(), QStringLiteral("Frequency "));
    EXPECT_EQ(c.PlotTitle(), QStringLiteral("Frequency Response"));
    EXPECT_EQ(c.AxisLabelFont().colour, 0x00FFFFu);
    EXPECT_EQ(c.SampleRate(), TSampleRate::n48000);
    // Laid out at creation: the plot area is there before the control is shown.
    EXPECT_FALSE(c.PlotRect().isEmpty());
    EXPECT_EQ(c.PlotRect().top(), 10);

    // As the main window makes its graphs.
    std::unique_ptr<LMyFFTDrawPhase> e(plottest::EditorGraph());
    EXPECT_EQ(e->XMin(), 966.0);
    EXPECT_EQ(e->XMax(), 3840.0);
    EXPECT_EQ(e->YMin(), -18.0);
    EXPECT_EQ(e->YMax(), 18.0);
    EXPECT_EQ(e->NumHorzGrid(), 11);
    EXPECT_FALSE(e->XAutoScale());
    EXPECT_FALSE(e->YAutoScale());
    EXPECT_EQ(e->AxisLabelFont().colour, 0xFF00000Au);
    EXPECT_EQ(e->SampleRate(), TSampleRate::n96000);
}

TEST(LMyFFTDrawPhase, SetterClampsAndRanges)
{
    std::unique_ptr<LMyFFTDrawPhase> cOwned(plottest::EditorGraph());
    LMyFFTDrawPhase &c = *cOwned;
    c.SetPointSize(0);
    EXPECT_EQ(c.PointSize(), 1);
    c.SetPointSize(99);
    EXPECT_EQ(c.PointSize(), 10);
    c.SetNumHorzGrid(-3);
    EXPECT_EQ(c.NumHorzGrid(), 0);
    c.SetVertTickLength(100000);
    EXPECT_EQ(c.VertTickLength(), c.height());
    c.SetHorzTickLength(-5);
    EXPECT_EQ(c.HorzTickLength(), 0);
    c.SetYMax(-18.0); // equal ends are pulled apart
    EXPECT_EQ(c.YMax(), -17.0);
    c.SetYMax(std::numeric_limits<double>::infinity()); // refused
    c.SetYMin(std::nan(""));
    EXPECT_EQ(c.YMax(), -17.0);
    EXPECT_EQ(c.YMin(), -18.0);
    c.SetYAxisFormat(TMyAxisFormat::Log); // non-positive ends replaced
    EXPECT_EQ(c.YMax(), 10.0);
    EXPECT_EQ(c.YMin(), 1.0);
}

// Whatever ends a log axis is given, the ends come apart and the page maps
// from the lower end to the upper one.
TEST(LMyFFTDrawPhase, LogAxisEndsMapAcrossThePage)
{
    struct Case
    {
        const char *what;
        double xMin, xMax; // through SetXYMinMax, or SetXMin then SetXMax
        bool together;
        double wantMin, wantMax;
        double zeroAt; // where 0 and below map, in page widths: a decade below XMin
    };
    const Case cases[] = {
        {"equal ends", 5, 5, true, 5, 50, -1},
        {"both non-positive", -2, -2, true, 1, 10, -1},
        {"upper end replaced onto the lower", 10, -1, true, 10, 100, -1},
        {"upper end set non-positive", 10, -1, false, 10, 100, -1},
        {"plain range", 20, 20000, true, 20, 20000, -1.0 / 3},
    };
    for (const Case &c : cases) {
        std::unique_ptr<LMyFFTDrawPhase> gOwned(plottest::EditorGraph());
        LMyFFTDrawPhase &g = *gOwned;
        g.SetXAxisFormat(TMyAxisFormat::Log);
        if (c.together) {
            g.SetXYMinMax(c.xMin, c.xMax, -18, 18);
        } else {
            g.SetXMax(1e6);
            g.SetXMin(c.xMin);
            g.SetXMax(c.xMax);
        }
        EXPECT_DOUBLE_EQ(g.XMin(), c.wantMin) << c.what;
        EXPECT_DOUBLE_EQ(g.XMax(), c.wantMax) << c.what;
        EXPECT_NEAR(g.ScreenX(g.XMin()), 0.0, 1e-9) << c.what;
        EXPECT_NEAR(g.ScreenX(g.XMax()), g.GetPlotWidth(), 1e-9) << c.what;
        for (const double v : {0.0, -1.0, -1e300})
            EXPECT_NEAR(g.ScreenX(v), c.zeroAt * g.GetPlotWidth(), 1e-6) << c.what << " at " << v;
    }
}

// The centred axis lines stand at the value 0: on a log axis that lies a
// decade below the lower end, off the page, so only the line of the linear
// axis shows.
TEST(LMyFFTDrawPhase, CentredAxisLineOfALogAxisFallsOffThePage)
{
    struct Case
    {
        const char *what;
        bool xLog, yLog;
        bool rowShows, columnShows; // the horizontal line at level 0, the vertical one at 0
    };
    const Case cases[] = {
        {"log x", true, false, true, false},
        {"log y", false, true, false, true},
        {"both log", true, true, false, false},
    };
    const QColor axis = canvas::toQColor(0x008C00);
    for (const Case &c : cases) {
        std::unique_ptr<LMyFFTDrawPhase> gOwned(plottest::EditorGraph());
        LMyFFTDrawPhase &g = *gOwned;
        g.resize(500, 250);
        g.show();
        g.SetAxisStyle(TMyAxisStyle::Centered);
        g.SetShowVertGrid(false);
        g.SetShowHorzGrid(false);
        g.SetShowVertTicks(false);
        g.SetShowHorzTicks(false);
        // Linear: -100 to 100 on both axes, 0 in the middle. Log: 1 to 100.
        if (c.xLog) {
            g.SetXAxisFormat(TMyAxisFormat::Log);
            g.SetXYMinMax(1, 100, g.YMin(), g.YMax());
        } else {
            g.SetXYMinMax(-100, 100, g.YMin(), g.YMax());
        }
        if (c.yLog) {
            g.SetYAxisFormat(TMyAxisFormat::Log);
            g.SetXYMinMax(g.XMin(), g.XMax(), 1, 100);
        } else {
            g.SetXYMinMax(g.XMin(), g.XMax(), -100, 100);
        }
        g.DrawAllPlots();
        const QImage page = g.grab(g.PlotRect()).toImage();
        const int w = page.width(), h = page.height();
        ASSERT_GT(w, 100) << c.what;
        ASSERT_GT(h, 100) << c.what;
        // Probe the middle of each page edge and the page's centre lines.
        const auto axisAt = [&](int x, int y) { return page.pixelColor(x, y) == axis; };
        EXPECT_EQ(axisAt(w / 4, h / 2), c.rowShows) << c.what;
        EXPECT_EQ(axisAt(w / 2, h / 4), c.columnShows) << c.what;
        // Nothing stands at the edges a log axis starts from.
        EXPECT_FALSE(axisAt(0, h / 4)) << c.what;
        EXPECT_FALSE(axisAt(w / 4, h - 1)) << c.what;
    }
}

TEST(LMyFFTDrawPhase, PlotList)
{
    std::unique_ptr<LMyFFTDrawPhase> cOwned(plottest::EditorGraph());
    LMyFFTDrawPhase &c = *cOwned;
    const std::vector<double> a(4096, 1.0), b(4096, 2.0);
    c.FFTDraw(a.data(), 4096, 12, 0x0000FF, TMyPlotStyle::Line);
    c.FFTDraw(a.data(), 4096, 3, 0x00FF00, TMyPlotStyle::Line);
    int n = 0;
    EXPECT_TRUE(c.GetPlotNumPoints(n, 12));
    EXPECT_TRUE(c.GetPlotNumPoints(n, 3));
    // Replacing keeps the first colour and style.
    EXPECT_TRUE(c.FFTDraw(b.data(), 4096, 0.0, 4095.0, 12, 0xFFFFFF, TMyPlotStyle::FilledSquares));
    TColor colour = 0;
    TMyPlotStyle style = TMyPlotStyle::Line;
    ASSERT_TRUE(c.GetPlotColor(colour, 12));
    ASSERT_TRUE(c.GetPlotStyle(style, 12));
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(style, TMyPlotStyle::Line);
    std::vector<double> y(4096);
    ASSERT_TRUE(c.GetPlotY(y.data(), 12));
    EXPECT_EQ(y[100], 2.0);
    EXPECT_FALSE(c.RemovePlot(99));
    EXPECT_TRUE(c.RemovePlot(3));
    EXPECT_FALSE(c.GetPlotColor(colour, 3));
    ASSERT_TRUE(c.GetPlotNumPoints(n, 12));
    EXPECT_EQ(n, 4096);

    LMyFFTDrawPhase copy(c);
    EXPECT_TRUE(copy.GetPlotNumPoints(n, 12));
    EXPECT_FALSE(copy.GetPlotNumPoints(n, 3));
    EXPECT_EQ(copy.XMin(), 966.0);
}

// Copying curves from another control: AssignPlot takes its list (reversed)
// and its settings, AssignPlotData only its list, AppendPlotData adds its
// curves to the own ones or replaces those of the same id, keeping their
// colour. Every one rescales the auto-scaled axes to the curves it then has.
TEST(LMyFFTDrawPhase, AssignAndAppendPlotData)
{
    enum class Op { Assign,
                    AssignData,
                    Append };
    struct Case
    {
        const char *what;
        Op op;
        bool autoScale;                // of the target
        std::vector<int> ids;          // the target's list after, head first
        TColor colourOf2;              // the colour of curve 2 after
        double xMin, xMax, yMin, yMax; // the target's ranges after
        TColor axisColour;             // the target's after
    };
    // The source: curves 1, 2 and 3 added in that order (listed 3, 2, 1),
    // x from 10 to 40, y from -6 to 9; auto-scaled, with its own axis colour.
    // The target: curves 7 and then 2, x 100 to 200, y -30 to 30.
    const Case cases[] = {
        {"assign", Op::Assign, true, {1, 2, 3}, 0x0000FF, 10, 40, -6, 9, 0x123456},
        {"assign, source's scaling", Op::Assign, false, {1, 2, 3}, 0x0000FF, 10, 40, -6, 9, 0x123456},
        {"assign data", Op::AssignData, true, {1, 2, 3}, 0x0000FF, 10, 40, -6, 9, 0x008C00},
        {"assign data, fixed ranges", Op::AssignData, false, {1, 2, 3}, 0x0000FF, 0, 1000, -18, 18, 0x008C00},
        {"append", Op::Append, true, {1, 3, 2, 7}, 0xFF0000, 10, 200, -30, 30, 0x008C00},
        {"append, fixed ranges", Op::Append, false, {1, 3, 2, 7}, 0xFF0000, 0, 1000, -18, 18, 0x008C00},
    };
    const std::vector<double> x1 = {10, 20}, y1 = {-6, 0}, x2 = {20, 30}, y2 = {1, 2}, x3 = {30, 40}, y3 = {3, 9};
    for (const Case &c : cases) {
        LMyFFTDrawPhase source;
        source.SetAxisColor(0x123456);
        source.FFTDraw(x1.data(), y1.data(), 2, 1, 0x00FF00, TMyPlotStyle::Line);
        source.FFTDraw(x2.data(), y2.data(), 2, 2, 0x0000FF, TMyPlotStyle::HollowSquares);
        source.FFTDraw(x3.data(), y3.data(), 2, 3, 0x00FFFF, TMyPlotStyle::Line);

        LMyFFTDrawPhase target;
        target.SetXAutoScale(c.autoScale);
        target.SetYAutoScale(c.autoScale);
        target.SetXYMinMax(0, 1000, -18, 18);
        const std::vector<double> x7 = {100, 200}, y7 = {-30, 30}, y2own = {5, 5};
        target.FFTDraw(x7.data(), y7.data(), 2, 7, 0x808080, TMyPlotStyle::Line);
        target.FFTDraw(x7.data(), y2own.data(), 2, 2, 0xFF0000, TMyPlotStyle::Line);

        switch (c.op) {
        case Op::Assign: target.AssignPlot(&source); break;
        case Op::AssignData: target.AssignPlotData(&source); break;
        case Op::Append: target.AppendPlotData(&source); break;
        }

        for (int id : {1, 2, 3, 7}) {
            int n = 0;
            EXPECT_EQ(target.GetPlotNumPoints(n, id), std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end())
                << c.what << ": curve " << id;
        }
        TColor colour = 0;
        ASSERT_TRUE(target.GetPlotColor(colour, 2)) << c.what;
        EXPECT_EQ(colour, c.colourOf2) << c.what;
        std::vector<double> x(2), y(2);
        ASSERT_TRUE(target.GetPlotX(x.data(), 2)) << c.what;
        ASSERT_TRUE(target.GetPlotY(y.data(), 2)) << c.what;
        EXPECT_EQ(x, x2) << c.what; // the source's points in every case
        EXPECT_EQ(y, y2) << c.what;
        EXPECT_DOUBLE_EQ(target.XMin(), c.xMin) << c.what;
        EXPECT_DOUBLE_EQ(target.XMax(), c.xMax) << c.what;
        EXPECT_DOUBLE_EQ(target.YMin(), c.yMin) << c.what;
        EXPECT_DOUBLE_EQ(target.YMax(), c.yMax) << c.what;
        EXPECT_EQ(target.AxisColor(), c.axisColour) << c.what;
        // The source is left as it was.
        for (int id : {1, 2, 3}) {
            int n = 0;
            EXPECT_TRUE(source.GetPlotNumPoints(n, id)) << c.what;
        }
    }
}

// The order of a control's curves shows where they lie over each other: the
// list is drawn from its head, so the curve at its tail is on top. With every
// curve on one line, the colour seen on it is the top curve's; taking that
// curve away shows the next. Curves added later go to the head; a copy of
// another control's list reverses it; appended curves go to the head in the
// other's order, those of the same id staying where they were.
TEST(LMyFFTDrawPhase, CurvesLieOverEachOtherInListOrder)
{
    enum class Op { Add,
                    Assign,
                    AssignData,
                    Append };
    struct Case
    {
        const char *what;
        Op op;
        std::vector<int> topFirst; // the curves seen on top, one after another
    };
    const Case cases[] = {
        {"added 1, 2, 3", Op::Add, {1, 2, 3}},
        {"assigned", Op::Assign, {3, 2, 1}},
        {"data assigned", Op::AssignData, {3, 2, 1}},
        {"appended to 7 and 2", Op::Append, {7, 2, 3, 1}},
    };
    // A colour for each curve, as the control takes it (blue, green, red) and
    // as the screen shows it.
    struct Colour
    {
        int id;
        TColor own;
        QColor shown;
    };
    const Colour colours[] = {{1, 0x0000FF, QColor(255, 0, 0)},
                              {2, 0x00FF00, QColor(0, 255, 0)},
                              {3, 0xFF0000, QColor(0, 0, 255)},
                              {7, 0xFF00FF, QColor(255, 0, 255)}};
    auto colourOf = [&](int id) {
        for (const Colour &c : colours)
            if (c.id == id)
                return c.own;
        return TColor(0);
    };
    const std::vector<double> x = {0, 100}, y = {5, 5};
    auto fixed = [](LMyFFTDrawPhase &c) {
        c.SetXAutoScale(false);
        c.SetYAutoScale(false);
        c.SetXYMinMax(0, 100, -10, 10);
        c.resize(400, 200);
    };
    auto add = [&](LMyFFTDrawPhase &c, int id) {
        c.FFTDraw(x.data(), y.data(), 2, id, colourOf(id), TMyPlotStyle::Line);
    };
    for (const Case &k : cases) {
        LMyFFTDrawPhase source, target;
        fixed(source);
        fixed(target);
        for (int id : {1, 2, 3})
            add(k.op == Op::Add ? target : source, id);
        if (k.op == Op::Append) {
            add(target, 7);
            add(target, 2);
        }
        switch (k.op) {
        case Op::Add: break;
        case Op::Assign: target.AssignPlot(&source); break;
        case Op::AssignData: target.AssignPlotData(&source); break;
        case Op::Append: target.AppendPlotData(&source); break;
        }
        target.show();
        std::vector<int> seen;
        for (std::size_t i = 0; i < k.topFirst.size(); ++i) {
            // The curve's row, a quarter down the curve area, in its middle.
            const QImage shot = target.grab().toImage();
            const QRect area = target.PlotRect();
            const qreal r = shot.devicePixelRatio();
            int top = 0;
            for (int dy = -2; dy <= 2 && !top; ++dy) {
                const QPoint at = (QPointF(area.center().x(), area.top() + area.height() / 4.0 + dy) * r).toPoint();
                for (const Colour &c : colours)
                    if (shot.pixelColor(at) == c.shown)
                        top = c.id;
            }
            seen.push_back(top);
            if (top == 0 || !target.RemovePlot(top))
                break;
        }
        EXPECT_EQ(seen, k.topFirst) << k.what;
    }
}

} // namespace

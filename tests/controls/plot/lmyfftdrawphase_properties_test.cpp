#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "controls/plot/lmyfftdrawphase.h"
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
    EXPECT_FALSE(c.PlotPage().image.isNull());
    EXPECT_EQ(c.PlotPage().rect.top(), 10);

    c.ApplyEditorGraphSettings();
    EXPECT_EQ(c.XMin(), 966.0);
    EXPECT_EQ(c.XMax(), 3840.0);
    EXPECT_EQ(c.YMin(), -18.0);
    EXPECT_EQ(c.YMax(), 18.0);
    EXPECT_EQ(c.NumHorzGrid(), 11);
    EXPECT_FALSE(c.XAutoScale());
    EXPECT_FALSE(c.YAutoScale());
    EXPECT_EQ(c.AxisLabelFont().colour, 0xFF00000Au);
    EXPECT_EQ(c.SampleRate(), TSampleRate::n96000);
    // With the editor's axis the frequency maps as the calculator's points do.
    EXPECT_DOUBLE_EQ(c.FrequencyAxis(1000), FrequencyToAxis(1000));
    c.SetSampleRate(TSampleRate::n192000);
    EXPECT_DOUBLE_EQ(c.FrequencyAxis(72000), 4096);
}

TEST(LMyFFTDrawPhase, SetterClampsAndRanges)
{
    LMyFFTDrawPhase c;
    c.ApplyEditorGraphSettings();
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
    struct Case {
        const char *what;
        double xMin, xMax;     // through SetXYMinMax, or SetXMin then SetXMax
        bool together;
        double wantMin, wantMax;
    };
    const Case cases[] = {
        {"equal ends", 5, 5, true, 5, 50},
        {"both non-positive", -2, -2, true, 1, 10},
        {"upper end replaced onto the lower", 10, -1, true, 10, 100},
        {"upper end set non-positive", 10, -1, false, 10, 100},
        {"plain range", 20, 20000, true, 20, 20000},
    };
    for (const Case &c : cases) {
        LMyFFTDrawPhase g;
        g.ApplyEditorGraphSettings();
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
    }
}

TEST(LMyFFTDrawPhase, PlotList)
{
    LMyFFTDrawPhase c;
    c.ApplyEditorGraphSettings();
    const std::vector<double> a(4096, 1.0), b(4096, 2.0);
    c.FFTDraw(a.data(), 4096, 12, 0x0000FF, TMyPlotStyle::Line);
    c.FFTDraw(a.data(), 4096, 3, 0x00FF00, TMyPlotStyle::Line);
    ASSERT_EQ(c.Plots().size(), 2u);
    EXPECT_EQ(c.Plots()[0].id, 3); // the newest at the head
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
    int n = 0;
    ASSERT_TRUE(c.GetPlotNumPoints(n, 12));
    EXPECT_EQ(n, 4096);

    LMyFFTDrawPhase copy(c);
    EXPECT_EQ(copy.Plots().size(), 1u);
    EXPECT_EQ(copy.XMin(), 966.0);
}

} // namespace

#include <QDir>
#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "controls/response/crossover.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"

namespace {

using plotmath::Pixel;

struct SeenText {
    QString page;
    int x, y;
    QString text;
};

// An output graph as the main window sets it up, with a Plot driving it.
struct Graph {
    LMyFFTDrawPhase control;
    Plot plot{&control};
    std::vector<SeenText> texts;

    explicit Graph(int width = 1070, int height = 255)
    {
        control.ApplyEditorGraphSettings();
        control.resize(width, height);
        control.show();
        control.SetTextSink([this](const QString &page, int x, int y, const QString &text) {
            texts.push_back({page, x, y, text});
        });
    }

    // Band k of output Out1 as the equaliser code sets it.
    void band(int k, int peqType, double gain, double freq, double q)
    {
        plot.Slots[k]->SetCurveParameter(gain, freq, q, PeqTypeToFilterType[std::size_t(peqType)]);
        plot.PlaceBlock(k, float(gain), BlockKindBand);
    }

    // Three bands, a low cut and the second band selected.
    void standardScene(bool phase)
    {
        plot.SetPhaseMode(phase);
        if (phase) {
            control.SetNumHorzGrid(7);
            control.SetYLabelScale(10);
            control.SetYLabel(QString());
        }
        band(0, 1, 6.0, 80.0, 0.7);
        band(1, 0, -8.0, 1000.0, 2.0);
        band(2, 0, 5.0, 6000.0, 1.4);
        BuildCutSections(plot, true, 8, 40.0);
        plot.DrawTotalCurve(4);
        plot.ShowSelection(0, 1, -8.0f, 2.0f, true);
        control.UpdateCurvePage();
    }

    const QImage &page() const { return control.PlotPage().image; }
    QColor at(int x, int y) const { return page().pixelColor(x, y); }

    std::vector<SeenText> on(const QString &page) const
    {
        std::vector<SeenText> out;
        for (const SeenText &t : texts)
            if (t.page == page)
                out.push_back(t);
        return out;
    }
    bool saw(const QString &page, const QString &text) const
    {
        for (const SeenText &t : texts)
            if (t.page == page && t.text == text)
                return true;
        return false;
    }
};

int brightness(const QColor &c) { return c.red() + c.green() + c.blue(); }

// --- widget-free arithmetic -------------------------------------------------

TEST(PlotMath, LabelFormats)
{
    struct Case {
        double v;
        TStringFloatFormat f;
        int precision, digits;
        const char *text;
    };
    const Case cases[] = {
        {18, TStringFloatFormat::sffGeneral, 5, 4, "18"},
        {-18, TStringFloatFormat::sffGeneral, 5, 4, "-18"},
        {0.5, TStringFloatFormat::sffGeneral, 4, 4, "0.5"},
        {180, TStringFloatFormat::sffGeneral, 5, 4, "180"},
        {20, TStringFloatFormat::sffGeneral, 4, 4, "20"},
        {M_PI * 1e-100, TStringFloatFormat::sffGeneral, 5, 4, "3.1416E-0100"},
        {M_PI * 1e20, TStringFloatFormat::sffGeneral, 5, 4, "3.1416E0020"},
        {0.4, TStringFloatFormat::sffFixed, 4, 2, "0.40"},
        {1234.5, TStringFloatFormat::sffNumber, 6, 1, "1,234.5"},
        {1.5, TStringFloatFormat::sffExponent, 3, 2, "1.50E+00"},
    };
    QLocale::setDefault(QLocale(QLocale::German));
    for (const Case &c : cases)
        EXPECT_EQ(plotmath::FormatLabel(c.v, c.f, c.precision, c.digits), QString::fromLatin1(c.text)) << c.text;
    QLocale::setDefault(QLocale::c());
    // Not finite values give a text, not undefined behaviour.
    EXPECT_FALSE(plotmath::FormatLabel(std::nan(""), TStringFloatFormat::sffFixed, 4, 2).isEmpty());
}

TEST(PlotMath, ParameterTexts)
{
    struct Case {
        int type;
        double gain;
        float frequency;
        double q;
        std::vector<std::pair<const char *, int>> expect;
    };
    const Case cases[] = {
        {0, 0.0, 1000.0f, 0.4, {{"Q:0.40", -69}, {"1.00KHz", -56}, {" 0.0dB", -43}}},
        {0, 0.1, 999.9f, 1.0, {{"Q:1.00", 20}, {"999.9Hz", 33}, {" 0.1dB", 46}}},
        {1, -6.0, 19.7f, 0.7, {{"Q:0.70", -69}, {"19.7Hz", -56}, {"-6.0dB", -43}}},
        {2, 12.0, 20000.0f, 2.0, {{"Q:2.00", 20}, {"20.00KHz", 33}, {"12.0dB", 46}}},
        {-1, 3.0, 100.0f, 1.0, {{"Q:1.00", 20}, {"100.0Hz", 33}, {" 3.0dB", 46}}},
        {3, 0.0, 50.0f, 0.71, {{"Q:0.71", -69}, {"50.0Hz", -56}}},
        {6, 1.0, 50.0f, 0.71, {{"Q:0.71", 20}, {"50.0Hz", 33}}},
        {5, 0.0, 40.0f, 0.05, {{"40.0Hz", -43}}},
        {5, 2.0, 40.0f, 0.05, {{"40.0Hz", 20}}},
        {11, 0.0, 2000.0f, 1.0, {{"2.00KHz", -43}}},
        {7, 0.0, 40.0f, 1.0, {}},
        {9, 5.0, 40.0f, 1.0, {}},
        {12, 5.0, 40.0f, 1.0, {}},
    };
    for (const Case &c : cases) {
        const auto texts = plotmath::ParameterTexts(c.type, c.gain, c.frequency, c.q);
        ASSERT_EQ(texts.size(), c.expect.size()) << c.type;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, QString::fromLatin1(c.expect[i].first)) << c.type;
            EXPECT_EQ(texts[i].dy, c.expect[i].second) << c.type;
        }
    }
    EXPECT_EQ(plotmath::ParameterTexts(0, std::nan(""), 1000.0f, std::nan("")).size(), 3u);
}

TEST(PlotMath, TextTypeOfFilterType)
{
    const std::pair<double, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5},
                                            {17, 6}, {10, 9}, {0, -1}, {std::nan(""), -1},
                                            {1e300, 999999}};
    for (const auto &[ft, type] : cases)
        EXPECT_EQ(plotmath::TextTypeOfFilterType(ft), type) << ft;
}

TEST(PlotMath, MappingAndPixels)
{
    plotmath::AxisMapping m;
    m.xMin = 966;
    m.xMax = 3840;
    m.yMin = -18;
    m.yMax = 18;
    m.width = 1000;
    m.height = 200;
    m.pageLeft = 40;
    m.pageTop = 10;
    EXPECT_DOUBLE_EQ(m.ScreenX(966), 0);
    EXPECT_DOUBLE_EQ(m.ScreenX(3840), 1000);
    EXPECT_DOUBLE_EQ(m.ScreenY(18), 0);
    EXPECT_DOUBLE_EQ(m.ScreenY(0), 100);
    EXPECT_DOUBLE_EQ(m.PlotX(40 + 500), 966 + 1437);
    EXPECT_DOUBLE_EQ(m.PlotY(10 + 100), 0);
    // Degenerate spans and sizes map without dividing by zero.
    plotmath::AxisMapping z;
    z.xMin = z.xMax = 5;
    z.yMin = z.yMax = 5;
    EXPECT_TRUE(std::isfinite(z.ScreenX(7)));
    EXPECT_TRUE(std::isfinite(z.ScreenY(7)));
    EXPECT_TRUE(std::isfinite(z.PlotX(3)));
    EXPECT_TRUE(std::isfinite(z.PlotY(3)));
    const std::pair<double, int> pixels[] = {{2.9, 2}, {-2.9, -2}, {std::nan(""), -1000000},
                                             {1e300, 1000000}, {-std::numeric_limits<double>::infinity(), -1000000}};
    for (const auto &[v, p] : pixels)
        EXPECT_EQ(Pixel(v), p) << v;
    EXPECT_DOUBLE_EQ(plotmath::FrequencyAxisValue(48000, 4096, 48000), 4096);
    EXPECT_DOUBLE_EQ(plotmath::FrequencyAxisValue(72000, 4096, 72000), 4096);
    EXPECT_EQ(plotmath::FrequencyAxisValue(0, 4096, 48000), 0);
    EXPECT_EQ(plotmath::FrequencyAxisValue(-5, 4096, 48000), 0);
}

TEST(PlotMath, Layout)
{
    plotmath::LayoutInput in;
    in.width = 1070;
    in.height = 255;
    in.showXLabel = in.showYLabel = in.showCoordinates = true;
    in.xLabelHeight = 13;
    in.yLabelWidth = 60;
    in.coordWidth = 80;
    in.coordHeight = 36;
    auto r = plotmath::Layout(in);
    ASSERT_TRUE(r.placed);
    EXPECT_EQ(r.plot, QRect(QPoint(-30 + 60 + 4, 10), QPoint(1060 - 1, int(255 - 1.2 * 13) - 1)));
    EXPECT_EQ(r.rightMargin.left(), 1060);
    EXPECT_EQ(r.yLabel, QRect(QPoint(0, 10), QPoint(33, 254)));
    EXPECT_EQ(r.mouseCoord, QRect(QPoint(1070 - 85, 14), QPoint(1064, 10 + 36 + 2 - 1)));

    struct Case {
        int w, h;
        bool placed, xLabel, yLabel;
    };
    const Case cases[] = {
        {1070, 255, true, true, true},
        {1070, 20, true, false, true},  // labels take the height: switched off
        {30, 255, true, true, false},   // the level labels do not fit the width
        {1070, 10, false, false, true}, // never fits: one restart, no rectangles
        {1070, 0, false, false, true},
        {0, 0, false, false, false},
    };
    for (const Case &c : cases) {
        in.width = c.w;
        in.height = c.h;
        in.showXLabel = in.showYLabel = in.showPlotTitle = true;
        in.plotTitleHeight = 13;
        r = plotmath::Layout(in);
        EXPECT_EQ(r.placed, c.placed) << c.w << "x" << c.h;
        EXPECT_EQ(r.showXLabel, c.xLabel) << c.w << "x" << c.h;
        EXPECT_EQ(r.showYLabel, c.yLabel) << c.w << "x" << c.h;
    }
}

TEST(PlotMath, ColumnPolylines)
{
    // 4096 points over 100 columns: at most four points per column.
    std::vector<QPointF> dense;
    for (int i = 0; i < 4096; ++i)
        dense.emplace_back(i * 100.0 / 4096, 50 + 40 * std::sin(i * 0.05));
    auto lines = plotmath::ColumnPolylines(dense, 100, 100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].points.size(), 400u);
    EXPECT_GE(lines[0].points.size(), 100u);

    struct Case {
        std::vector<QPointF> points;
        std::size_t lines;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{}, 0},
        {{{5, 5}}, 1},                                  // one point: nothing to join
        {{{1, 1}, {2, 2}, {nan, 3}, {4, 4}, {5, 5}}, 2}, // not a number breaks the line
        {{{1, 1}, {2, 2}, {1e9, 3}, {4, 4}}, 2},         // far away: the pen moves there
        {{{1, 1}, {2, std::numeric_limits<double>::infinity()}, {3, 3}}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plotmath::ColumnPolylines(c.points, 100, 100).size(), c.lines);
}

TEST(PlotMath, CardinalSpline)
{
    std::vector<QPointF> out;
    plotmath::CardinalToBeziers({}, 0.5, out);
    EXPECT_TRUE(out.empty());
    plotmath::CardinalToBeziers({{3, 3}}, 0.5, out);
    EXPECT_TRUE(out.empty());
    plotmath::CardinalToBeziers({{0, 0}, {6, 0}, {12, 6}}, 0.5, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], QPointF(1, 0));   // P0 + (0.5/3)(P1 - P0)
    EXPECT_EQ(out[1], QPointF(4, -1));  // P1 - (0.5/3)(P2 - P0)
    EXPECT_EQ(out[2], QPointF(6, 0));
    EXPECT_EQ(out[3], QPointF(8, 1));   // P1 + (0.5/3)(P2 - P0)
    EXPECT_EQ(out[5], QPointF(12, 6));
}

// --- the control --------------------------------------------------------------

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

TEST(LMyFFTDrawPhase, PixelProbes)
{
    Graph g;
    g.standardScene(false);
    const QImage &img = g.page();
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
    g.control.DrawAllPlots();
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(FrequencyToAxis(1000))), Pixel(g.control.ScreenY(0))), axis);
    g.control.SetCurveDisplay(true);
    g.control.UpdateCurvePage();
    // A horizontal grid line every 3 dB, away from the vertical lines.
    const int xFree = Pixel(g.control.ScreenX(g.control.FrequencyAxis(14500)));
    EXPECT_EQ(g.at(xFree, Pixel(g.control.ScreenY(-15))), grid);
    EXPECT_EQ(g.at(xFree, Pixel(g.control.ScreenY(15))), grid);
    // A decade line in the axis colour, a frequency line in the grid colour.
    const int yFree = Pixel(g.control.ScreenY(16.5));
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(g.control.FrequencyAxis(100))), yFree), axis);
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(g.control.FrequencyAxis(300))), yFree), grid);
    // Background between the lines.
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(g.control.FrequencyAxis(14500))), yFree), QColor(Qt::black));
    // The total curve in output 1's colour at its own point (near 20 kHz, flat).
    const int i = int(std::lround(FrequencyToAxis(18000)));
    const double y = g.plot.Slots[TotalSlot]->Response[std::size_t(i)];
    EXPECT_EQ(g.at(Pixel(g.control.ScreenX(i)), Pixel(g.control.ScreenY(y))), canvas::toQColor(CurveColorTable[4]));
    // Each band handle shows its colour at its block position.
    for (int k : {0, 2}) {
        const QPoint p = g.control.GetBlockPos(k);
        EXPECT_EQ(g.at(p.x() + 3, p.y()), canvas::toQColor(BandColorTable[std::size_t(k)])) << k;
    }
    // The selected band's fill: brighter inside (between the dip and the zero
    // line) than outside (below the dip), both in plain background.
    const int xSel = Pixel(g.control.ScreenX(FrequencyToAxis(700)));
    const int dip = Pixel(g.control.ScreenY(g.plot.Slots[1]->Response[std::size_t(FrequencyToAxis(700))]));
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
TEST(LMyFFTDrawPhase, VerticalTicks)
{
    struct Case {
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
        g.control.DrawAllPlots();
        // A line of the grid colour: 300 Hz, on the log axis the value 300.
        const int x = Pixel(g.control.ScreenX(c.log ? 300.0 : g.control.FrequencyAxis(300)));
        const int bottom = g.page().height() - 1;
        for (int up = 1; up <= c.lastTickRow; ++up)
            EXPECT_EQ(g.at(x, bottom - up), axis) << c.log << " " << c.length << " " << up;
        EXPECT_EQ(g.at(x, bottom - std::max(1, c.lastTickRow + 1)), grid) << c.log << " " << c.length;
    }
}

TEST(LMyFFTDrawPhase, LabelTexts)
{
    struct Case {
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
        g.control.DrawYAxisLabels();
        g.control.DrawXAxisLabels();
        const auto y = g.on(QStringLiteral("ylabel"));
        ASSERT_EQ(y.size(), c.yLabels.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_EQ(y[i].text, QString::fromLatin1(c.yLabels[i]));
        const int pw = g.control.YLabelPage().image.width();
        const int th = QFontMetrics(g.control.AxisLabelFont().font).height();
        const int tw0 = QFontMetrics(g.control.AxisLabelFont().font).horizontalAdvance(y[0].text);
        EXPECT_EQ(y[0].x, pw - 2 - tw0); // right-aligned 2 pixels from the edge
        EXPECT_EQ(y[0].y, 0);
        EXPECT_EQ(y[1].y, g.control.PlotPage().image.height() - th);
        const auto x = g.on(QStringLiteral("xlabel"));
        ASSERT_EQ(x.size(), c.xLabels);
        EXPECT_EQ(x[0].text, QStringLiteral("20Hz"));
        EXPECT_EQ(x[2].text, QStringLiteral("1KHz"));
        EXPECT_EQ(x[3].text, QStringLiteral("10KHz"));
        EXPECT_EQ(x[0].y, 1);
        const int tw = QFontMetrics(g.control.AxisLabelFont().font).horizontalAdvance(x[2].text);
        EXPECT_EQ(x[2].x, Pixel(g.control.ScreenX(g.control.FrequencyAxis(1000)) - tw / 2.0));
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
    g.control.DrawYAxisLabels();
    const auto y = g.on(QStringLiteral("ylabel"));
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0].text, QStringLiteral("+-5dB"));
    EXPECT_EQ(y[1].text, QStringLiteral("-10dB"));
}

TEST(LMyFFTDrawPhase, ParameterTextsAtTheirHandles)
{
    Graph g;
    g.standardScene(false);
    g.band(3, 0, 0.0, 3000.0, 1.0);                          // gain 0: texts above
    g.plot.Slots[4]->SetCurveParameter(0, 200.0, 1.0, 10);   // bypassed band
    g.plot.PlaceBlock(4, 0.0f, BlockKindBand);
    g.band(5, 0, -8.0, 1000.0, 2.0); // the selected band's twin
    g.control.SetParameterDisplay(true);
    g.texts.clear();
    g.control.UpdateCurvePage();
    // Whether a text is inked (partly) in a colour where it was written.
    auto inked = [&](const QString &text, TColor colour) {
        const QFontMetrics fm(canvas::fontFromSize(QStringLiteral("Tahoma"), 8));
        for (const SeenText &t : g.on(QStringLiteral("plot")))
            if (t.text == text) {
                const QRect box = QRect(t.x, t.y, fm.horizontalAdvance(text), fm.height()) & g.page().rect();
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        if (g.at(x, y) == canvas::toQColor(colour))
                            return true;
            }
        return false;
    };
    EXPECT_TRUE(inked(QStringLiteral("Q:2.00"), 0x00FFFF));
    EXPECT_TRUE(inked(QStringLiteral("80.0Hz"), 0xFFFFFF));
    EXPECT_FALSE(inked(QStringLiteral("Q:2.00"), 0xFFFFFF));
    auto expectAt = [&](const QString &text, double x, double gain, int dy) {
        const int sx = Pixel(g.control.ScreenX(x)), sy = Pixel(g.control.ScreenY(gain));
        bool found = false;
        for (const SeenText &t : g.on(QStringLiteral("plot")))
            if (t.text == text) {
                found = true;
                EXPECT_EQ(t.x, sx - 20) << text.toStdString();
                EXPECT_EQ(t.y, sy + dy) << text.toStdString();
            }
        EXPECT_TRUE(found) << text.toStdString();
    };
    // The selected band (1) in yellow, above its handle (cut of 8 dB).
    expectAt(QStringLiteral("Q:2.00"), FrequencyToAxis(1000), -8.0, -69);
    expectAt(QStringLiteral("1.00KHz"), FrequencyToAxis(1000), -8.0, -56);
    expectAt(QStringLiteral("-8.0dB"), FrequencyToAxis(1000), -8.0, -43);
    // Other bands in white: band 0 below (boost), band 3 above (0 dB).
    expectAt(QStringLiteral("80.0Hz"), FrequencyToAxis(80), 6.0, 33);
    expectAt(QStringLiteral("3.00KHz"), FrequencyToAxis(3000), 0.0, -56);
    // The bypassed band shows its number but no texts.
    EXPECT_FALSE(g.saw(QStringLiteral("plot"), QStringLiteral("200.0Hz")));
    EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("5")));
    // The low cut handle shows "HPF"; the selected band's number shows once per pass.
    EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("HPF")));
    int selectedQ = 0;
    for (const SeenText &t : g.on(QStringLiteral("plot")))
        selectedQ += t.text == QStringLiteral("Q:2.00");
    EXPECT_EQ(selectedQ, 1); // yellow only, never a white copy at its own handle or its twin's
}

TEST(LMyFFTDrawPhase, ParameterDisplayShowsAtTheNextPaintRequest)
{
    // Also when the paint request meets a copy of the pages the control has
    // asked for itself and not yet had.
    for (bool copyPending : {false, true}) {
        Graph g;
        g.standardScene(false);
        if (!copyPending)
            (void)g.control.grab(); // the pending copy of the pages
        g.control.SetParameterDisplay(true);
        g.texts.clear();
        (void)g.control.grab(); // a paint request from outside, as a repainted group box
        EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("80.0Hz"))) << copyPending;
        EXPECT_TRUE(g.saw(QStringLiteral("ylabel"), QStringLiteral("+18dB"))) << copyPending;
        // Switched off again, the white texts are gone after the next paint.
        g.control.SetParameterDisplay(false);
        g.control.UpdateCurvePage();
        (void)g.control.grab();
        g.texts.clear();
        g.control.UpdateCurvePage();
        EXPECT_FALSE(g.saw(QStringLiteral("plot"), QStringLiteral("80.0Hz"))) << copyPending;
    }
}

TEST(LMyFFTDrawPhase, SelectedCutShowsFrequencyOnly)
{
    Graph g;
    g.standardScene(false);
    g.plot.ShowSelection(5, LowCutSlot, 0.0f, 0.05f, true);
    g.texts.clear();
    g.control.CuveDisplayPaint();
    const auto t = g.on(QStringLiteral("plot"));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, QStringLiteral("40.0Hz"));
    g.plot.ShowSelection(5, LowCutSlot, 0.0f, 0.05f, false);
    g.texts.clear();
    g.control.CuveDisplayPaint();
    EXPECT_TRUE(g.texts.empty());
}

TEST(LMyFFTDrawPhase, HiddenBlockDrawnOnce)
{
    Graph g;
    g.control.DrawBlock(0.0, FrequencyToAxis(1000), 0x0000FF, 20, true, 0);
    const QPoint p = g.control.GetBlockPos(20);
    EXPECT_EQ(g.at(p.x() - 3, p.y()), QColor(Qt::red)); // drawn at once
    g.texts.clear();
    g.control.DrawAllPlots();
    g.control.BlockPaint();
    EXPECT_FALSE(g.saw(QStringLiteral("plot"), QStringLiteral("21")));
    EXPECT_NE(g.at(p.x() - 3, p.y()), QColor(Qt::red));
}

TEST(LMyFFTDrawPhase, LineAndTextOverlays)
{
    Graph g;
    g.control.DrawTextA(100, 50, 40, 0x0000FF, "Tahoma", "BYPASS");
    g.texts.clear();
    g.control.UpdateCurvePage();
    ASSERT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("BYPASS")));
    // The text stands below and right of its position, within one line height.
    const QColor red(Qt::red);
    QRect inked;
    for (int y = 0; y < g.page().height(); ++y)
        for (int x = 0; x < g.page().width(); ++x)
            if (g.at(x, y) == red)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    const int lineHeight = QFontMetrics(canvas::fontFromSize(QStringLiteral("Tahoma"), 40)).height();
    EXPECT_GE(inked.top(), 50);
    EXPECT_LT(inked.top(), 50 + lineHeight / 2);
    EXPECT_LE(inked.bottom(), 50 + lineHeight);
    EXPECT_GE(inked.left(), 100);
    EXPECT_LT(inked.left(), 100 + lineHeight / 2);
    g.control.DrawLine(FrequencyToAxis(1000), 0, true);
    const int sx = Pixel(g.control.ScreenX(FrequencyToAxis(1000)));
    EXPECT_EQ(g.at(sx, 1), QColor(Qt::red));
}

// Faults that must not crash, divide by zero or draw out of range.
TEST(LMyFFTDrawPhase, DegenerateInput)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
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
        g.control.DrawBlock(0, 0, 0x0000FF, 50, false, 1);  // no such block
        g.control.DrawBlock(0, 0, 0x0000FF, -1, false, 1);
        g.control.SetBlockParameter(3, nan, inf, nan, 1 << 30);
        g.control.SetParameterDisplay(true);
        g.control.MouseMove1(Qt::NoModifier, 5, 5);
        g.control.UpdateCurvePage();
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
        g.control.UpdateCurvePage();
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
        g.control.UpdateCurvePage();
        (void)g.control.grab();
    }
}

TEST(LMyFFTDrawPhase, LayoutFollowsSettings)
{
    Graph g;
    const QRect plot = g.control.PlotPage().rect;
    EXPECT_EQ(plot.top(), 10);                // no plot title
    EXPECT_EQ(plot.right(), 1070 - 10 - 1);  // ends 10 pixels left of the edge
    EXPECT_EQ(g.control.GetPlotWidth(), plot.width());
    g.control.SetXLabelPrecision(6);
    EXPECT_TRUE(g.control.ShowXLabel());
    g.control.SetShowPlotTitle(true);
    EXPECT_GT(g.control.PlotPage().rect.top(), 10);
    g.texts.clear();
    g.control.DrawTitles();
    EXPECT_TRUE(g.saw(QStringLiteral("plottitle"), QStringLiteral("Frequency Response")));
    // A handle keeps its value when the layout changes.
    g.band(0, 0, 3.0, 1000.0, 1.0);
    g.control.resize(800, 300);
    const QPoint p = g.control.GetBlockPos(0);
    EXPECT_EQ(p.x(), Pixel(g.control.ScreenX(FrequencyToAxis(1000))));
    EXPECT_EQ(p.y(), Pixel(g.control.ScreenY(3.0)));
}

TEST(LMyFFTDrawPhase, SetPlotWidth)
{
    const std::pair<int, int> cases[] = {{500, 500}, {0, 0}, {-5, 0}, {std::numeric_limits<int>::max(), 32767}};
    for (const auto &[asked, got] : cases) {
        Graph g;
        const QRect before = g.control.PlotPage().rect;
        EXPECT_TRUE(g.control.SetPlotWidth(asked));
        EXPECT_EQ(g.control.GetPlotWidth(), got) << asked;
        EXPECT_EQ(g.control.GetPlotHeight(), got > 0 ? before.height() : 0) << asked;
        EXPECT_EQ(g.control.PlotPage().rect.topLeft(), before.topLeft()) << asked;
        EXPECT_DOUBLE_EQ(g.control.ScreenX(g.control.XMax()), got) << asked;
        g.control.UpdateCurvePage();
    }
}

TEST(LMyFFTDrawPhase, MouseReadout)
{
    Graph g;
    const QRect plot = g.control.PlotPage().rect;
    g.texts.clear();
    g.control.MouseMove1(Qt::NoModifier, plot.left() + plot.width() / 2, plot.top() + plot.height() / 2);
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
    const QRect plot = g.control.PlotPage().rect;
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
    }
}

} // namespace

namespace {

int countChanged(const QImage &img, QRgb background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != background;
    return n;
}

TEST(PlotMath, TranslucentBlending)
{
    const QColor grey(128, 128, 128, 30);
    struct Case {
        const char *what;
        QPolygonF polygon;
        int filled;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"square", QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 16},
        {"off the image", QPolygonF({{-50, -50}, {-10, -50}, {-10, -10}}), 0},
        {"covers all", QPolygonF({{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}}), 400},
        {"odd-even hole", QPolygonF({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}),
         400 - 100},
        {"two points", QPolygonF({{1, 1}, {9, 9}}), 0},
        {"not finite", QPolygonF({{nan, 1}, {9, 9}, {1, 9}}), 0},
    };
    for (const Case &c : cases) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::black);
        plotmath::FillPolygonOddEven(img, c.polygon, grey);
        EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), c.filled) << c.what;
    }
    // Blended once: 30/255 of mid grey over black.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    plotmath::FillPolygonOddEven(img, QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), grey);
    EXPECT_EQ(img.pixelColor(3, 3), QColor(15, 15, 15));
    // A polyline blends each of its pixels once, also where it turns back.
    img.fill(Qt::black);
    plotmath::BlendPolyline(img, QPolygonF({{0, 10}, {19, 10}, {19, 10}, {0, 10}}), grey);
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 20);
    EXPECT_EQ(img.pixelColor(19, 10), QColor(15, 15, 15));
    plotmath::BlendPolyline(img, QPolygonF({{-1e9, 5}, {1e9, 5}}), grey); // clamped, bounded
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 40);
    QImage none;
    plotmath::FillPolygonOddEven(none, QPolygonF({{0, 0}, {5, 0}, {5, 5}}), grey);
    plotmath::BlendPolyline(none, QPolygonF({{0, 0}, {5, 5}}), grey);
}

} // namespace

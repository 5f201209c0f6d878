#include <QLocale>
#include <QPointF>
#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/plot/plotmath.h"

namespace {

using plotmath::Pixel;

TEST(PlotMath, LabelFormats)
{
    struct Case
    {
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
    struct Case
    {
        int type;
        double gain;
        float frequency;
        double q;
        std::vector<std::pair<const char *, int>> expect;
    };
    const Case cases[] = {
        {0, 0.0, 1000.0f, 0.4, {{"Q:0.40", -69}, {"1.00KHz", -56}, {" 0.0dB", -43}}},
        {0, -0.0, 1000.0f, 0.4, {{"Q:0.40", -69}, {"1.00KHz", -56}, {" 0.0dB", -43}}},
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
    // Asked again at once, and again after many other texts: the same.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            const auto texts = plotmath::ParameterTexts(c.type, c.gain, c.frequency, c.q);
            ASSERT_EQ(texts.size(), c.expect.size()) << c.type << " " << c.gain << ", round " << round;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                EXPECT_EQ(texts[i].text, QString::fromLatin1(c.expect[i].first)) << c.type << ", round " << round;
                EXPECT_EQ(texts[i].dy, c.expect[i].second) << c.type << ", round " << round;
            }
        }
        if (round == 1) {
            for (int k = 0; k < 40; ++k) {
                EXPECT_EQ(plotmath::ParameterTexts(0, k, 1000.0f, 1.0).size(), 3u);
            }
        }
    }
    EXPECT_EQ(plotmath::ParameterTexts(0, std::nan(""), 1000.0f, std::nan("")).size(), 3u);
}

TEST(PlotMath, TextTypeOfFilterType)
{
    const std::pair<double, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}, {17, 6}, {10, 9}, {0, -1}, {std::nan(""), -1}, {1e300, 999999}};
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
    const std::pair<double, int> pixels[] = {{2.9, 2}, {-2.9, -2}, {std::nan(""), -1000000}, {1e300, 1000000}, {-std::numeric_limits<double>::infinity(), -1000000}};
    for (const auto &[v, p] : pixels)
        EXPECT_EQ(Pixel(v), p) << v;
    EXPECT_DOUBLE_EQ(plotmath::FrequencyAxisValue(48000, 4096, 48000), 4096);
    EXPECT_DOUBLE_EQ(plotmath::FrequencyAxisValue(72000, 4096, 72000), 4096);
    EXPECT_EQ(plotmath::FrequencyAxisValue(0, 4096, 48000), 0);
    EXPECT_EQ(plotmath::FrequencyAxisValue(-5, 4096, 48000), 0);
}

// On a log axis a value at or below zero stands a decade below the lower end:
// off the page by the page size over the number of decades shown.
TEST(PlotMath, LogAxisPutsNonPositiveValuesADecadeBelowTheLowerEnd)
{
    struct Case
    {
        bool yAxis;
        double lo, hi, v;
        double pixel; // ScreenX, or ScreenY
    };
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // x: 10 to 1000 over 1000 pixels, two decades
        {false, 10, 1000, 100, 500},
        {false, 10, 1000, 10, 0},
        {false, 10, 1000, 1, -500},
        {false, 10, 1000, 0, -500},
        {false, 10, 1000, -7, -500},
        {false, 10, 1000, -inf, -500},
        {false, 10, 1000, nan, -500},
        // x: 5 to 50, one decade: a whole page to the left
        {false, 5, 50, 0, -1000},
        // y: 1 to 100 over 200 pixels, the lower end at the bottom row
        {true, 1, 100, 10, 100},
        {true, 1, 100, 100, 0},
        {true, 1, 100, 0.1, 300},
        {true, 1, 100, 0, 300},
        {true, 1, 100, -1, 300},
        // y: 0.01 to 1000, five decades
        {true, 0.01, 1000, 0, 240},
    };
    for (const Case &c : cases) {
        plotmath::AxisMapping m;
        m.width = 1000;
        m.height = 200;
        m.pageLeft = 40;
        m.pageTop = 10;
        if (c.yAxis) {
            m.yLog = true;
            m.yMin = c.lo;
            m.yMax = c.hi;
            m.logYMin = std::log10(c.lo);
            m.logYMax = std::log10(c.hi);
        } else {
            m.xLog = true;
            m.xMin = c.lo;
            m.xMax = c.hi;
            m.logXMin = std::log10(c.lo);
            m.logXMax = std::log10(c.hi);
        }
        const double got = c.yAxis ? m.ScreenY(c.v) : m.ScreenX(c.v);
        EXPECT_NEAR(got, c.pixel, 1e-9) << (c.yAxis ? "y " : "x ") << c.lo << ".." << c.hi << " at " << c.v;
    }
    // Back from pixels on log axes: the inverse of the mapping.
    plotmath::AxisMapping m;
    m.xLog = m.yLog = true;
    m.xMin = 10;
    m.xMax = 1000;
    m.logXMin = 1;
    m.logXMax = 3;
    m.yMin = 1;
    m.yMax = 100;
    m.logYMin = 0;
    m.logYMax = 2;
    m.width = 1000;
    m.height = 200;
    m.pageLeft = 40;
    m.pageTop = 10;
    EXPECT_NEAR(m.PlotX(40 + 500), 100, 1e-9);
    EXPECT_NEAR(m.PlotX(40 - 500), 1, 1e-9);
    EXPECT_NEAR(m.PlotY(10 + 100), 10, 1e-9);
    EXPECT_NEAR(m.PlotY(10 + 200), 1, 1e-9);
}

TEST(PlotMath, GridLevels)
{
    const double nan = std::nan("");
    struct Case
    {
        const char *what;
        bool log;
        double lo, hi;
        int count, cap;
        std::vector<int> levels;
        std::vector<bool> decades;
    };
    const Case cases[] = {
        {"linear, evenly spaced", false, 0, 10, 4, 100, {20, 40, 60, 80}, {false, false, false, false}},
        {"linear, capped", false, 0, 10, 4, 2, {20, 40}, {false, false}},
        {"linear, no lines", false, 0, 10, 0, 100, {}, {}},
        {"log, decades and lines between", true, 1, 100, 1, 100, {10, 55, 100, 550}, {true, false, true, false}},
        {"log, ends not finite", true, nan, 100, 1, 100, {}, {}},
        // Forty decades at most, all far below the first pixel.
        {"log, a huge span stays bounded", true, 1e-300, 1e300, 0, 10, std::vector<int>(40, 0),
         std::vector<bool>(40, true)},
    };
    for (const Case &c : cases) {
        std::vector<int> levels{7};
        std::vector<bool> decades{true};
        plotmath::GridLevels(
            c.log, c.lo, c.hi, std::log10(c.lo), std::log10(c.hi), c.count, c.cap,
            [](double v) { return v * 10; }, levels, &decades);
        EXPECT_EQ(levels, c.levels) << c.what;
        EXPECT_EQ(decades, c.decades) << c.what;
    }
    // The frequency grid's lines: m * 10^d on an axis whose last point stands
    // for the top frequency.
    EXPECT_DOUBLE_EQ(plotmath::FrequencyLineAxisValue(4, 1, 4096, 10000), 4096);
    EXPECT_NEAR(plotmath::FrequencyLineAxisValue(1, 2, 1000, 10), 1301.03, 0.001);
    EXPECT_DOUBLE_EQ(plotmath::FrequencyLineAxisValue(3, 10, 4096, 10000), 4096);
    for (const int multiple : {0, 11, -1})
        EXPECT_EQ(plotmath::FrequencyLineAxisValue(2, multiple, 4096, 48000), 0) << multiple;
    EXPECT_EQ(plotmath::FrequencyLineAxisValue(2, 5, 4096, 1), 0);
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

    struct Case
    {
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

// A curve's line with the points it can do without dropped: each case by
// hand, the kept points written out.
TEST(PlotMath, SimplifiedLineKeepsTheCornersAndDropsTheRest)
{
    struct Case
    {
        const char *name;
        std::vector<QPointF> line;
        double tolerance;
        std::vector<QPointF> kept;
    };
    std::vector<QPointF> straight, gentle, zigzag;
    for (int i = 0; i <= 100; ++i) {
        straight.emplace_back(i, 0.5 * i);
        // A bow 0.04 high in the middle: within 0.05 of its chord.
        gentle.emplace_back(i, 0.04 * (1.0 - ((i - 50) / 50.0) * ((i - 50) / 50.0)));
        zigzag.emplace_back(i, i % 2 ? 0.3 : 0.0);
    }
    const Case cases[] = {
        {"Empty", {}, 0.1, {}},
        {"OnePoint", {{3, 4}}, 0.1, {{3, 4}}},
        {"TwoPoints", {{3, 4}, {5, 6}}, 0.1, {{3, 4}, {5, 6}}},
        {"StraightLine", straight, 0.1, {{0, 0}, {100, 50}}},
        {"GentleBowWithinTolerance", gentle, 0.05, {{0, 0}, {100, 0}}},
        {"Corner", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}, 0.1, {{0, 0}, {3, 0}, {3, 2}}},
        // Doubling back along itself: the far end is no point of the chord
        // from the first to the last, though it lies on that chord's line.
        {"DoublesBack", {{0, 0}, {5, 0}, {10, 0}, {7, 0}, {5, 0}}, 0.1, {{0, 0}, {10, 0}, {5, 0}}},
        // A zigzag of 0.3: kept whole with a tolerance of 0.1, dropped with 0.5.
        {"ZigzagAboveTolerance", {{0, 0}, {1, 0.3}, {2, 0}, {3, 0.3}}, 0.1, {{0, 0}, {1, 0.3}, {2, 0}, {3, 0.3}}},
        {"ZigzagBelowTolerance", zigzag, 0.5, {{0, 0}, {100, 0}}},
        // A step of one between two level runs: the runs' ends either side of
        // the step stay.
        {"Step", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}, 0.15, {{0, 0}, {2, 0}, {3, 1}, {4, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plotmath::SimplifiedLine(c.line, c.tolerance), c.kept) << c.name;
}

// A response as the graph draws it, 4096 points over 1000 columns: the kept
// points are the line's own, in order, with its ends, and no dropped point
// lies farther than the tolerance from the line they leave (measured here,
// point against segment).
TEST(PlotMath, SimplifiedLineStaysWithinTheTolerance)
{
    std::vector<QPointF> line;
    for (int i = 0; i < 4096; ++i) {
        const double f = std::pow(48000.0, i / 4096.0);
        const double w = (f / 1000.0 - 1000.0 / f) * 2.0;
        line.emplace_back(1000.0 * (i - 966.0) / (3840.0 - 966.0), 120.0 - 60.0 / (1.0 + w * w));
    }
    for (const double tolerance : {0.05, 0.1, 0.25}) {
        const std::vector<QPointF> kept = plotmath::SimplifiedLine(line, tolerance);
        ASSERT_GE(kept.size(), 2u);
        EXPECT_LT(kept.size(), line.size() / 10) << tolerance;
        EXPECT_EQ(kept.front(), line.front());
        EXPECT_EQ(kept.back(), line.back());
        std::size_t k = 0; // the kept segment from kept[k] to kept[k + 1]
        for (const QPointF &p : line) {
            if (k + 1 < kept.size() && p == kept[k + 1]) {
                ++k;
                continue;
            }
            if (p == kept[k])
                continue;
            ASSERT_LT(k + 1, kept.size()) << "a kept point is not on the line, or out of order";
            const QPointF a = kept[k], b = kept[k + 1];
            const double t = std::clamp(((p.x() - a.x()) * (b.x() - a.x()) + (p.y() - a.y()) * (b.y() - a.y())) /
                                            ((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y())),
                                        0.0, 1.0);
            const double dx = a.x() + t * (b.x() - a.x()) - p.x(), dy = a.y() + t * (b.y() - a.y()) - p.y();
            EXPECT_LE(std::sqrt(dx * dx + dy * dy), tolerance + 1e-9) << "at " << p.x() << "," << p.y();
        }
        EXPECT_EQ(k + 1, kept.size()) << "kept points not met along the line";
    }
}

} // namespace

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "controls/meter/lprogressbar.h"

namespace {

constexpr TColor Maroon = 128, Olive = 32896, Green = 32768;
constexpr TColor Red = 255, Yellow = 65535, Lime = 65280;

std::vector<TColor> colours(const LProgressBar &m)
{
    std::vector<TColor> out;
    for (int i = 1; i <= m.SegmentCount(); ++i)
        out.push_back(m.SegmentColor(i));
    return out;
}

TEST(MeterArithmetic, LitCount)
{
    struct Case
    {
        int position, argument, max, count, lit;
    };
    const Case cases[] = {
        {4, 4, 9, 9, 4},
        {9, 9, 9, 9, 9},
        {9, 20, 9, 9, 9}, // clamped argument still lights all
        {1, 1, 1, 3, 3},  // 1 / 0.33333334f truncates to 2, the top adds one
        {3, 3, 10, 5, 1}, // 3 / 2.0
        {0, -4, 10, 5, 0},
        {7, 7, 8, 8, 7},
        {0, 0, 1, 1, 0},
        {1, 1, 1, 1, 1},
        {5, 5, 10, 0, 0},   // no segments
        {0, 3, 0, 5, 0},    // top of range 0
        {-5, -5, -5, 5, 0}, // negative top of range
        {-3, -3, 10, 5, 0}, // negative minimum
        {INT_MAX, INT_MAX, INT_MAX, 1, 1},
        {INT_MAX - 1, INT_MAX - 1, INT_MAX, 3, 2}, // single-precision step rounds up
    };
    for (const Case &c : cases)
        EXPECT_EQ(meter::litCount(c.position, c.argument, c.max, c.count), c.lit)
            << c.position << " " << c.argument << " " << c.max << " " << c.count;
}

TEST(MeterArithmetic, SegmentGeometry)
{
    const int tops[] = {-1, 18, 38, 57, 77, 96, 116, 135, 155};
    for (int i = 0; i < 9; ++i) {
        const auto g = meter::segmentGeometry(i, 9, 14, 176);
        EXPECT_EQ(g.top, tops[i]) << i;
        EXPECT_EQ(g.height, 21);
        EXPECT_EQ(g.width, 14);
        EXPECT_EQ(g.left, 0);
    }
    const auto none = meter::segmentGeometry(0, 0, 14, 176);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.width, 0);
}

TEST(LProgressBar, NewMeter)
{
    LProgressBar m;
    EXPECT_EQ(m.width(), 14);
    EXPECT_EQ(m.height(), 132);
    EXPECT_EQ(m.GetMax(), 100);
    EXPECT_EQ(m.GetMin(), 0);
    EXPECT_EQ(m.GetPosition(), 0);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Green, Green, Green}));
    m.SetPosition(100);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Red, Yellow, Lime, Lime, Lime}));
}

TEST(LProgressBar, InputMeterPositions)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    ASSERT_EQ(m.SegmentCount(), 9);
    struct Step
    {
        int position, stored;
        std::vector<TColor> expect;
    };
    const Step steps[] = {
        {4, 4, {Maroon, Olive, Olive, Green, Green, Lime, Lime, Lime, Lime}},
        {9, 9, {Red, Yellow, Yellow, Lime, Lime, Lime, Lime, Lime, Lime}},
        {0, 0, {Maroon, Olive, Olive, Green, Green, Green, Green, Green, Green}},
        {20, 9, {Red, Yellow, Yellow, Lime, Lime, Lime, Lime, Lime, Lime}},
        {-4, 0, {Maroon, Olive, Olive, Green, Green, Green, Green, Green, Green}},
        {7, 7, {Maroon, Olive, Yellow, Lime, Lime, Lime, Lime, Lime, Lime}},
    };
    for (const Step &s : steps) {
        m.SetPosition(s.position);
        EXPECT_EQ(m.GetPosition(), s.stored) << s.position;
        EXPECT_EQ(colours(m), s.expect) << s.position;
    }
}

TEST(LProgressBar, Configurations)
{
    LProgressBar out;
    out.ConfigureOutputLevel();
    EXPECT_EQ(colours(out), (std::vector<TColor>{Maroon, Olive, Olive, Olive, Green, Green, Green, Green}));
    EXPECT_EQ(out.GetMax(), 8);
    out.SetPosition(8);
    EXPECT_EQ(colours(out), (std::vector<TColor>{Red, Yellow, Yellow, Yellow, Lime, Lime, Lime, Lime}));

    LProgressBar lamp;
    lamp.ConfigureLimitLamp();
    ASSERT_EQ(lamp.SegmentCount(), 1);
    EXPECT_EQ(lamp.SegmentColor(1), 20123u);
    lamp.SetPosition(1);
    EXPECT_EQ(lamp.SegmentColor(1), 4629503u);
    lamp.SetPosition(0);
    EXPECT_EQ(lamp.SegmentColor(1), 20123u);
}

TEST(LProgressBar, UnchangedPositionDoesNothingAfterCountChange)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetPosition(9);
    m.SetThirdNum(5); // darkens every segment, keeps the position
    EXPECT_EQ(m.GetPosition(), 9);
    m.SetPosition(9);
    for (TColor c : colours(m))
        EXPECT_TRUE(c == Maroon || c == Olive || c == Green);
    m.SetPosition(8);
    EXPECT_EQ(m.SegmentColor(m.SegmentCount()), Lime);
}

TEST(LProgressBar, GroupCountChanges)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetFirstNum(3);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Maroon, Maroon, Olive, Olive, Green, Green, Green,
                                               Green, Green, Green}));
    m.SetFirstNum(1);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Olive, Green, Green, Green, Green, Green, Green}));
    m.SetSecondNum(-2); // refused as 0
    EXPECT_EQ(m.GetSecondNum(), 0);
    EXPECT_EQ(m.SegmentCount(), 7);
}

TEST(LProgressBar, ColourSetters)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetPosition(5);
    m.SetLThirdColor(0x00FF0000);
    EXPECT_EQ(m.SegmentColor(9), 0x00FF0000u);
    EXPECT_EQ(m.SegmentColor(4), Green);
    m.SetThirdColor(0x00123456); // paints the group, lit or not
    EXPECT_EQ(m.SegmentColor(9), 0x00123456u);
    EXPECT_EQ(m.SegmentColor(4), 0x00123456u);
}

TEST(LProgressBar, SharedDimColourTakesEarlierGroupsLitColour)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetThirdColor(Maroon);
    m.SetPosition(1);
    EXPECT_EQ(m.SegmentColor(9), Red);
    m.SetPosition(0);
    EXPECT_EQ(m.SegmentColor(9), Maroon);
}

TEST(LProgressBar, ResizeTakesEffectAtNextPaint)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.resize(14, 176);
    const QRect before = m.SegmentRect(2);
    EXPECT_EQ(before, QRect(0, meter::segmentGeometry(1, 9, 14, 132).top, 14, 132 / 9 + 2));
    m.SetPosition(9);
    const QImage img = m.grab().toImage();
    const int tops[] = {-1, 18, 38, 57, 77, 96, 116, 135, 155};
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(m.SegmentRect(i), QRect(0, tops[i - 1], 14, 21)) << i;
    // Inside each segment its lit colour shows (rows beyond the overlap).
    for (int i = 1; i <= 9; ++i) {
        const QRect r = m.SegmentRect(i);
        const QColor seen = img.pixelColor(r.center().x(), r.top() + 5);
        EXPECT_EQ(seen, canvas::toQColor(m.SegmentColor(i))) << i;
    }
}

TEST(LProgressBar, ZeroSegmentsAndBadRange)
{
    LProgressBar m;
    m.SetFirstNum(0);
    m.SetSecondNum(0);
    m.SetThirdNum(0);
    EXPECT_EQ(m.SegmentCount(), 0);
    m.SetPosition(50);
    EXPECT_EQ(m.GetPosition(), 50);
    EXPECT_EQ(m.SegmentColor(1), 0u);
    m.resize(14, 100);
    (void)m.grab();

    LProgressBar z;
    z.SetMax(0);
    z.SetPosition(3);
    EXPECT_EQ(colours(z), (std::vector<TColor>{Maroon, Olive, Green, Green, Green}));
    z.SetMax(-10);
    z.SetMin(-20);
    z.SetPosition(-15);
    EXPECT_EQ(colours(z), (std::vector<TColor>{Maroon, Olive, Green, Green, Green}));
}

} // namespace

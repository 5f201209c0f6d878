/*
 * Checks the segmented level meter in two ways. First, the arithmetic in meter::litCount and
 * meter::segmentGeometry is checked against tables of cases. Second, the painted widget is grabbed
 * and the colour runs down its middle column are read. shownSegments turns a grab into
 * top-to-bottom spans of non-black pixels, and colours maps each span to a 0x00BBGGRR value, so a
 * whole meter compares as a vector of named colours. The widget tests configure a meter, change
 * its position, group counts, colours or size, and compare every segment's colour after each
 * change.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "controls/meter/lprogressbar.h"
#include "support/devicepixels.h"

using namespace devicepixels;

namespace {

// Dim colours in the 0x00BBGGRR layout that tcolorOf produces: Maroon is red 128 alone, Olive is
// red and green at 128 (0x8080), and Green is green 128 alone (0x8000).
constexpr TColor Maroon = 128, Olive = 32896, Green = 32768;
// Lit counterparts at full strength: Red is 0xFF, Yellow is 0xFFFF (red and green), and Lime is
// 0xFF00.
constexpr TColor Red = 255, Yellow = 65535, Lime = 65280;

// A grabbed pixel as a colour value 0x00BBGGRR.
TColor tcolorOf(QRgb c)
{
    // Alpha is dropped, so a grabbed pixel equals a TColor whatever its alpha.
    return TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
}

bool isBlack(QRgb c)
{
    // Only the RGB bits are compared, so black means all three channels are zero; the separator
    // lines and the empty panel are black.
    return (c & 0xFFFFFF) == 0;
}

// The segments as the meter shows them, top to bottom: the runs of colour
// down the middle of the grabbed meter, which black lines keep apart.
std::vector<Span> shownSegments(LProgressBar &m)
{
    const QImage shot = Grab(m);
    return Runs(shot, shot.width() / 2, false, [](QRgb c) { return !isBlack(c); });
}

// One value per shown segment, top first, taken from the colour that each Span records.
std::vector<TColor> colours(LProgressBar &m)
{
    std::vector<TColor> out;
    for (const Span &s : shownSegments(m))
        out.push_back(tcolorOf(s.colour));
    return out;
}

// Each case is the stored position, the raw argument, the top of the range, the segment count and
// the expected number of lit segments.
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

// For nine segments in a 14 by 176 meter the tops fit floor(i * 176 / 9) - 1; for example, i = 3
// gives 58 - 1 = 57. Each segment is 21 high, which is more than its slot of about 19.6, so
// neighbours overlap at their edges.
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
    // Zero segments yield a zero-sized rectangle.
    const auto none = meter::segmentGeometry(0, 0, 14, 176);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.width, 0);
}

// A default meter has five segments over 0 to 100. At 0 all five are dim; at 100 the top one is
// red, the next yellow and the other three lime.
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

// The input configuration has nine segments and a top of 9. Stored values are clamped (20 becomes
// 9, -4 becomes 0), and lit segments fill from the bottom, each switching to its group's lit
// colour.
TEST(LProgressBar, InputMeterPositions)
{
    LProgressBar m;
    m.ConfigureInputLevel();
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

// The output configuration has eight segments in groups of 1, 3 and 4. The limit lamp has a single
// segment, whose two colours are compared by value.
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
    EXPECT_EQ(colours(lamp), (std::vector<TColor>{20123}));
    lamp.SetPosition(1);
    EXPECT_EQ(colours(lamp), (std::vector<TColor>{4629503}));
    lamp.SetPosition(0);
    EXPECT_EQ(colours(lamp), (std::vector<TColor>{20123}));
}

// After SetThirdNum the stored position stays 9, so SetPosition(9) changes nothing lit. Only a new
// value lights segments again: 8 against a top of 9 over eight segments gives a step of 1.125, and
// 8 / 1.125 truncates to 7 lit.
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
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Yellow, Yellow, Lime, Lime, Lime, Lime, Lime}));
}

// The groups run top down. A first group of 3 makes 3 + 2 + 6 = 11 segments, and a second group
// refused to 0 leaves 1 + 0 + 6 = 7.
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
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Green, Green, Green, Green, Green, Green}));
}

TEST(LProgressBar, ColourSetters)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetPosition(5);
    m.SetLThirdColor(0x00FF0000);
    constexpr TColor Blue = 0x00FF0000, Other = 0x00123456;
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Olive, Green, Blue, Blue, Blue, Blue, Blue}));
    m.SetThirdColor(Other); // paints the group, lit or not
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Olive, Other, Other, Other, Other, Other, Other}));
}

// With the third group's dim colour set to Maroon, the lit bottom segment shows Red, the first
// group's lit colour, rather than Lime.
TEST(LProgressBar, SharedDimColourTakesEarlierGroupsLitColour)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.SetThirdColor(Maroon);
    m.SetPosition(1);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Olive, Maroon, Maroon, Maroon, Maroon, Maroon, Red}));
    m.SetPosition(0);
    EXPECT_EQ(colours(m), (std::vector<TColor>{Maroon, Olive, Olive, Maroon, Maroon, Maroon, Maroon, Maroon, Maroon}));
}

TEST(LProgressBar, ResizeLaysTheSegmentsOutAgain)
{
    LProgressBar m;
    m.ConfigureInputLevel();
    m.resize(14, 176);
    m.SetPosition(9);
    // Nine slots of 176 / 9 pixels: each segment's black top edge on the row
    // below, its colour from the next row down to the next segment's edge,
    // the last one's bottom edge on the meter's last row.
    const int tops[] = {-1, 18, 38, 57, 77, 96, 116, 135, 155};
    const TColor lit[] = {Red, Yellow, Yellow, Lime, Lime, Lime, Lime, Lime, Lime};
    const QImage shot = Grab(m);
    const int r = Ratio(shot);
    const auto shown = shownSegments(m);
    ASSERT_EQ(shown.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // The first segment's top of -1 is clamped to row 0; every later span starts on the row
        // below its black top edge.
        const int from = std::max(0, tops[i] + 1);
        // A span ends at the next segment's top edge. The last one ends at row 175, so segment 8
        // covers rows 156 to 174, which is 19 rows.
        const int to = i < 8 ? tops[i + 1] : 176 - 1;
        EXPECT_EQ(shown[std::size_t(i)].from, from * r) << i;
        EXPECT_EQ(shown[std::size_t(i)].length, (to - from) * r) << i;
        EXPECT_EQ(tcolorOf(shown[std::size_t(i)].colour), lit[i]) << i;
    }
}

// With every group count at 0, position 50 is still stored and only black is drawn. A top of 0 or
// a wholly negative range lights none of the five segments.
TEST(LProgressBar, ZeroSegmentsAndBadRange)
{
    LProgressBar m;
    m.SetFirstNum(0);
    m.SetSecondNum(0);
    m.SetThirdNum(0);
    m.SetPosition(50);
    EXPECT_EQ(m.GetPosition(), 50);
    m.resize(14, 100);
    // Only the black panel shows inside its sunken edge.
    const QImage shot = Grab(m);
    const int r = Ratio(shot);
    // Two points are skipped on each side, scaled by the ratio, to leave out the sunken edge.
    for (int y = 2 * r; y < shot.height() - 2 * r; ++y)
        for (int x = 2 * r; x < shot.width() - 2 * r; ++x)
            ASSERT_TRUE(isBlack(shot.pixel(x, y))) << x << "," << y;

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

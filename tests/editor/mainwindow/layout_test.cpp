// The window layout as a table of sizes and geometries, without a window.

#include <gtest/gtest.h>

#include "editor/mainwindow/layout.h"

namespace {

struct Expect
{
    const char *control;
    char field; // l, t, w, h
    int value;
};

struct LayoutCase
{
    const char *name;
    QSize size;
    std::vector<Expect> expected;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class Layout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(Layout, Geometry)
{
    const WindowLayout layout = LayoutFor(GetParam().size);
    for (const Expect &e : GetParam().expected) {
        const auto change = ChangeFor(layout, QLatin1String(e.control));
        ASSERT_TRUE(change) << e.control;
        const std::optional<int> got = e.field == 'l'   ? change->Left
                                       : e.field == 't' ? change->Top
                                       : e.field == 'w' ? change->Width
                                                        : change->Height;
        ASSERT_TRUE(got) << e.control << ' ' << e.field;
        EXPECT_EQ(*got, e.value) << e.control << ' ' << e.field;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Layout,
    ::testing::Values(
        // The design size gives the design layout.
        LayoutCase{"Design",
                   {1124, 727},
                   {{"rzgMain", 'h', 629}, {"rzgMain", 'w', 1112}, {"rzgFftGain", 'h', 284}, {"rzgParamOut3", 't', 292}, {"rzgParamGate", 'l', 20}, {"fftDrawOut1", 'h', 255}, {"fftDrawOut1", 'w', 1070}, {"fftDrawGainOut", 'l', 19}, {"rzgPreset", 't', 626}, {"rzgPreset", 'l', 10}, {"rzbMenuLink", 'l', 1040}, {"rzcIpAddress", 'l', 840}, {"lbDelayLineOut1", 'w', 1005}, {"imDelayOut2", 't', 74}, {"plMatrixOut1", 'l', 510}, {"plMatrixInB", 't', 96}, {"lbMatrixGainOut1", 'l', 134}, {"plLevelCompOut2", 'l', 924}, {"pbLevelCompOut", 'h', 185}, {"lbN60CompOut", 't', 222}}},
        LayoutCase{"Large",
                   {1424, 1000},
                   {{"fftDrawOut2", 'h', 528}, {"fftDrawGainOut", 'h', 528}, {"pbLevelCompOut", 'h', 427}, {"pbLevelCompOut", 't', 85}, {"lbN60CompOut", 't', 495}, {"plMatrixInA", 't', 89}, {"plMatrixOut1", 't', 89}, {"rzgParamComp", 'l', 170}, {"rzgParamComp", 't', 565}, {"plMatrixOut1", 'l', 710}, {"plMatrixOut1", 'w', 660}, {"lbMatrixGainOut1", 'l', 156}, {"lbMatrixGainOut4", 'l', 156}, {"rzgMain", 'h', 902}, {"rzgPreset", 't', 899}, {"rzgPreset", 'l', 160}, {"rzbMenuLink", 'l', 1340}, {"pbMatrix", 'l', 490}, {"pbMatrix", 't', 75}}}),
    [](const ::testing::TestParamInfo<LayoutCase> &i) { return std::string(i.param.name); });

TEST(LayoutBelowDesign, KeepsTheLastLayoutAndScrolls)
{
    const WindowLayout small = LayoutFor({900, 600});
    EXPECT_TRUE(small.Scroll);
    EXPECT_TRUE(small.Changes.empty());
    EXPECT_FALSE(small.ExtraHeight);

    // Only the axis that is large enough is laid out.
    const WindowLayout narrow = LayoutFor({1000, 900});
    EXPECT_TRUE(narrow.Scroll);
    EXPECT_EQ(narrow.ExtraHeight, 173);
    const auto main = ChangeFor(narrow, QStringLiteral("rzgMain"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Height, 802);
    EXPECT_FALSE(main->Width);
    EXPECT_FALSE(ChangeFor(narrow, QStringLiteral("rzbMenuLink")));
}

TEST(LayoutBelowDesign, DesignSizeNeedsNoScrollBars)
{
    EXPECT_FALSE(LayoutFor({1124, 727}).Scroll);
    EXPECT_EQ(LayoutFor({1124, 727}).ExtraHeight, 0);
}

// The bars a window shows, from its size, the room its content has without
// bars (the window less an 18-pixel menu bar here), what the controls take
// and a bar 14 pixels thick.
struct BarsCase
{
    const char *name;
    QSize window, used;
    bool horizontal, vertical;
    QSize laidOut;
};

TEST(ScrollBarsFor, OnlyWhereAControlWouldLieBeyondTheRoom)
{
    const QSize design(1123, 677); // the design layout's controls with their margins
    const BarsCase cases[] = {
        {"design size", {1124, 727}, design, false, false, {1124, 727}},
        {"short, with room for every control", {1280, 720}, design, false, false, {1280, 720}},
        {"just short enough for a bar", {1280, 694}, design, false, true, {1266, 694}},
        {"short and narrow", {900, 600}, design, true, true, {886, 586}},
        {"narrow but tall", {1000, 900}, design, true, false, {1000, 886}},
        // The vertical bar takes the width the controls need.
        {"short and just wide", {1130, 640}, design, true, true, {1116, 626}},
        // At or above the design size the layout makes the controls fit.
        {"large", {1424, 1000}, {1423, 950}, false, false, {1424, 1000}},
        // Below it the last larger layout stays, and may not fit.
        {"short after a tall layout", {1424, 700}, {1423, 950}, false, true, {1410, 700}},
    };
    for (const BarsCase &c : cases) {
        const ScrollBars bars = ScrollBarsFor(c.window, c.window - QSize(0, 18), c.used, 14);
        EXPECT_EQ(bars.Horizontal, c.horizontal) << c.name;
        EXPECT_EQ(bars.Vertical, c.vertical) << c.name;
        EXPECT_EQ(bars.LaidOut, c.laidOut) << c.name;
    }
}

TEST(LayoutApply, KeepsWhatTheChangeLeavesOpen)
{
    GeometryChange c{QStringLiteral("x"), 5, {}, {}, 40};
    EXPECT_EQ(Applied(c, QRect(1, 2, 3, 4)), QRect(5, 2, 3, 40));
}

} // namespace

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

TEST(LayoutApply, KeepsWhatTheChangeLeavesOpen)
{
    GeometryChange c{QStringLiteral("x"), 5, {}, {}, 40};
    EXPECT_EQ(Applied(c, QRect(1, 2, 3, 4)), QRect(5, 2, 3, 40));
}

} // namespace

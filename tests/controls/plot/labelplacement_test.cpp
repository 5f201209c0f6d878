#include <QPoint>
#include <QRect>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/plot/labelplacement.h"

namespace {

using labelplacement::Label;
using labelplacement::Placed;

TEST(LabelPlacement, BoxesMeetWithinTheSpaceKeptAroundThem)
{
    const QRect page(0, 0, 200, 100);
    const QRect a(20, 20, 10, 10); // columns 20..29, rows 20..29
    // Four blank columns beside a text, one blank row above and below.
    EXPECT_TRUE(labelplacement::Meets(a, QRect(33, 20, 5, 5), page));
    EXPECT_FALSE(labelplacement::Meets(a, QRect(34, 20, 5, 5), page));
    EXPECT_TRUE(labelplacement::Meets(a, QRect(12, 20, 5, 5), page)); // columns 12..16
    EXPECT_FALSE(labelplacement::Meets(a, QRect(11, 20, 5, 5), page));
    EXPECT_TRUE(labelplacement::Meets(a, QRect(20, 30, 5, 5), page));
    EXPECT_FALSE(labelplacement::Meets(a, QRect(20, 31, 5, 5), page));
    // What meets off the page is not seen.
    EXPECT_FALSE(labelplacement::Meets(QRect(-30, 20, 10, 10), QRect(-28, 20, 10, 10), page));
    EXPECT_FALSE(labelplacement::Meets(QRect(), a, page));
}

struct PlaceCase
{
    std::string name;
    std::vector<QRect> fixed;
    std::vector<Label> labels;
    std::vector<QPoint> shifts;
    std::vector<bool> clear;
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class LabelPlacementCases : public ::testing::TestWithParam<PlaceCase>
{};

TEST_P(LabelPlacementCases, ShiftsAsWorkedOutByHand)
{
    const PlaceCase &c = GetParam();
    const std::vector<Placed> placed = labelplacement::Place(c.fixed, c.labels, QRect(0, 0, 200, 100));
    ASSERT_EQ(placed.size(), c.labels.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].shift, c.shifts[i]) << "label " << i;
        EXPECT_EQ(placed[i].clear, c.clear[i]) << "label " << i;
    }
}

// A label moved left ends with exactly the four blank columns kept beside a
// text before the one it clears: one column less would meet it, one more
// would move it further than it needs.
TEST(LabelPlacement, ALabelMovedLeftClearsTheOtherByItsLastColumn)
{
    const QRect page(0, 0, 200, 100);
    for (int left : {60, 61, 75, 120}) {
        const QRect other(left, 10, 12, 80);
        const QRect label(left - 3, 40, 9, 11);
        const std::vector<Placed> placed = labelplacement::Place({}, {{other}, {label}}, page);
        ASSERT_EQ(placed.size(), 2u);
        ASSERT_TRUE(placed[1].clear);
        ASSERT_EQ(placed[1].shift.y(), 0) << "at " << left;
        const QRect moved = label.translated(placed[1].shift);
        EXPECT_EQ(other.left() - moved.right() - 1, 4) << "blank columns between them, at " << left;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LabelPlacementCases,
    ::testing::Values(
        PlaceCase{"AloneStays", {}, {{QRect(50, 50, 10, 10)}}, {QPoint()}, {true}},
        PlaceCase{"OwnHandleIgnored", {QRect(50, 50, 10, 10)}, {{QRect(52, 52, 10, 10), 0}}, {QPoint()}, {true}},
        // Rows 45..54 under a box of rows 40..49: down to row 51 (6), rather
        // than up to end at row 38 (16) or aside by 16 or 22 columns.
        PlaceCase{"LeastDistance", {QRect(50, 40, 20, 10)}, {{QRect(52, 45, 10, 10)}}, {QPoint(0, 6)}, {true}},
        // On the very same spot: up and down are 11 rows, aside 14 columns;
        // up before down.
        PlaceCase{"UpOnATie", {QRect(50, 50, 10, 10)}, {{QRect(50, 50, 10, 10)}}, {QPoint(0, -11)}, {true}},
        // The later of two labels moves, clear of the earlier one.
        PlaceCase{"LaterMoves", {}, {{QRect(50, 50, 10, 10)}, {QRect(52, 50, 10, 10)}}, {QPoint(), QPoint(0, -11)}, {true, true}},
        // At the page's top edge: up would hide it, so down.
        PlaceCase{"StaysOnThePage", {QRect(0, 0, 20, 10)}, {{QRect(2, 0, 10, 10)}}, {QPoint(0, 11)}, {true}},
        // Both off the page: nothing to see, nothing moves.
        PlaceCase{"OffThePage", {QRect(-30, -30, 10, 10)}, {{QRect(-28, -28, 10, 10)}}, {QPoint()}, {true}},
        // No place on the page is free: it keeps its place, not clear.
        PlaceCase{"NowhereFree", {QRect(0, 0, 200, 100)}, {{QRect(50, 50, 10, 10)}}, {QPoint()}, {false}},
        PlaceCase{"EmptyText", {QRect(0, 0, 200, 100)}, {{QRect()}}, {QPoint()}, {true}},
        // Columns 58..67 over a tall box of columns 60..69: left to end at
        // column 55 (12), four blank columns before column 60, rather than
        // right by 16 or up or down by 36 rows.
        PlaceCase{"LeftOfABox", {QRect(60, 20, 10, 60)}, {{QRect(58, 45, 10, 10)}}, {QPoint(-12, 0)}, {true}},
        // The same against a label placed before it.
        PlaceCase{"LeftOfALabel",
                  {},
                  {{QRect(60, 20, 10, 60)}, {QRect(58, 45, 10, 10)}},
                  {QPoint(), QPoint(-12, 0)},
                  {true, true}}),
    [](const auto &info) { return info.param.name; });

} // namespace

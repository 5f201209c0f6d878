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
                  {true, true}},
        // Handle A (columns 40..49) and handle B (70..79), each with a
        // label; B's second text (columns 68..79, rows 28..37) meets a box
        // over rows 0..39 and has another below it (rows 42..71). Left by 24
        // is the least shift, but ends nearer A's middle (44, 54) than B's
        // (74, 54): a text kept near its own handle goes right by 26, one
        // that is not goes left.
        PlaceCase{"KeptNearItsOwnHandle",
                  {QRect(40, 50, 10, 10), QRect(70, 50, 10, 10), QRect(60, 0, 30, 40), QRect(60, 42, 30, 30)},
                  {{QRect(10, 80, 5, 5), 0}, {QRect(72, 80, 5, 5), 1}, {QRect(68, 28, 12, 10), 1, true}},
                  {QPoint(), QPoint(), QPoint(26, 0)},
                  {true, true, true}},
        PlaceCase{"NotKeptNear",
                  {QRect(40, 50, 10, 10), QRect(70, 50, 10, 10), QRect(60, 0, 30, 40), QRect(60, 42, 30, 30)},
                  {{QRect(10, 80, 5, 5), 0}, {QRect(72, 80, 5, 5), 1}, {QRect(68, 28, 12, 10), 1}},
                  {QPoint(), QPoint(), QPoint(-24, 0)},
                  {true, true, true}},
        // Clear where it stands (columns 30..59, rows 62..69), but nearer
        // A's middle than B's: it moves to the least place nearer B, right
        // by 24 to start four blank columns after A.
        PlaceCase{"MovedNearerItsOwnHandle",
                  {QRect(40, 50, 10, 10), QRect(70, 50, 10, 10)},
                  {{QRect(10, 80, 5, 5), 0}, {QRect(72, 80, 5, 5), 1}, {QRect(30, 62, 30, 8), 1, true}},
                  {QPoint(), QPoint(), QPoint(24, 0)},
                  {true, true, true}}),
    [](const auto &info) { return info.param.name; });

// Where a block of texts beside a handle goes to show whole on a page of
// columns 0..199 and rows 0..99 (boxes as left, top, width, height).
struct BesideCase
{
    const char *name;
    QRect box;
    int handleX;
    QRect whole;
};

void PrintTo(const BesideCase &c, std::ostream *os)
{
    *os << c.name;
}

class BesideCases : public ::testing::TestWithParam<BesideCase>
{};

TEST_P(BesideCases, ShowsWholeAsWorkedOutByHand)
{
    const BesideCase &c = GetParam();
    const QRect page(0, 0, 200, 100);
    const QRect whole = labelplacement::Beside(c.box, c.handleX, page);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(whole.size(), c.box.size());
    if (!c.box.isEmpty() && c.box.width() <= page.width()) {
        EXPECT_TRUE(page.contains(whole)) << "runs off the page";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BesideCases,
    ::testing::Values(
        // Columns 50..89 beside a handle at 70: on the page, it stays.
        BesideCase{"FitsStays", QRect(50, 20, 40, 10), 70, QRect(50, 20, 40, 10)},
        // From 20 left of a handle at 175 it runs to 204: on the other side
        // it ends 20 right of it, at 195 (columns 146..195).
        BesideCase{"PastTheRightEdgeToTheOtherSide", QRect(155, 20, 50, 10), 175, QRect(146, 20, 50, 10)},
        // At 190 the other side ends at 210 as well: moved in to end at 199.
        BesideCase{"PastTheRightEdgeMovedIn", QRect(170, 20, 50, 10), 190, QRect(150, 20, 50, 10)},
        // Columns -15..14 beside a handle at 12: mirrored to 10..39.
        BesideCase{"PastTheLeftEdgeToTheOtherSide", QRect(-15, 20, 30, 10), 12, QRect(10, 20, 30, 10)},
        // Columns -10..39 beside a handle at 10: mirrored to -19..30, so
        // moved in to start at 0.
        BesideCase{"PastTheLeftEdgeMovedIn", QRect(-10, 20, 50, 10), 10, QRect(0, 20, 50, 10)},
        BesideCase{"AboveMovedDown", QRect(50, -5, 40, 10), 70, QRect(50, 0, 40, 10)},
        BesideCase{"BelowMovedUp", QRect(50, 95, 40, 10), 70, QRect(50, 90, 40, 10)},
        // Past the right edge and the bottom: mirrored about 190 (columns
        // 156..195) and moved up.
        BesideCase{"InTheCornerMirroredAndMovedUp", QRect(185, 95, 40, 10), 190, QRect(156, 90, 40, 10)},
        // Wider than the page: it starts at the left edge.
        BesideCase{"WiderThanThePage", QRect(-10, 20, 250, 10), 50, QRect(0, 20, 250, 10)},
        BesideCase{"EmptyStays", QRect(), 50, QRect()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

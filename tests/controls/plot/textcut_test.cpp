#include <QImage>
#include <QRegion>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/plot/textcut.h"

namespace {

// A picture of 60 x 40 pixels with the given solid boxes inked, cut back from
// `cut` and `moreCuts` (a thickness of 3, a reach of 4 and a crumb of 20
// pixels): how many inked pixels are left, counted by hand.
struct CutCase
{
    const char *name;
    std::vector<QRect> ink;
    QRect cut;
    int left;
    std::vector<QRect> moreCuts = {};
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextCutCases : public ::testing::TestWithParam<CutCase>
{};

int Inked(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

TEST_P(TextCutCases, LeavesWhatWasWorkedOutByHand)
{
    const CutCase &c = GetParam();
    QImage layer(60, 40, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    for (const QRect &r : c.ink)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                layer.setPixel(x, y, 0xFFF0F0F0);
    QRegion cuts(c.cut);
    for (const QRect &r : c.moreCuts)
        cuts += r;
    textcut::CutOut(layer, cuts, 3, 4, 20);
    EXPECT_EQ(Inked(layer), c.left);
    for (const QRect &r : cuts)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(qAlpha(layer.pixel(x, y)), 0) << "inked at " << x << "," << y << " in the cut";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextCutCases,
    ::testing::Values(
        // Columns 5..34, rows 5..34, the rows above 12 cut: 30 x 23 left.
        CutCase{"CutAway", {QRect(5, 5, 30, 30)}, QRect(0, 0, 60, 12), 30 * 23},
        // Cut up to column 32: the two columns 33 and 34 left are a strip
        // thinner than a stroke, and go.
        CutCase{"ThinStripBesideTheCutGoes", {QRect(5, 5, 30, 30)}, QRect(0, 0, 33, 40), 0},
        // Cut up to column 24: ten columns left, solid, and they stay.
        CutCase{"SolidPartStays", {QRect(5, 5, 30, 30)}, QRect(0, 0, 25, 40), 10 * 30},
        // A strip two rows high running on from the cut beside a solid part:
        // the strip goes within 4 pixels of the cut, the rest stays.
        CutCase{"ThinEndsGoNearTheCutOnly",
                {QRect(20, 5, 30, 2), QRect(20, 20, 10, 10)},
                QRect(10, 0, 10, 40),
                (50 - 24) * 2 + 10 * 10},
        // A 4 x 4 piece (16 pixels, under a crumb) 2 pixels from the cut goes;
        // one 10 pixels away stays, as does a thin line far from it.
        CutCase{"CrumbNearTheCutGoes", {QRect(30, 5, 4, 4)}, QRect(20, 0, 8, 40), 0},
        CutCase{"CrumbFarFromTheCutStays", {QRect(38, 5, 4, 4)}, QRect(20, 0, 8, 40), 16},
        CutCase{"ThinLineFarFromTheCutStays", {QRect(50, 0, 1, 40)}, QRect(0, 0, 10, 40), 40},
        CutCase{"NothingCut", {QRect(5, 5, 1, 1)}, QRect(), 1},
        // A cut in the layer's corner (columns 42..59, rows 30..39): the two
        // columns 40 and 41 left below the solid top half go, the top half
        // (20 x 10) stays.
        CutCase{"CutAtTheLayersEdge", {QRect(40, 20, 20, 20)}, QRect(42, 30, 18, 10), 20 * 10},
        // Two cuts, rows 0..12 and 15..39, near each other: the two rows
        // between them go; with rows 12..14 left, three rows stay.
        CutCase{"ThinBandBetweenTwoCutsGoes", {QRect(5, 5, 30, 30)}, QRect(0, 0, 60, 13), 0, {QRect(0, 15, 60, 25)}},
        CutCase{"SolidBandBetweenTwoCutsStays",
                {QRect(5, 5, 30, 30)},
                QRect(0, 0, 60, 12),
                30 * 3,
                {QRect(0, 15, 60, 25)}},
        // A solid piece starting 3 pixels from the cut and running on far
        // past its reach: 18 pixels are a crumb and go, 30 are not and stay.
        CutCase{"CrumbReachingFarFromTheCutGoes", {QRect(30, 5, 6, 3)}, QRect(20, 0, 8, 40), 0},
        CutCase{"PieceReachingFarFromTheCutStays", {QRect(30, 5, 10, 3)}, QRect(20, 0, 8, 40), 10 * 3}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

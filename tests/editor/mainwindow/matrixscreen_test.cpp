// The routing lines as the grab of the window shows them, at the screen sizes
// the window fills: the blocks are found in the picture by their fill
// colour, each routed input's line by its colour. A line leaves its input's
// row at the middle of the row, right beside the row's last block, and
// reaches its output's row at the middle of that row, right beside the row's
// first block.

#include <QFrame>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <vector>

#include "support/devicepixels.h"
#include "support/inkcount.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// The bounding boxes of the 4-connected regions of `area` whose pixels lie
// within `tolerance` of `colour`, each at least `atLeast` large.
std::vector<QRect> Regions(const QImage &image, const QRect &area, const QColor &colour, int tolerance,
                           QSize atLeast)
{
    const QRect a = area & image.rect();
    std::vector<char> seen(size_t(a.width()) * size_t(a.height()), 0);
    const auto index = [&](int x, int y) { return size_t(y - a.top()) * size_t(a.width()) + size_t(x - a.left()); };
    const auto matches = [&](int x, int y) { return inkcount::Distance(image.pixel(x, y), colour) <= tolerance; };
    std::vector<QRect> found;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            if (seen[index(x, y)] || !matches(x, y))
                continue;
            QRect box(x, y, 1, 1);
            std::queue<QPoint> next;
            next.push({x, y});
            seen[index(x, y)] = 1;
            while (!next.empty()) {
                const QPoint p = next.front();
                next.pop();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (a.contains(q) && !seen[index(q.x(), q.y())] && matches(q.x(), q.y())) {
                        seen[index(q.x(), q.y())] = 1;
                        next.push(q);
                    }
                }
            }
            if (box.width() >= atLeast.width() && box.height() >= atLeast.height())
                found.push_back(box);
        }
    return found;
}

// The rows of pixels of `colour` in the columns `fromX`..`toX` of `area`.
std::vector<int> RowsOfColour(const QImage &image, const QRect &area, int fromX, int toX, const QColor &colour)
{
    std::vector<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = fromX; x <= toX; ++x)
            if (inkcount::Distance(image.pixel(x, y), colour) <= 24) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// One row of blocks found in the picture: the block its lines leave or reach,
// and the middle of the row.
struct FoundRow
{
    QRect Block;
    double Middle = 0;
};

struct MatrixCase
{
    const char *Name;
    QSize Window;
    // The input mask of each output.
    std::array<uint16_t, 4> Masks;
};
void PrintTo(const MatrixCase &c, std::ostream *os)
{
    *os << c.Name;
}

class MatrixOnScreen : public WindowTest, public ::testing::WithParamInterface<MatrixCase>
{
};

TEST_P(MatrixOnScreen, LinesRunFromTheMiddleOfTheirInputsRowToTheMiddleOfTheirOutputsRowTouchingTheBlocks)
{
    const MatrixCase &c = GetParam();
    Offline([&](LUnitControl &im) {
        for (int j = 0; j < 4; ++j)
            im.SetMatrix(4 + j, c.Masks[size_t(j)]);
    });
    Refill();
    w->show();
    w->resize(c.Window);
    QTest::qWait(0);
    Get<TPageButton>("rzbMenuMatrix")->click();
    QTest::qWait(0);
    Settle();
    const QImage shot = devicepixels::Grab(*w);
    const int r = devicepixels::Ratio(shot);
    auto *graph = Get<QWidget>("rzgFftMatrix");
    const QRect area(graph->mapTo(w.get(), QPoint(0, 0)) * r, graph->size() * r);

    // The blocks, by the fill colour they have; their rows, by their heights.
    const QColor fill = Get<QFrame>("spMatrixMuteInA")->palette().color(QPalette::Window);
    std::vector<QRect> blocks = Regions(shot, area, fill, 4, QSize(20 * r, 12 * r));
    std::sort(blocks.begin(), blocks.end(), [](const QRect &a, const QRect &b) { return a.center().y() < b.center().y(); });
    std::vector<std::vector<QRect>> rows;
    for (const QRect &b : blocks) {
        if (rows.empty() || b.center().y() - rows.back().front().center().y() > 8 * r)
            rows.emplace_back();
        rows.back().push_back(b);
    }
    ASSERT_EQ(rows.size(), 4u) << blocks.size() << " blocks";
    std::array<FoundRow, 4> inputs, outputs;
    for (size_t k = 0; k < 4; ++k) {
        std::vector<QRect> &row = rows[k];
        std::sort(row.begin(), row.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        ASSERT_EQ(row.size(), 11u) << "row " << k;
        // The inputs' blocks and the outputs' stand apart across the lines' gap.
        size_t gap = 0;
        for (size_t b = 1; b < row.size(); ++b)
            if (row[b].left() - row[b - 1].right() > row[gap + 1].left() - row[gap].right())
                gap = b - 1;
        ASSERT_EQ(gap, 3u) << "row " << k;
        inputs[k] = {row[3], (row[3].top() + row[3].bottom()) / 2.0};
        outputs[k] = {row[4], (row[4].top() + row[4].bottom()) / 2.0};
    }

    const int near = 3 * r; // a line is 2 points thick; the middle within 3
    const QColor colours[] = {QColor(128, 0, 128), QColor(128, 128, 0), QColor(0, 128, 128), QColor(128, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        std::vector<int> reached; // the outputs' middles that input i's lines reach
        for (int j = 0; j < 4; ++j)
            if (c.Masks[size_t(j)] & (1u << i))
                reached.push_back(j);
        if (reached.empty())
            continue;
        // Leaving: right beside the input's last block, past its one point of
        // frame around the fill.
        const FoundRow &from = inputs[size_t(i)];
        const std::vector<int> leaving =
            RowsOfColour(shot, area, from.Block.right() + 1, from.Block.right() + 2 * r, colours[i]);
        ASSERT_FALSE(leaving.empty()) << "input " << i << ": no line beside its last block";
        for (int y : leaving)
            EXPECT_LE(std::abs(y - from.Middle), near) << "input " << i << " leaves at " << y / r << ", its row's middle at "
                                                       << from.Middle / r;
        // Reaching: right before each output's first block and its frame.
        const QRect to = outputs[0].Block;
        const std::vector<int> arriving = RowsOfColour(shot, area, to.left() - 2 * r, to.left() - 1, colours[i]);
        for (int j : reached) {
            const double middle = outputs[size_t(j)].Middle;
            EXPECT_TRUE(std::any_of(arriving.begin(), arriving.end(), [&](int y) { return std::abs(y - middle) <= near; }))
                << "input " << i << " does not reach output " << j << " at its first block";
        }
        for (int y : arriving)
            EXPECT_TRUE(std::any_of(reached.begin(), reached.end(),
                                    [&](int j) { return std::abs(y - outputs[size_t(j)].Middle) <= near; }))
                << "input " << i << " arrives at " << y / r << ", off every row it feeds";
    }
}

// Each output fed by one input, so that no line covers another's end: the
// lines cross, or fan out from one input to two outputs.
constexpr std::array<uint16_t, 4> Crossing = {0b0010, 0b0001, 0b1000, 0b0100};
constexpr std::array<uint16_t, 4> FanOut = {0b0001, 0b0001, 0b1000, 0b1000};

INSTANTIATE_TEST_SUITE_P(
    Sizes, MatrixOnScreen,
    ::testing::Values(MatrixCase{"Design", {1124, 727}, Crossing}, MatrixCase{"At1280x720", {1280, 720}, Crossing},
                      MatrixCase{"At1920x1080", {1920, 1080}, Crossing},
                      MatrixCase{"At1920x1080FanOut", {1920, 1080}, FanOut},
                      MatrixCase{"At2560x1440", {2560, 1440}, Crossing},
                      MatrixCase{"At2560x1440FanOut", {2560, 1440}, FanOut}),
    [](const ::testing::TestParamInfo<MatrixCase> &i) { return std::string(i.param.Name); });

} // namespace

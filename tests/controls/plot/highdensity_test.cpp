// The graph on a screen of any pixel ratio (run again at ratio 2): labels,
// curves and handles are drawn at the screen's resolution, and the grid keeps
// its lines one point wide, each covering whole points. Read from the
// grabbed control.

#include <gtest/gtest.h>

#include "plotgraph_testing.h"
#include "support/devicepixels.h"

using namespace devicepixels;

namespace {

constexpr QRgb GridGreen = 0xff004800, FrameGreen = 0xff008c00, Black = 0xff000000;

bool Green(QRgb c)
{
    return c == GridGreen || c == FrameGreen;
}

// A row (or column) of the picture that crosses only black and grid lines
// between `from` and `to` along it, with at least `lines` of them there.
int QuietLine(const QImage &image, bool row, int lines, int from, int to)
{
    const int n = row ? image.height() : image.width();
    for (int i = n / 8; i < n - n / 8; ++i) {
        bool quiet = true;
        for (int k = from; k < to && quiet; ++k) {
            const QRgb c = row ? image.pixel(k, i) : image.pixel(i, k);
            quiet = c == Black || Green(c);
        }
        int crossed = 0;
        for (const Span &run : Runs(image, i, row, Green))
            crossed += run.from >= from && run.from < to;
        if (quiet && crossed >= lines)
            return i;
    }
    return -1;
}

TEST(HighDensityGraph, LabelsAndCurvesDrawnAtTheScreensResolution)
{
    plottest::Graph g;
    g.standardScene(false);
    const QImage shot = Grab(g.control);
    const int r = Ratio(shot);
    ASSERT_EQ(shot.size(), g.control.size() * r);
    // The level labels: what is drawn left of the plot's frame.
    const QImage left = shot.copy(0, 0, shot.width() / 25, shot.height());
    const QRect labels = Where(left, [](QRgb c) { return c != Black; });
    ASSERT_FALSE(labels.isEmpty());
    if (r < 2)
        return; // one device pixel per point: nothing is enlarged
    EXPECT_GT(MixedBlocks(shot, labels), 50) << "the level labels are enlarged from one pixel per point";
    // The plot area right of the labels: curves, handles and their texts.
    const QRect plot(labels.right() + 1, 0, shot.width() - labels.right() - 1, shot.height());
    EXPECT_GT(MixedBlocks(shot, plot), 200) << "the curves and handles are enlarged from one pixel per point";
}

TEST(HighDensityGraph, GridLinesAreOnePointWideOnWholePoints)
{
    plottest::Graph g;
    g.standardScene(false);
    const QImage shot = Grab(g.control);
    const int r = Ratio(shot);
    // Rows across the middle half; columns down the top third, above the
    // curves.
    for (const bool row : {true, false}) {
        const int from = row ? shot.width() / 4 : shot.height() / 16;
        const int to = row ? 3 * shot.width() / 4 : shot.height() / 3;
        const int line = QuietLine(shot, row, row ? 10 : 3, from, to);
        ASSERT_GE(line, 0) << (row ? "no row" : "no column") << " crosses the grid alone";
        for (const Span &run : Runs(shot, line, row, Green)) {
            if (run.from < from || run.from >= to)
                continue;
            EXPECT_EQ(run.length, r) << (row ? "column " : "row ") << run.from;
            EXPECT_EQ(run.from % r, 0) << (row ? "column " : "row ") << run.from;
        }
    }
}

} // namespace

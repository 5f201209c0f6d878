// The transfer plot on a screen of any pixel ratio (run again at ratio 2):
// grid lines one point wide in one colour, labels drawn at the screen's
// resolution. Read from the grabbed plot.

#include <gtest/gtest.h>

#include "controls/common/theme.h"
#include "editor/kit/txyplot.h"
#include "support/devicepixels.h"

using namespace devicepixels;

namespace {

TEST(HighDensityTransferPlot, GridAndLabelsAtTheScreensResolution)
{
    TXYPlot plot;
    plot.resize(800, 230);
    plot.SetPoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
    plot.show();
    const QImage shot = Grab(plot);
    const int r = Ratio(shot);
    ASSERT_EQ(shot.size(), plot.size() * r);
    // A row through the upper right of the plotting area, above the curve:
    // the vertical grid lines, each one point wide in the grid colour.
    const QRgb grid = theme::Grid.rgb();
    int row = -1;
    for (int y = shot.height() / 6; y < shot.height() / 2 && row < 0; ++y)
        if (Runs(shot, y, true, [grid](QRgb c) { return c == grid; }).size() >= 4)
            row = y;
    ASSERT_GE(row, 0);
    for (const Span &run : Runs(shot, row, true, [grid](QRgb c) { return c == grid; }))
        EXPECT_EQ(run.length, r) << "column " << run.from;
    if (r < 2)
        return;
    // The level labels left of the plotting area.
    const QRect labels(0, 0, shot.width() / 20, shot.height());
    EXPECT_GT(MixedBlocks(shot, labels), 50);
}

} // namespace

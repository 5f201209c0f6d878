// Kit widgets on a screen of any pixel ratio (run again at ratio 2), read
// from their grabbed pictures: the transfer plot's grid lines one point wide
// in one colour and its labels drawn at the screen's resolution; an
// up-down's pressed arrow.

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

#include "controls/common/theme.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/txyplot.h"
#include "support/devicepixels.h"
#include "support/screenprobe.h"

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

// An arrow of an up-down looks pressed while the mouse holds it down, and
// plain again once the button is let go: the face of each half, its most
// frequent colour in the grabbed picture.
TEST(HighDensityUpDown, ArrowLooksPressedOnlyWhileHeld)
{
    const auto apart = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
    };
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "up arrow" : "down arrow");
        QWidget window;
        window.resize(100, 100);
        auto *ud = new TUpDown(&window);
        ud->setGeometry(10, 10, 18, 24);
        ud->SetRange(0, 1000);
        ud->SetPosition(500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Inside each half, clear of its frame and of the focus ring.
        const auto faces = [&] {
            const QImage shot = ud->grab().toImage();
            return std::pair{screenprobe::Ground(shot, ud->UpRect().adjusted(3, 2, -3, -2)),
                             screenprobe::Ground(shot, ud->DownRect().adjusted(3, 2, -3, -2))};
        };
        const auto [plain, plainDown] = faces();
        ASSERT_EQ(plain, plainDown) << "the halves differ before any press";
        const QPoint at = ud->mapTo(&window, (up ? ud->UpRect() : ud->DownRect()).center());
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        const auto [heldUp, heldDown] = faces();
        EXPECT_TRUE(apart(up ? heldUp : heldDown, plain)) << "the held arrow does not look pressed";
        EXPECT_EQ(up ? heldDown : heldUp, plain) << "the other arrow looks pressed";
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::qWait(20);
        const auto [afterUp, afterDown] = faces();
        EXPECT_EQ(afterUp, plain) << "the up arrow still looks pressed after the release";
        EXPECT_EQ(afterDown, plain) << "the down arrow still looks pressed after the release";
    }
}

} // namespace

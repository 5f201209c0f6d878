// A shown graph moved to a screen of another pixel ratio and back (run on two
// screens, of one and two device pixels per point): at each move it is drawn
// anew at the new screen's resolution, read from the grabbed control.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <vector>

#include "plotgraph_testing.h"
#include "support/devicepixels.h"

namespace {

using namespace plottest;
using namespace devicepixels;

constexpr QRgb GridGreen = 0xff004800, FrameGreen = 0xff008c00, Black = 0xff000000;

QScreen *ScreenOfRatio(qreal ratio)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->devicePixelRatio() == ratio)
            return s;
    return nullptr;
}

void MoveTo(QWidget &w, QScreen *screen)
{
    w.setScreen(screen);
    QTest::qWait(20);
}

// A graph shown on `screen` before it first draws, then set to the editor's
// scene.
struct DrawnThere
{
    Graph g;
    explicit DrawnThere(QScreen *screen)
    {
        MoveTo(g.control, screen);
        g.standardScene(false);
    }
};

// Down the column of 14.5 kHz, above the curves: every pixel is the ground or
// a line, and each line covers whole points, one point (r device pixels)
// wide.
void ExpectSharpGrid(const LMyFFTDrawPhase &c, const QImage &shot)
{
    const int r = Ratio(shot);
    const QRect plot = c.PlotRect();
    const int x = (plot.left() + int(c.ScreenX(AxisOf(14500)))) * r;
    const int top = plot.top() * r, bottom = (plot.top() + int(c.ScreenY(7.5))) * r;
    int lines = 0;
    for (const Span &run : Runs(shot, x, false, [](QRgb p) { return p != Black; })) {
        if (run.from < top || run.from >= bottom)
            continue;
        EXPECT_TRUE(run.colour == GridGreen || run.colour == FrameGreen)
            << "row " << run.from << ": " << std::hex << run.colour << " is no line's colour";
        EXPECT_EQ(run.length, r) << "row " << run.from;
        EXPECT_EQ(run.from % r, 0) << "row " << run.from;
        ++lines;
    }
    EXPECT_GE(lines, 3);
}

TEST(ScreenChange, GraphIsDrawnAnewAtTheNewScreensResolution)
{
    QScreen *plain = ScreenOfRatio(1.0), *dense = ScreenOfRatio(2.0);
    if (!plain || !dense)
        GTEST_SKIP() << "needs a screen of ratio 1 and one of ratio 2 (the two-screen run)";
    // Shown first on either screen, then moved to the other and back.
    for (QScreen *first : {plain, dense}) {
        QScreen *other = first == plain ? dense : plain;
        Graph g;
        MoveTo(g.control, first);
        g.standardScene(false);
        for (QScreen *to : {other, first}) {
            MoveTo(g.control, to);
            const QImage shot = Grab(g.control);
            const int r = Ratio(shot);
            ASSERT_EQ(r, int(to->devicePixelRatio()));
            ExpectSharpGrid(g.control, shot);
            if (r == 2) {
                // The level labels drawn at the screen's resolution, not
                // enlarged from one pixel per point.
                const QRect labels = LevelLabelArea(g.control);
                EXPECT_GT(MixedBlocks(shot, QRect(labels.topLeft() * r, labels.size() * r)), 50);
            }
            // The same as a graph drawn on that screen from the start.
            DrawnThere fresh(to);
            const QImage want = Grab(fresh.g.control);
            ASSERT_EQ(shot.size(), want.size());
            int differ = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    differ += shot.pixel(x, y) != want.pixel(x, y);
            EXPECT_EQ(differ, 0) << "shown at ratio " << first->devicePixelRatio() << ", moved to ratio " << r;
        }
    }
}

} // namespace

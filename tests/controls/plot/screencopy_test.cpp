// The graph copies to the screen only the rows of its plot page that changed
// since the screen last showed it: whatever it draws, and whatever else
// paints part of it meanwhile, after its next copy the screen shows the page
// pixel for pixel.
// Runs at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>

#include <functional>
#include <string>
#include <vector>

#include "plotgraph_testing.h"

namespace {

using namespace plottest;

// Band 2 at a new place, drawn as the main window draws a drag step.
void Step(Graph &g, double gain, double freq, bool copy = true)
{
    // Index 1 is the band the comment above calls band 2; the selection below is shown for that
    // same index with the same gain and 2.0, so the band and its selection move together.
    g.band(1, 0, gain, freq, 2.0);
    g.plot.ShowSelection(0, 1, float(gain), 2.0f, true);
    g.plot.DrawTotalCurve(4);
    // With copy false the page changes but the screen is left behind it, so a later copy must
    // carry the changes of every step since the last one.
    if (copy)
        g.control.UpdateCurvePage();
}

// Empty when the screen shows the plot page; else where it does not.
std::string ScreenAgainstPage(Graph &g)
{
    const QImage screen = OnScreen(g.control);
    // The page is converted so its pixels compare as plain RGB32 values with the screen's.
    const QImage page = g.page().convertToFormat(QImage::Format_RGB32);
    if (screen.isNull() || page.isNull())
        return "no picture";
    // The page is kept in device pixels while its rectangle is in points, so its origin is scaled
    // by the rounded ratio: at ratio 2 a page at (10, 20) starts at device pixel (20, 40).
    const int r = int(std::lround(screen.devicePixelRatio()));
    const QPoint origin = g.control.PlotPage().rect.topLeft() * r;
    int count = 0;
    std::string first;
    // Every differing pixel is counted, but count++ == 0 holds only for the first, so only that
    // one's position is recorded.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (screen.pixel(origin + QPoint(x, y)) != page.pixel(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + " device pixels differ," + first : std::string();
}

// Sums the area of the rectangles in each paint event the control receives; returning false lets
// each paint go on as usual.
class PaintedArea : public QObject
{
public:
    long long area = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                area += static_cast<long long>(r.width()) * r.height();
        return false;
    }
};

TEST(HighDensityScreenCopy, TheScreenShowsThePageAfterEveryCopy)
{
    struct Change
    {
        const char *what;
        std::function<void(Graph &)> apply;
    };
    // The changes run in order on one graph, and some rely on the one before, such as the text
    // taken away after it was written and the step after the size change.
    const Change changes[] = {
        {"a small step", [](Graph &g) { Step(g, -7.5, 1100.0); }},
        {"a step across 0 dB", [](Graph &g) { Step(g, 6.0, 1300.0); }},
        {"a step far to the left and down", [](Graph &g) { Step(g, -12.0, 25.0); }},
        {"a step off the right of the page", [](Graph &g) { Step(g, 12.0, 30000.0); }},
        {"steps with one copy",
         [](Graph &g) {
             Step(g, 3.0, 500.0, false);
             Step(g, -3.0, 5000.0, false);
             Step(g, 0.5, 2000.0);
         }},
        {"steps with one copy and a paint of part of the page between",
         [](Graph &g) {
             Step(g, -9.0, 200.0, false);
             // Repaints part of the page on screen while the page already holds a step not yet
             // copied, so the next copy must still bring that part up to date.
             g.control.repaint(QRect(g.control.PlotPage().rect.topLeft() + QPoint(100, 40), QSize(60, 30)));
             Step(g, 9.0, 8000.0);
         }},
        {"a text written", [](Graph &g) {
             g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "BYPASS");
             g.control.UpdateCurvePage();
         }},
        {"the text taken away", [](Graph &g) {
             g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "");
             g.plot.DrawTotalCurve(4);
             g.control.UpdateCurvePage();
         }},
        {"the parameter texts shown", [](Graph &g) {
             g.control.SetParameterDisplay(true);
             g.control.UpdateCurvePage();
         }},
        {"the parameter texts hidden", [](Graph &g) {
             g.control.SetParameterDisplay(false);
             g.plot.DrawTotalCurve(4);
             g.control.UpdateCurvePage();
         }},
        {"a handle hidden", [](Graph &g) {
             g.plot.PlaceBlock(2, 5.0f, BlockKindBand);
             g.control.DrawBlock(5.0, AxisOf(6000), 0xFFFFFF, 2, true, 1);
             g.plot.DrawTotalCurve(4);
             g.control.UpdateCurvePage();
         }},
        {"the selection taken away", [](Graph &g) {
             g.control.SetCurveDisplay(false);
             g.plot.DrawTotalCurve(4);
             g.control.UpdateCurvePage();
         }},
        {"a curve removed", [](Graph &g) {
             g.control.RemovePlot(0);
             g.control.UpdateCurvePage();
         }},
        {"the grid colour", [](Graph &g) {
             g.control.SetGridColor(0x202080);
             g.control.UpdateCurvePage();
         }},
        {"the phase view", [](Graph &g) {
             g.plot.SetPhaseMode(true);
             g.control.SetNumHorzGrid(7);
             g.plot.DrawTotalCurve(4);
             g.control.UpdateCurvePage();
         }},
        {"the grid colour, the control grabbed before the copy", [](Graph &g) {
             g.control.SetGridColor(0x208020);
             // Grabbing paints the control after the grid colour changed but before the copy.
             g.control.grab();
             g.control.UpdateCurvePage();
         }},
        {"a size change", [](Graph &g) { g.control.resize(900, 230); }},
        {"a step after it", [](Graph &g) { Step(g, 2.0, 150.0); }},
    };
    Graph g;
    g.standardScene(false);
    // The screen must match the page before any change, so a later mismatch comes from that
    // change.
    ASSERT_EQ(ScreenAgainstPage(g), "");
    for (const Change &c : changes) {
        c.apply(g);
        EXPECT_EQ(ScreenAgainstPage(g), "") << c.what;
    }
}

TEST(HighDensityScreenCopy, ADragStepCopiesLessThanThePage)
{
    Graph g;
    g.standardScene(false);
    // A first step, with its paints handled before the filter is installed, leaves only the second
    // step's paints to be counted.
    Step(g, -7.0, 1000.0);
    QCoreApplication::processEvents();
    PaintedArea painted;
    g.control.installEventFilter(&painted);
    Step(g, -6.0, 1050.0);
    QCoreApplication::processEvents();
    g.control.removeEventFilter(&painted);
    const QRect page = g.control.PlotPage().rect;
    EXPECT_GT(painted.area, 0);
    // A drag step must repaint less than three quarters of the page's area, yet still leave the
    // screen showing the page.
    EXPECT_LT(painted.area, static_cast<long long>(page.width()) * page.height() * 3 / 4);
    EXPECT_EQ(ScreenAgainstPage(g), "");
}

} // namespace

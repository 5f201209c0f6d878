// What the control keeps between drawings (the page under the curves, the
// label pages, the selected band's fill shape) must never show through once
// anything it was drawn from has changed: a graph that gets somewhere by way
// of earlier drawings shows the very pixels of one drawn there at once.
#include "plotgraph_testing.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace plottest;

// One drag step of band 2 as the main window draws it.
void Step(Graph &g, int type, double gain, double freq)
{
    g.band(1, type, gain, freq, 2.0);
    g.plot.ShowSelection(type, 1, float(gain), 2.0f, true);
    g.plot.DrawTotalCurve(4);
    g.control.UpdateCurvePage();
}

void Scene(Graph &g)
{
    g.band(0, 1, 6.0, 80.0, 0.7);
    g.band(2, 0, 5.0, 6000.0, 1.4);
    BuildCutSections(g.plot, true, 8, 40.0);
    Step(g, 0, -8.0, 1000.0);
}

void ExpectSamePages(const Graph &a, const Graph &b, const char *what)
{
    EXPECT_TRUE(a.control.PlotPage().image == b.control.PlotPage().image) << what << ": plot page";
    EXPECT_TRUE(a.control.XLabelPage().image == b.control.XLabelPage().image) << what << ": frequency labels";
    EXPECT_TRUE(a.control.YLabelPage().image == b.control.YLabelPage().image) << what << ": level labels";
}

TEST(LMyFFTDrawPhaseKept, AChangeShowsAsIfDrawnAfresh)
{
    struct Change
    {
        const char *what;
        std::function<void(Graph &)> apply;
        // The phase view computes every curve anew: what was drawn before
        // it differs until the handles and the selection are drawn again.
        bool curvesStay = true;
    };
    const Change changes[] = {
        {"nothing", [](Graph &) {}},
        {"size", [](Graph &g) { g.control.resize(900, 230); }},
        {"width under 800 (four frequency labels)", [](Graph &g) { g.control.resize(700, 255); }},
        {"grid count", [](Graph &g) { g.control.SetNumHorzGrid(7); }},
        {"grid colour", [](Graph &g) { g.control.SetGridColor(0x202080); }},
        {"axis colour", [](Graph &g) { g.control.SetAxisColor(0x00A0FF); }},
        {"background colour", [](Graph &g) { g.control.SetColor(0x101010); }},
        {"no vertical grid", [](Graph &g) { g.control.SetShowVertGrid(false); }},
        {"tick length", [](Graph &g) { g.control.SetHorzTickLength(6); }},
        {"level range", [](Graph &g) { g.control.SetXYMinMax(g.control.XMin(), g.control.XMax(), -30, 12); }},
        {"level label", [](Graph &g) { g.control.SetYLabel(QStringLiteral("x")); }},
        {"label scale", [](Graph &g) { g.control.SetYLabelScale(10); }},
        {"phase view", [](Graph &g) {
             g.plot.SetPhaseMode(true);
             g.control.SetNumHorzGrid(7);
             g.control.SetYLabelScale(10);
             g.control.SetYLabel(QString());
         },
         false},
    };
    for (const Change &c : changes) {
        // One graph drags band 2 about and then takes the change. The other
        // takes the change first, then a size change there and back (after
        // which nothing it drew before can be kept), then the same drag.
        // Redrawn, and after the drag once more, both show the same.
        Graph kept, fresh;
        auto drag = [](Graph &g) {
            Scene(g);
            for (int k = 0; k < 5; ++k)
                Step(g, k % 2 ? 1 : 0, -12.0 + 5 * k, 300.0 + 700 * k);
        };
        drag(kept);
        c.apply(kept);
        c.apply(fresh);
        const QSize size = fresh.control.size();
        fresh.control.resize(size + QSize(13, 7));
        QCoreApplication::processEvents();
        fresh.control.resize(size);
        QCoreApplication::processEvents();
        drag(fresh);
        for (Graph *g : {&kept, &fresh})
            g->control.Redraw();
        if (c.curvesStay)
            ExpectSamePages(kept, fresh, c.what);
        for (Graph *g : {&kept, &fresh})
            drag(*g);
        ExpectSamePages(kept, fresh, c.what);
    }
}

// What the control asks the screen to repaint, gathered from its paint events.
class PaintedRegion : public QObject
{
public:
    QRegion region;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

TEST(LMyFFTDrawPhaseKept, ADragStepRepaintsThePlotPageAndNotTheUnchangedLabels)
{
    Graph g;
    Scene(g);
    QCoreApplication::processEvents();
    PaintedRegion painted;
    g.control.installEventFilter(&painted);
    const QRect plot = g.control.PlotPage().rect, xLabels = g.control.XLabelPage().rect,
                yLabels = g.control.YLabelPage().rect;
    ASSERT_FALSE(xLabels.isEmpty());
    ASSERT_FALSE(yLabels.isEmpty());
    // A step draws the labels again from the same values: only the plot page
    // goes to the screen.
    Step(g, 0, -3.0, 2000.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(plot));
    EXPECT_FALSE(painted.region.intersects(xLabels));
    EXPECT_FALSE(painted.region.intersects(yLabels));
    // A new level label changes the level labels' page: it is copied.
    painted.region = QRegion();
    g.control.SetYLabel(QStringLiteral("x"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.intersects(g.control.YLabelPage().rect));
    // Frequency labels hidden and shown again, from the same values: their
    // place was the plot page's meanwhile, and they are copied back.
    g.control.SetShowXLabel(false);
    QCoreApplication::processEvents();
    painted.region = QRegion();
    g.control.SetShowXLabel(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(g.control.XLabelPage().rect));
    g.control.removeEventFilter(&painted);
}

} // namespace

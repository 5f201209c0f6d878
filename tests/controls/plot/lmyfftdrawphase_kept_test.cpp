// What the control keeps between drawings (the page under the curves, the
// label pages, the selected band's fill shape) must never show through once
// anything it was drawn from has changed: a graph that gets somewhere by way
// of earlier drawings shows the very pixels of one drawn there at once.
#include "plotgraph_testing.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace plottest;
using plotmath::Pixel;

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

// A size change there and back: nothing drawn before it can be kept.
void DrawnAnew(Graph &g)
{
    const QSize size = g.control.size();
    g.control.resize(size + QSize(13, 7));
    QCoreApplication::processEvents();
    g.control.resize(size);
    QCoreApplication::processEvents();
}

void ExpectSamePages(Graph &a, Graph &b, const char *what)
{
    EXPECT_TRUE(a.control.PlotPage().image == b.control.PlotPage().image) << what << ": plot page";
    const QImage shownA = OnScreen(a.control),
                 shownB = OnScreen(b.control);
    EXPECT_TRUE(PartOf(shownA, FrequencyLabelArea(a.control)) == PartOf(shownB, FrequencyLabelArea(b.control)))
        << what << ": frequency labels";
    EXPECT_TRUE(PartOf(shownA, LevelLabelArea(a.control)) == PartOf(shownB, LevelLabelArea(b.control)))
        << what << ": level labels";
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
        // Drawn over the page and gone again: the next redraw leaves nothing of it.
        {"a text written and taken away", [](Graph &g) {
             g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "BYPASS");
             g.control.UpdateCurvePage();
             g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "");
         }},
        {"parameter texts shown and hidden", [](Graph &g) {
             g.control.SetParameterDisplay(true);
             g.control.UpdateCurvePage();
             g.control.SetParameterDisplay(false);
         }},
        {"a curve of squares shown and removed", [](Graph &g) {
             const std::vector<double> y(4096, 3.0);
             g.control.FFTDraw(y.data(), 4096, 40, 0x00FFFF, TMyPlotStyle::LineFilledSquares);
             g.control.RemovePlot(40);
         }},
        {"a band's texts written", [](Graph &g) { g.control.ShowParam(0, 6.0, AxisOf(500), 500.0f, 1.0, 0xFFFFFF); }},
        {"the selection painted", [](Graph &g) { g.control.CuveDisplayPaint(); }},
        {"a line drawn", [](Graph &g) { g.control.DrawLine(2000.0, 0x0000FF, true); }},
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
        DrawnAnew(fresh);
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

// The overlay pass keeps where its labels go and where it draws between
// passes. A change made between two passes, without a redraw of the curves,
// shows at the next pass, and the redraw after it clears all that pass drew:
// the graph ends as one that took the change before it was drawn. Runs at
// ratio 1 and again at ratio 2.
TEST(HighDensityKeptOverlays, AChangeBetweenPassesShowsAndIsClearedAsIfDrawnAfresh)
{
    struct Change
    {
        const char *what;
        std::function<void(Graph &)> apply;
    };
    const Change changes[] = {
        {"a handle moved", [](Graph &g) { g.plot.PlaceBlock(2, 9.0f, BlockKindBand); }},
        {"a handle hidden", [](Graph &g) { g.control.DrawBlock(5.0, AxisOf(6000), 0x00FFFF, 2, true, 1); }},
        {"a handle's kind changed", [](Graph &g) { g.control.DrawBlock(5.0, AxisOf(6000), 0x00FFFF, 2, false, 0); }},
        {"a handle's label changed", [](Graph &g) { g.control.DrawBlock(0.0, AxisOf(40), 0x00FFFF, LowCutSlot, false, 2); }},
        {"a band's values changed", [](Graph &g) { g.control.SetBlockParameter(2, 7000.0, 5.0, 3.3, 2); }},
        {"another band selected", [](Graph &g) { g.plot.ShowSelection(0, 2, 5.0f, 1.4f, true); }},
        {"the selection hidden", [](Graph &g) { g.control.SetCurveDisplay(false); }},
        {"the parameter display", [](Graph &g) { g.control.SetParameterDisplay(true); }},
        {"the parameter display with a band's values changed",
         [](Graph &g) {
             g.control.SetParameterDisplay(true);
             g.control.UpdateCurvePage();
             g.control.SetBlockParameter(2, 7000.0, 5.0, 3.3, 2);
         }},
        {"a line drawn and moved",
         [](Graph &g) {
             g.control.DrawLine(2000.0, 0x0000FF, true);
             g.control.UpdateCurvePage();
             g.control.DrawLine(AxisOf(1100), 0x0000FF, true);
         }},
        {"a text written", [](Graph &g) { g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "BYPASS"); }},
        {"the text's font and size",
         [](Graph &g) {
             g.control.DrawTextA(300, 60, 30, 0x0000FF, "Tahoma", "BYPASS");
             g.control.UpdateCurvePage();
             g.control.DrawTextA(300, 60, 12, 0x0000FF, "Courier", "BYPASS");
         }},
        {"the label font",
         [](Graph &g) {
             LMyFFTDrawPhase::PlotFont f = g.control.AxisLabelFont();
             f.font.setPixelSize(17);
             g.control.SetAxisLabelFont(f);
         }},
        {"the label font in italics (the label pages keep their sizes)",
         [](Graph &g) {
             LMyFFTDrawPhase::PlotFont f = g.control.AxisLabelFont();
             f.font.setItalic(true);
             g.control.SetAxisLabelFont(f);
         }},
        {"the size",
         [](Graph &g) {
             g.control.resize(900, 230);
             QCoreApplication::processEvents();
         }},
        {"the level range", [](Graph &g) { g.control.SetXYMinMax(g.control.XMin(), g.control.XMax(), -30, 12); }},
    };
    for (const Change &c : changes) {
        // One graph takes the change between two passes; the other takes it
        // and is then drawn anew by a size change there and back.
        Graph kept, fresh;
        for (Graph *g : {&kept, &fresh})
            Scene(*g);
        kept.control.DrawXAxisLabels();
        c.apply(kept);
        kept.control.UpdateCurvePage();
        kept.control.UpdateCurvePage();
        QCoreApplication::processEvents();
        c.apply(fresh);
        DrawnAnew(fresh);
        for (Graph *g : {&kept, &fresh}) {
            g->control.DrawAllPlots();
            g->control.DrawXAxisLabels();
            g->control.DrawYAxisLabels();
            g->control.UpdateCurvePage();
        }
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
    const QRect plot = g.control.PlotPage().rect, xLabels = FrequencyLabelArea(g.control),
                yLabels = LevelLabelArea(g.control);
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
    EXPECT_TRUE(painted.region.intersects(LevelLabelArea(g.control)));
    // Frequency labels hidden and shown again, from the same values: their
    // place was the plot page's meanwhile, and they are copied back.
    g.control.SetShowXLabel(false);
    QCoreApplication::processEvents();
    painted.region = QRegion();
    g.control.SetShowXLabel(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.contains(FrequencyLabelArea(g.control)));
    g.control.removeEventFilter(&painted);
}

// The selected band's fill is blended once each time it is drawn (by
// DrawCurveFill and by every overlay pass, those of the label pages too)
// until the plot page is drawn anew, whatever reads the page or draws on it in
// between: a pixel of the fill shows mid grey at alpha 30 blended that many
// times over what lay under it, away from the handles and texts and right
// beside a text. Runs at ratio 1 and 2.
TEST(LMyFFTDrawPhaseKept, TheFillBlendsOnceForEachTimeItIsDrawn)
{
    struct Sequence
    {
        const char *what;
        std::function<void(Graph &)> run;
        int blends;
    };
    auto pass = [](Graph &g) { g.control.UpdateCurvePage(); };
    // Selects band 2 again: its fill drawn at once.
    auto select = [](Graph &g) { g.plot.ShowSelection(0, 1, -8.0f, 2.0f, true); };
    const Sequence sequences[] = {
        {"nothing", [](Graph &) {}, 0},
        {"one pass", pass, 1},
        {"three passes", [&](Graph &g) { pass(g), pass(g), pass(g); }, 3},
        {"the page read between passes",
         [&](Graph &g) {
             for (int k = 0; k < 3; ++k) {
                 pass(g);
                 EXPECT_FALSE(g.page().isNull());
             }
         },
         3},
        {"the label pages' passes",
         [&](Graph &g) {
             g.control.DrawXAxisLabels();
             g.control.DrawYAxisLabels();
             pass(g);
         },
         3},
        {"the fill drawn, then a pass", [&](Graph &g) { select(g), pass(g); }, 2},
        {"a handle drawn between passes",
         [&](Graph &g) {
             pass(g);
             g.plot.PlaceBlock(2, 5.0f, BlockKindBand);
             pass(g);
             pass(g);
         },
         3},
        {"the selection painted again", [&](Graph &g) { pass(g), g.control.CuveDisplayPaint(); }, 2},
        {"the grid drawn between passes", [&](Graph &g) { pass(g), g.control.DrawGrid(), pass(g); }, 2},
        {"the page drawn anew",
         [&](Graph &g) {
             pass(g), pass(g);
             g.control.DrawAllPlots();
             pass(g);
         },
         1},
        {"the fill drawn, the page drawn anew", [&](Graph &g) { select(g), g.control.DrawAllPlots(); }, 0},
    };
    for (const Sequence &s : sequences) {
        Graph g;
        g.standardScene(false); // band 2 selected: a cut of 8 dB at 1 kHz, its texts above the handle
        g.control.DrawAllPlots();
        const QImage under = g.page().copy();
        s.run(g);
        const int sx = Pixel(g.control.ScreenX(AxisOf(1000))), y0 = Pixel(g.control.ScreenY(0.0));
        const int sy = Pixel(g.control.ScreenY(-8.0));
        // Inside the fill: right of the texts, and just left of the gain text
        // (written from sx - 20 at sy - 43).
        std::vector<QPoint> inside;
        for (int d = 3; d <= 8; ++d)
            inside.emplace_back(sx + 40, y0 + d);
        for (int d = 0; d <= 6; ++d)
            inside.emplace_back(sx - 21, sy - 43 + d);
        // Each logical pixel's first device pixel (at any pixel ratio).
        const int ratio = int(std::lround(under.devicePixelRatio()));
        for (const QPoint &logical : inside) {
            const QPoint p = logical * ratio;
            const QRgb was = under.pixel(p);
            int r = qRed(was), gr = qGreen(was), b = qBlue(was);
            for (int k = 0; k < s.blends; ++k) {
                r += ((128 - r) * 30 + 127) / 255;
                gr += ((128 - gr) * 30 + 127) / 255;
                b += ((128 - b) * 30 + 127) / 255;
            }
            EXPECT_EQ(QColor(g.page().pixel(p)), QColor(r, gr, b))
                << s.what << " at " << p.x() << "," << p.y();
        }
    }
}

} // namespace

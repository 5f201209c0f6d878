// The curves as the screen shows them (run again at ratio 2): one width on
// every slope and smoothed edges, measured in the grabbed control; and the
// same values shown with the same pixels whatever moved before.

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <cmath>
#include <functional>
#include <vector>

#include "controls/response/crossover.h"
#include "plotgraph_testing.h"
#include "support/devicepixels.h"

namespace {

using namespace plottest;

// How much of each device pixel of a column the red curve covers: the red
// channel over the ground and the green grid, which carry no red.
double Cover(const QImage &shot, int x, int y)
{
    return qRed(shot.pixel(x, y)) / 255.0;
}

struct ColumnInk
{
    double amount = 0; // the covered part of the column, in device pixels
    double middle = 0; // its centre of mass, device row
};

ColumnInk InkOf(const QImage &shot, const QRect &area, int x)
{
    ColumnInk ink;
    double rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const double c = Cover(shot, x, y);
        ink.amount += c;
        rows += c * (y + 0.5);
    }
    ink.middle = ink.amount > 0 ? rows / ink.amount : 0;
    return ink;
}

// One band rising to +12 dB and one falling to -12 dB, so that the total
// curve rises and falls at every angle on its way; no selection, no cut:
// nothing else with red in it but the handles and their numbers.
void Scene(Graph &g)
{
    g.band(0, 0, 12.0, 120.0, 0.7);
    g.band(1, 0, -12.0, 3000.0, 0.9);
    g.plot.DrawTotalCurve(4);
    g.control.UpdateCurvePage();
}

// That scene grabbed, with its curve area in device pixels less a point at
// each edge (the frame).
struct SceneShot
{
    Graph g;
    QImage image;
    int r = 1;
    QRect area;
    SceneShot()
    {
        Scene(g);
        image = devicepixels::Grab(g.control);
        r = devicepixels::Ratio(image);
        const QRect plot = g.control.PlotRect();
        area = QRect((plot.left() + 1) * r, (plot.top() + 1) * r, (plot.width() - 2) * r, (plot.height() - 2) * r);
    }
};

// Within 30 points of a handle's column (device column x at ratio r): the
// handles and their numbers have red in them.
bool NearAHandle(const Graph &g, int x, int r)
{
    const int column = x / r - g.control.PlotRect().left();
    return std::abs(g.control.GetBlockPos(0).x() - column) < 30 || std::abs(g.control.GetBlockPos(1).x() - column) < 30;
}

// Across the curve's slopes, its thickness is the pen's two points: the
// covered part of a device column times the cosine of the slope there (the
// slope from the columns either side), within one device pixel of 2 x the
// ratio, on rising and on falling slopes alike.
TEST(HighDensityCurves, OneWidthOnEverySlope)
{
    SceneShot s;
    const Graph &g = s.g;
    const QImage &shot = s.image;
    const int r = s.r;
    const QRect &area = s.area;
    int rising = 0, falling = 0;
    double thinnest = 1e9, thickest = 0;
    for (int x = area.left() + 1; x < area.right(); ++x) {
        if (NearAHandle(g, x, r))
            continue;
        const ColumnInk before = InkOf(shot, area, x - 1), here = InkOf(shot, area, x), after = InkOf(shot, area, x + 1);
        if (before.amount <= 0 || here.amount <= 0 || after.amount <= 0)
            continue;
        // Rows grow downward: a rising curve has a negative slope here.
        const double slope = (after.middle - before.middle) / 2.0;
        if (std::fabs(slope) < 0.25 || std::fabs(slope) > 2.0)
            continue;
        const double thickness = here.amount / std::sqrt(1.0 + slope * slope);
        EXPECT_NEAR(thickness, 2.0 * r, 1.0) << "device column " << x << ", slope " << slope;
        thinnest = std::min(thinnest, thickness);
        thickest = std::max(thickest, thickness);
        (slope < 0 ? rising : falling) += 1;
    }
    EXPECT_GT(rising, 10 * r);
    EXPECT_GT(falling, 10 * r);
    RecordProperty("thinnest", std::to_string(thinnest));
    RecordProperty("thickest", std::to_string(thickest));
}

// The curve's edges are smoothed: many of its pixels only partly red.
TEST(HighDensityCurves, EdgesAreBlended)
{
    SceneShot s;
    int whole = 0, part = 0;
    for (int y = s.area.top(); y <= s.area.bottom(); ++y)
        for (int x = s.area.left(); x <= s.area.right(); ++x) {
            if (NearAHandle(s.g, x, s.r))
                continue;
            const int red = qRed(s.image.pixel(x, y));
            whole += red == 255;
            part += red > 0 && red < 255;
        }
    ASSERT_GT(whole, 100);
    // A wide smoothed line has a blended pixel beside each whole one at
    // either edge.
    EXPECT_GT(part, whole / 3) << part << " of " << part + whole << " curve pixels blended";
}

// The output graph in one state: bands, a low cut, the total curve under
// another output's total, the second band selected (its fill) and, as
// asked, the bypass mark.
struct State
{
    bool bypass = false;
};

void Reach(Graph &g, const State &s)
{
    g.band(0, 0, 6.0, 200.0, 1.0);
    g.band(1, 0, -9.0, 1500.0, 1.4);
    g.band(2, 1, 4.0, 8000.0, 0.7);
    BuildCutSections(g.plot, true, 8, 40.0);
    // Another output's total over this one's (the most recent curve lies
    // under the others).
    std::vector<double> other(4096);
    for (std::size_t i = 0; i < other.size(); ++i)
        other[i] = 3.0 * std::sin(double(i) / 300.0);
    g.control.FFTDraw(other.data(), 4096, OverlaySlot + 1, CurveColorTable[5], TMyPlotStyle::Line);
    g.plot.DrawTotalCurve(4);
    g.plot.ShowSelection(0, 1, -9.0f, 1.4f, true);
    if (s.bypass)
        g.control.DrawTextA(g.control.width() / 3, g.control.height() / 4, 60, 0xF0F0F0, "Times New Roman", "BYPASS");
    g.control.UpdateCurvePage();
}

// Ways to the same state, each after the state was shown once.
struct History
{
    const char *name;
    std::function<void(Graph &, const State &)> go;
};

const History Histories[] = {
    {"ResizedAndBack",
     [](Graph &g, const State &) {
         const QSize was = g.control.size();
         g.control.resize(was - QSize(200, 40));
         g.paint();
         g.control.resize(was);
     }},
    {"BandDraggedAwayAndBack",
     [](Graph &g, const State &) {
         g.band(1, 0, 3.0, 700.0, 1.4);
         g.plot.ShowSelection(0, 1, 3.0f, 1.4f, true);
         g.plot.DrawTotalCurve(4);
         g.control.UpdateCurvePage();
         g.paint();
         g.band(1, 0, -9.0, 1500.0, 1.4);
         g.plot.ShowSelection(0, 1, -9.0f, 1.4f, true);
         g.plot.DrawTotalCurve(4);
         g.control.UpdateCurvePage();
     }},
    {"OtherOutputRedrawn",
     [](Graph &g, const State &) {
         std::vector<double> other(4096);
         g.control.GetPlotY(other.data(), OverlaySlot + 1);
         g.control.FFTDraw(other.data(), 4096, OverlaySlot + 1, CurveColorTable[5], TMyPlotStyle::Line);
         g.control.UpdateCurvePage();
     }},
    {"TotalRedrawnUnchanged",
     [](Graph &g, const State &) {
         g.plot.DrawTotalCurve(4);
         g.control.UpdateCurvePage();
     }},
};

// The same state gives the same pixels whichever way it was reached: a
// graph shown straight in it against one that went there another way.
TEST(HighDensityLayers, SameStateSamePixelsWhateverMovedBefore)
{
    for (const bool bypass : {false, true}) {
        const State s{bypass};
        Graph straight;
        Reach(straight, s);
        const QImage want = devicepixels::Grab(straight.control);
        for (const History &h : Histories) {
            Graph g;
            Reach(g, s);
            g.paint();
            h.go(g, s);
            const QImage got = devicepixels::Grab(g.control);
            ASSERT_EQ(got.size(), want.size()) << h.name;
            int differ = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x)
                    differ += got.pixel(x, y) != want.pixel(x, y);
            EXPECT_EQ(differ, 0) << h.name << (bypass ? " with the bypass mark" : "") << ": pixels that differ";
        }
    }
}

} // namespace

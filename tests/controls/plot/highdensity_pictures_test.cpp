// The graph's pictures stay as they were: the control is taken through a set
// of states (bands, cuts, overlays of other outputs, the phase view, a
// selected band, drag steps, a size change, a view switch, a curve removed)
// and what the screen then shows is compared with pictures kept under
// pictures/, drawn by the plainer drawing code this control had before its
// redraw kept layers. Runs at ratio 1 and again at ratio 2.
//
// The comparison allows one difference, named below: a curve pixel that a
// faster way of drawing moves by less than one device pixel (its colour is
// found within one device pixel in the other picture). A curve's line is now
// drawn once and widened; where it crosses the plot's edge the painter clips
// it a device pixel or more beyond the edge, and a pixel next to the edge may
// move by one. Everything else must be identical (the states below are).
//
// ORBILON_WRITE_GRAPH_PICTURES=<folder> writes the pictures instead.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

#include "plotgraph_testing.h"

namespace {

QString PictureFolder()
{
    return QStringLiteral(ORBILON_TEST_SOURCE_DIR "/controls/plot/pictures");
}

int RatioOf(const QImage &image)
{
    return int(std::lround(image.devicePixelRatio()));
}

// Whether `colour` lies within one device pixel of (x, y) in `image`.
bool Near(const QImage &image, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && image.pixel(px, py) == colour)
                return true;
        }
    return false;
}

struct Difference
{
    int exact = 0;     // pixels that differ at all
    int unshifted = 0; // of those, pixels that no sub-pixel shift explains
    QPoint first;
};

// The allowed difference: a curve pixel moved by less than one device pixel.
// A pixel that differs is explained when each picture's colour there is found
// within one device pixel in the other picture.
Difference Compare(const QImage &expected, const QImage &actual)
{
    Difference d;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
            if (e == a)
                continue;
            ++d.exact;
            if (!Near(actual, x, y, e) || !Near(expected, x, y, a)) {
                if (d.unshifted == 0)
                    d.first = QPoint(x, y);
                ++d.unshifted;
            }
        }
    return d;
}

using plottest::Graph;

// The redraw of one drag step as the window's deferred redraw does it.
void DragStep(Graph &g, int band, double gain, double freq, double q, int channel)
{
    g.plot.Slot(band).SetCurveParameter(gain, freq, q, PeqTypeToFilterType[0]);
    g.plot.PlaceBlock(band, float(gain), BlockKindBand);
    g.plot.ShowSelection(0, band, float(gain), float(q), true);
    g.plot.DrawTotalCurve(channel);
    g.control.UpdateCurvePage();
    QCoreApplication::processEvents();
}

void SevenBands(Graph &g)
{
    const double freqs[7] = {60, 150, 400, 1000, 2500, 6000, 12000};
    for (int k = 0; k < 7; ++k)
        g.band(k, 0, k % 2 ? -4.0 - k : 3.0 + k, freqs[k], 0.7 + 0.3 * k);
    BuildCutSections(g.plot, true, 8, 30.0);
    BuildCutSections(g.plot, false, 5, 18000.0);
}

// Another output's total shown on this graph, as the overlay buttons do.
void Overlay(Graph &g, int output, double tilt)
{
    const int slot = OverlaySlot + (output - 4);
    auto &r = g.plot.Slot(slot).Response;
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = tilt * std::sin(double(i) / 300.0) + tilt * 0.5;
    g.plot.ShowCurve(slot, CurveColorTable[std::size_t(output)]);
}

void Busy(Graph &g)
{
    SevenBands(g);
    g.plot.DrawTotalCurve(5);
    Overlay(g, 4, 6.0);
    Overlay(g, 6, -9.0);
    g.control.SetParameterDisplay(true);
    g.plot.ShowSelection(0, 3, float(g.plot.Slot(3).Gain), float(g.plot.Slot(3).Q), true);
    g.control.UpdateCurvePage();
}

void Drag(Graph &g, int steps)
{
    for (int s = 1; s <= steps; ++s)
        DragStep(g, 3, -9.0 + 2.3 * s, 800.0 * std::pow(1.3, s), 1.6, 5);
}

void PhaseView(Graph &g)
{
    g.control.SetNumHorzGrid(7);
    g.control.SetYLabelScale(10);
    g.control.SetYLabel(QString());
    g.plot.SetPhaseMode(true);
    for (int k = 0; k <= SummedSlotCount; ++k)
        g.plot.Slot(k).CalcResponse();
}

struct State
{
    const char *name;
    std::function<void(Graph &)> apply;
};

const State States[] = {
    {"magnitude_selected", [](Graph &g) { g.standardScene(false); }},
    {"phase_selected", [](Graph &g) { g.standardScene(true); }},
    {"busy", Busy},
    {"busy_dragged", [](Graph &g) {
         Busy(g);
         Drag(g, 6);
     }},
    {"total_under_overlays_dragged", [](Graph &g) {
         SevenBands(g);
         g.plot.DrawTotalCurve(6);
         g.plot.HideCurve(TotalSlot);
         g.plot.ShowCurve(TotalSlot, CurveColorTable[6]);
         Overlay(g, 5, 4.0);
         Overlay(g, 7, -3.0);
         g.control.UpdateCurvePage();
         Drag(g, 4);
     }},
    {"bypassed_with_line", [](Graph &g) {
         Busy(g);
         g.control.DrawTextA(400, 80, 36, 0x0000FF, "Tahoma", "BYPASS");
         g.control.DrawLine(2000.0, 0x0000FF, true);
         Drag(g, 2);
     }},
    {"dragged_then_resized", [](Graph &g) {
         Busy(g);
         Drag(g, 3);
         g.control.resize(1061, 240);
         QCoreApplication::processEvents();
         Drag(g, 1);
     }},
    {"dragged_then_phase", [](Graph &g) {
         Busy(g);
         Drag(g, 3);
         PhaseView(g);
         g.plot.DrawTotalCurve(5);
         g.control.UpdateCurvePage();
         Drag(g, 1);
     }},
    {"dragged_then_overlay_removed_and_deselected", [](Graph &g) {
         Busy(g);
         Drag(g, 3);
         g.plot.HideCurve(OverlaySlot);
         g.plot.ShowSelection(0, 3, 0, 0, false);
         g.control.UpdateCurvePage();
         QCoreApplication::processEvents();
         g.control.SetYMax(24.0);
         g.control.UpdateCurvePage();
     }},
    {"dragged_then_exposed", [](Graph &g) {
         Busy(g);
         Drag(g, 2);
         g.control.update();
     }},
};

void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

class GraphPictures : public ::testing::TestWithParam<State>
{
};

TEST_P(GraphPictures, AsDrawnBefore)
{
    const State &state = GetParam();
    Graph g;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.control));
    state.apply(g);
    const QImage shot = plottest::OnScreen(g.control);
    ASSERT_FALSE(shot.isNull());
    const QString file =
        QStringLiteral("%1_r%2.png").arg(QString::fromLatin1(state.name)).arg(RatioOf(shot));
    const QString writeTo = qEnvironmentVariable("ORBILON_WRITE_GRAPH_PICTURES");
    if (!writeTo.isEmpty()) {
        QDir().mkpath(writeTo);
        ASSERT_TRUE(shot.save(writeTo + QLatin1Char('/') + file));
        return;
    }
    QImage expected(PictureFolder() + QLatin1Char('/') + file);
    ASSERT_FALSE(expected.isNull()) << "no kept picture " << file.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), shot.size());
    const Difference d = Compare(expected, shot);
    if (d.exact) {
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/") + file);
    }
    EXPECT_EQ(d.unshifted, 0) << d.unshifted << " pixels differ beyond a sub-pixel shift, the first at ("
                              << d.first.x() << ", " << d.first.y() << "); " << d.exact << " differ in all";
    // The shift allowed is rare: a few pixels of a curve, not a redrawn picture.
    EXPECT_LE(d.exact, shot.width() * RatioOf(shot) / 4) << "pixels moved by a sub-pixel shift";
}

INSTANTIATE_TEST_SUITE_P(HighDensity, GraphPictures, ::testing::ValuesIn(States),
                         [](const ::testing::TestParamInfo<State> &info) { return std::string(info.param.name); });

} // namespace

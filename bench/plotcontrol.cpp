#include <QCoreApplication>
#include <QWidget>

#include <array>

#include <cmath>
#include <memory>

#include "bench.h"
#include "controls/response/crossover.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/pages/responsegraph.h"
#include "controls/meter/lprogressbar.h"
#include "controls/response/plot.h"

namespace {

// Eight meters of one level reply: four input and four output level meters
// set to fresh positions, as the level display does after each reply, and the
// changed segments painted.
void meterUpdate()
{
    QWidget window;
    window.resize(200, 240);
    std::array<LProgressBar *, 8> meters;
    for (std::size_t i = 0; i < meters.size(); ++i) {
        meters[i] = new LProgressBar(&window);
        meters[i]->move(int(i) * 20, 0);
        if (i < 4) {
            meters[i]->ConfigureInputLevel();
            meters[i]->resize(14, 208);
        } else {
            meters[i]->ConfigureOutputLevel();
            meters[i]->resize(14, 179);
        }
    }
    window.show();
    QCoreApplication::processEvents();
    int step = 0;
    const double us = bench::meanMicros([&] {
        ++step;
        for (std::size_t i = 0; i < meters.size(); ++i)
            meters[i]->SetPosition(int((step * 7 + int(i) * 3) % 10));
        QCoreApplication::processEvents();
    });
    bench::report("meter_update_us", us, "us");
}

const bench::Register meterRegistration("meter_update_us", meterUpdate);

// An output graph with seven bands, both cuts and its parameter texts shown.
struct DragScene
{
    std::unique_ptr<LMyFFTDrawPhase> owned{
        pages::MakeResponseGraph(nullptr, QStringLiteral("fftDrawOut1"), QRect(0, 0, 1070, 255))};
    LMyFFTDrawPhase &graph = *owned;
    Plot plot{&graph};

    DragScene()
    {
        graph.show();
        const double freqs[7] = {60, 150, 400, 1000, 2500, 6000, 12000};
        for (int k = 0; k < 7; ++k) {
            plot.Slot(k).SetCurveParameter(k % 2 ? -4.0 : 5.0, freqs[k], 1.4, PeqTypeToFilterType[0]);
            plot.PlaceBlock(k, float(plot.Slot(k).Gain), BlockKindBand);
        }
        BuildCutSections(plot, true, 8, 30.0);
        BuildCutSections(plot, false, 8, 18000.0);
        plot.DrawTotalCurve(4);
        graph.SetParameterDisplay(true);
        QCoreApplication::processEvents();
    }
};

// One drag step on an output graph: the dragged band's curve and the total
// recomputed, the handle moved, the selection redrawn, the plot page painted
// with its overlays and the control repainted.
void dragStep()
{
    DragScene scene;
    LMyFFTDrawPhase &graph = scene.graph;
    Plot &plot = scene.plot;
    int step = 0;
    const double us = bench::meanMicros([&] {
        ++step;
        const double f = 1000.0 * std::pow(2.0, (step % 40) / 20.0);
        const double gain = -9.0 + (step % 19);
        plot.Slot(3).SetCurveParameter(gain, f, 2.0, PeqTypeToFilterType[0]);
        plot.PlaceBlock(3, float(gain), BlockKindBand);
        plot.DrawTotalCurve(4);
        plot.ShowSelection(0, 3, float(gain), 2.0f, true);
        graph.UpdateCurvePage();
        QCoreApplication::processEvents(); // the control paints what changed
    });
    bench::report("drag_step_ms", us / 1000.0, "ms");
}

const bench::Register dragRegistration("drag_step_ms", dragStep);

// The redraw of one drag step alone, as the output editor's deferred redraw
// does it on that graph: the band's curve,
// its handle, the selection, the total and the plot page with its overlays;
// the screen is not painted. Each step timed: the median and the mean.
void dragRedraw()
{
    DragScene scene;
    LMyFFTDrawPhase &graph = scene.graph;
    Plot &plot = scene.plot;
    int step = 0;
    const bench::Spread us = bench::spreadMicros([&] {
        ++step;
        const double f = 1000.0 * std::pow(2.0, (step % 40) / 20.0);
        const double gain = -9.0 + (step % 19);
        plot.Slot(3).SetCurveParameter(gain, f, 2.0, PeqTypeToFilterType[0]);
        plot.PlaceBlock(3, float(gain), BlockKindBand);
        plot.ShowSelection(0, 3, float(gain), 2.0f, true);
        plot.DrawTotalCurve(4);
        graph.UpdateCurvePage();
    });
    bench::report("graph_drag_redraw_us", us.median, "us");
    bench::report("graph_drag_redraw_mean_us", us.mean, "us");
    QCoreApplication::processEvents();
}

const bench::Register dragRedrawRegistration("graph_drag_redraw_us", dragRedraw);

} // namespace

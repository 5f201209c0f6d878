/*
 * Times the response maths the editor runs: one filter section's magnitude and phase, a band edit
 * with its total, a low cut rebuilt with its total, and the refill of four output graphs plus the
 * gain page. CopySurface takes the place of the drawing control and copies every curve it is
 * handed, so each figure includes that copy. fillOutput builds one output's graph from the fixed
 * Bands table, and the later figures reuse it. Each figure goes out through bench::report under
 * the "curves" registration.
 */
#include <cstring>
#include <vector>

#include "bench.h"
#include "connection/protocol/conversions.h"
#include "controls/response/crossover.h"
#include "controls/response/plot.h"

// The response maths as the editor runs it: one section, one band edit with its
// total, one cut rebuilt with its total, and the refill of every graph.

namespace {

// Stands in for the plot control: keeps a copy of each curve, as the control does.
class CopySurface : public PlotSurface
{
public:
    // assign copies n points and reuses the vector's capacity, so after the first curve each call
    // costs only the copy.
    void FFTDraw(const double *y, int n, int, TColor, TMyPlotStyle) override
    {
        points.assign(y, y + n);
    }
    bool RemovePlot(int) override { return true; }
    void DrawBlock(double, double, TColor, int, bool, int) override {}
    void SetBlockParameter(int, double, double, double, int) override {}
    void DrawParam(int, double, double, float, double, TColor) override {}
    void DrawCurveFill(int, const double *curve, int n) override { points.assign(curve, curve + n); }
    void SetCurveDisplay(bool) override {}

    std::vector<double> points;
};

// A band as the parameter image holds it: device indices.
struct Band
{
    int gainIndex, freqIndex, qIndex;
    // Index into PeqTypeToFilterType; the gain, freq and q fields are device indices converted
    // through IndexToGain, IndexToFreq and IndexToQ.
    int peqType;
};

// Fixed values, so every run draws the same seven curves and the figures stay comparable.
constexpr Band Bands[7] = {
    {150, 60, 20, 1},
    {80, 110, 50, 0},
    {140, 160, 25, 0},
    {60, 170, 70, 0},
    {170, 220, 40, 0},
    {100, 260, 30, 2},
    {120, 280, 25, 6},
};

// One output's graph as the refill builds it: seven bands, both cuts at their
// steepest slope, the total.
void fillOutput(Plot &plot, int channel)
{
    // Bands take slots 0 to 6, and each band's handle is placed at its converted gain.
    for (int k = 0; k < 7; ++k) {
        const Band &b = Bands[k];
        const double gain = double(IndexToGain(b.gainIndex));
        plot.Slot(k).SetCurveParameter(gain, IndexToFreq(b.freqIndex), double(IndexToQ(b.qIndex)),
                                       PeqTypeToFilterType[b.peqType]);
        plot.PlaceBlock(k, float(gain), BlockKindBand);
    }
    // The flag chooses which cut is built: one at frequency index 20, the other at 290, both
    // starting at CutSlotBase.
    BuildCutSections(plot, true, 20, IndexToFreq(20), CutSlotBase);
    BuildCutSections(plot, false, 20, IndexToFreq(290), CutSlotBase);
    plot.DrawTotalCurve(channel);
}

void run()
{
    CopySurface surface;

    FilterCurve section;
    section.SetSectionParameter(0, 1000, 0.05, FilterLowSectionB, 1.1112f, 0.3126f);
    const double magnitude = bench::meanMicros([&] { section.CalcResponse(); });
    // With Phase set, CalcResponse also works out phase, so the second figure is the cost with
    // phase included.
    section.Phase = true;
    const double phase = bench::meanMicros([&] { section.CalcResponse(); });
    // section_response_us reports the slower of the two modes.
    bench::report("section_response_us", magnitude > phase ? magnitude : phase, "us");
    bench::report("section_magnitude_us", magnitude, "us");
    bench::report("section_phase_us", phase, "us");

    Plot plot(&surface);
    fillOutput(plot, 4);
    double gain = 0;
    bench::report("band_edit_us", bench::meanMicros([&] {
                      // Steps 0.5 per call from 0 up to 11.5, then 11.5 > 11 jumps to -12, so
                      // consecutive calls never repeat a gain.
                      gain = gain > 11 ? -12 : gain + 0.5;
                      plot.Slot(3).SetCurveParameter(gain, 1000, 4.0, FilterPeaking);
                      plot.PlaceBlock(3, float(gain), BlockKindBand);
                      plot.DrawTotalCurve(4);
                  }),
                  "us");

    int freqIndex = 0;
    // The spread is reported because rebuilding cut sections varies more from call to call than
    // the other edits.
    const bench::Spread crossover = bench::spreadMicros([&] {
        // Cycles through 1 to 149 and then 0, so each call rebuilds the cut at a new frequency.
        freqIndex = (freqIndex + 1) % 150;
        BuildCutSections(plot, true, 20, IndexToFreq(freqIndex), CutSlotBase);
        plot.DrawTotalCurve(4);
    });
    bench::report("crossover_edit_us", crossover.mean, "us");
    bench::report("crossover_edit_median_us", crossover.median, "us");

    // All five plots share one surface; each drawn curve replaces the surface's copy of the
    // previous one.
    Plot outputs[4] = {Plot(&surface), Plot(&surface), Plot(&surface), Plot(&surface)};
    Plot gainPage(&surface);
    auto refill = [&](bool phase) {
        for (int c = 0; c < 4; ++c) {
            outputs[c].SetPhaseMode(phase);
            fillOutput(outputs[c], 4 + c);
        }
        gainPage.SetPhaseMode(phase);
        for (int c = 0; c < 4; ++c) {
            // The gain page shows each output's total in slots 4 to 7, copied from that output's
            // TotalSlot once it is filled.
            gainPage.Slot(4 + c).Response = outputs[c].Slot(TotalSlot).Response;
            gainPage.ShowCurve(4 + c, CurveColorTable[4 + c]);
        }
    };
    // The longer budget gives enough refills per mode, since one refill rebuilds five graphs.
    const double refillMagnitude = bench::meanMicros([&] { refill(false); }, std::chrono::milliseconds(600));
    const double refillPhase = bench::meanMicros([&] { refill(true); }, std::chrono::milliseconds(600));
    // The slower mode is reported, converted from microseconds to milliseconds.
    bench::report("full_refill_ms", (refillMagnitude > refillPhase ? refillMagnitude : refillPhase) / 1000.0, "ms");
}

const bench::Register registration("curves", run);

} // namespace

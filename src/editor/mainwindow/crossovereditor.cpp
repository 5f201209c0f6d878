// The low and high cuts of the output pages: frequency bars (store and send
// at every change, redraw through the one-shot timer), slope lists and bypass
// buttons (store, send and redraw at once).

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "connection/protocol/lunitcontrol.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/crossover.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/outputeditor.h"

namespace {

// Sets the low cut (the processor's high pass) or the high cut (its low
// pass) of `k` to frequency index `freq` and slope code `slope`.
void SetCut(CrossoverRecord &k, bool lowCut, int freq, int slope)
{
    (lowCut ? k.HighPassFreq : k.LowPassFreq) = uint16_t(freq);
    (lowCut ? k.HighPassSlope : k.LowPassSlope) = uint8_t(slope);
}

} // namespace

// The slope code that the cut's controls stand for: 0 while bypassed, else
// the list's entry + 1. A slope the list cannot show (codes 11 to 20, set by
// a refill) stays as stored until the user picks an entry.
int TOutputEditor::SlopeCodeOf(OutputChannel out, bool lowCut, bool fromList)
{
    const CutControls &cut = CutOf(out, lowCut);
    if (cut.Bypass->Down())
        return 0;
    if (!fromList) {
        const CrossoverRecord k = m_image.GetCrossover(out.Channel());
        const int stored = lowCut ? k.HighPassSlope : k.LowPassSlope;
        if (stored > 10 && stored < SlopeCodeCount)
            return stored;
    }
    const int entry = cut.Slope->currentIndex();
    return entry >= 0 && entry < 10 ? entry + 1 : 0;
}

void TOutputEditor::ShowCutSelection(OutputChannel out, bool lowCut)
{
    if (Plot *plot = PlotOf(out))
        plot->ShowSelection(5, lowCut ? LowCutSlot : HighCutSlot, 0.0f, 0.0f, true);
}

void TOutputEditor::UpdateCutCurve(OutputChannel out, bool lowCut)
{
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    const CrossoverRecord k = m_image.GetCrossover(out.Channel());
    BuildCutSections(*plot, lowCut, lowCut ? k.HighPassSlope : k.LowPassSlope,
                     float(IndexToFreq(lowCut ? k.HighPassFreq : k.LowPassFreq)));
    plot->DrawTotalCurve(out.Channel());
}

void TOutputEditor::CutBarChanged(OutputChannel out, bool lowCut)
{
    if (m_conn.IsUpdating())
        return;
    const int c = out.Channel();
    const CutControls &cut = CutOf(out, lowCut);
    const int p = cut.Freq.Fader->Position();
    cut.Freq.Box->setText(EqFreqText(float(IndexToFreq(p))));
    const int slope = SlopeCodeOf(out, lowCut, false);
    CrossoverRecord k = m_image.GetCrossover(c);
    SetCut(k, lowCut, p, slope);
    m_pendingCuts[size_t(out.Index())][lowCut ? 1 : 0] = {true, slope, float(IndexToFreq(p))};
    if (!tmHpLpCurve.isActive())
        tmHpLpCurve.start();
    if (lowCut)
        m_image.SetHighPass(c, k);
    else
        m_image.SetLowPass(c, k);
}

void TOutputEditor::tmHpLpCurveTimer()
{
    tmHpLpCurve.stop();
    for (OutputChannel out : Outputs) {
        auto &cuts = m_pendingCuts[size_t(out.Index())];
        Plot *plot = PlotOf(out);
        bool drawn = false;
        for (int kind : {0, 1}) {
            PendingCut pending = cuts[size_t(kind)];
            cuts[size_t(kind)] = {};
            if (!pending.Set || !plot)
                continue;
            BuildCutSections(*plot, kind == 1, pending.Slope, pending.Frequency);
            ShowCutSelection(out, kind == 1);
            drawn = true;
        }
        if (drawn) {
            plot->DrawTotalCurve(out.Channel());
            Repaint(out);
        }
    }
}

void TOutputEditor::CutControlChange(OutputChannel out, bool lowCut)
{
    const int c = out.Channel();
    const CutControls &cut = CutOf(out, lowCut);
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    const int p = cut.Freq.Fader->Position();
    const int slope = SlopeCodeOf(out, lowCut, true);
    CrossoverRecord k = m_image.GetCrossover(c);
    SetCut(k, lowCut, p, slope);
    // A redraw now replaces any that the bar left pending for this cut.
    m_pendingCuts[size_t(out.Index())][lowCut ? 1 : 0] = {};
    BuildCutSections(*plot, lowCut, slope, IndexToFreq(p));
    ShowCutSelection(out, lowCut);
    plot->DrawTotalCurve(c);
    Repaint(out);
    if (m_conn.IsUpdating())
        return;
    if (lowCut)
        m_image.SetHighPass(c, k);
    else
        m_image.SetLowPass(c, k);
}

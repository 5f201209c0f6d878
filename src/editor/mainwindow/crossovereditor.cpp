// The low and high cuts of the output pages: frequency bars (store and send
// at every change, redraw through the one-shot timer), slope lists and bypass
// buttons (store, send and redraw at once).

#include "connection/protocol/conversions.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/crossover.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"

namespace {

// An output's low or high cut controls; null for a channel other than 4..7.
const CutControls *Cut(const TfmMain &w, int c, bool lowCut)
{
    const OutputPageControls *page = w.Ui().Output(c);
    return page ? (lowCut ? &page->LowCut : &page->HighCut) : nullptr;
}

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
int TOutputEditor::SlopeCodeOf(int c, bool lowCut, bool fromList)
{
    const CutControls *cut = Cut(m_w, c, lowCut);
    if (!cut)
        return 0;
    TComboBox *list = cut->Slope;
    if (cut->Bypass->Down())
        return 0;
    if (!fromList) {
        const CrossoverRecord k = m_w.Image().GetCrossover(c);
        const int stored = lowCut ? k.HighPassSlope : k.LowPassSlope;
        if (stored > 10 && stored < SlopeCodeCount)
            return stored;
    }
    const int entry = list->currentIndex();
    return entry >= 0 && entry < 10 ? entry + 1 : 0;
}

void TOutputEditor::ShowCutSelection(int c, bool lowCut)
{
    if (Plot *plot = m_w.ChannelPlot(c))
        plot->ShowSelection(5, lowCut ? LowCutSlot : HighCutSlot, 0.0f, 0.0f, true);
}

void TOutputEditor::UpdateCutCurve(int c, bool lowCut)
{
    Plot *plot = m_w.ChannelPlot(c);
    if (!plot)
        return;
    const CrossoverRecord k = m_w.Image().GetCrossover(c);
    BuildCutSections(*plot, lowCut, lowCut ? k.HighPassSlope : k.LowPassSlope,
                     float(IndexToFreq(lowCut ? k.HighPassFreq : k.LowPassFreq)));
    plot->DrawTotalCurve(c);
}

void TOutputEditor::CutBarChanged(QObject *sender, bool lowCut)
{
    auto *bar = qobject_cast<TFader *>(sender);
    if (!bar || m_w.Conn().IsUpdating())
        return;
    const int c = TagOf(bar);
    const CutControls *cut = Cut(m_w, c, lowCut);
    if (!cut)
        return;
    const int p = bar->Position();
    cut->Freq.Box->setText(EqFreqText(float(IndexToFreq(p))));
    const int slope = SlopeCodeOf(c, lowCut, false);
    CrossoverRecord k = m_w.Image().GetCrossover(c);
    SetCut(k, lowCut, p, slope);
    m_pendingCuts[size_t(c - 4)][lowCut ? 1 : 0] = {true, slope, float(IndexToFreq(p))};
    if (!tmHpLpCurve.isActive())
        tmHpLpCurve.start();
    if (lowCut)
        m_w.Image().SetHighPass(c, k);
    else
        m_w.Image().SetLowPass(c, k);
}

void TOutputEditor::isLowCutFreqOut1Change(QObject *sender)
{
    CutBarChanged(sender, true);
}
void TOutputEditor::isHighCutFreqOut1Change(QObject *sender)
{
    CutBarChanged(sender, false);
}

void TOutputEditor::tmHpLpCurveTimer()
{
    tmHpLpCurve.stop();
    for (int c = 4; c <= 7; ++c) {
        auto &cuts = m_pendingCuts[size_t(c - 4)];
        Plot *plot = m_w.ChannelPlot(c);
        bool drawn = false;
        for (int kind : {0, 1}) {
            PendingCut pending = cuts[size_t(kind)];
            cuts[size_t(kind)] = {};
            if (!pending.Set || !plot)
                continue;
            BuildCutSections(*plot, kind == 1, pending.Slope, pending.Frequency);
            ShowCutSelection(c, kind == 1);
            drawn = true;
        }
        if (drawn) {
            plot->DrawTotalCurve(c);
            Repaint(c);
            emit CurveDrawn(c);
        }
    }
}

void TOutputEditor::CutControlChange(QObject *sender, bool lowCut)
{
    const int c = TagOf(sender);
    const CutControls *cut = Cut(m_w, c, lowCut);
    Plot *plot = m_w.ChannelPlot(c);
    if (!cut || !plot)
        return;
    const int p = cut->Freq.Fader->Position();
    const int slope = SlopeCodeOf(c, lowCut, true);
    CrossoverRecord k = m_w.Image().GetCrossover(c);
    SetCut(k, lowCut, p, slope);
    // A redraw now replaces any that the bar left pending for this cut.
    m_pendingCuts[size_t(c - 4)][lowCut ? 1 : 0] = {};
    BuildCutSections(*plot, lowCut, slope, IndexToFreq(p));
    ShowCutSelection(c, lowCut);
    plot->DrawTotalCurve(c);
    Repaint(c);
    if (m_w.Conn().IsUpdating())
        return;
    if (lowCut)
        m_w.Image().SetHighPass(c, k);
    else
        m_w.Image().SetLowPass(c, k);
}

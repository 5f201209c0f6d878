// Overlay buttons of the output pages and the Gain page, and the magnitude
// and phase switches of the output graphs.

#include <QRadioButton>

#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/mainwindow/outputeditor.h"

void TOutputEditor::InvalidateOverlays(OutputChannel changed)
{
    // Sets the changed output's bit in every page's pending mask, its own included;
    // RefreshOutputOverlays clears the bits as it consumes them.
    for (uint16_t &bits : OverlayChanged)
        bits |= uint16_t(1u << changed.Channel());
}

void TOutputEditor::RefreshOutputOverlays(OutputChannel out)
{
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    const OutputPageControls &page = PageOf(out);
    uint16_t &changed = OverlayChanged[size_t(out.Index())];
    // Only other outputs with a pending bit on this page are recopied, and each is drawn only if
    // this page's switch for it is down; the page is repainted either way.
    for (OutputChannel other : Outputs) {
        if (other == out)
            continue;
        const int k = other.Channel();
        // The switch of output k on this page.
        TPowerButton *button = page.ShowOutput[size_t(other.Index())];
        if (!(changed & (1u << k)))
            continue;
        // The bit is cleared before the plot check, so an output without a plot still consumes its
        // change.
        changed &= uint16_t(~(1u << k));
        Plot *otherPlot = PlotOf(other);
        if (!otherPlot)
            continue;
        const int slot = OverlaySlot + other.Index();
        // The response is copied whether the switch is up or down; only the ShowCurve call depends
        // on it.
        plot->Slot(slot).Response = otherPlot->Slot(TotalSlot).Response;
        if (button->Down())
            plot->ShowCurve(slot, CurveColorTable[size_t(k)]);
    }
    Repaint(out);
}

void TOutputEditor::EnableGainOverlays()
{
    // 4095 sets bits 0..11, enabling every overview curve whose channel number is below 12.
    GainOverlayEnabled = 4095;
    RefreshGainOverlays();
}

void TOutputEditor::RefreshGainOverlays()
{
    Plot *gainPlot = m_window.OverviewPlot();
    if (!gainPlot)
        return;
    // The first pass copies every output's total into the overview slot at its channel number. The
    // second pass shows only the curves whose switch is down and whose enable bit is set; neither
    // pass hides a curve.
    for (OutputChannel out : Outputs)
        if (Plot *plot = PlotOf(out))
            gainPlot->Slot(out.Channel()).Response = plot->Slot(TotalSlot).Response;
    for (OutputChannel out : Outputs) {
        const int k = out.Channel();
        TPowerButton *button = m_overviewSwitches[size_t(out.Index())];
        if (button->Down() && (GainOverlayEnabled & (1u << k)))
            gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    }
    if (m_overview && m_overview->AutoRedraw())
        m_overview->UpdateCurvePage();
}

void TOutputEditor::vrbShow2Out1Click(OutputChannel out, OutputChannel shown)
{
    Plot *plot = PlotOf(out);
    if (!plot || shown == out)
        return;
    const int k = shown.Channel();
    // The pending bit is cleared because a switched-on curve is recopied right here.
    OverlayChanged[size_t(out.Index())] &= uint16_t(~(1u << k));
    const int slot = OverlaySlot + shown.Index();
    if (PageOf(out).ShowOutput[size_t(shown.Index())]->Down()) {
        // A curve switched on shows the other output's total as it is now.
        if (Plot *other = PlotOf(shown))
            plot->Slot(slot).Response = other->Slot(TotalSlot).Response;
        plot->ShowCurve(slot, CurveColorTable[size_t(k)]);
    } else {
        plot->HideCurve(slot);
    }
    Repaint(out);
}

void TOutputEditor::vrbShow1GainClick(OutputChannel shown)
{
    Plot *gainPlot = m_window.OverviewPlot();
    if (!gainPlot)
        return;
    const int k = shown.Channel();
    // The overview switch works like the page switches: down recopies and shows the total, up
    // hides the curve.
    if (m_overviewSwitches[size_t(shown.Index())]->Down()) {
        if (Plot *out = PlotOf(shown))
            gainPlot->Slot(k).Response = out->Slot(TotalSlot).Response;
        gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    } else {
        gainPlot->HideCurve(k);
    }
    if (m_overview->AutoRedraw())
        m_overview->UpdateCurvePage();
}

void TOutputEditor::UpdateOverlayButtons(OutputChannel hidden, bool visible)
{
    const int c = hidden.Channel();
    TToggleButton *gainButton = m_overviewSwitches[size_t(hidden.Index())];
    gainButton->setVisible(visible);
    // Hiding an output also releases its overview button and its switches on the other pages. It
    // hides their curves and clears its enable and pending bits, so later refreshes cannot redraw
    // it. Making it visible only shows the buttons again, still up.
    if (!visible) {
        gainButton->SetDown(false);
        GainOverlayEnabled &= uint16_t(~(1u << c));
        if (Plot *gainPlot = m_window.OverviewPlot())
            gainPlot->HideCurve(c);
    }
    for (OutputChannel page : Outputs) {
        if (page == hidden)
            continue;
        // The switch of the hidden output on this page.
        TToggleButton *b = PageOf(page).ShowOutput[size_t(hidden.Index())];
        b->setVisible(visible);
        if (!visible) {
            b->SetDown(false);
            OverlayChanged[size_t(page.Index())] &= uint16_t(~(1u << c));
            if (Plot *plot = PlotOf(page))
                plot->HideCurve(OverlaySlot + hidden.Index());
        }
    }
}

void TOutputEditor::SwitchView(OutputChannel out, bool phase)
{
    Plot *plot = PlotOf(out);
    // A request for the mode already shown does nothing, so repeated clicks recompute nothing.
    if (!plot || plot->IsPhaseMode() == phase)
        return;
    plot->SetPhaseMode(phase);
    const OutputPageControls &page = PageOf(out);
    LMyFFTDrawPhase *graph = page.Graph;
    TMyPEQAllpass *peq = page.Bands;
    QRadioButton *self = phase ? page.ShowPhase : page.ShowGain;
    QRadioButton *other = phase ? page.ShowGain : page.ShowPhase;
    auto colour = [](QWidget *w, const QColor &col) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, col);
        p.setColor(QPalette::ButtonText, col);
        w->setPalette(p);
    };
    // The chosen switch turns yellow and the other grey, setting both window and button text
    // colours.
    colour(self, QColor(255, 255, 0));
    colour(other, QColor(192, 192, 192));
    // Every band and cut is recalculated in the new unit.
    UpdatePeqCurves(out);
    UpdateCutCurve(out, true);
    UpdateCutCurve(out, false);
    // The phase view has 7 grid lines, no unit label and labels scaled by 10; both modes span ±18.
    graph->SetNumHorzGrid(phase ? 7 : 11);
    graph->SetYLabel(phase ? QString() : QStringLiteral("dB"));
    graph->SetYLabelScale(phase ? 10.0 : 1.0);
    graph->SetYMax(18.0);
    graph->SetYMin(-18.0);
    const int r = peq->GetNowIndex();
    // The band marker is redrawn only for a selected band index 0..6.
    if (r >= 0 && r < 7)
        plot->ShowSelection(peq->GetTypeValue(r), r, float(peq->GetGainValue(r)), float(peq->GetQValue(r)), true);
    Repaint(out);
    page.GraphGroup->update();
    // The total is now in the new unit, so every page's copy of this output is marked stale, and
    // this page's own pending overlays are redrawn.
    InvalidateOverlays(out);
    RefreshOutputOverlays(out);
}

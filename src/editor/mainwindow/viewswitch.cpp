// Overlay buttons of the output pages and the Gain page, and the magnitude
// and phase switches of the output graphs.

#include <QRadioButton>

#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"

void TOutputEditor::InvalidateOverlays(int channel)
{
    if (channel < 4 || channel > 7)
        return;
    for (uint16_t &changed : OverlayChanged)
        changed |= uint16_t(1u << channel);
}

void TOutputEditor::RefreshOutputOverlays(int c)
{
    if (c < 4 || c > 7)
        return;
    Plot *plot = m_w.ChannelPlot(c);
    const OutputPageControls &page = *m_w.Ui().Output(c);
    if (!plot)
        return;
    uint16_t &changed = OverlayChanged[size_t(c - 4)];
    for (int k = 4; k <= 7; ++k) {
        if (k == c)
            continue;
        // The switch of output k on page c.
        TPowerButton *button = page.ShowOutput[size_t(k - 4)];
        if (!(changed & (1u << k)))
            continue;
        changed &= uint16_t(~(1u << k));
        Plot *other = m_w.ChannelPlot(k);
        if (!other)
            continue;
        const int slot = OverlaySlot + (k - 4);
        plot->Slot(slot).Response = other->Slot(TotalSlot).Response;
        if (button->Down())
            plot->ShowCurve(slot, CurveColorTable[size_t(k)]);
    }
    Repaint(c);
}

void TOutputEditor::EnableGainOverlays()
{
    GainOverlayEnabled = 4095;
    RefreshGainOverlays();
}

void TOutputEditor::RefreshGainOverlays()
{
    Plot *gainPlot = m_w.ChannelPlot(9);
    if (!gainPlot)
        return;
    for (int k = 4; k <= 7; ++k)
        if (Plot *out = m_w.ChannelPlot(k))
            gainPlot->Slot(k).Response = out->Slot(TotalSlot).Response;
    for (int k = 4; k <= 7; ++k) {
        TPowerButton *button = m_w.Ui().Gain.ShowOutput[size_t(k - 4)];
        if (button->Down() && (GainOverlayEnabled & (1u << k)))
            gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    }
    LMyFFTDrawPhase *graph = m_w.Ui().Gain.Overview;
    if (graph && graph->AutoRedraw())
        graph->UpdateCurvePage();
}

void TOutputEditor::vrbShow2Out1Click(QObject *sender, int c)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int k = TagOf(button);
    Plot *plot = m_w.ChannelPlot(c);
    if (!plot || k < 4 || k > 7 || c < 4 || c > 7 || k == c)
        return;
    OverlayChanged[size_t(c - 4)] &= uint16_t(~(1u << k));
    const int slot = OverlaySlot + (k - 4);
    if (button->Down()) {
        // A curve switched on shows the other output's total as it is now.
        if (Plot *other = m_w.ChannelPlot(k))
            plot->Slot(slot).Response = other->Slot(TotalSlot).Response;
        plot->ShowCurve(slot, CurveColorTable[size_t(k)]);
    } else {
        plot->HideCurve(slot);
    }
    Repaint(c);
}

void TOutputEditor::vrbShow1GainClick(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    Plot *gainPlot = m_w.ChannelPlot(9);
    LMyFFTDrawPhase *graph = m_w.Ui().Gain.Overview;
    if (!button || !gainPlot)
        return;
    const int k = TagOf(button);
    if (k < 4 || k > 7)
        return;
    if (button->Down()) {
        if (Plot *out = m_w.ChannelPlot(k))
            gainPlot->Slot(k).Response = out->Slot(TotalSlot).Response;
        gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    } else {
        gainPlot->HideCurve(k);
    }
    if (graph->AutoRedraw())
        graph->UpdateCurvePage();
}

void TOutputEditor::UpdateOverlayButtons(int c, bool visible)
{
    if (c < 4 || c > 7)
        return;
    TToggleButton *gainButton = m_w.Ui().Gain.ShowOutput[size_t(c - 4)];
    gainButton->setVisible(visible);
    if (!visible) {
        gainButton->SetDown(false);
        GainOverlayEnabled &= uint16_t(~(1u << c));
        if (Plot *gainPlot = m_w.ChannelPlot(9))
            gainPlot->HideCurve(c);
    }
    for (int i = 4; i <= 7; ++i) {
        if (i == c)
            continue;
        // The switch of output c on page i.
        TToggleButton *b = m_w.Ui().Output(i)->ShowOutput[size_t(c - 4)];
        b->setVisible(visible);
        if (!visible) {
            b->SetDown(false);
            OverlayChanged[size_t(i - 4)] &= uint16_t(~(1u << c));
            if (Plot *plot = m_w.ChannelPlot(i))
                plot->HideCurve(OverlaySlot + (c - 4));
        }
    }
}

void TOutputEditor::SwitchView(QObject *sender, bool phase)
{
    const int c = TagOf(sender);
    Plot *plot = m_w.ChannelPlot(c);
    if (!plot || c < 4 || c > 7 || plot->IsPhaseMode() == phase)
        return;
    plot->SetPhaseMode(phase);
    const OutputPageControls &page = *m_w.Ui().Output(c);
    LMyFFTDrawPhase *graph = page.Graph;
    TMyPEQAllpass *peq = page.Bands;
    QWidget *group = page.GraphGroup;
    QRadioButton *other = phase ? page.ShowGain : page.ShowPhase;
    auto *self = qobject_cast<QRadioButton *>(sender);
    auto colour = [](QWidget *w, const QColor &col) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, col);
        p.setColor(QPalette::ButtonText, col);
        w->setPalette(p);
    };
    if (self)
        colour(self, QColor(255, 255, 0));
    colour(other, QColor(192, 192, 192));
    // Every band and cut is recalculated in the new unit.
    m_w.UpdatePeqCurves(c);
    m_w.UpdateLowCutCurve(c);
    m_w.UpdateHighCutCurve(c);
    graph->SetNumHorzGrid(phase ? 7 : 11);
    graph->SetYLabel(phase ? QString() : QStringLiteral("dB"));
    graph->SetYLabelScale(phase ? 10.0 : 1.0);
    graph->SetYMax(18.0);
    graph->SetYMin(-18.0);
    const int r = peq->GetNowIndex();
    if (r >= 0 && r < 7)
        plot->ShowSelection(peq->GetTypeValue(r), r, float(peq->GetGainValue(r)), float(peq->GetQValue(r)), true);
    Repaint(c);
    group->update();
    InvalidateOverlays(c);
    RefreshOutputOverlays(c);
}

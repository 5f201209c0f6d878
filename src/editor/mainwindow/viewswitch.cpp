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
    Plot *plot = W.ChannelPlot(c);
    auto *graph = W.FindCh<LMyFFTDrawPhase>("fftDrawOut", c);
    if (!plot || !graph)
        return;
    uint16_t &changed = OverlayChanged[size_t(c - 4)];
    for (int k = 4; k <= 7; ++k) {
        if (k == c)
            continue;
        // The button of output k on page c: vrbShow<k-3>Out<c-3>.
        auto *button = W.Find<TPowerButton>(QStringLiteral("vrbShow%1Out%2").arg(k - 3).arg(c - 3));
        if (!button)
            return;
        if (!(changed & (1u << k)))
            continue;
        changed &= uint16_t(~(1u << k));
        Plot *other = W.ChannelPlot(k);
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
    Plot *gainPlot = W.ChannelPlot(9);
    auto *graph = W.Find<LMyFFTDrawPhase>(QStringLiteral("fftDrawGainOut"));
    if (!gainPlot || !graph)
        return;
    for (int k = 4; k <= 7; ++k)
        if (Plot *out = W.ChannelPlot(k))
            gainPlot->Slot(k).Response = out->Slot(TotalSlot).Response;
    for (int k = 4; k <= 7; ++k) {
        auto *button = W.Find<TPowerButton>(QStringLiteral("vrbShow%1Gain").arg(k - 3));
        if (!button)
            return;
        if (button->Down() && (GainOverlayEnabled & (1u << k)))
            gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    }
    if (graph->AutoRedraw())
        graph->UpdateCurvePage();
}

void TOutputEditor::vrbShow2Out1Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int k = TagOf(button);
    // The page's output: the digit after "Out" in the button's name.
    const int c = button->objectName().right(1).toInt() + 3;
    Plot *plot = W.ChannelPlot(c);
    if (!plot || k < 4 || k > 7 || c < 4 || c > 7 || k == c)
        return;
    OverlayChanged[size_t(c - 4)] &= uint16_t(~(1u << k));
    const int slot = OverlaySlot + (k - 4);
    if (button->Down()) {
        // A curve switched on shows the other output's total as it is now.
        if (Plot *other = W.ChannelPlot(k))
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
    Plot *gainPlot = W.ChannelPlot(9);
    auto *graph = W.Find<LMyFFTDrawPhase>(QStringLiteral("fftDrawGainOut"));
    if (!button || !gainPlot || !graph)
        return;
    const int k = TagOf(button);
    if (k < 4 || k > 7)
        return;
    if (button->Down()) {
        if (Plot *out = W.ChannelPlot(k))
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
    auto *gainButton = W.Find<TToggleButton>(QStringLiteral("vrbShow%1Gain").arg(c - 3));
    if (!W.FindCh<QWidget>("rzbMenuOut", c) || !gainButton)
        return;
    gainButton->setVisible(visible);
    if (!visible) {
        gainButton->SetDown(false);
        GainOverlayEnabled &= uint16_t(~(1u << c));
        if (Plot *gainPlot = W.ChannelPlot(9))
            gainPlot->HideCurve(c);
    }
    for (int i = 4; i <= 7; ++i) {
        if (i == c)
            continue;
        auto *b = W.Find<TToggleButton>(QStringLiteral("vrbShow%1Out%2").arg(c - 3).arg(i - 3));
        if (!b)
            return;
        b->setVisible(visible);
        if (!visible) {
            b->SetDown(false);
            OverlayChanged[size_t(i - 4)] &= uint16_t(~(1u << c));
            if (Plot *plot = W.ChannelPlot(i))
                plot->HideCurve(OverlaySlot + (c - 4));
        }
    }
}

void TOutputEditor::SwitchView(QObject *sender, bool phase)
{
    const int c = TagOf(sender);
    Plot *plot = W.ChannelPlot(c);
    if (!plot || c < 4 || c > 7 || plot->IsPhaseMode() == phase)
        return;
    plot->SetPhaseMode(phase);
    auto *graph = W.FindCh<LMyFFTDrawPhase>("fftDrawOut", c);
    auto *peq = W.FindCh<TMyPEQAllpass>("peqPeqOut", c);
    auto *group = W.FindCh<QWidget>("rzgFftOut", c);
    auto *other = W.FindCh<QRadioButton>(phase ? "rbShowGainOut" : "rbShowPhaseOut", c);
    auto *self = qobject_cast<QRadioButton *>(sender);
    if (!graph || !peq || !group || !other)
        return;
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
    W.UpdatePeqCurves(c);
    W.UpdateLowCutCurve(c);
    W.UpdateHighCutCurve(c);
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

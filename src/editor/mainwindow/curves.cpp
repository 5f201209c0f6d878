// The curves the refill redraws: equaliser bands, cuts, overlays, the
// transfer plots and the delay lines.

#include <QLabel>

#include "connection/protocol/conversions.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/crossover.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/kit/txyplot.h"
#include "editor/language/captions.h"
#include "editor/mainwindow/curvepoints.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/session.h"

namespace {

// The band of a panel row into its slot of the output's calculator.
void DrawBand(Plot &plot, const TMyPEQAllpass &peq, int row)
{
    const double gain = peq.GetGainValue(row);
    const double freq = peq.GetFreqValue(row);
    const double q = peq.GetQValue(row);
    const int type = peq.GetTypeValue(row);
    if (peq.GetBypassValue(row) || type < 0 || type >= int(PeqTypeToFilterType.size()))
        plot.Slots[size_t(row)]->SetCurveParameter(0.0, freq, q, FilterFlat);
    else
        plot.Slots[size_t(row)]->SetCurveParameter(gain, freq, q, PeqTypeToFilterType[size_t(type)]);
    plot.PlaceBlock(row, float(gain), BlockKindBand);
}

// Repaints a graph's curve page, unless its drawing is held (the refill
// draws it once at its end).
void Repaint(LMyFFTDrawPhase *graph)
{
    if (graph && graph->AutoRedraw())
        graph->UpdateCurvePage();
}

} // namespace

void TfmMain::UpdatePeqCurves(int c)
{
    Plot *plot = ChannelPlot(c);
    const OutputPageControls *page = PageUi.Output(c);
    if (!plot || !page)
        return;
    TMyPEQAllpass *peq = page->Bands;
    for (int r = 0; r < peq->GetChannelNumber() && r < BandSlotCount; ++r)
        DrawBand(*plot, *peq, r);
    plot->DrawTotalCurve(c);
}

void TfmMain::UpdateLowCutCurve(int c)
{
    Editor->UpdateCutCurve(c, true);
}

void TfmMain::UpdateHighCutCurve(int c)
{
    Editor->UpdateCutCurve(c, false);
}

void TfmMain::SelectFirstBands()
{
    Editor->SelectFirstBands();
}

void TfmMain::ResetBandSelection()
{
    Editor->ResetBandSelection();
}

void TfmMain::InvalidateOverlays(int channel)
{
    if (channel < 4 || channel > 7)
        return;
    for (uint16_t &changed : OverlayChanged)
        changed |= uint16_t(1u << channel);
}

void TfmMain::RefreshOutputOverlays(int c)
{
    if (c < 4 || c > 7)
        return;
    Plot *plot = ChannelPlot(c);
    const OutputPageControls &page = *PageUi.Output(c);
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
        Plot *other = ChannelPlot(k);
        if (!other)
            continue;
        const int slot = OverlaySlot + (k - 4);
        plot->Slots[size_t(slot)]->Response = other->Slots[TotalSlot]->Response;
        if (button->Down())
            plot->ShowCurve(slot, CurveColorTable[size_t(k)]);
    }
    Repaint(page.Graph);
}

void TfmMain::RefreshGainOverlays()
{
    Plot *gainPlot = ChannelPlot(9);
    if (!gainPlot)
        return;
    for (int k = 4; k <= 7; ++k)
        if (Plot *out = ChannelPlot(k))
            gainPlot->Slots[size_t(k)]->Response = out->Slots[TotalSlot]->Response;
    for (int k = 4; k <= 7; ++k) {
        TPowerButton *button = PageUi.Gain.ShowOutput[size_t(k - 4)];
        if (button->Down() && (GainOverlayEnabled & (1u << k)))
            gainPlot->ShowCurve(k, CurveColorTable[size_t(k)]);
    }
    Repaint(PageUi.Gain.Overview);
}

void TfmMain::DrawCompCurve(int c)
{
    const DynamicsColumn *column = PageUi.CompColumn(c);
    if (!column)
        return;
    const TUpDown *ratio = column->Ratio.UpDown;
    const TransferCurve curve =
        CompTransfer(column->Threshold.Fader->Position(), column->Knee.UpDown->Position(), ratio->Position(), ratio->Max());
    PageUi.Comp.Plot->SetPoints(curve.Points);
    PageUi.Comp.Plot->SetDot(curve.Dot);
    const QString digit = QString::number(c - 3);
    PageUi.Comp.Heading->setText(CompHeading(c));
    PageUi.Comp.MeterHead->setText(QStringLiteral("Out ") + digit);
    SelectedOutput = c;
}

void TfmMain::DrawGateCurve(int c)
{
    const DynamicsColumn *column = PageUi.GateColumn(c);
    if (!column)
        return;
    const TransferCurve curve = GateTransfer(column->Threshold.Fader->Position());
    PageUi.Gate.Plot->SetPoints(curve.Points);
    PageUi.Gate.Plot->SetDot(curve.Dot);
    const QString letter = QString(QChar(u'A' + c));
    PageUi.Gate.Heading->setText(GateHeading(c));
    PageUi.Gate.MeterHead->setText(QStringLiteral("In ") + letter);
    SelectedInput = c;
}

void TfmMain::DrawDelayLine(int c)
{
    const DelayLineControls *d = PageUi.DelayLine(c);
    if (!d)
        return;
    QLabel *image = d->Handle, *line = d->Line, *time = d->Time;
    time->move(image->x() + image->width(), image->y() + image->height() / 4);
    line->setText(DelayDashes(image->x()));
}

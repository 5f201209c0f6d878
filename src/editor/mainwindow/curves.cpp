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

// A dynamics page's transfer curve of the selected channel, with the
// heading over the plot and the name over the large meter.
void ShowTransfer(const DynamicsPageControls &page, const TransferCurve &curve, const QString &heading,
                  const QString &meterHead)
{
    // The plot, its dot, the heading and the meter caption are set together so that all of them
    // show the same channel.
    page.Plot->SetPoints(curve.Points);
    page.Plot->SetDot(curve.Dot);
    page.Heading->setText(heading);
    page.MeterHead->setText(meterHead);
}

} // namespace

Plot *TfmMain::OutputPlot(OutputChannel output) const
{
    // Plots are indexed by channel number; slot 9 holds the overview.
    return ChannelPlots[size_t(output.Channel())].get();
}

Plot *TfmMain::OverviewPlot() const
{
    return ChannelPlots[9].get();
}

bool TfmMain::ConfirmPeqReset(OutputChannel output)
{
    return m_dlg->ConfirmPeqReset(output.Channel());
}

void TfmMain::UpdatePeqCurves(int c)
{
    // Channel numbers that are not outputs are ignored, because FromChannel gives no value for
    // them.
    if (const auto output = OutputChannel::FromChannel(c))
        m_editor->UpdatePeqCurves(*output);
}

void TfmMain::UpdateLowCutCurve(int c)
{
    if (const auto output = OutputChannel::FromChannel(c))
        m_editor->UpdateCutCurve(*output, true);
}

void TfmMain::UpdateHighCutCurve(int c)
{
    if (const auto output = OutputChannel::FromChannel(c))
        m_editor->UpdateCutCurve(*output, false);
}

void TfmMain::SelectFirstBands()
{
    m_editor->SelectFirstBands();
}

void TfmMain::ResetBandSelection()
{
    m_editor->ResetBandSelection();
}

void TfmMain::InvalidateOverlays(int channel)
{
    if (const auto output = OutputChannel::FromChannel(channel))
        m_editor->InvalidateOverlays(*output);
}

void TfmMain::RefreshOutputOverlays(int c)
{
    if (const auto output = OutputChannel::FromChannel(c))
        m_editor->RefreshOutputOverlays(*output);
}

void TfmMain::RefreshGainOverlays()
{
    m_editor->RefreshGainOverlays();
}

void TfmMain::DrawCompCurve(int c)
{
    // A channel with no compressor column is ignored.
    const DynamicsColumn *column = m_pageUi.CompColumn(c);
    if (!column)
        return;
    const TUpDown *ratio = column->Ratio.UpDown;
    // The curve is built from the controls' current positions, not from the image, so it matches
    // what the page shows.
    const TransferCurve curve =
        CompTransfer(column->Threshold.Fader->Position(), column->Knee.UpDown->Position(), ratio->Position(), ratio->Max());
    // Outputs are numbered from 1 on the meter: channel 4 shows "Out 1".
    ShowTransfer(m_pageUi.Comp, curve, CompHeading(c), QStringLiteral("Out ") + QString::number(c - 3));
    SelectedOutput = c;
}

void TfmMain::DrawGateCurve(int c)
{
    const DynamicsColumn *column = m_pageUi.GateColumn(c);
    if (!column)
        return;
    const TransferCurve curve = GateTransfer(column->Threshold.Fader->Position());
    // Inputs are lettered: channel 0 shows "In A" and channel 1 shows "In B".
    ShowTransfer(m_pageUi.Gate, curve, GateHeading(c), QStringLiteral("In ") + QChar(u'A' + c));
    SelectedInput = c;
}

void TfmMain::DrawDelayLine(int c)
{
    const DelayLineControls *d = m_pageUi.DelayLine(c);
    if (!d)
        return;
    QLabel *image = d->Handle, *line = d->Line, *time = d->Time;
    // The time label sits just right of the handle, a quarter of the handle's height down; the
    // dashes are sized from the handle's x.
    time->move(image->x() + image->width(), image->y() + image->height() / 4);
    line->setText(DelayDashes(image->x()));
}

// The mouse on the output pages' response graphs: a press holds a band or
// cut handle, every drag step stores and sends at once, and the redraw waits
// for a one-shot timer.

#include <QLabel>
#include <QPalette>

#include "connection/protocol/conversions.h"
#include "connection/protocol/lunitcontrol.h"
#include "controls/common/theme.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/outputeditor.h"

namespace {

constexpr int HandleSlotTop = 35;

// The lettering of a cut's frequency box: `colour` while its cut is dragged,
// else the box's own. The box draws from its style sheet, so the drag's
// colour goes there, after the box's own rules (read-only included), and
// comes off again at the release; the palette carries `colour` for whatever
// reads it.
void SetBoxColour(TValueBox *box, const QColor &colour, bool dragged)
{
    if (!box)
        return;
    static const char *const OwnSheet = "orbilonOwnSheet";
    if (!box->property(OwnSheet).isValid())
        box->setProperty(OwnSheet, box->styleSheet());
    QString sheet = box->property(OwnSheet).toString();
    if (dragged)
        sheet += QStringLiteral(" TValueBox, TValueBox:read-only { color: %1; }").arg(colour.name());
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}

} // namespace

bool TOutputEditor::HandleTest(LMyFFTDrawPhase *graph, TMyPEQAllpass *peq, int slot, int x, int y, double scale)
{
    const QPoint block = graph->GetBlockPos(slot);
    const double g = slot < 10 ? -peq->GetGainValue(slot) : 0.0;
    return HandleHit(graph->Mapping(), x, y, scale, block.x(), g);
}

void TOutputEditor::fftDrawOut1MouseDown(OutputChannel out, Qt::MouseButton button, int x, int y)
{
    DragHandle = -1;
    if (button != Qt::LeftButton)
        return;
    const OutputPageControls &page = PageOf(out);
    LMyFFTDrawPhase *graph = page.Graph;
    TMyPEQAllpass *peq = page.Bands;
    // A press on a band's handle leaves the band table as a click on another
    // control does, while no handle is held yet: a box there confirms (and
    // sends) its value for its own row before the pressed band is selected.
    for (int i = 0; i < 7; ++i)
        if (HandleTest(graph, peq, i, x, y, 1.0)) {
            LeaveBandTable(out);
            break;
        }
    for (int i = HandleSlotTop; i >= 0; --i) {
        if (i >= 7 && i != LowCutSlot && i != HighCutSlot)
            continue; // no handle there
        if (!HandleTest(graph, peq, i, x, y, 1.0))
            continue;
        DragHandle = i;
        if (i >= 7)
            return; // a cut handle wins over every band below it
        // Down, then clicked: the band is selected at once.
        page.BandButtons[size_t(i)]->SetDown(true);
        rzbEq1Out1Click(out, i);
    }
}

void TOutputEditor::fftDrawOut1MouseMove(OutputChannel out, int x, int y)
{
    if (QPoint(x, y) == LastMousePoint)
        return;
    LastMousePoint = QPoint(x, y);
    const OutputPageControls &page = PageOf(out);
    LMyFFTDrawPhase *graph = page.Graph;
    TMyPEQAllpass *peq = page.Bands;
    // The graph's own mapping: what is hit and where a drag goes is where
    // the handles and curves are drawn.
    const plotmath::AxisMapping m = graph->Mapping();
    if (DragHandle == -1) {
        const double scale = graph->logicalDpiX() == 96 ? 1.5 : 1.0;
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (int i = HandleSlotTop; i >= 0; --i) {
            if (i >= 7 && i != LowCutSlot && i != HighCutSlot)
                continue;
            if (HandleTest(graph, peq, i, x, y, scale)) {
                shape = Qt::CrossCursor;
                break;
            }
        }
        if (graph->cursor().shape() != shape)
            graph->setCursor(shape);
        return;
    }
    if (m.width <= 0 || m.height <= 0)
        return;
    const double g = DragHandle < 10 ? -peq->GetGainValue(DragHandle) : 0.0;
    const double gain = DragGain(m, y, g);
    const double freq = DragFrequency(m, x);
    if (DragHandle < 7)
        BandDragStep(out, DragHandle, freq, gain);
    else if (DragHandle == LowCutSlot)
        CutDragStep(out, true, freq);
    else if (DragHandle == HighCutSlot)
        CutDragStep(out, false, freq);
}

void TOutputEditor::BandDragStep(OutputChannel out, int r, double f, double g)
{
    const OutputPageControls &page = PageOf(out);
    if (r < 0 || r >= int(page.BandButtons.size()))
        return;
    TMyPEQAllpass *peq = page.Bands;
    TToggleButton *button = page.BandButtons[size_t(r)];
    const double q = peq->GetQValue(r);
    const int t = peq->GetTypeValue(r);
    peq->SetFreqValue(r, f);
    peq->SetGainValue(r, g);
    button->SetDown(true);
    const bool b = peq->GetBypassValue(r);
    m_pendingDrag[size_t(out.Index())] = {true, r, t, b, g, q, f};
    if (!tmMouseEqCurve.isActive())
        tmMouseEqCurve.start();
    PeqBandRecord band;
    band.FreqIndex = uint16_t(std::clamp(FreqToIndex(f), 0, FreqIndexMax));
    band.GainIndex = uint16_t(std::clamp(GainToIndex(g), 0, GainIndexMax));
    band.QIndex = uint8_t(std::clamp(QToIndex(q), 0, QIndexMax));
    band.Type = uint8_t(t);
    peq->SetNowIndex(r);
    m_image.SetPeqBand(out.Channel(), r, band, b);
}

void TOutputEditor::CutDragStep(OutputChannel out, bool lowCut, double f)
{
    const OutputPageControls &page = PageOf(out);
    const CutControls &cut = CutOf(out, lowCut);
    TValueBox *box = cut.Freq.Box;
    TFader *bar = cut.Freq.Fader;
    TMyPEQAllpass *peq = page.Bands;
    if (lowCut)
        box->setText(EqFreqText(f));
    // Moving the bar runs its handler as a user move would (store and send).
    bar->SetPosition(std::clamp(FreqToIndex(f), 0, FreqIndexMax));
    const int slope = SlopeCodeOf(out, lowCut, false);
    m_pendingCuts[size_t(out.Index())][lowCut ? 1 : 0] = {true, slope, float(f)};
    if (!tmHpLpCurve.isActive())
        tmHpLpCurve.start();
    // The step sends the new frequency with the slope the image holds.
    const int c = out.Channel();
    CrossoverRecord k = m_image.GetCrossover(c);
    if (lowCut) {
        k.HighPassFreq = uint16_t(bar->Position());
        m_image.SetHighPass(c, k);
    } else {
        k.LowPassFreq = uint16_t(bar->Position());
        m_image.SetLowPass(c, k);
    }
    if (peq->GetNowIndex() >= 0 && peq->GetNowIndex() < 7)
        peq->SetNowIndex(-1);
    // Green, as light as the box's dark ground needs.
    SetBoxColour(box, theme::Readable(QColor(0, 0x80, 0), theme::Panel, theme::GlyphContrast), true);
}

void TOutputEditor::fftDrawOut1MouseUp(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    SetBoxColour(page.LowCut.Freq.Box, Qt::black, false);
    SetBoxColour(page.HighCut.Freq.Box, Qt::black, false);
    DragHandle = -1;
}

void TOutputEditor::tmMouseEqCurveTimer()
{
    tmMouseEqCurve.stop();
    for (OutputChannel out : Outputs) {
        PendingBand p = m_pendingDrag[size_t(out.Index())];
        m_pendingDrag[size_t(out.Index())] = {};
        Plot *plot = PlotOf(out);
        if (!p.Set || !plot)
            continue;
        ShowBandControls(out, true, p.Q, p.Gain, p.Frequency);
        FocusFreqBox(out);
        const int type = std::clamp(p.Type, 0, int(PeqTypeToFilterType.size()) - 1);
        if (p.Bypass)
            plot->Slot(p.Band).SetCurveParameter(0, p.Frequency, p.Q, FilterFlat);
        else
            plot->Slot(p.Band).SetCurveParameter(p.Gain, p.Frequency, p.Q,
                                                 PeqTypeToFilterType[size_t(type)]);
        plot->PlaceBlock(p.Band, float(p.Gain), BlockKindBand);
        plot->ShowSelection(p.Type, p.Band, float(p.Gain), float(p.Q), true);
        plot->DrawTotalCurve(out.Channel());
        Repaint(out);
    }
}

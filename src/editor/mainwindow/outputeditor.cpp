// The equaliser of the output pages: band selection, the three bars and
// their one-shot timer, the keys of the frequency box, the panel's change
// event with the Q rules, bypass, reset and the parameter texts.

#include "editor/mainwindow/outputeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include "connection/protocol/conversions.h"
#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/fmain.h"

namespace {

constexpr int BandRows = 7;
constexpr double ShelfDefaultQ = 0.71; // Q index 10
constexpr int ShelfDefaultQIndex = 10;
constexpr double ShelfMaxQ = 3.0; // Q index 35
constexpr int ShelfMaxQIndex = 35;

bool IsBandRow(int r)
{
    return r >= 0 && r < BandRows;
}
// Peak, Allpass 1 and Allpass 2 keep any Q; shelves and passes do not.
bool KeepsAnyQ(int type)
{
    return type == 0 || type == 5 || type == 6;
}

enum BarKind { BarFrequency = 0,
               BarQ = 1,
               BarGain = 2 };

} // namespace

TOutputEditor::TOutputEditor(TfmMain &window, const EditorTimings &timings)
    : QObject(&window),
      m_w(window)
{
    for (QTimer *t : {&tmEqCurve, &tmMouseEqCurve, &tmHpLpCurve}) {
        t->setSingleShot(true);
        t->setInterval(timings.CurveRedraw);
    }
    connect(&tmEqCurve, &QTimer::timeout, this, &TOutputEditor::tmEqCurveTimer);
    connect(&tmMouseEqCurve, &QTimer::timeout, this, &TOutputEditor::tmMouseEqCurveTimer);
    connect(&tmHpLpCurve, &QTimer::timeout, this, &TOutputEditor::tmHpLpCurveTimer);
}

TOutputEditor::~TOutputEditor() = default;

void TOutputEditor::Wire()
{
    for (int c = 4; c <= 7; ++c) {
        const OutputPageControls &page = *m_w.Ui().Output(c);
        TMyPEQAllpass *peq = page.Bands;
        peq->OnChange = [this](QObject *s) { peqPeqOut1Change(s); };
        peq->OnEditMouseDown = [this](QObject *s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            peqPeqOut1EditMouseDown(s);
        };
        peq->OnPeqTypeMouseWheel = [](QObject *, Qt::KeyboardModifiers, int, QPoint, bool &handled) {
            handled = true;
        };
        for (TToggleButton *button : page.BandButtons)
            connect(button, &TToggleButton::Clicked, this, [this, button] { rzbEq1Out1Click(button); });
        using Handler = void (TOutputEditor::*)(QObject *);
        const std::pair<TFader *, Handler> bars[] = {{page.EqFreq.Fader, &TOutputEditor::isEqFreqOut1Change},
                                                     {page.EqGain.Fader, &TOutputEditor::isEqGainOut1Change},
                                                     {page.EqBw.Fader, &TOutputEditor::isEqBwOut1Change}};
        for (const auto &bar : bars) {
            TFader *f = bar.first;
            connect(f, &TFader::Changed, this, [this, f, h = bar.second] { (this->*h)(f); });
        }
        page.EqFreq.Box->installEventFilter(this);
        TToggleButton *bypass = page.EqBypass, *reset = page.EqReset, *showAll = page.EqShowAll;
        connect(bypass, &TToggleButton::Clicked, this, [this, bypass] { vrbEqBypassOut1Click(bypass); });
        connect(reset, &TToggleButton::Clicked, this, [this, reset] { vrbEqResetOut1Click(reset); });
        connect(showAll, &TToggleButton::Clicked, this, [this, showAll] { vrbEqShowAllOut1Click(showAll); });
        page.Graph->setMouseTracking(true);
        page.Graph->installEventFilter(this);

        TFader *lowFreq = page.LowCut.Freq.Fader, *highFreq = page.HighCut.Freq.Fader;
        connect(lowFreq, &TFader::Changed, this, [this, lowFreq] { isLowCutFreqOut1Change(lowFreq); });
        connect(highFreq, &TFader::Changed, this, [this, highFreq] { isHighCutFreqOut1Change(highFreq); });
        TToggleButton *lowBypass = page.LowCut.Bypass, *highBypass = page.HighCut.Bypass;
        connect(lowBypass, &TToggleButton::Clicked, this, [this, lowBypass] { rzbLowCutBypassOut1Click(lowBypass); });
        connect(highBypass, &TToggleButton::Clicked, this,
                [this, highBypass] { rzbHighCutBypassOut1Click(highBypass); });
        // The user's choice only: a selection by program (the refill) sends nothing.
        TComboBox *lowSlope = page.LowCut.Slope, *highSlope = page.HighCut.Slope;
        connect(lowSlope, &TComboBox::Chosen, this, [this, lowSlope] { rzcLowCutSlopOut1Change(lowSlope); });
        connect(highSlope, &TComboBox::Chosen, this, [this, highSlope] { rzcHighCutSlopOut1Change(highSlope); });

        for (TToggleButton *b : page.ShowOutput)
            if (b)
                connect(b, &TToggleButton::Clicked, this, [this, b, c] { vrbShow2Out1Click(b, c); });
        QRadioButton *showGain = page.ShowGain, *showPhase = page.ShowPhase;
        connect(showGain, &QRadioButton::clicked, this, [this, showGain] { rbShowGainOut1Click(showGain); });
        connect(showPhase, &QRadioButton::clicked, this, [this, showPhase] { rbShowPhaseOut1Click(showPhase); });
    }
    for (TToggleButton *b : m_w.Ui().Gain.ShowOutput)
        connect(b, &TToggleButton::Clicked, this, [this, b] { vrbShow1GainClick(b); });
}

bool TOutputEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *graph = qobject_cast<LMyFFTDrawPhase *>(watched)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(event);
            const QPoint p = m->position().toPoint();
            fftDrawOut1MouseDown(graph, m->button(), p.x(), p.y());
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            fftDrawOut1MouseMove(graph, p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            fftDrawOut1MouseUp(graph);
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<TValueBox *>(watched)) {
        auto *k = static_cast<QKeyEvent *>(event);
        cvdEqFreqOut1KeyDown(watched, k->key());
        // The box is read-only: the key changes no text, so it may go on.
        return false;
    }
    return QObject::eventFilter(watched, event);
}

void TOutputEditor::Repaint(int c)
{
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (page && page->Graph->AutoRedraw())
        page->Graph->UpdateCurvePage();
}

// ---------------------------------------------------------------------------
// Band controls and selection

void TOutputEditor::ShowBandControls(int c, bool enabled, double q, double gainDb, double freqHz)
{
    if (m_w.Conn().IsUpdating())
        return;
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!page)
        return;
    TFader *freq = page->EqFreq.Fader, *bw = page->EqBw.Fader, *gain = page->EqGain.Fader;
    TValueBox *freqBox = page->EqFreq.Box, *bwBox = page->EqBw.Box, *gainBox = page->EqGain.Box;
    UpdatingScope updating(m_w.Conn());
    // A box keeps a text it shows already: writing it again only lays the box
    // out and repaints it for nothing, at every step of a drag.
    auto show = [](TValueBox *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    freq->SetPosition(FreqToIndex(freqHz));
    freq->setEnabled(enabled);
    show(freqBox, EqFreqText(freqHz));
    gain->SetPosition(GainToIndex(gainDb));
    gain->setEnabled(enabled);
    show(gainBox, EqGainText(gain->Position()));
    bw->SetPosition(QToIndex(q));
    bw->setEnabled(enabled);
    show(bwBox, EqQText(bw->Position()));
}

void TOutputEditor::FocusFreqBox(int c)
{
    if (const OutputPageControls *page = m_w.Ui().Output(c))
        page->EqFreq.Box->setFocus(Qt::OtherFocusReason);
}

void TOutputEditor::LeaveBandTable(int c)
{
    const OutputPageControls *page = m_w.Ui().Output(c);
    QWidget *focus = QApplication::focusWidget();
    if (!page || !focus || !page->Bands->isAncestorOf(focus))
        return;
    // Losing the focus, a box of the table confirms its value for its own
    // row, which selects that row for now; the caller then selects the band
    // the user chose.
    FocusFreqBox(c);
    if (focus->hasFocus())
        focus->clearFocus();
}

void TOutputEditor::DrawBand(int c, int r)
{
    Plot *plot = m_w.ChannelPlot(c);
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!plot || !page || !IsBandRow(r))
        return;
    TMyPEQAllpass *peq = page->Bands;
    const double gain = peq->GetGainValue(r), freq = peq->GetFreqValue(r), q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    if (peq->GetBypassValue(r) || type < 0 || type >= int(PeqTypeToFilterType.size()))
        plot->Slot(r).SetCurveParameter(0.0, freq, q, FilterFlat);
    else
        plot->Slot(r).SetCurveParameter(gain, freq, q, PeqTypeToFilterType[size_t(type)]);
    plot->PlaceBlock(r, float(gain), BlockKindBand);
}

void TOutputEditor::SelectBand(int c, int r, bool focus)
{
    Plot *plot = m_w.ChannelPlot(c);
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!plot || !page || !IsBandRow(r))
        return;
    TMyPEQAllpass *peq = page->Bands;
    const double freq = peq->GetFreqValue(r), gain = peq->GetGainValue(r), q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    peq->SetNowIndex(r);
    ShowBandControls(c, true, q, gain, freq);
    plot->PlaceBlock(r, float(gain), BlockKindBand);
    plot->ShowSelection(type, r, float(gain), float(q), true);
    plot->DrawTotalCurve(c);
    Repaint(c);
    if (focus)
        FocusFreqBox(c);
}

void TOutputEditor::rzbEq1Out1Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = button->GroupIndex() - 1;
    LeaveBandTable(c);
    button->SetDown(true);
    SelectBand(c, TagOf(button), true);
}

void TOutputEditor::peqPeqOut1EditMouseDown(QObject *sender)
{
    auto *peq = qobject_cast<TMyPEQAllpass *>(sender);
    if (!peq)
        return;
    const int c = TagOf(peq);
    const int r = peq->GetNowIndex();
    if (!IsBandRow(r))
        return;
    if (const OutputPageControls *page = m_w.Ui().Output(c))
        page->BandButtons[size_t(r)]->SetDown(true);
    SelectBand(c, r, false);
}

void TOutputEditor::SelectFirstBands()
{
    for (int c = 4; c <= 7; ++c) {
        m_w.Ui().Output(c)->BandButtons[0]->SetDown(true);
        SelectBand(c, 0, false);
    }
}

void TOutputEditor::ResetBandSelection()
{
    for (int c = 4; c <= 7; ++c) {
        TMyPEQAllpass *peq = m_w.Ui().Output(c)->Bands;
        ShowBandControls(c, false, 0.4, 0.0, 19.7);
        peq->SetNowIndex(15);
        peq->SetNowIndex(-1);
        m_pendingEq[size_t(c - 4)] = {};
        Plot *plot = m_w.ChannelPlot(c);
        if (!plot)
            continue;
        plot->ShowSelection(1, 0, 0.0f, 0.4f, false);
        plot->DrawTotalCurve(c);
        Repaint(c);
    }
}

// ---------------------------------------------------------------------------
// Bars, their timer and the keys of the frequency box

void TOutputEditor::BarChanged(QObject *sender, int kind)
{
    auto *bar = qobject_cast<TFader *>(sender);
    if (!bar || m_w.Conn().IsUpdating())
        return;
    const int c = TagOf(bar);
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!page)
        return;
    TValueBox *box = (kind == BarFrequency ? page->EqFreq : kind == BarQ ? page->EqBw
                                                                         : page->EqGain)
                         .Box;
    TMyPEQAllpass *peq = page->Bands;
    // No band selected (a refill that did not end): the bar changes nothing.
    const int r = peq->GetNowIndex();
    if (!IsBandRow(r))
        return;
    if (kind == BarQ && !KeepsAnyQ(peq->GetTypeValue(r)) && bar->Position() > ShelfMaxQIndex) {
        bar->SetPosition(ShelfMaxQIndex); // runs this handler for 35 first
        return;
    }
    const int p = bar->Position();
    PendingBars &pending = m_pendingEq[size_t(c - 4)];
    switch (kind) {
    case BarFrequency:
        box->setText(EqFreqText(float(IndexToFreq(p))));
        pending.Frequency = float(IndexToFreq(p));
        break;
    case BarQ:
        box->setText(EqQText(p));
        pending.QIndex = p;
        break;
    default:
        box->setText(EqGainText(p));
        pending.Gain = double(IndexToGain(p));
        break;
    }
    if (!tmEqCurve.isActive())
        tmEqCurve.start();
}

void TOutputEditor::isEqFreqOut1Change(QObject *sender)
{
    BarChanged(sender, BarFrequency);
}
void TOutputEditor::isEqBwOut1Change(QObject *sender)
{
    BarChanged(sender, BarQ);
}
void TOutputEditor::isEqGainOut1Change(QObject *sender)
{
    BarChanged(sender, BarGain);
}

void TOutputEditor::tmEqCurveTimer()
{
    tmEqCurve.stop();
    for (int c = 4; c <= 7; ++c) {
        PendingBars pending = m_pendingEq[size_t(c - 4)];
        m_pendingEq[size_t(c - 4)] = {};
        TMyPEQAllpass *peq = m_w.Ui().Output(c)->Bands;
        const int r = peq->GetNowIndex();
        if (!IsBandRow(r))
            continue;
        // Every kind that moved lands; only the last write runs the change
        // event, which then stores and sends the row once with all of them.
        const int count = int(pending.Frequency.has_value()) + int(pending.QIndex.has_value()) +
                          int(pending.Gain.has_value());
        int written = 0;
        auto hold = [&] { m_holdPanelChange = ++written < count; };
        if (pending.Frequency) {
            hold();
            peq->SetFreqValue(r, *pending.Frequency);
        }
        if (pending.QIndex) {
            hold();
            peq->SetQValue(r, *pending.QIndex);
        }
        if (pending.Gain) {
            hold();
            peq->SetGainValue(r, *pending.Gain);
        }
        m_holdPanelChange = false;
        if (count > 0)
            emit CurveDrawn(c);
    }
}

void TOutputEditor::cvdEqFreqOut1KeyDown(QObject *sender, int key)
{
    const int c = TagOf(sender);
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!page)
        return;
    if (!IsBandRow(page->Bands->GetNowIndex()))
        return;
    // A step past the end still reports a change: the bar is asked for a
    // position it then clamps back, and the band is written again.
    auto step = [this](TFader *bar, BarKind kind, int delta) {
        const int want = bar->Position() + delta;
        bar->SetPosition(want);
        if (want != bar->Position())
            BarChanged(bar, kind);
    };
    TFader *freq = page->EqFreq.Fader, *bw = page->EqBw.Fader, *gain = page->EqGain.Fader;
    switch (key) {
    case Qt::Key_Left:
        step(freq, BarFrequency, -1);
        break;
    case Qt::Key_Right:
        step(freq, BarFrequency, +1);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        step(bw, BarQ, +1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        step(bw, BarQ, -1);
        break;
    case Qt::Key_Up:
        step(gain, BarGain, +1);
        break;
    case Qt::Key_Down:
        step(gain, BarGain, -1);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The panel's change event

void TOutputEditor::peqPeqOut1Change(QObject *sender)
{
    if (DragHandle != -1 || m_holdPanelChange)
        return;
    auto *peq = qobject_cast<TMyPEQAllpass *>(sender);
    if (!peq)
        return;
    const int c = TagOf(peq);
    const int r = peq->GetNowIndex();
    // Only the seven band rows of an output are ever stored or sent.
    if (!IsBandRow(r) || c < 4 || c > 7)
        return;
    TToggleButton *button = m_w.Ui().Output(c)->BandButtons[size_t(r)];
    Plot *plot = m_w.ChannelPlot(c);
    if (!plot)
        return;
    const double freq = peq->GetFreqValue(r), gain = peq->GetGainValue(r);
    double q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    const bool bypass = peq->GetBypassValue(r);

    const PeqBandRecord stored = m_w.Image().GetPeqBand(c, r);
    const bool typeChanged = stored.Type != type;
    if (KeepsAnyQ(type)) {
        if (typeChanged) {
            const PeqBandRecord d = m_w.Image().GetDefaultPeqBand(c, r);
            const double dq = QfactorTable[std::min<size_t>(d.QIndex, QIndexMax)];
            if (q != dq) {
                q = dq;
                peq->SetQValue(r, d.QIndex);
            }
        }
    } else if (typeChanged) {
        if (q != ShelfDefaultQ) {
            q = ShelfDefaultQ;
            peq->SetQValue(r, ShelfDefaultQIndex);
        }
    } else if (q > ShelfMaxQ) {
        q = ShelfMaxQ;
        peq->SetQValue(r, ShelfMaxQIndex);
    }

    PeqBandRecord band;
    band.FreqIndex = uint16_t(std::clamp(FreqToIndex(freq), 0, FreqIndexMax));
    band.GainIndex = uint16_t(std::clamp(GainToIndex(gain), 0, GainIndexMax));
    band.QIndex = uint8_t(std::clamp(QToIndex(q), 0, QIndexMax));
    band.Type = uint8_t(type);
    if (m_w.Conn().IsUpdating())
        return;

    button->SetDown(true);
    peq->SetNowIndex(r);
    DrawBand(c, r);
    plot->ShowSelection(type, r, float(gain), float(q), true);
    plot->DrawTotalCurve(c);
    Repaint(c);
    m_w.Image().SetPeqBand(c, r, band, bypass);
    ShowBandControls(c, true, q, gain, freq);
}

// ---------------------------------------------------------------------------
// Bypass, reset, parameter texts

void TOutputEditor::vrbEqBypassOut1Click(QObject *sender)
{
    const int c = TagOf(sender);
    const OutputPageControls *page = m_w.Ui().Output(c);
    if (!page)
        return;
    LMyFFTDrawPhase *graph = page->Graph;
    uint16_t m = m_w.Image().GetEqBypassMask(c);
    const uint16_t g = m_w.GetLinkGroupMask(c);
    const int x = graph->width() / 3, y = graph->height() / 4;
    constexpr TColor BtnFace = 0xFF00000F;
    uint8_t state;
    if (m & (1u << (c - 4))) {
        graph->DrawTextA(x, y, 60, BtnFace, "Times New Roman", "");
        m &= uint16_t(~(g & 0xF));
        state = 0;
    } else {
        graph->DrawTextA(x, y, 60, BtnFace, "Times New Roman", "BYPASS");
        m |= uint16_t(g & 0xF);
        state = 1;
    }
    m_w.Image().SetEqBypassMask(c, m);
    graph->UpdateCurvePage();
    m_w.Conn().SendCommand(CM_MCS_CMD(uint8_t(m_w.Conn().GetUnitId()), MCS_EQ_BYPASS, uint8_t(c), state), false, true);
}

void TOutputEditor::vrbEqResetOut1Click(QObject *sender)
{
    const int c = TagOf(sender);
    if (m_w.Dialogs().ConfirmPeqReset(c))
        ResetPeqToDefault(c);
}

void TOutputEditor::vrbEqShowAllOut1Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    if (const OutputPageControls *page = m_w.Ui().Output(c)) {
        page->Graph->SetParameterDisplay(button->Down());
        page->Graph->UpdateCurvePage();
        page->GraphGroup->update();
    }
}

void TOutputEditor::ResetPeqToDefault(int c)
{
    const OutputPageControls *page = m_w.Ui().Output(c);
    Plot *plot = m_w.ChannelPlot(c);
    if (!page || !plot)
        return;
    TMyPEQAllpass *peq = page->Bands;
    for (int b = BandRows - 1; b >= 0; --b) {
        const PeqBandRecord d = m_w.Image().GetDefaultPeqBand(c, b);
        m_w.Conn().SendCommand(CM_MCS_PEQ(uint8_t(m_w.Conn().GetUnitId()), uint8_t(c), uint8_t(b), d, false), true,
                               true);
        peq->SetNowIndex(b);
        const double gain = double(IndexToGain(d.GainIndex));
        const int type = std::min<int>(d.Type, int(PeqTypeToFilterType.size()) - 1);
        peq->SetEqParamValue(b, IndexToFreq(d.FreqIndex), d.QIndex, gain, d.Type, false);
        plot->Slot(b).SetCurveParameter(gain, IndexToFreq(d.FreqIndex),
                                        QfactorTable[std::min<size_t>(d.QIndex, QIndexMax)],
                                        PeqTypeToFilterType[size_t(type)]);
        plot->PlaceBlock(b, float(gain), BlockKindBand);
    }
}

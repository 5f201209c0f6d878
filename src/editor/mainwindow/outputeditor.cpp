// The output pages' editor: the wiring of its controls, each with the
// output it belongs to, and the equaliser: band selection, the three bars and
// their one-shot timer, the band keys, the panel's change
// event with the Q rules, bypass, reset and the parameter texts.

#include "editor/mainwindow/outputeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

#include "connection/protocol/conversions.h"
#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/heldpointer.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/updatingscope.h"

namespace {

// Number of band rows per output that can be selected, drawn, stored and sent. The panel may
// report more rows, but any row from 7 on is treated as no band.
constexpr int BandRows = 7;
// These are the Q values and indices for the types that do not keep any Q. A change to such a type
// resets Q to 0.71, and a Q above 3.0 is pulled back to index 35 by the panel's change event and
// by the Q bar.
constexpr double ShelfDefaultQ = 0.71; // Q index 10
constexpr int ShelfDefaultQIndex = 10;
constexpr double ShelfMaxQ = 3.0; // Q index 35
constexpr int ShelfMaxQIndex = 35;

// Both -1 and 15, the values GetNowIndex may hold for no band, fail this test.
bool IsBandRow(int r)
{
    return r >= 0 && r < BandRows;
}
// Peak, Allpass 1 and Allpass 2 keep any Q; shelves and passes do not.
bool KeepsAnyQ(int type)
{
    // Any other type code, including a negative or unknown one, gets the shelf rules in
    // peqPeqOut1Change and BarChanged.
    return type == 0 || type == 5 || type == 6;
}

} // namespace

TOutputEditor::TOutputEditor(const std::array<OutputPageControls, 4> &outputs, LMyFFTDrawPhase *overview,
                             const std::array<TPowerButton *, 4> &overviewSwitches, LUnitControl &image,
                             Connection &conn, Window &window, const EditorTimings &timings, QObject *parent)
    : QObject(parent),
      m_pages(outputs),
      m_overview(overview),
      m_overviewSwitches(overviewSwitches),
      m_image(image),
      m_conn(conn),
      m_window(window),
      m_graphMouse(new HeldPointer(this, true))
{
    // All three redraw timers are one-shot with the same delay from the timings, so a burst of
    // edits inside one interval is drawn in a single pass.
    for (QTimer *t : {&tmEqCurve, &tmMouseEqCurve, &tmHpLpCurve}) {
        t->setSingleShot(true);
        t->setInterval(timings.CurveRedraw);
    }
    connect(&tmEqCurve, &QTimer::timeout, this, &TOutputEditor::tmEqCurveTimer);
    connect(&tmMouseEqCurve, &QTimer::timeout, this, &TOutputEditor::tmMouseEqCurveTimer);
    connect(&tmHpLpCurve, &QTimer::timeout, this, &TOutputEditor::tmHpLpCurveTimer);
    for (OutputChannel out : Outputs)
        Wire(out);
    // Overview switch i serves output i; the captured value fixes which output its click shows.
    for (OutputChannel shown : Outputs)
        connect(m_overviewSwitches[size_t(shown.Index())], &TToggleButton::Clicked, this,
                [this, shown] { vrbShow1GainClick(shown); });
}

TOutputEditor::~TOutputEditor()
{
    // The panels may outlive the editor: their events end here.
    for (const OutputPageControls &page : m_pages) {
        // OnPeqTypeMouseWheel is left set, since its lambda captures nothing of the editor.
        page.Bands->OnChange = nullptr;
        page.Bands->OnEditMouseDown = nullptr;
    }
}

void TOutputEditor::Wire(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    TMyPEQAllpass *peq = page.Bands;
    // The panel raises OnChange for the editor's own writes (SetQValue, SetFreqValue and the rest)
    // as well as for the user's, which is why m_holdPanelChange and DragHandle gate the handler.
    peq->OnChange = [this, out](QObject *) { peqPeqOut1Change(out); };
    peq->OnEditMouseDown = [this, out](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        peqPeqOut1EditMouseDown(out);
    };
    // Every wheel event over the type column is marked handled and nothing else happens, so the
    // wheel never changes a band's type.
    peq->OnPeqTypeMouseWheel = [](QObject *, Qt::KeyboardModifiers, int, QPoint, bool &handled) { handled = true; };
    for (int row = 0; row < BandRows; ++row) {
        connect(page.BandButtons[size_t(row)], &TToggleButton::Clicked, this,
                [this, out, row] { rzbEq1Out1Click(out, row); });
        // The selected band's button holds the focus: its keys step the band.
        Tap(page.BandButtons[size_t(row)], [this, out](QEvent *event) {
            // Returning true consumes the key. The handler returns false for keys it does not use
            // and when no band is selected, so those keys reach the button as usual.
            return event->type() == QEvent::KeyPress &&
                   cvdEqFreqOut1KeyDown(out, static_cast<QKeyEvent *>(event)->key());
        });
    }
    using Handler = void (TOutputEditor::*)(OutputChannel);
    // Each bar's Changed signal goes through a member pointer to its wrapper, which calls
    // BarChanged with that bar's kind.
    const std::pair<TFader *, Handler> bars[] = {{page.EqFreq.Fader, &TOutputEditor::isEqFreqOut1Change},
                                                 {page.EqGain.Fader, &TOutputEditor::isEqGainOut1Change},
                                                 {page.EqBw.Fader, &TOutputEditor::isEqBwOut1Change}};
    for (const auto &[fader, handler] : bars)
        connect(fader, &TFader::Changed, this, [this, out, h = handler] { (this->*h)(out); });
    connect(page.EqBypass, &TToggleButton::Clicked, this, [this, out] { vrbEqBypassOut1Click(out); });
    connect(page.EqReset, &TToggleButton::Clicked, this, [this, out] { vrbEqResetOut1Click(out); });
    connect(page.EqShowAll, &TToggleButton::Clicked, this, [this, out] { vrbEqShowAllOut1Click(out); });
    // With tracking on, move events arrive with no button held, so fftDrawOut1MouseMove also sees
    // hovering.
    page.Graph->setMouseTracking(true);
    // A drag ends as its release would when the graph loses the mouse
    // without one: nothing the hand did not make is sent afterwards.
    m_graphMouse->Watch(page.Graph, {.Press =
                                         [this, out](const QMouseEvent &m) {
                                             // position() is fractional; toPoint rounds it to the
                                             // whole pixel the handlers take.
                                             const QPoint p = m.position().toPoint();
                                             fftDrawOut1MouseDown(out, m.button(), p.x(), p.y());
                                         },
                                     .Move =
                                         [this, out](const QMouseEvent &m) {
                                             const QPoint p = m.position().toPoint();
                                             fftDrawOut1MouseMove(out, p.x(), p.y());
                                         },
                                     .Release = [this, out] { fftDrawOut1MouseUp(out); }});

    connect(page.LowCut.Freq.Fader, &TFader::Changed, this, [this, out] { isLowCutFreqOut1Change(out); });
    connect(page.HighCut.Freq.Fader, &TFader::Changed, this, [this, out] { isHighCutFreqOut1Change(out); });
    connect(page.LowCut.Bypass, &TToggleButton::Clicked, this, [this, out] { rzbLowCutBypassOut1Click(out); });
    connect(page.HighCut.Bypass, &TToggleButton::Clicked, this, [this, out] { rzbHighCutBypassOut1Click(out); });
    // The user's choice only: a selection by program (the refill) sends nothing.
    connect(page.LowCut.Slope, &TComboBox::Chosen, this, [this, out] { rzcLowCutSlopOut1Change(out); });
    connect(page.HighCut.Slope, &TComboBox::Chosen, this, [this, out] { rzcHighCutSlopOut1Change(out); });

    // A page's slot may be null for some outputs; those slots get no connection.
    for (OutputChannel shown : Outputs)
        if (TPowerButton *b = page.ShowOutput[size_t(shown.Index())])
            connect(b, &TToggleButton::Clicked, this, [this, out, shown] { vrbShow2Out1Click(out, shown); });
    // clicked, unlike toggled, is not emitted by setChecked, so only a user's click switches the
    // view.
    connect(page.ShowGain, &QRadioButton::clicked, this, [this, out] { rbShowGainOut1Click(out); });
    connect(page.ShowPhase, &QRadioButton::clicked, this, [this, out] { rbShowPhaseOut1Click(out); });
}

void TOutputEditor::Tap(QObject *control, std::function<bool(QEvent *)> handle)
{
    // Hands the events of one control to a handler that knows the control's
    // output; it goes with the editor.
    class EventTap : public QObject
    {
    public:
        EventTap(std::function<bool(QEvent *)> handle, QObject *parent)
            : QObject(parent),
              m_handle(std::move(handle))
        {
        }

    protected:
        // The watched object is ignored because each tap serves a single control whose output the
        // handler already holds. A true result stops the event there.
        bool eventFilter(QObject *, QEvent *event) override { return m_handle(event); }

    private:
        std::function<bool(QEvent *)> m_handle;
    };
    control->installEventFilter(new EventTap(std::move(handle), this));
}

// The result may be null; every caller in this editor checks it before drawing.
Plot *TOutputEditor::PlotOf(OutputChannel out) const
{
    return m_window.OutputPlot(out);
}

void TOutputEditor::Repaint(OutputChannel out)
{
    LMyFFTDrawPhase *graph = PageOf(out).Graph;
    // A graph without AutoRedraw is not redrawn here and keeps its old picture until something
    // else updates it.
    if (graph->AutoRedraw())
        graph->UpdateCurvePage();
}

// ---------------------------------------------------------------------------
// Band controls and selection

void TOutputEditor::ShowBandControls(OutputChannel out, bool enabled, double q, double gainDb, double freqHz)
{
    // Nothing is shown while an update is already running. Otherwise the scope below spans the
    // SetPosition calls, whose Changed signals reach BarChanged; BarChanged returns at once while
    // IsUpdating holds, so these moves are not taken as user edits.
    if (m_conn.IsUpdating())
        return;
    const OutputPageControls &page = PageOf(out);
    TFader *freq = page.EqFreq.Fader, *bw = page.EqBw.Fader, *gain = page.EqGain.Fader;
    TValueBox *freqBox = page.EqFreq.Box, *bwBox = page.EqBw.Box, *gainBox = page.EqGain.Box;
    UpdatingScope updating(m_conn);
    // A box keeps a text it shows already: writing it again only lays the box
    // out and repaints it for nothing, at every step of a drag.
    auto show = [](TValueBox *box, const QString &text) {
        if (box->text() != text)
            box->setText(text);
    };
    // The frequency box shows freqHz exactly as given. The gain and Q boxes show the text of the
    // bar's position after SetPosition, that is, the value rounded to its index.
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

void TOutputEditor::FocusFreqBox(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    const int r = page.Bands->GetNowIndex();
    if (IsBandRow(r))
        page.BandButtons[size_t(r)]->setFocus(Qt::OtherFocusReason);
}

void TOutputEditor::LeaveBandTable(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    QWidget *focus = QApplication::focusWidget();
    // Nothing is done when nothing has the focus, when the focus is outside the panel, or when it
    // is already on a band button.
    if (!focus || !page.Bands->isAncestorOf(focus) ||
        std::find(page.BandButtons.begin(), page.BandButtons.end(), focus) != page.BandButtons.end())
        return;
    // Losing the focus, a box of the table confirms its value for its own
    // row, which selects that row for now; the caller then selects the band
    // the user chose.
    focus->clearFocus();
}

// A bypassed row, or one whose type lies outside PeqTypeToFilterType, is drawn flat at 0 dB with
// its own frequency and Q. Its block is still placed at the panel's gain.
void TOutputEditor::DrawBand(OutputChannel out, int r)
{
    Plot *plot = PlotOf(out);
    if (!plot || !IsBandRow(r))
        return;
    TMyPEQAllpass *peq = PageOf(out).Bands;
    const double gain = peq->GetGainValue(r), freq = peq->GetFreqValue(r), q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    if (peq->GetBypassValue(r) || type < 0 || type >= int(PeqTypeToFilterType.size()))
        plot->Slot(r).SetCurveParameter(0.0, freq, q, FilterFlat);
    else
        plot->Slot(r).SetCurveParameter(gain, freq, q, PeqTypeToFilterType[size_t(type)]);
    plot->PlaceBlock(r, float(gain), BlockKindBand);
}

void TOutputEditor::UpdatePeqCurves(OutputChannel out)
{
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    TMyPEQAllpass *peq = PageOf(out).Bands;
    // The row count is bounded by both the panel's count and the plot's BandSlotCount, and
    // DrawBand skips any row from 7 on.
    for (int r = 0; r < peq->GetChannelNumber() && r < BandSlotCount; ++r)
        DrawBand(out, r);
    // The total curve is addressed by the output's channel, not its page index.
    plot->DrawTotalCurve(out.Channel());
}

void TOutputEditor::SelectBand(OutputChannel out, int r, bool focus)
{
    Plot *plot = PlotOf(out);
    if (!plot || !IsBandRow(r))
        return;
    TMyPEQAllpass *peq = PageOf(out).Bands;
    // The row's values are read before it becomes the panel's current row. The bars and boxes then
    // follow, but only outside an update, while the graph steps run in every case.
    const double freq = peq->GetFreqValue(r), gain = peq->GetGainValue(r), q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    peq->SetNowIndex(r);
    ShowBandControls(out, true, q, gain, freq);
    plot->PlaceBlock(r, float(gain), BlockKindBand);
    plot->ShowSelection(type, r, float(gain), float(q), true);
    plot->DrawTotalCurve(out.Channel());
    Repaint(out);
    if (focus)
        FocusFreqBox(out);
}

void TOutputEditor::rzbEq1Out1Click(OutputChannel out, int row)
{
    // Leaving the table comes first. A box that loses the focus may select and store its own row
    // through the change event, so the clicked row has to be selected after that.
    LeaveBandTable(out);
    // The button is put down whatever the click did to it, so the selected band's button stays
    // pressed.
    PageOf(out).BandButtons[size_t(row)]->SetDown(true);
    SelectBand(out, row, true);
}

void TOutputEditor::peqPeqOut1EditMouseDown(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    const int r = page.Bands->GetNowIndex();
    if (!IsBandRow(r))
        return;
    // The row the panel has just made current is selected without moving the focus, so the box
    // being edited keeps it.
    page.BandButtons[size_t(r)]->SetDown(true);
    SelectBand(out, r, false);
}

void TOutputEditor::SelectFirstBands()
{
    for (OutputChannel out : Outputs) {
        // Band 0 of every output is selected, with its button down and the focus left alone.
        PageOf(out).BandButtons[0]->SetDown(true);
        SelectBand(out, 0, false);
    }
}

std::array<int, 4> TOutputEditor::SelectedBands() const
{
    std::array<int, 4> rows{};
    for (OutputChannel out : Outputs)
        rows[size_t(out.Index())] = PageOf(out).Bands->GetNowIndex();
    return rows;
}

void TOutputEditor::SelectBands(const std::array<int, 4> &rows)
{
    for (OutputChannel out : Outputs) {
        const int r = rows[size_t(out.Index())];
        // An entry that is not a band row is skipped, and that output keeps its current selection.
        // For example, {2, -1, 15, 0} reselects band 2 of output 0 and band 0 of output 3 only.
        if (!IsBandRow(r))
            continue;
        PageOf(out).BandButtons[size_t(r)]->SetDown(true);
        SelectBand(out, r, false);
    }
}

void TOutputEditor::ResetBandSelection()
{
    for (OutputChannel out : Outputs) {
        TMyPEQAllpass *peq = PageOf(out).Bands;
        // The bars are disabled while no band is selected. During an update ShowBandControls does
        // nothing, so the bars keep their state then.
        ShowBandControls(out, false, 0.4, 0.0, 19.7);
        peq->SetNowIndex(15);
        peq->SetNowIndex(-1);
        // Clearing the pending values means a running bar timer writes nothing to this output;
        // with NowIndex at -1 the timer skips it anyway.
        m_pendingEq[size_t(out.Index())] = {};
        Plot *plot = PlotOf(out);
        if (!plot)
            continue;
        // Passing false takes the selection off the graph.
        plot->ShowSelection(1, 0, 0.0f, 0.4f, false);
        plot->DrawTotalCurve(out.Channel());
        Repaint(out);
    }
}

// ---------------------------------------------------------------------------
// Bars, their timer and the keys of the frequency box

void TOutputEditor::BarChanged(OutputChannel out, Bar kind)
{
    if (m_conn.IsUpdating())
        return;
    const OutputPageControls &page = PageOf(out);
    // Frequency maps to EqFreq, Q to EqBw, and anything else to EqGain.
    const FaderControls &controls = kind == Bar::Frequency ? page.EqFreq : kind == Bar::Q ? page.EqBw
                                                                                          : page.EqGain;
    TFader *bar = controls.Fader;
    TValueBox *box = controls.Box;
    TMyPEQAllpass *peq = page.Bands;
    // No band selected (a refill that did not end): the bar changes nothing.
    const int r = peq->GetNowIndex();
    if (!IsBandRow(r))
        return;
    // An example: a shelf whose Q bar is dragged to 40 has the bar jump back to 35. The nested
    // call shows and queues index 35, and this call returns without queuing 40.
    if (kind == Bar::Q && !KeepsAnyQ(peq->GetTypeValue(r)) && bar->Position() > ShelfMaxQIndex) {
        bar->SetPosition(ShelfMaxQIndex); // runs this handler for 35 first
        return;
    }
    const int p = bar->Position();
    // Each kind keeps only its latest value, so a second frequency move before the timer replaces
    // the first, while moves of different bars accumulate.
    PendingBars &pending = m_pendingEq[size_t(out.Index())];
    switch (kind) {
    case Bar::Frequency:
        box->setText(EqFreqText(float(IndexToFreq(p))));
        pending.Frequency = float(IndexToFreq(p));
        break;
    case Bar::Q:
        box->setText(EqQText(p));
        pending.QIndex = p;
        break;
    case Bar::Gain:
        box->setText(EqGainText(p));
        pending.Gain = double(IndexToGain(p));
        break;
    }
    // The timer is not restarted while it runs, so the values are written one interval after the
    // first move of a burst, not after the last.
    if (!tmEqCurve.isActive())
        tmEqCurve.start();
}

void TOutputEditor::tmEqCurveTimer()
{
    tmEqCurve.stop();
    for (OutputChannel out : Outputs) {
        // The copy is taken and the slot cleared before any write, so each pending value is
        // written once.
        PendingBars pending = m_pendingEq[size_t(out.Index())];
        m_pendingEq[size_t(out.Index())] = {};
        TMyPEQAllpass *peq = PageOf(out).Bands;
        const int r = peq->GetNowIndex();
        if (!IsBandRow(r))
            continue;
        // Every kind that moved lands; only the last write runs the change
        // event, which then stores and sends the row once with all of them.
        const int count = int(pending.Frequency.has_value()) + int(pending.QIndex.has_value()) +
                          int(pending.Gain.has_value());
        int written = 0;
        // A worked case: with frequency and gain pending, count is 2. The frequency write runs
        // with the hold set (1 < 2), and the gain write runs with it cleared (2 < 2 is false), so
        // peqPeqOut1Change runs once and stores both values.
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
        // The hold is cleared even when nothing was pending, so it never outlasts this pass.
        m_holdPanelChange = false;
    }
}

bool TOutputEditor::cvdEqFreqOut1KeyDown(OutputChannel out, int key)
{
    const OutputPageControls &page = PageOf(out);
    if (!IsBandRow(page.Bands->GetNowIndex()))
        return false;
    // A step past the end still reports a change: the bar is asked for a
    // position it then clamps back, and the band is written again.
    auto step = [this, out](TFader *bar, Bar kind, int delta) {
        const int want = bar->Position() + delta;
        bar->SetPosition(want);
        if (want != bar->Position())
            BarChanged(out, kind);
    };
    TFader *freq = page.EqFreq.Fader, *bw = page.EqBw.Fader, *gain = page.EqGain.Fader;
    // Left and Right step the frequency, + or = and - or _ step the Q index, and Up and Down step
    // the gain, each by one index of its bar.
    switch (key) {
    case Qt::Key_Left:
        step(freq, Bar::Frequency, -1);
        break;
    case Qt::Key_Right:
        step(freq, Bar::Frequency, +1);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        step(bw, Bar::Q, +1);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        step(bw, Bar::Q, -1);
        break;
    case Qt::Key_Up:
        step(gain, Bar::Gain, +1);
        break;
    case Qt::Key_Down:
        step(gain, Bar::Gain, -1);
        break;
    default:
        // Other keys are not consumed and reach the focused band button.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The panel's change event

void TOutputEditor::peqPeqOut1Change(OutputChannel out)
{
    // The handler is ignored during a graph drag (DragHandle other than -1) and while the bar
    // timer holds all but its last write.
    if (DragHandle != -1 || m_holdPanelChange)
        return;
    const OutputPageControls &page = PageOf(out);
    TMyPEQAllpass *peq = page.Bands;
    const int c = out.Channel();
    const int r = peq->GetNowIndex();
    // Only the seven band rows of an output are ever stored or sent.
    if (!IsBandRow(r))
        return;
    TToggleButton *button = page.BandButtons[size_t(r)];
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    const double freq = peq->GetFreqValue(r), gain = peq->GetGainValue(r);
    double q = peq->GetQValue(r);
    const int type = peq->GetTypeValue(r);
    const bool bypass = peq->GetBypassValue(r);

    // A type change is found by comparing the panel's type with the band stored in the image,
    // which is updated only at the end of this handler.
    const PeqBandRecord stored = m_image.GetPeqBand(c, r);
    const bool typeChanged = stored.Type != type;
    // Examples: a Peak band switched to a shelf with Q 2.0 gets Q 0.71 (index 10). A band stored
    // as a shelf with Q 4.0 is cut to 3.0 (index 35). A band switched to Peak takes its default
    // band's Q.
    if (KeepsAnyQ(type)) {
        if (typeChanged) {
            const PeqBandRecord d = m_image.GetDefaultPeqBand(c, r);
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
    // The indices are clamped into the image's ranges, while the type is stored as a byte as it
    // stands.
    band.FreqIndex = uint16_t(std::clamp(FreqToIndex(freq), 0, FreqIndexMax));
    band.GainIndex = uint16_t(std::clamp(GainToIndex(gain), 0, GainIndexMax));
    band.QIndex = uint8_t(std::clamp(QToIndex(q), 0, QIndexMax));
    band.Type = uint8_t(type);
    // During an update the band is computed, but it is neither shown nor stored.
    if (m_conn.IsUpdating())
        return;

    button->SetDown(true);
    peq->SetNowIndex(r);
    DrawBand(out, r);
    plot->ShowSelection(type, r, float(gain), float(q), true);
    plot->DrawTotalCurve(c);
    Repaint(out);
    // The bypass flag goes to the image apart from the band record.
    m_image.SetPeqBand(c, r, band, bypass);
    // The bars are set last, so they show the Q as corrected above.
    ShowBandControls(out, true, q, gain, freq);
}

// ---------------------------------------------------------------------------
// Bypass, reset, parameter texts

void TOutputEditor::vrbEqBypassOut1Click(OutputChannel out)
{
    const int c = out.Channel();
    LMyFFTDrawPhase *graph = PageOf(out).Graph;
    uint16_t m = m_image.GetEqBypassMask(c);
    const uint16_t g = m_image.GetLinkMask(c);
    // The bypass word is drawn a third of the way across and a quarter of the way down the graph.
    const int x = graph->width() / 3, y = graph->height() / 4;
    constexpr TColor BtnFace = 0xFF00000F;
    uint8_t state;
    // Bypass is toggled for the whole link group: the low four bits of the link mask are set in or
    // cleared from the bypass mask. For example, link 0b0101 turns bits 0 and 2 on together.
    if (m & (1u << out.Index())) {
        graph->DrawTextA(x, y, 60, BtnFace, "Times New Roman", "");
        m &= uint16_t(~(g & 0xF));
        state = 0;
    } else {
        graph->DrawTextA(x, y, 60, BtnFace, "Times New Roman", "BYPASS");
        m |= uint16_t(g & 0xF);
        state = 1;
    }
    m_image.SetEqBypassMask(c, m);
    graph->UpdateCurvePage();
    // The unit is told the new state (1 on, 0 off) for channel c only after the image and the
    // graph have changed.
    m_conn.SendCommand(CM_MCS_CMD(uint8_t(m_conn.GetUnitId()), MCS_EQ_BYPASS, uint8_t(c), state), false, true);
}

void TOutputEditor::vrbEqResetOut1Click(OutputChannel out)
{
    // The reset runs only when the window's question is answered OK.
    if (m_window.ConfirmPeqReset(out))
        ResetPeqToDefault(out);
}

void TOutputEditor::vrbEqShowAllOut1Click(OutputChannel out)
{
    const OutputPageControls &page = PageOf(out);
    // The parameter texts follow the show-all button's down state, and the group box is repainted
    // as well as the graph.
    page.Graph->SetParameterDisplay(page.EqShowAll->Down());
    page.Graph->UpdateCurvePage();
    page.GraphGroup->update();
}

void TOutputEditor::ResetPeqToDefault(OutputChannel out)
{
    Plot *plot = PlotOf(out);
    if (!plot)
        return;
    const int c = out.Channel();
    TMyPEQAllpass *peq = PageOf(out).Bands;
    // The loop runs from band 6 down to band 0, making each row current in turn, so it leaves band
    // 0 as the panel's current row.
    for (int b = BandRows - 1; b >= 0; --b) {
        const PeqBandRecord d = m_image.GetDefaultPeqBand(c, b);
        // Each default band is sent to the unit before its row is written into the panel.
        m_conn.SendCommand(CM_MCS_PEQ(uint8_t(m_conn.GetUnitId()), uint8_t(c), uint8_t(b), d, false), true, true);
        peq->SetNowIndex(b);
        const double gain = double(IndexToGain(d.GainIndex));
        // The type is clamped to the last filter type for the curve only; the panel receives
        // d.Type unchanged.
        const int type = std::min<int>(d.Type, int(PeqTypeToFilterType.size()) - 1);
        peq->SetEqParamValue(b, IndexToFreq(d.FreqIndex), d.QIndex, gain, d.Type, false);
        // The Q index is clamped to QIndexMax before the table lookup. No total curve is drawn
        // here.
        plot->Slot(b).SetCurveParameter(gain, IndexToFreq(d.FreqIndex),
                                        QfactorTable[std::min<size_t>(d.QIndex, QIndexMax)],
                                        PeqTypeToFilterType[size_t(type)]);
        plot->PlaceBlock(b, float(gain), BlockKindBand);
    }
}

#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "editor/mainwindow/editingtexts.h"
#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class Connection;
class HeldPointer;
struct EditorTimings;
class LMyFFTDrawPhase;
class LUnitControl;
class Plot;
class QEvent;
class TMyPEQAllpass;

// The editing of the output pages: the seven-band equaliser (band buttons,
// panel, three bars, keys of the frequency box, bypass, reset, parameter
// texts), the mouse on the response graphs, the low and high cuts, the
// overlay buttons and the magnitude/phase switches, and the Gain page's
// overview switches. One handler serves the same control of all four
// outputs; each control's output is known from where it was wired.
class TOutputEditor : public QObject
{
    Q_OBJECT
public:
    // What the editor asks of the window it works in.
    class Window
    {
    public:
        virtual ~Window() = default;
        // The response calculator of an output's graph; null before the
        // graphs have one.
        virtual Plot *OutputPlot(OutputChannel output) const = 0;
        // That of the Gain page's overview graph; null before it has one.
        virtual Plot *OverviewPlot() const = 0;
        // The equaliser reset question for `output`; true for OK.
        virtual bool ConfirmPeqReset(OutputChannel output) = 0;
    };

    // The editor of the four output pages (`outputs`) and of the Gain page's
    // overview graph and its switches, over the parameter image and the
    // conversation; it wires the controls at once.
    TOutputEditor(const std::array<OutputPageControls, 4> &outputs, LMyFFTDrawPhase *overview,
                  const std::array<TPowerButton *, 4> &overviewSwitches, LUnitControl &image, Connection &conn,
                  Window &window, const EditorTimings &timings, QObject *parent = nullptr);
    ~TOutputEditor() override;

    // ---- equaliser ----
    void SelectFirstBands();
    void ResetBandSelection();
    // The selected band (panel row) of each output, -1 or 15 for none.
    std::array<int, 4> SelectedBands() const;
    // Selects again each output's band of `rows`, as its band button would
    // but leaving the focus where it is; an output whose row is none stays
    // without a band.
    void SelectBands(const std::array<int, 4> &rows);
    void ResetPeqToDefault(OutputChannel output);
    // The seven band curves of the output from its panel, and its total
    // curve; the caller repaints.
    void UpdatePeqCurves(OutputChannel output);

    // ---- crossover ----
    // The low or the high cut's curve from the image, and the total curve;
    // the caller repaints.
    void UpdateCutCurve(OutputChannel output, bool lowCut);

    // ---- overlays ----
    // Shows or hides `output`'s overlay switches on the other pages.
    void UpdateOverlayButtons(OutputChannel output, bool visible);
    // Marks `output`'s curve as changed on every output page.
    void InvalidateOverlays(OutputChannel output);
    // Copies into the output's graph the changed curves of the other outputs.
    void RefreshOutputOverlays(OutputChannel output);
    // Shows on the Gain page the outputs' curves whose buttons are down.
    void RefreshGainOverlays();
    // The same after a full read, every output's curve allowed again.
    void EnableGainOverlays();

private:
    // Pending bar values of one output; each kind keeps its own value, so a
    // frequency step and a gain step before the timer fires both land.
    struct PendingBars
    {
        std::optional<float> Frequency;
        std::optional<int> QIndex;
        std::optional<double> Gain;
    };
    // A band dragged on the graph, waiting for its redraw.
    struct PendingBand
    {
        bool Set = false;
        int Band = 0, Type = 0;
        bool Bypass = false;
        double Gain = 0, Q = 0, Frequency = 0;
    };
    // A cut waiting for its redraw.
    struct PendingCut
    {
        bool Set = false;
        int Slope = 0;
        float Frequency = 0;
    };
    enum class Bar { Frequency,
                     Q,
                     Gain };

    static constexpr std::array<OutputChannel, 4> Outputs{OutputChannel(0), OutputChannel(1), OutputChannel(2),
                                                          OutputChannel(3)};

    void Wire(OutputChannel output);
    // Hands the events of `control` to `handle` until the editor goes.
    void Tap(QObject *control, std::function<bool(QEvent *)> handle);
    const OutputPageControls &PageOf(OutputChannel output) const { return m_pages[size_t(output.Index())]; }
    const CutControls &CutOf(OutputChannel output, bool lowCut) const
    {
        return lowCut ? PageOf(output).LowCut : PageOf(output).HighCut;
    }
    Plot *PlotOf(OutputChannel output) const;

    // ---- equaliser ----
    void ShowBandControls(OutputChannel output, bool enabled, double q, double gainDb, double freqHz);
    // Gives the keyboard's focus to the selected band's number button, whose
    // keys step the band as the frequency box's do; the read-only box itself
    // takes no focus, which it could not show.
    void FocusFreqBox(OutputChannel output);
    // When the keyboard focus is in the output's band table, takes it out
    // first, so that a box there confirms its value before another band is
    // selected: the band the user pressed is then the one the keys edit.
    void LeaveBandTable(OutputChannel output);
    // Selects band `row` of the output: its values on the bars and in the
    // boxes, its selection on the graph; `focus` gives the band's button the
    // keyboard's focus.
    void SelectBand(OutputChannel output, int row, bool focus);
    void DrawBand(OutputChannel output, int row);
    void rzbEq1Out1Click(OutputChannel output, int row);
    void peqPeqOut1Change(OutputChannel output);
    void peqPeqOut1EditMouseDown(OutputChannel output);
    void BarChanged(OutputChannel output, Bar bar);
    void isEqFreqOut1Change(OutputChannel output) { BarChanged(output, Bar::Frequency); }
    void isEqGainOut1Change(OutputChannel output) { BarChanged(output, Bar::Gain); }
    void isEqBwOut1Change(OutputChannel output) { BarChanged(output, Bar::Q); }
    // Steps the selected band by a key; false for a key that is not one of
    // the band's.
    bool cvdEqFreqOut1KeyDown(OutputChannel output, int key);
    void vrbEqBypassOut1Click(OutputChannel output);
    void vrbEqResetOut1Click(OutputChannel output);
    void vrbEqShowAllOut1Click(OutputChannel output);
    void tmEqCurveTimer();

    // ---- response-graph mouse ----
    bool HandleTest(LMyFFTDrawPhase *graph, TMyPEQAllpass *peq, int slot, int x, int y, double scale);
    void fftDrawOut1MouseDown(OutputChannel output, Qt::MouseButton button, int x, int y);
    void fftDrawOut1MouseMove(OutputChannel output, int x, int y);
    void fftDrawOut1MouseUp(OutputChannel output);
    void BandDragStep(OutputChannel output, int r, double f, double g);
    void CutDragStep(OutputChannel output, bool lowCut, double f);
    void tmMouseEqCurveTimer();

    // ---- crossover ----
    void CutBarChanged(OutputChannel output, bool lowCut);
    // The bypass button or the slope list of a cut was changed by the user.
    void CutControlChange(OutputChannel output, bool lowCut);
    void isLowCutFreqOut1Change(OutputChannel output) { CutBarChanged(output, true); }
    void isHighCutFreqOut1Change(OutputChannel output) { CutBarChanged(output, false); }
    void rzbLowCutBypassOut1Click(OutputChannel output) { CutControlChange(output, true); }
    void rzbHighCutBypassOut1Click(OutputChannel output) { CutControlChange(output, false); }
    void rzcLowCutSlopOut1Change(OutputChannel output) { CutControlChange(output, true); }
    void rzcHighCutSlopOut1Change(OutputChannel output) { CutControlChange(output, false); }
    int SlopeCodeOf(OutputChannel output, bool lowCut, bool fromList);
    void ShowCutSelection(OutputChannel output, bool lowCut);
    void tmHpLpCurveTimer();

    // ---- overlays and views ----
    // The switch of output `shown` on the page of output `page` was clicked.
    void vrbShow2Out1Click(OutputChannel page, OutputChannel shown);
    // The overview's switch of `shown` was clicked.
    void vrbShow1GainClick(OutputChannel shown);
    void SwitchView(OutputChannel output, bool phase);
    void rbShowGainOut1Click(OutputChannel output) { SwitchView(output, false); }
    void rbShowPhaseOut1Click(OutputChannel output) { SwitchView(output, true); }
    void Repaint(OutputChannel output);

    std::array<OutputPageControls, 4> m_pages;
    LMyFFTDrawPhase *m_overview;
    std::array<TPowerButton *, 4> m_overviewSwitches;
    LUnitControl &m_image;
    Connection &m_conn;
    Window &m_window;
    // The graphs' mouse: one drag at a time over the four graphs.
    HeldPointer *m_graphMouse;
    // One-shot: each redraws what its edits left pending.
    QTimer tmEqCurve, tmMouseEqCurve, tmHpLpCurve;
    std::array<PendingBars, 4> m_pendingEq{};
    std::array<PendingBand, 4> m_pendingDrag{};
    std::array<std::array<PendingCut, 2>, 4> m_pendingCuts{};
    int DragHandle = -1;
    QPoint LastMousePoint{0, 0};
    // Per output page, the outputs whose curves changed since the page
    // copied them (bit = channel).
    std::array<uint16_t, 4> OverlayChanged{};
    // The outputs whose curves the Gain page may show (bit = channel).
    uint16_t GainOverlayEnabled = 0;
    // True while the bar timer writes all but the last pending value.
    bool m_holdPanelChange = false;
};

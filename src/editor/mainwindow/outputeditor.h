#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

#include "editor/mainwindow/editingtexts.h"

struct EditorTimings;
class LMyFFTDrawPhase;
class Plot;
class QKeyEvent;
class QMouseEvent;
class TfmMain;
class TMyPEQAllpass;

// The editing of the output pages: the seven-band equaliser (band buttons,
// panel, three bars, keys of the frequency box, bypass, reset, parameter
// texts), the mouse on the response graphs, the low and high cuts, the
// overlay buttons and the magnitude/phase switches. One handler serves the
// same control of all four outputs; the output is the control's Tag.
class TOutputEditor : public QObject
{
    Q_OBJECT
public:
    TOutputEditor(TfmMain &window, const EditorTimings &timings);
    ~TOutputEditor() override;

    // Connects the controls of the four output pages and the Gain page.
    void Wire();

    // ---- equaliser ----
    void SelectFirstBands();
    void ResetBandSelection();
    void ResetPeqToDefault(int c);
    void rzbEq1Out1Click(QObject *sender);
    void peqPeqOut1Change(QObject *sender);
    void peqPeqOut1EditMouseDown(QObject *sender);
    void isEqFreqOut1Change(QObject *sender);
    void isEqGainOut1Change(QObject *sender);
    void isEqBwOut1Change(QObject *sender);
    void cvdEqFreqOut1KeyDown(QObject *sender, int key);
    void vrbEqBypassOut1Click(QObject *sender);
    void vrbEqResetOut1Click(QObject *sender);
    void vrbEqShowAllOut1Click(QObject *sender);

    // ---- response-graph mouse ----
    void fftDrawOut1MouseDown(LMyFFTDrawPhase *graph, Qt::MouseButton button, int x, int y);
    void fftDrawOut1MouseMove(LMyFFTDrawPhase *graph, int x, int y);
    void fftDrawOut1MouseUp(LMyFFTDrawPhase *graph);

    // ---- crossover ----
    void UpdateCutCurve(int c, bool lowCut);
    void isLowCutFreqOut1Change(QObject *sender);
    void isHighCutFreqOut1Change(QObject *sender);
    void rzbLowCutBypassOut1Click(QObject *sender) { CutControlChange(sender, true); }
    void rzbHighCutBypassOut1Click(QObject *sender) { CutControlChange(sender, false); }
    void rzcLowCutSlopOut1Change(QObject *sender) { CutControlChange(sender, true); }
    void rzcHighCutSlopOut1Change(QObject *sender) { CutControlChange(sender, false); }

    // ---- overlays and views ----
    void vrbShow2Out1Click(QObject *sender, int page);
    void vrbShow1GainClick(QObject *sender);
    void rbShowGainOut1Click(QObject *sender) { SwitchView(sender, false); }
    void rbShowPhaseOut1Click(QObject *sender) { SwitchView(sender, true); }
    void UpdateOverlayButtons(int c, bool visible);
    // Marks output `channel`'s curve as changed on the other output pages.
    void InvalidateOverlays(int channel);
    // Copies into output c's graph the changed curves of the other outputs.
    void RefreshOutputOverlays(int c);
    // Shows on the Gain page the outputs' curves whose buttons are down.
    void RefreshGainOverlays();
    // The same after a full read, every output's curve allowed again.
    void EnableGainOverlays();

signals:
    // A deferred redraw drew the response of output `channel`.
    void CurveDrawn(int channel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    void ShowBandControls(int c, bool enabled, double q, double gainDb, double freqHz);
    void FocusFreqBox(int c);
    // When the keyboard focus is in output c's band table, takes it out
    // first, so that a box there confirms its value before another band is
    // selected: the band the user pressed is then the one the keys edit.
    void LeaveBandTable(int c);
    // Selects band `row` of output c: its values on the bars and in the
    // boxes, its selection on the graph; `focus` puts the caret in the
    // frequency box.
    void SelectBand(int c, int row, bool focus);
    void DrawBand(int c, int row);
    void BarChanged(QObject *sender, int kind);
    void CutBarChanged(QObject *sender, bool lowCut);
    void CutControlChange(QObject *sender, bool lowCut);
    int SlopeCodeOf(int c, bool lowCut, bool fromList);
    void ShowCutSelection(int c, bool lowCut);
    void BandDragStep(LMyFFTDrawPhase *graph, int c, int r, double f, double g);
    void CutDragStep(int c, bool lowCut, double f);
    void SwitchView(QObject *sender, bool phase);
    GraphMapping MappingOf(const LMyFFTDrawPhase *graph) const;
    bool HandleTest(LMyFFTDrawPhase *graph, TMyPEQAllpass *peq, int slot, int x, int y, double scale);
    void Repaint(int c);
    void tmEqCurveTimer();
    void tmMouseEqCurveTimer();
    void tmHpLpCurveTimer();

    TfmMain &m_w;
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

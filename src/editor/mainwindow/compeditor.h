#pragma once

#include <QObject>
#include <QTimer>

#include "editor/pages/pagecontrols.h"

struct EditorTimings;
class TfmMain;

// The compressor page: the faders, up-downs and typed values of the four
// outputs' compressors, and the deferred redraw of the transfer curve.
class CompEditor : public QObject
{
    Q_OBJECT
public:
    CompEditor(TfmMain &window, const EditorTimings &timings);

    // One compressor parameter of an output into the parameter image: kind
    // 0 threshold (fader position), 1 attack, 2 release, 3 ratio, 4 knee.
    void SetCompParam(int channel, int kind, int value);

    // Faders (kind 0, 1, 2) and up-downs (kind 3 ratio, 4 knee).
    void isCompThresholdOut1Change(QObject *sender) { FaderChange(sender, 0); }
    void isCompAttackOut1Change(QObject *sender) { FaderChange(sender, 1); }
    void isCompReleaseOut1Change(QObject *sender) { FaderChange(sender, 2); }
    void udCompRatioOut1ChangingEx(QObject *sender, int newPosition) { UpDownChanging(sender, 3, newPosition); }
    void udCompKneeOut1ChangingEx(QObject *sender, int newPosition) { UpDownChanging(sender, 4, newPosition); }
    // Typed values, on Enter or when the box loses the focus.
    void cvdCompThresholdOut1Exit(QObject *sender);
    void cvdCompAttackOut1Exit(QObject *sender) { TimeExit(sender, &DynamicsColumn::Attack); }
    void cvdCompReleaseOut1Exit(QObject *sender) { TimeExit(sender, &DynamicsColumn::Release); }
    void cvdCompRatioOut1Exit(QObject *sender);
    void cvdCompKneeOut1Exit(QObject *sender);
    // A press on a fader, a box or a name label plots that output.
    void isCompThresholdOut1MouseDown(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FaderChange(QObject *sender, int kind);
    void UpDownChanging(QObject *sender, int kind, int newPosition);
    void TimeExit(QObject *sender, FaderControls DynamicsColumn::*kind);
    void StartRedraw(int channel);
    void tmCompDispTimer();

    TfmMain &m_w;
    QTimer tmCompDisp;
    int CompDisplayChannel = 4;
};

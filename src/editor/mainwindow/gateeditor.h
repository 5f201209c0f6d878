#pragma once

#include <QObject>

#include "editor/pages/pagecontrols.h"

class TfmMain;

// The noise gate page: the faders and typed values of the four inputs'
// gates. Every change redraws the transfer curve at once.
class GateEditor : public QObject
{
    Q_OBJECT
public:
    explicit GateEditor(TfmMain &window);

    // One gate parameter of an input into the parameter image: kind 0
    // threshold (fader position), 1 attack, 2 release, 3 hold.
    void SetGateParam(int channel, int kind, int value);

    void isGateThresholdInAChange(QObject *sender) { FaderChange(sender, 0); }
    void isGateAttackInAChange(QObject *sender) { FaderChange(sender, 1); }
    void isGateReleaseInAChange(QObject *sender) { FaderChange(sender, 2); }
    void isGateHoldInAChange(QObject *sender) { FaderChange(sender, 3); }
    // Typed values, on Enter or when the box loses the focus.
    void cvdGateThresholdInAExit(QObject *sender);
    void cvdGateAttackInAExit(QObject *sender) { TimeExit(sender, &DynamicsColumn::Attack); }
    void cvdGateReleaseInAExit(QObject *sender) { TimeExit(sender, &DynamicsColumn::Release); }
    void cvdGateHoldInAExit(QObject *sender) { TimeExit(sender, &DynamicsColumn::Hold); }
    // A press on a fader, a box or a name label plots that input.
    void isGateThresholdInAMouseDown(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FaderChange(QObject *sender, int kind);
    void TimeExit(QObject *sender, FaderControls DynamicsColumn::*kind);

    TfmMain &m_w;
};

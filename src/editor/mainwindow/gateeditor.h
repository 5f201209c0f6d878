#pragma once

#include <QObject>

#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class Connection;
class LUnitControl;

// The noise gate page: the faders and typed values of the four inputs'
// gates. Every change redraws the transfer curve at once.
class GateEditor : public QObject
{
    Q_OBJECT
public:
    // What the gate page needs from the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Draws an input's transfer curve and headings and selects it.
        virtual void DrawGateCurve(InputChannel input) = 0;
        // Writes a value of kind 0 threshold, 1 attack, 2 release, 3 hold
        // into the controls of the input's link group.
        virtual void ShowLinkedGate(InputChannel input, int kind, int value) = 0;
    };

    // `conversation` holds the Updating flag.
    GateEditor(const DynamicsPageControls &page, LUnitControl &image, Connection &conversation, Window &window);

    // One gate parameter of an input into the parameter image: kind 0
    // threshold (fader position), 1 attack, 2 release, 3 hold.
    void SetGateParam(InputChannel input, int kind, int value);

    void isGateThresholdInAChange(InputChannel input) { FaderChange(input, 0); }
    void isGateAttackInAChange(InputChannel input) { FaderChange(input, 1); }
    void isGateReleaseInAChange(InputChannel input) { FaderChange(input, 2); }
    void isGateHoldInAChange(InputChannel input) { FaderChange(input, 3); }
    // Typed values, on Enter or when the box loses the focus.
    void cvdGateThresholdInAExit(InputChannel input);
    void cvdGateAttackInAExit(InputChannel input) { TimeExit(input, &DynamicsColumn::Attack); }
    void cvdGateReleaseInAExit(InputChannel input) { TimeExit(input, &DynamicsColumn::Release); }
    void cvdGateHoldInAExit(InputChannel input) { TimeExit(input, &DynamicsColumn::Hold); }
    // A press on a fader, a box or a name label plots that input.
    void isGateThresholdInAMouseDown(InputChannel input) { m_window.DrawGateCurve(input); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const DynamicsColumn &Column(InputChannel input) const { return m_page.Columns[size_t(input.Index())]; }
    void FaderChange(InputChannel input, int kind);
    void TimeExit(InputChannel input, FaderControls DynamicsColumn::*kind);

    const DynamicsPageControls &m_page;
    LUnitControl &m_image;
    Connection &m_conv;
    Window &m_window;
};

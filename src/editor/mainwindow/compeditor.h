#pragma once

#include <QObject>
#include <QTimer>

#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class Connection;
class LUnitControl;
struct EditorTimings;

// The compressor page: the faders, up-downs and typed values of the four
// outputs' compressors, and the deferred redraw of the transfer curve.
class CompEditor : public QObject
{
    Q_OBJECT
public:
    // What the compressor page needs from the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Draws an output's transfer curve and headings and selects it.
        virtual void DrawCompCurve(OutputChannel output) = 0;
        // Writes a value of kind 0 threshold, 1 attack, 2 release, 3 ratio,
        // 4 knee into the controls of the output's link group.
        virtual void ShowLinkedComp(OutputChannel output, int kind, int value) = 0;
        // The output the large meter follows.
        virtual void SetSelectedOutput(OutputChannel output) = 0;
    };

    // `conversation` holds the Updating flag.
    CompEditor(const DynamicsPageControls &page, LUnitControl &image, Connection &conversation, Window &window,
               const EditorTimings &timings);

    // One compressor parameter of an output into the parameter image: kind
    // 0 threshold (fader position), 1 attack, 2 release, 3 ratio, 4 knee.
    void SetCompParam(OutputChannel output, int kind, int value);

    // Faders (kind 0, 1, 2) and up-downs (kind 3 ratio, 4 knee).
    void isCompThresholdOut1Change(OutputChannel output) { FaderChange(output, 0); }
    void isCompAttackOut1Change(OutputChannel output) { FaderChange(output, 1); }
    void isCompReleaseOut1Change(OutputChannel output) { FaderChange(output, 2); }
    void udCompRatioOut1ChangingEx(OutputChannel output, int newPosition) { UpDownChanging(output, 3, newPosition); }
    void udCompKneeOut1ChangingEx(OutputChannel output, int newPosition) { UpDownChanging(output, 4, newPosition); }
    // Typed values, on Enter or when the box loses the focus.
    void cvdCompThresholdOut1Exit(OutputChannel output);
    void cvdCompAttackOut1Exit(OutputChannel output) { TimeExit(output, &DynamicsColumn::Attack); }
    void cvdCompReleaseOut1Exit(OutputChannel output) { TimeExit(output, &DynamicsColumn::Release); }
    void cvdCompRatioOut1Exit(OutputChannel output);
    void cvdCompKneeOut1Exit(OutputChannel output);
    // A press on a fader, a box or a name label plots that output.
    void isCompThresholdOut1MouseDown(OutputChannel output) { m_window.DrawCompCurve(output); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const DynamicsColumn &Column(OutputChannel output) const { return m_page.Columns[size_t(output.Index())]; }
    void FaderChange(OutputChannel output, int kind);
    void UpDownChanging(OutputChannel output, int kind, int newPosition);
    void TimeExit(OutputChannel output, FaderControls DynamicsColumn::*kind);
    void StartRedraw(OutputChannel output);
    void tmCompDispTimer();

    const DynamicsPageControls &m_page;
    LUnitControl &m_image;
    Connection &m_conv;
    Window &m_window;
    QTimer tmCompDisp;
    OutputChannel CompDisplayChannel{0};
};

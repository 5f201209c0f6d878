#pragma once

#include <QObject>
#include <QPoint>

#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class Connection;
class HeldPointer;
class LUnitControl;

// The delay page: the delay faders, typed delays and the drag of the handle
// images along the delay lines.
class DelayEditor : public QObject
{
    Q_OBJECT
public:
    // What the delay page needs from the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Writes a delay in samples, with the left edge of the handle image,
        // into the controls of the output's link group.
        virtual void ShowLinkedDelay(OutputChannel output, int samples, int imageLeft) = 0;
    };

    // `conversation` holds the Updating flag.
    DelayEditor(const DelayPageControls &page, LUnitControl &image, Connection &conversation, Window &window);

    void isDelayOut1Change(OutputChannel output);
    // A typed delay in the stored unit, on Enter or when the box loses the focus.
    void cvdDelayOut1Exit(OutputChannel output);
    // The pointer on a delay line label, in the label's own coordinates.
    void lbDelayLineInAMouseDown(OutputChannel output, QPoint at);
    void lbDelayLineInAMouseMove(OutputChannel output, QPoint at);
    void lbDelayLineInAMouseUp();

private:
    const DelayLineControls &Line(OutputChannel output) const { return m_page.Lines[size_t(output.Index())]; }

    const DelayPageControls &m_page;
    LUnitControl &m_image;
    Connection &m_conv;
    Window &m_window;
    // The lines' mouse: one drag at a time over the four lines.
    HeldPointer *m_lineMouse;
    // 1 while a delay line is dragged, else 0.
    int DelayDrag = 0;
};

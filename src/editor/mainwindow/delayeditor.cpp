/*
 * Drives the delay controls of the four outputs: a fader, a value box, and a line whose handle can
 * be dragged. A fader change moves the handle and its time label, writes both texts, stores the
 * delay in the image and asks the window to mirror it on linked outputs. A typed value or a drag
 * only moves the fader, and the fader's own change does the rest. DelayDrag is set by a press in
 * the grab zone, read by each move and cleared on release.
 */
#include "editor/mainwindow/delayeditor.h"

#include <QLabel>
#include <QMouseEvent>

#include "connection/conversation/connection.h"
#include "editor/kit/heldpointer.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/delayline.h"
#include "editor/mainwindow/typedbox.h"

DelayEditor::DelayEditor(const DelayPageControls &page, LUnitControl &image, Connection &conversation,
                         Window &window)
    : m_page(page),
      m_image(image),
      m_conv(conversation),
      m_window(window),
      m_lineMouse(new HeldPointer(this, false))
{
    for (int k = 0; k < 4; ++k) {
        const OutputChannel out(k);
        const DelayLineControls &d = Line(out);
        connect(d.Delay.Fader, &TFader::Changed, this, [this, out] { isDelayOut1Change(out); });
        connect(d.Delay.Box, &TValueBox::Committed, this, [this, out] { cvdDelayOut1Exit(out); });
        d.Line->setMouseTracking(true); // the hand over the grab zone
        // The handle and its time lie over the line: a press on them is a
        // press on the line.
        for (QLabel *l : {d.Handle, d.Time})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A drag ends as its release would when the line loses the mouse
        // without one (a dialog opened on the way): hovering edits nothing.
        m_lineMouse->Watch(d.Line, {.Press = [this, out](const QMouseEvent &m) { lbDelayLineInAMouseDown(out, m.position().toPoint()); },
                                    .Move = [this, out](const QMouseEvent &m) { lbDelayLineInAMouseMove(out, m.position().toPoint()); },
                                    .Release = [this] { lbDelayLineInAMouseUp(); }});
    }
}

void DelayEditor::isDelayOut1Change(OutputChannel output)
{
    // Nothing is moved or stored while the connection is updating.
    if (m_conv.IsUpdating())
        return;
    const DelayLineControls &d = Line(output);
    QLabel *image = d.Handle, *line = d.Line, *time = d.Time;
    const int p = d.Delay.Fader->Position();
    // The handle is placed first, because the time label's position is taken from the handle's new
    // x.
    image->move(DelayImageLeft(p, line->width()), image->y());
    time->move(image->x() + image->width(), image->y() + image->height() / 4);
    const QString text = DelayText(p, m_image.GetDelayUnit());
    d.Delay.Box->setText(text);
    time->setText(text);
    m_image.SetDelay(output.Channel(), uint16_t(p));
    m_window.ShowLinkedDelay(output, p, image->x());
}

void DelayEditor::cvdDelayOut1Exit(OutputChannel output)
{
    TValueBox *box = Line(output).Delay.Box;
    TFader *fader = Line(output).Delay.Fader;
    const int unit = m_image.GetDelayUnit();
    const typed::Outcome outcome = typed::DelayTyped(BoxBytes(box), unit, fader->Position());
    // The box is cleared before the fader moves and rewritten afterwards from the fader's
    // position, so an entry that is restored shows the unchanged delay again.
    box->clear();
    if (!outcome.Restore)
        fader->SetPosition(outcome.Position); // its change stores, sends and redraws
    WriteBox(box, DelayText(fader->Position(), unit));
}

void DelayEditor::lbDelayLineInAMouseDown(OutputChannel output, QPoint at)
{
    const DelayLineControls &d = Line(output);
    // Only a press inside the grab zone around the handle starts a drag.
    if (InDelayGrabZone(at.x(), at.y(), d.Handle->x(), d.Line->height()))
        DelayDrag = 1;
}

void DelayEditor::lbDelayLineInAMouseMove(OutputChannel output, QPoint at)
{
    const DelayLineControls &d = Line(output);
    QLabel *line = d.Line;
    // While dragging, the fader follows the pointer's x and the line is redrawn as dashes up to
    // it; outside a drag a move only changes the cursor.
    if (DelayDrag == 1) {
        d.Delay.Fader->SetPosition(DelayDragSamples(at.x(), line->width()));
        line->clear();
        line->setText(QString(DelayDragDashCount(at.x(), line->width()), QLatin1Char('-')));
        return;
    }
    const bool grab = InDelayGrabZone(at.x(), at.y(), d.Handle->x(), line->height());
    line->setCursor(grab ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DelayEditor::lbDelayLineInAMouseUp()
{
    DelayDrag = 0;
}

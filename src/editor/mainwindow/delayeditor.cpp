#include "editor/mainwindow/delayeditor.h"

#include <QLabel>
#include <QMouseEvent>

#include "editor/kit/tag.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/delayline.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/mainwindow/typedbox.h"

DelayEditor::DelayEditor(TfmMain &window)
    : m_w(window)
{
    for (const DelayLineControls &d : m_w.Ui().Delay.Lines) {
        TFader *f = d.Delay.Fader;
        TValueBox *b = d.Delay.Box;
        connect(f, &TFader::Changed, this, [this, f] { isDelayOut1Change(f); });
        connect(b, &TValueBox::Committed, this, [this, b] { cvdDelayOut1Exit(b); });
        d.Line->setMouseTracking(true); // the hand over the grab zone
        d.Line->installEventFilter(this);
        // The handle and its time lie over the line: a press on them is a
        // press on the line.
        for (QLabel *l : {d.Handle, d.Time})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

bool DelayEditor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        lbDelayLineInAMouseDown(watched, static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        lbDelayLineInAMouseMove(watched, e->position().toPoint(), e->buttons() != Qt::NoButton);
        break;
    }
    case QEvent::MouseButtonRelease:
        lbDelayLineInAMouseUp(watched);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DelayEditor::isDelayOut1Change(QObject *sender)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (m_w.Conn().IsUpdating() || !fader)
        return;
    const int c = TagOf(fader);
    const DelayLineControls *d = m_w.Ui().DelayLine(c);
    if (!d)
        return;
    TValueBox *box = d->Delay.Box;
    QLabel *image = d->Handle, *line = d->Line, *time = d->Time;
    const int p = fader->Position();
    image->move(DelayImageLeft(p, line->width()), image->y());
    time->move(image->x() + image->width(), image->y() + image->height() / 4);
    const QString text = DelayText(p, m_w.Image().GetDelayUnit());
    box->setText(text);
    time->setText(text);
    m_w.Image().SetDelay(c, uint16_t(p));
    m_w.ShowLinkedDelay(c, p, image->x());
}

void DelayEditor::cvdDelayOut1Exit(QObject *sender)
{
    auto *box = qobject_cast<TValueBox *>(sender);
    const DelayLineControls *d = box ? m_w.Ui().DelayLine(TagOf(box)) : nullptr;
    if (!d)
        return;
    TFader *fader = d->Delay.Fader;
    const int unit = m_w.Image().GetDelayUnit();
    const typed::Outcome outcome = typed::DelayTyped(BoxBytes(box), unit, fader->Position());
    box->clear();
    if (!outcome.Restore)
        fader->SetPosition(outcome.Position); // its change stores, sends and redraws
    WriteBox(box, DelayText(fader->Position(), unit));
}

void DelayEditor::lbDelayLineInAMouseDown(QObject *sender, QPoint at)
{
    auto *line = qobject_cast<QLabel *>(sender);
    const DelayLineControls *d = line ? m_w.Ui().DelayLine(TagOf(line)) : nullptr;
    if (d && InDelayGrabZone(at.x(), at.y(), d->Handle->x(), line->height()))
        DelayDrag = 1;
}

void DelayEditor::lbDelayLineInAMouseMove(QObject *sender, QPoint at, bool buttonHeld)
{
    auto *line = qobject_cast<QLabel *>(sender);
    if (!line)
        return;
    // A drag whose release went elsewhere (a dialog opened on the way) ends
    // with the first move that holds no button: hovering edits nothing.
    if (DelayDrag == 1 && !buttonHeld)
        DelayDrag = 0;
    const DelayLineControls *d = m_w.Ui().DelayLine(TagOf(line));
    if (DelayDrag == 1) {
        if (!d)
            return;
        d->Delay.Fader->SetPosition(DelayDragSamples(at.x(), line->width()));
        line->clear();
        line->setText(QString(DelayDragDashCount(at.x(), line->width()), QLatin1Char('-')));
        return;
    }
    const bool grab = d && InDelayGrabZone(at.x(), at.y(), d->Handle->x(), line->height());
    line->setCursor(grab ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DelayEditor::lbDelayLineInAMouseUp(QObject *)
{
    DelayDrag = 0;
}

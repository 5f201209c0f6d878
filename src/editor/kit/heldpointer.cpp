/*
 * Routes the mouse events of watched widgets to per-widget handlers through one event filter, and
 * keeps in m_held the widget whose press is open. Each way a gesture ends without a release goes
 * through EndHeld, which runs the held widget's Release.
 */
#include "editor/kit/heldpointer.h"

#include <QMouseEvent>
#include <QWidget>

HeldPointer::HeldPointer(QObject *parent, bool swallow)
    : QObject(parent),
      m_swallow(swallow)
{
}

void HeldPointer::Watch(QWidget *widget, Handlers handlers)
{
    m_handlers[widget] = std::move(handlers);
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this, widget] { m_handlers.erase(widget); });
}

void HeldPointer::EndHeld()
{
    // m_held is cleared before Release runs, so an EndHeld reached from inside Release finds
    // nothing held and does not run it twice.
    QObject *held = m_held;
    m_held = nullptr;
    const auto it = held ? m_handlers.find(held) : m_handlers.end();
    if (it != m_handlers.end() && it->second.Release)
        it->second.Release();
}

bool HeldPointer::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_handlers.find(watched);
    if (it == m_handlers.end())
        return false;
    const Handlers &h = it->second;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        EndHeld(); // a press whose release never came
        m_held = watched;
        if (h.Press)
            h.Press(*static_cast<QMouseEvent *>(event));
        return m_swallow;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (move->buttons() == Qt::NoButton)
            EndHeld(); // the release went elsewhere
        if (h.Move)
            h.Move(*move);
        return m_swallow;
    }
    case QEvent::MouseButtonRelease:
        // A real release clears the hold and runs the Release of the widget it arrived on.
        m_held = nullptr;
        if (h.Release)
            h.Release();
        return m_swallow;
    case QEvent::WindowBlocked:    // a modal window opened over the widget's window
    case QEvent::WindowDeactivate: // another window took the mouse and the keys
        EndHeld();
        return false;
    case QEvent::Hide:
    case QEvent::UngrabMouse:
        if (watched == m_held)
            EndHeld();
        return false;
    default:
        return false;
    }
}

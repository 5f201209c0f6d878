#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QMouseEvent;
class QWidget;

// The mouse of a few widgets handed to the handlers of their gestures: a
// press, the moves and the release. One press is held at a time among the
// widgets watched together (they share what a gesture holds). A held press
// ends as its release would (its widget's Release runs, with no event) when
// the widget loses the mouse without one: a modal window blocks the
// widget's window, the window is no longer the active one, the widget is
// hidden, or a move with no button down or another press comes to any of
// the widgets while the press is still held (its release went elsewhere).
// The gesture ends before that move or press is handed on, so the move is a
// plain hover and the press starts afresh. A double click is a press.
class HeldPointer : public QObject
{
public:
    struct Handlers
    {
        std::function<void(const QMouseEvent &)> Press; // may be empty
        std::function<void(const QMouseEvent &)> Move;  // may be empty
        std::function<void()> Release;                  // may be empty
    };

    // With `swallow`, the mouse events of the watched widgets end at their
    // handlers; else the widgets get them too.
    HeldPointer(QObject *parent, bool swallow);

    // Hands `widget`'s mouse to `handlers` from now on, while both live.
    void Watch(QWidget *widget, Handlers handlers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends a held press as its release would.
    void EndHeld();

    std::map<QObject *, Handlers> m_handlers;
    bool m_swallow;
    QPointer<QObject> m_held; // the widget whose press is held
};

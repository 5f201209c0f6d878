/*
 * Implements TValueBox on top of QLineEdit: a themed style sheet, a focus policy that follows the
 * read-only state, and a Committed signal raised by Return or Enter and by some focus losses.
 * While the box is read-only, the key, mouse-move, double-click and context-menu handlers accept
 * the event and stop there, so QLineEdit never moves a caret or makes a selection. mousePressEvent
 * emits Pressed before anything else, whether or not the box is read-only.
 */
#include "editor/kit/tvaluebox.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "controls/common/theme.h"

TValueBox::TValueBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    // In the read-only rule the panel colour %6 fills both background and border, so the frame
    // disappears into the fill and the box looks flat.
    setStyleSheet(QStringLiteral(
                      "TValueBox { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: 6px; padding: 0 2px; selection-background-color: %4; }"
                      "TValueBox:focus { border: 1px solid %5; }"
                      "TValueBox:read-only { background: %6; border: 1px solid %6; }")
                      .arg(theme::Well.name(), theme::Value.name(), theme::Frame.name(),
                           theme::Accent.name(), theme::FocusBorder(theme::Window, {theme::Well, theme::Panel}).name(),
                           theme::Panel.name()));
}

void TValueBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange) {
        // StrongFocus takes the focus from both Tab and a click; NoFocus keeps Tab from stopping
        // on a read-only box.
        setFocusPolicy(isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
        if (isReadOnly()) {
            deselect();
            // A box that turns read-only while it has the focus gives it up, so no caret stays
            // visible.
            if (hasFocus())
                clearFocus();
        }
    }
    // The base handler still runs for every change, the read-only one included.
    QLineEdit::changeEvent(event);
}

void TValueBox::keyPressEvent(QKeyEvent *event)
{
    // A read-only box takes keys without moving or selecting anything.
    if (isReadOnly())
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
    // Tested after the key was handled or swallowed, so Return commits even in a read-only box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit Committed();
}

void TValueBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only these three reasons commit; every other reason falls to the default branch and emits
    // nothing.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
        emit Committed();
        break;
    default:
        break;
    }
}

void TValueBox::mousePressEvent(QMouseEvent *event)
{
    emit Pressed();
    // In a read-only box the press is accepted without reaching QLineEdit, so no caret is placed
    // and no selection starts.
    if (!isReadOnly()) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    event->accept();
}

void TValueBox::mouseMoveEvent(QMouseEvent *event)
{
    if (isReadOnly())
        event->accept();
    else
        QLineEdit::mouseMoveEvent(event);
}

void TValueBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isReadOnly())
        event->accept();
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

void TValueBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (isReadOnly())
        event->accept();
    else
        QLineEdit::contextMenuEvent(event);
}

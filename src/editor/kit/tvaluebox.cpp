#include "editor/kit/tvaluebox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include "controls/common/keptpanel.h"
#include "controls/common/theme.h"

TValueBox::TValueBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral(
                      "TValueBox { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: 6px; padding: 0 2px; selection-background-color: %4; }"
                      "TValueBox:focus { border: 1px solid %5; }"
                      "TValueBox:read-only { background: %6; border: 1px solid %6; }"
                      // The text alone, over the kept frame: no ground and no
                      // border, the text where the frame leaves it room.
                      "TValueBox:indeterminate { background: transparent; border-style: none; border-radius: 0;"
                      " padding: 1px 3px; }")
                      .arg(theme::Well.name(), theme::Value.name(), theme::Frame.name(),
                           theme::Accent.name(), theme::Focus.name(), theme::Panel.name()));
    keptpanel::KeepForClass(&TValueBox::staticMetaObject);
}

TValueBox::~TValueBox()
{
    keptpanel::Forget(this);
}

bool TValueBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Hide:
        keptpanel::Forget(this);
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void TValueBox::initStyleOption(QStyleOptionFrame *option) const
{
    QLineEdit::initStyleOption(option);
    if (m_textOnly)
        option->state |= QStyle::State_NoChange;
}

void TValueBox::paintEvent(QPaintEvent *event)
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QPainter p(this);
    const bool kept = keptpanel::Draw(&option, &p, this, [&](QPainter *on) {
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, on, this);
    });
    p.end();
    m_textOnly = kept;
    QLineEdit::paintEvent(event);
    m_textOnly = false;
}

void TValueBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange) {
        setFocusPolicy(isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
        if (isReadOnly())
            deselect();
    }
    QLineEdit::changeEvent(event);
}

void TValueBox::keyPressEvent(QKeyEvent *event)
{
    // A read-only box takes keys without moving or selecting anything.
    if (isReadOnly())
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit Committed();
}

void TValueBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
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
    if (!isReadOnly()) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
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

#include "editor/kit/tvaluebox.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "controls/common/theme.h"

TValueBox::TValueBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral(
                      "TValueBox { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: 6px; padding: 0 2px; selection-background-color: %4; }"
                      "TValueBox:focus { border: 1px solid %4; }"
                      "TValueBox:read-only { color: %5; }")
                      .arg(theme::Well.name(), theme::Value.name(), theme::Frame.name(),
                           theme::Accent.name(), theme::Value.darker(115).name()));
}

void TValueBox::keyPressEvent(QKeyEvent *event)
{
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
    QLineEdit::mousePressEvent(event);
}

/*
 * Forwards only activated, which Qt emits for user choices alone, as Chosen. It also styles the
 * box and its list in theme colours, and can swallow the wheel.
 */
#include "editor/kit/tcombobox.h"

#include <QWheelEvent>

#include "controls/common/theme.h"

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, &TComboBox::Chosen);
    setStyleSheet(QStringLiteral(
                      "TComboBox { background: %1; color: %2; border: 1px solid %3;"
                      " border-radius: 4px; padding: 1px 4px; }"
                      "TComboBox:focus { border: 1px solid %5; }"
                      "TComboBox QAbstractItemView { background: %1; color: %2;"
                      " selection-background-color: %4; selection-color: %1; }")
                      .arg(theme::Well.name(), theme::Text.name(), theme::Frame.name(),
                           theme::Accent.name(), theme::FocusBorder(theme::Window, {theme::Well, theme::Panel}).name()));
}

void TComboBox::wheelEvent(QWheelEvent *event)
{
    // Accepting the event stops it reaching the parent, so a scroll area behind the box does not
    // scroll either.
    if (m_wheelBlocked) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

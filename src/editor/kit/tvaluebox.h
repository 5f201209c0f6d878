#pragma once

#include <QLineEdit>

// A rounded value box. Committed() is emitted when the user presses Return or
// Enter in it, and when it loses the focus to a Tab, Backtab or mouse click
// inside its window; focus lost to a popup, another window or a program call
// commits nothing.
//
// A read-only box only shows a value: it is drawn flat, without a caret or a
// selection, and never takes the keyboard's focus (neither Tab nor a click
// moves it there, so the focus stays where the user can see it). A click
// still reports Pressed().
class TValueBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TValueBox(QWidget *parent = nullptr);

signals:
    void Committed();
    // A mouse button went down on the box.
    void Pressed();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

#pragma once

#include <QLineEdit>

// A rounded value box. Committed() is emitted when the user presses Return or
// Enter in it, and when it loses the focus to a Tab, Backtab or mouse click
// inside its window; focus lost to a popup, another window or a program call
// commits nothing.
//
// A read-only box only shows a value: it is drawn flat, without a caret, a
// selection or a focus ring, and Tab passes it by. A click still gives it the
// focus (its owner may read keys there) and still reports Pressed().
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

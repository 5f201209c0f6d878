#pragma once

#include <QLineEdit>

// A rounded value box. Committed() is emitted when the user presses Return or
// Enter in it, and when it loses the focus to a Tab, Backtab or mouse click
// inside its window; focus lost to a popup, another window or a program call
// commits nothing.
class TValueBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TValueBox(QWidget *parent = nullptr);

signals:
    void Committed();
    // A mouse button went down on the box.
    void Pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

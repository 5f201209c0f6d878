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
//
// Over a group that fills its own ground, a box whose text changes (a box of
// the band's faders during a drag) draws its ground and rounded frame from a
// kept picture, the group's drawing with the style's frame on it, and only
// its text as before; it is then opaque, so nothing is drawn beneath it.
class TValueBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TValueBox(QWidget *parent = nullptr);
    ~TValueBox() override;

signals:
    void Committed();
    // A mouse button went down on the box.
    void Pressed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void initStyleOption(QStyleOptionFrame *option) const override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Set while the line edit draws the text over the kept frame.
    bool m_textOnly = false;
};

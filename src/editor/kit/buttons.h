#pragma once

#include <QAbstractButton>
#include <QColor>

// A toggle button with a down state. A press with the mouse gives it the
// keyboard's focus, as Tab does.
//
// A user click (mouse, Space, or click()) first changes Down() by the group
// rules and then emits Clicked(). Group index 0: the click flips the state.
// Buttons with the same non-zero group index under one parent are exclusive:
// a click on an up button puts it down and the others of the group up; a
// click on the down button raises it only when AllowAllUp is set. SetDown by
// program follows the same exclusivity (down raises the others; up is refused
// for the down button of a group without AllowAllUp) and emits nothing.
// A button that does not latch (SetLatching(false)) is a push button: a click
// leaves Down() as it is and only emits Clicked(); the program may still show
// a state on it with SetDown.
class TToggleButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TToggleButton(QWidget *parent = nullptr);

    bool Down() const { return m_down; }
    void SetDown(bool down);
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allow) { m_allowAllUp = allow; }
    void SetLatching(bool latching) { m_latching = latching; }
    // The colour of the face while down (amber unless set).
    void SetDownColor(const QColor &colour);
    QColor DownColor() const { return m_downColour; }
    // The colour of the caption (the theme's lettering unless set).
    void SetFontColor(const QColor &colour);
    QColor FontColor() const;

    QSize sizeHint() const override;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onClick();
    void applyDown(bool down);

    bool m_down = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_latching = true;
    QColor m_downColour;
    QColor m_fontColour;
};

// A power switch with a lamp: the same down and click rules as the toggle
// button; the lamp is lit while down.
class TPowerButton : public TToggleButton
{
    Q_OBJECT
public:
    explicit TPowerButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A lettered page button of the top bar. The page buttons under one parent
// form one radio group (auto-exclusive, checkable); the lettering colour is
// set by the page switch (lime for the shown page, white for the others).
//
// A press with the mouse gives the button the keyboard's focus. The group is
// one stop of the Tab chain: the button with the focus, or else the checked
// one. The arrow keys move the focus along the group (left and up to the
// previous button, right and down to the next, round from one end to the
// other) without clicking; Space, Return or Enter clicks the button.
class TPageButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TPageButton(QWidget *parent = nullptr);

    void SetLettering(const QColor &colour);
    void SetCaption(const QString &caption) { setText(caption); }
    QString Caption() const { return text(); }

    QSize sizeHint() const override;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<TPageButton *> groupInOrder() const;
    void settleTabStop();

    QColor m_lettering{Qt::white};
};

#pragma once

#include <QComboBox>

// A drop-down list that reports only the user's choice: Chosen(index) comes
// from a pick in the list or a key in the box, never from a selection by
// program or from clearing the list. With the wheel blocked, the mouse wheel
// over the box is swallowed (neither changes the choice nor scrolls the page).
class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    void SetWheelBlocked(bool blocked) { m_wheelBlocked = blocked; }

signals:
    void Chosen(int index);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_wheelBlocked = false;
};

#pragma once

#include <QObject>
#include <QPoint>

class TfmMain;

// The delay page: the delay faders, typed delays and the drag of the handle
// images along the delay lines.
class DelayEditor : public QObject
{
    Q_OBJECT
public:
    explicit DelayEditor(TfmMain &window);

    void isDelayOut1Change(QObject *sender);
    // A typed delay in the stored unit, on Enter or when the box loses the focus.
    void cvdDelayOut1Exit(QObject *sender);
    // The pointer on a delay line label, in the label's own coordinates.
    void lbDelayLineInAMouseDown(QObject *sender, QPoint at);
    void lbDelayLineInAMouseMove(QObject *sender, QPoint at, bool buttonHeld);
    void lbDelayLineInAMouseUp(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfmMain &m_w;
    // 1 while a delay line is dragged, else 0.
    int DelayDrag = 0;
};

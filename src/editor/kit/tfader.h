#pragma once

#include <QWidget>

class QSlider;

// A fader (track bar). Its position always lies in its range. Changed() is
// emitted exactly when the position differs from what it was: after a user
// drag, click or key, after SetPosition by program, and after SetRange when
// the new range moves the position. Vertical faders have their maximum at
// the top.
class TFader : public QWidget
{
    Q_OBJECT
public:
    explicit TFader(QWidget *parent = nullptr);

    void SetRange(int min, int max);
    int Min() const;
    int Max() const;
    int Position() const { return m_position; }
    // Clamps p into the range; emits Changed() when the result differs from
    // the old position.
    void SetPosition(int p);
    void SetPageSize(int step);
    void SetOrientation(Qt::Orientation orientation);
    Qt::Orientation Orientation() const;

signals:
    void Changed();
    // A mouse button went down on the fader (before any move it causes).
    void Pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSliderValue(int value);
    void applyStyle();

    QSlider *m_slider;
    int m_position = 0;
};

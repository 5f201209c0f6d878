#pragma once

#include <QTimer>
#include <QWidget>

// An up-down arrow pair holding an integer position in a range (up above
// down; up raises the position).
//
// A user step (a click on an arrow, held for repeat, or the Up/Down key)
// first emits Changing(new position, allow) with allow true; the position is
// applied only when no receiver cleared allow. A step past either end still
// emits Changing with the position beyond the range, and the position stays
// at its end. SetPosition by program clamps; when the result differs from the
// position it emits Changing with it (a refusal is not honoured: the program
// decides) and applies it. Every applied change then emits Changed().
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);

    void SetRange(int min, int max);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    void SetPosition(int p);

    // The two arrows in widget coordinates.
    QRect UpRect() const;
    QRect DownRect() const;

    QSize sizeHint() const override { return {18, 24}; }

signals:
    void Changing(int newPosition, bool &allowChange);
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int delta);

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_pressed = 0; // +1 up arrow held, -1 down arrow held
    QTimer m_repeat;
};

#pragma once

#include <QWidget>

class QPainter;

// A plain drawing surface: whoever owns the picture draws it in Paint(),
// which is emitted with a painter on the box each time the box is painted.
// Nothing is drawn on it otherwise (it shows its parent's background).
class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent = nullptr);

signals:
    void Paint(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
};

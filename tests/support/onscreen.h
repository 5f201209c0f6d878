#pragma once

// What a shown window holds on the screen, and where two parts of it differ.

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <string>

namespace onscreen {

// The window's backing store once every pending paint is done, in device
// pixels (empty when it is not an image).
inline QImage Shot(QWidget &window)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QBackingStore *store = window.backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage *>(device)->copy().convertToFormat(QImage::Format_RGB32);
}

// Empty when the parts `a` and `b` (of one size) of the shot are the same;
// else how many pixels differ and the first.
inline std::string Difference(const QImage &shot, const QRect &a, const QRect &b)
{
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (shot.pixel(a.topLeft() + QPoint(x, y)) != shot.pixel(b.topLeft() + QPoint(x, y)) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + " pixels differ," + first : std::string();
}

// Counts the paints of the objects it watches.
class PaintCount : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Has `group` fill its own ground with a small pattern, so that a copy of
// the ground put in a wrong place shows.
inline void PatternedGround(QWidget *group)
{
    QImage shade(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < shade.height(); ++y)
        for (int x = 0; x < shade.width(); ++x)
            shade.setPixel(x, y, qRgb(40 + 9 * x, 44 + 7 * y, 52 + 5 * ((x + y) % 3)));
    QPalette palette = group->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(shade)));
    group->setPalette(palette);
    group->setAutoFillBackground(true);
}

} // namespace onscreen

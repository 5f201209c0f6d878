#pragma once

// What a shown window holds on the screen, and where two parts of it differ.

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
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

} // namespace onscreen

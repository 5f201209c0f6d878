#include "controls/common/keptgroupbox.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

void KeptGroupBox::hideEvent(QHideEvent *event)
{
    m_picture = QImage(); // only the groups on screen keep one
    QGroupBox::hideEvent(event);
}

bool KeptGroupBox::drawnFrom(const QStyleOptionGroupBox &option, QImage::Format format, qreal scale) const
{
    const QStyleOptionGroupBox &o = m_source.option;
    return !m_picture.isNull() && m_picture.format() == format && m_picture.devicePixelRatio() == scale &&
           m_source.style == style() && m_source.font == font() && o.rect == option.rect &&
           o.state == option.state && o.direction == option.direction && o.palette == option.palette &&
           o.palette.currentColorGroup() == option.palette.currentColorGroup() &&
           o.text == option.text && o.textAlignment == option.textAlignment &&
           o.textColor == option.textColor && o.features == option.features &&
           o.lineWidth == option.lineWidth && o.midLineWidth == option.midLineWidth &&
           o.subControls == option.subControls && o.activeSubControls == option.activeSubControls;
}

void KeptGroupBox::keepPicture(QImage::Format format, qreal scale)
{
    m_pending = false;
    if (!isVisible())
        return;
    QImage picture(size() * int(scale), format);
    picture.setDevicePixelRatio(scale);
    picture.fill(palette().color(backgroundRole()));
    m_drawing = true;
    render(&picture, QPoint(), QRegion(rect()), QWidget::DrawWindowBackground);
    m_drawing = false;
    m_picture = picture;
    initStyleOption(&m_source.option);
    m_source.font = font();
    m_source.style = style();
}

void KeptGroupBox::paintEvent(QPaintEvent *event)
{
    if (!m_drawing) {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const qreal scale = toDevice.m11();
        // A copy of the picture is the same picture only on an image of its
        // own kind (a style's blends round differently on another), one of
        // its pixels to one device pixel, over the group's opaque ground.
        const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        const QImage::Format format = target && target->devType() == QInternal::Image
                                          ? static_cast<const QImage *>(target)->format()
                                          : QImage::Format_Invalid;
        const bool copyable =
            (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
            !testAttribute(Qt::WA_StyleSheet) && autoFillBackground() &&
            palette().brush(backgroundRole()).isOpaque() && toDevice.type() <= QTransform::TxScale &&
            toDevice.m22() == scale && scale >= 1 && std::floor(scale) == scale;
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        if (copyable && drawnFrom(option, format, scale)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // In bands of few rows: the paint engine hands a taller copy to
            // its worker threads, whose wake-up costs more than the copy.
            const QRect r = event->rect();
            const int band = std::max(1, CopyRows / int(scale));
            for (int y = r.top(); y <= r.bottom(); y += band) {
                const QRect part(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
                painter.drawImage(part, m_picture, QRectF(part.topLeft() * scale, part.size() * scale));
            }
            return;
        }
        // A piece of the group: the picture is worth keeping.
        if (copyable && !m_pending && !(QRegion(rect()) - event->region()).isEmpty()) {
            m_pending = true;
            QTimer::singleShot(0, this, [this, format, scale] { keepPicture(format, scale); });
        }
    }
    QGroupBox::paintEvent(event);
}

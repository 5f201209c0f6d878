#include "controls/common/keptpanel.h"

#include <QHash>
#include <QList>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace keptpanel {

namespace {

// What a frame's picture was drawn from.
struct Source
{
    GroundSource ground;
    const QStyle *style = nullptr;
    QString sheet;
    QRect rect;
    QStyle::State state;
    qint64 palette = 0;
    QPalette::ColorGroup group = QPalette::Active;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int lineWidth = 0, midLineWidth = 0, features = 0;
    bool operator==(const Source &) const = default;
};

// A box painted since it was shown, and its picture once it has one.
struct Kept
{
    QImage picture;
    Source from;
};

QHash<const QWidget *, Kept> &Boxes()
{
    static QHash<const QWidget *, Kept> boxes;
    return boxes;
}

QList<const QMetaObject *> &Classes()
{
    static QList<const QMetaObject *> classes;
    return classes;
}

} // namespace

QWidget *GroundOwner(const QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->autoFillBackground())
            return w->palette().brush(w->backgroundRole()).isOpaque() ? w : nullptr;
        if (w->testAttribute(Qt::WA_StyledBackground) || w->testAttribute(Qt::WA_OpaquePaintEvent) || w->isWindow())
            return nullptr;
    }
    return nullptr;
}

GroundSource GroundOf(const QWidget *widget, const QWidget *owner, QImage::Format format, qreal ratio)
{
    GroundSource g;
    g.owner = owner;
    g.place = QRect(widget->mapTo(owner, QPoint(0, 0)), widget->size());
    g.ownerSize = owner->size();
    g.palette = owner->palette().cacheKey();
    g.enabled = owner->isEnabled();
    g.active = owner->isActiveWindow();
    g.style = owner->style();
    g.format = format;
    g.ratio = ratio;
    return g;
}

QImage Ground(const GroundSource &source)
{
    QImage ground((QSizeF(source.place.size()) * source.ratio).toSize(), source.format);
    ground.setDevicePixelRatio(source.ratio);
    auto *owner = const_cast<QWidget *>(source.owner);
    ground.fill(owner->palette().color(owner->backgroundRole()));
    owner->render(&ground, QPoint(), QRegion(source.place), QWidget::DrawWindowBackground);
    return ground;
}

void KeepForClass(const QMetaObject *lineEditClass)
{
    if (!Classes().contains(lineEditClass))
        Classes().append(lineEditClass);
}

void Forget(const QWidget *box)
{
    Boxes().remove(box);
    const_cast<QWidget *>(box)->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

namespace {

// A box made opaque by its picture, painted without it: its ground is drawn
// here, or, when nothing beneath fills it any more, it is no longer opaque and
// what is beneath is drawn again.
void GroundBeneath(QPainter *painter, const QWidget *widget, QWidget *owner)
{
    if (!widget->testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    auto *box = const_cast<QWidget *>(widget);
    if (!owner) {
        box->setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (box->parentWidget())
            box->parentWidget()->update(box->geometry());
        return;
    }
    const qreal ratio = painter->deviceTransform().m11();
    painter->drawImage(QPoint(0, 0),
                       Ground(GroundOf(widget, owner, QImage::Format_ARGB32_Premultiplied, std::max<qreal>(1, ratio))));
}

} // namespace

bool Draw(const QStyleOption *option, QPainter *painter, const QWidget *widget,
          const std::function<void(QPainter *)> &drawFrame)
{
    if (!widget || !option || !Classes().contains(widget->metaObject()))
        return false;
    auto found = Boxes().find(widget);
    if (found == Boxes().end()) {
        // The first paint since it was shown draws the frame as the style does.
        Boxes().insert(widget, Kept{});
        return false;
    }
    QWidget *owner = GroundOwner(widget);
    // A copy is the same picture only on an image of its own kind, one of its
    // pixels to one device pixel, with nothing else moved.
    const QPaintDevice *target = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    const QImage::Format format = target && target->devType() == QInternal::Image
                                      ? static_cast<const QImage *>(target)->format()
                                      : QImage::Format_Invalid;
    const QTransform toDevice = painter->deviceTransform();
    const qreal ratio = toDevice.m11();
    if (!owner || option->rect != widget->rect() ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        toDevice.type() > QTransform::TxScale || toDevice.m22() != ratio || ratio < 1 ||
        std::floor(ratio) != ratio || painter->worldTransform().type() != QTransform::TxNone) {
        GroundBeneath(painter, widget, owner);
        return false;
    }
    Source from;
    from.ground = GroundOf(widget, owner, format, ratio);
    from.style = widget->style();
    from.sheet = widget->styleSheet();
    from.rect = option->rect;
    from.state = option->state;
    from.palette = option->palette.cacheKey();
    from.group = option->palette.currentColorGroup();
    from.direction = option->direction;
    if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
        from.lineWidth = frame->lineWidth;
        from.midLineWidth = frame->midLineWidth;
        from.features = int(frame->features);
    }
    if (found->picture.isNull() || !(found->from == from)) {
        QImage picture = Ground(from.ground);
        QPainter on(&picture);
        drawFrame(&on);
        on.end();
        // Found again: drawing the ground may have painted another box.
        Kept &kept = Boxes()[widget];
        kept.picture = picture;
        kept.from = from;
        found = Boxes().find(widget);
    }
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPoint(0, 0), found->picture);
    painter->restore();
    // The picture holds the ground: nothing beneath needs drawing again.
    const_cast<QWidget *>(widget)->setAttribute(Qt::WA_OpaquePaintEvent, true);
    return true;
}

} // namespace keptpanel

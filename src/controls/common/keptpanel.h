#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QStyleOption>

#include <functional>

class QPainter;
class QWidget;

// Line edits whose frame is drawn from a kept picture. A value box that
// changes its text (a box of a band row during a drag) is repainted whole,
// and the style draws its rounded frame again, antialiased. The picture is
// the box's ground as the group beneath draws it, with the frame drawn on it
// by the style, made on an image of the screen's kind: a copy of it shows the
// very same pixels, and the text is drawn over it as before. A box makes it
// at its second paint since it was shown (showing a page makes none), uses it
// only while everything it was drawn from is unchanged, and drops it when
// hidden. Only a box over a group that fills its own ground, with nothing
// painted between, keeps one. A box is opaque while it keeps one, so nothing
// beneath it is drawn again. A box of a class of its own may call Draw from
// its own paint, with the style's drawing of its frame.
namespace keptpanel {

// Line edits of this class (exactly) keep their frame's picture; such a box
// calls Forget when it is hidden and when it is destroyed, which drops its
// picture and has it no longer opaque.
void KeepForClass(const QMetaObject *lineEditClass);
void Forget(const QWidget *box);

// Draws the frame of `widget` from its picture, made with `drawFrame` when
// it has none that fits, and makes the widget opaque; false when the widget
// keeps none or the painter is not on an image of the screen's kind (the
// caller then draws the frame; the ground beneath an opaque widget is drawn
// first).
bool Draw(const QStyleOption *option, QPainter *painter, const QWidget *widget,
          const std::function<void(QPainter *)> &drawFrame);

// The nearest ancestor of `widget` that fills all its ground with an opaque
// brush, when none between paints anything; null otherwise. Its drawing is
// what shows beneath the widget.
QWidget *GroundOwner(const QWidget *widget);

// What the owner's ground beneath a widget is drawn from, on an image of a
// format and device pixel ratio.
struct GroundSource
{
    const QWidget *owner = nullptr;
    QRect place; // the widget's, in the owner
    QSize ownerSize;
    qint64 palette = 0;
    bool enabled = false, active = false;
    const QStyle *style = nullptr;
    QImage::Format format = QImage::Format_Invalid;
    qreal ratio = 0;
    bool operator==(const GroundSource &) const = default;
};
GroundSource GroundOf(const QWidget *widget, const QWidget *owner, QImage::Format format, qreal ratio);

// The owner's ground beneath the widget, as the owner draws it.
QImage Ground(const GroundSource &source);

} // namespace keptpanel

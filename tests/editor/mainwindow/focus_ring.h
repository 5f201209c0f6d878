#pragma once

// The focus mark of a control, read off grabs of the window round it taken
// with the focus and without: the pixels that the focus changes. Along every
// side of the control, the run of changed pixels that starts nearest its edge
// is the ring; its outermost pixel is compared with the unchanged pixel just
// outside the run (the ground round the control, or a frame line left
// standing), its innermost pixel with the unchanged pixel just inside (the
// face, at the shade it has there: both ends of a shaded face are met along
// the left and right sides). The contrast is that of the relative luminances
// of the grabbed colours, by the published formula (support/screenprobe.h,
// written apart from the program's theme).

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/screenprobe.h"

namespace focusring {

// The contrast a focus mark has to reach against what lies next to it.
constexpr double MarkContrast = 3.0;
// The share of the ring's length (corners left aside) that has to reach it.
constexpr double MarkShare = 0.8;

// Whether the focus changed a pixel (anything beyond rounding).
inline bool Changed(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6;
}

// What the ring of one control shows along its sides.
struct Ring
{
    int Positions = 0;   // places along the sides, corners left aside
    int Marked = 0;      // of those, where the focus changed a pixel near the edge
    int Standing = 0;    // of those, where the ring reaches MarkContrast on both sides
    double Weakest = 21; // the lowest contrast met at a marked place
    double Share() const { return Positions ? double(Standing) / Positions : 0; }
};

// `focused` and `plain` are grabs of the same area of the window; `control`
// is the control's rectangle in them, in device pixels; `ratio` device pixels
// per logical one.
inline Ring RingOf(const QImage &focused, const QImage &plain, const QRect &control, int ratio)
{
    Ring ring;
    const int reach = 5 * ratio; // how far inside the edge the ring may start
    const int corner = 6 * ratio;
    // One place: walking from the edge inwards along (dx, dy) from (x, y),
    // the pixel just outside the control first.
    auto measure = [&](int x, int y, int dx, int dy, int depth) {
        ++ring.Positions;
        auto at = [&](int step, const QImage &image) { return image.pixel(x + dx * step, y + dy * step); };
        const QRect all = focused.rect();
        auto inside = [&](int step) { return all.contains(x + dx * step, y + dy * step); };
        int first = -1;
        for (int s = 0; s <= reach && s < depth && inside(s); ++s)
            if (Changed(at(s, focused), at(s, plain))) {
                first = s;
                break;
            }
        if (first < 0 || !inside(first - 1))
            return;
        ++ring.Marked;
        int last = first;
        while (last + 1 < depth && inside(last + 1) && Changed(at(last + 1, focused), at(last + 1, plain)))
            ++last;
        double weakest = screenprobe::Ratio(at(first, focused), at(first - 1, plain));
        if (last + 1 < depth && inside(last + 1))
            weakest = std::min(weakest, screenprobe::Ratio(at(last, focused), at(last + 1, plain)));
        ring.Weakest = std::min(ring.Weakest, weakest);
        if (weakest >= MarkContrast)
            ++ring.Standing;
    };
    const int half = std::min(control.width(), control.height()) / 2;
    for (int x = control.left() + corner; x <= control.right() - corner; ++x) {
        measure(x, control.top(), 0, 1, half);
        measure(x, control.bottom(), 0, -1, half);
    }
    for (int y = control.top() + corner; y <= control.bottom() - corner; ++y) {
        measure(control.left(), y, 1, 0, half);
        measure(control.right(), y, -1, 0, half);
    }
    return ring;
}

// The ring of `f`, which has the focus in `window`, from grabs of the window
// round it with the focus and without; `f` has the focus again after.
inline Ring Measure(QWidget &window, QWidget *f)
{
    const int margin = 3;
    const QRect area = QRect(f->mapTo(&window, QPoint(0, 0)), f->size()).adjusted(-margin, -margin, margin, margin);
    const QImage focused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    f->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    f->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const int ratio = int(std::lround(focused.devicePixelRatio()));
    const QRect control(margin * ratio, margin * ratio, f->width() * ratio, f->height() * ratio);
    return RingOf(focused, plain, control, ratio);
}

} // namespace focusring

#pragma once

// Reading colours off a grabbed picture the way an eye would: the ground of
// an area, and how far the strongest lettering in it stands out from that
// ground as a contrast ratio of relative luminances (1 for none, 21 for black
// on white). Written from the published formula, apart from any code of the
// program.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace screenprobe {

inline double Linear(int channel)
{
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double Luminance(QRgb c)
{
    return 0.2126 * Linear(qRed(c)) + 0.7152 * Linear(qGreen(c)) + 0.0722 * Linear(qBlue(c));
}

inline double Ratio(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a picture that an area in logical pixels covers (a grabbed
// picture holds device pixels).
inline QRect Pixels(const QImage &image, const QRect &area)
{
    const double k = image.devicePixelRatio();
    return QRect(QPoint(int(area.left() * k), int(area.top() * k)),
                 QPoint(int((area.right() + 1) * k) - 1, int((area.bottom() + 1) * k) - 1))
        .intersected(QRect(QPoint(0, 0), image.size()));
}

// The most frequent colour of the area (logical pixels).
inline QRgb Ground(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> count;
    const QRect r = Pixels(image, area);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The contrast of the area's strongest pixel against the area's ground: the
// core of the lettering drawn there.
inline double InkRatio(const QImage &image, const QRect &area)
{
    const QRgb ground = Ground(image, area);
    const QRect r = Pixels(image, area);
    double best = 1.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, Ratio(image.pixel(x, y), ground));
    return best;
}

// The colour a control's lettering shows in, read off a grab of it: inside
// its frame, corners and focus ring, the pixel that stands out most from
// the ground at the start of its own row (the ground may run as a gradient
// from top to bottom; a caption is centred, clear of that start).
inline QColor Lettering(QWidget *control)
{
    const QImage image = control->grab().toImage();
    const QRect r = Pixels(image, control->rect().adjusted(3, 3, -3, -3));
    QRgb ink = 0;
    double best = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb ground = image.pixel(r.left(), y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const double ratio = Ratio(image.pixel(x, y), ground);
            if (ratio > best) {
                best = ratio;
                ink = image.pixel(x, y) | 0xff000000u;
            }
        }
    }
    return QColor(ink);
}

// Pixels whose colour differs from the other picture's by more
// than `threshold` in some channel.
inline int Changed(const QImage &a, const QImage &b, int threshold = 40)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold || std::abs(qBlue(p) - qBlue(q)) > threshold)
                ++n;
        }
    return n;
}

} // namespace screenprobe

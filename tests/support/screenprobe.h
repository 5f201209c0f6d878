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
#include <utility>
#include <vector>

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

// The most frequent colour of the device pixels `r` among those `keep`
// accepts, each counted as `as` gives it.
template <class Keep, class As>
QRgb MostFrequent(const QImage &image, const QRect &r, Keep keep, As as)
{
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (keep(image.pixel(x, y)))
                ++count[as(image.pixel(x, y))];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The most frequent colour of the area (logical pixels).
inline QRgb Ground(const QImage &image, const QRect &area)
{
    return MostFrequent(
        image, Pixels(image, area), [](QRgb) { return true; }, [](QRgb c) { return c | 0xff000000u; });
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

// How a text reads against what it is drawn on, read off a picture alone
// (no palette, no code of the program):
//
// 1. The ground is the most frequent colour of the area, counted in coarse
//    steps (16 levels a channel) so that a ground shaded from top to bottom
//    counts as one colour while a thin line through it does not; it is
//    then the most frequent exact colour of that step. A bold text covers
//    less of its area than the ground does once the area holds a margin of
//    ground around it.
// 2. The stroke is every pixel that stands apart from that ground by a
//    contrast of at least `StrokeRatio`: the glyphs with their anti-aliased
//    fringes. The slight shading of a gradient ground stays below it.
// 3. Anti-aliased fringes never reach the text's colour, and the thin
//    strokes of a small text may not reach it anywhere. The eye reads a text
//    by the core of its strokes, so the text's contrast is that of its core:
//    the fifth of the stroke pixels that stand out most, measured at the
//    weakest of them (the 80th percentile of the stroke's contrast). A text
//    whose nominal colour just reaches a ratio but whose drawn glyphs do not
//    is read as what it shows.
//
// The area should hold the text with a margin of its ground, and no other
// drawing (frames, rings, lines), which would count as stroke.
struct TextReading
{
    double Ratio = 1.0; // the core's contrast against the ground (1 without a stroke)
    QRgb Ink = 0;       // the colour of the core's weakest pixel
    QRgb Ground = 0;
    int Stroke = 0; // pixels counted as stroke
};

inline constexpr double StrokeRatio = 1.25;
inline constexpr double CoreShare = 0.2;

inline TextReading ReadText(const QImage &image, const QRect &area)
{
    TextReading reading;
    const QRect r = Pixels(image, area);
    if (r.isEmpty())
        return reading;
    const auto coarse = [](QRgb c) { return c & 0xf0f0f0u; };
    const QRgb step = MostFrequent(
        image, r, [](QRgb) { return true; }, coarse);
    reading.Ground = MostFrequent(
        image, r, [&](QRgb c) { return coarse(c) == step; }, [](QRgb c) { return c | 0xff000000u; });
    std::vector<std::pair<double, QRgb>> stroke;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            const double ratio = Ratio(c, reading.Ground);
            if (ratio >= StrokeRatio)
                stroke.emplace_back(ratio, c);
        }
    reading.Stroke = int(stroke.size());
    if (stroke.empty())
        return reading;
    std::sort(stroke.begin(), stroke.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const size_t core = std::max<size_t>(1, size_t(std::ceil(double(stroke.size()) * CoreShare)));
    reading.Ratio = stroke[core - 1].first;
    reading.Ink = stroke[core - 1].second;
    return reading;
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

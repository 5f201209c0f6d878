// A curve's wide line drawn once and widened is the line the painter draws
// when the one-pixel polyline is laid again right and down, pixel for pixel;
// the kept pixels set it again; the mask is left clear for the next curve.

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "controls/plot/rasteriser.h"

namespace {

constexpr QRgb Background = 0xff102030, Line = 0xffff8000;

// What the painter draws: each polyline with a one-pixel pen, then again
// k = 1..widest pixels right and k down.
QImage PainterDrawn(QSize size, const std::vector<std::vector<QPoint>> &lines, int widest)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    QPainter p(&image);
    QPen thin{QColor::fromRgb(Line)};
    thin.setWidth(0);
    p.setPen(thin);
    for (const std::vector<QPoint> &line : lines)
        for (int k = 0; k <= widest; ++k)
            for (const QPoint offset : {QPoint(k, 0), QPoint(0, k)}) {
                std::vector<QPoint> moved = line;
                for (QPoint &m : moved)
                    m += offset;
                p.drawPolyline(moved.data(), int(moved.size()));
            }
    return image;
}

enum class Kind { Inside,
                  Crossing,
                  Long,
                  Flat };

// Curves as the plot control hands them over: points a column apart or in
// one column, kept inside the image or wandering off its edges; and a few
// long strokes; and curves mostly flat, along one row for many columns.
std::vector<std::vector<QPoint>> Lines(QRandomGenerator &random, QSize size, Kind kind)
{
    std::vector<std::vector<QPoint>> lines;
    const bool inside = kind == Kind::Inside || kind == Kind::Flat, long_ = kind == Kind::Long;
    for (int l = 0; l < 3; ++l) {
        std::vector<QPoint> line;
        const int margin = inside ? -4 : 30;
        int x = inside ? 4 : -40 + random.bounded(30), y = size.height() / 2;
        while (x < size.width() - margin - 4) {
            line.emplace_back(x, y);
            int step = long_ ? random.bounded(-60, 61) : random.bounded(-6, 7);
            if (kind == Kind::Flat && random.bounded(0, 8) != 0)
                step = 0;
            y = std::clamp(y + step, -margin, size.height() + margin - 1);
            x += long_ ? random.bounded(0, 40) : random.bounded(0, 2);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Whether `colour` lies within one pixel of (x, y).
bool Near(const QImage &image, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

// The pixels that differ, each explained by a shift of one pixel; -1 when
// one is not.
int Moved(const QImage &a, const QImage &b)
{
    int moved = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (!Near(a, x, y, b.pixel(x, y)) || !Near(b, x, y, a.pixel(x, y)))
                    return -1;
                ++moved;
            }
    return moved;
}

bool Clear(const QImage &mask)
{
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((mask.pixel(x, y) & 0xffffffu) != 0)
                return false;
    return true;
}

TEST(WidenedPolylines, SameAsThePainterLayingTheLineAgain)
{
    QRandomGenerator random(20261213);
    QImage mask; // shared by images of several sizes, as by the graphs
    for (const QSize size : {QSize(300, 120), QSize(211, 97), QSize(300, 120)})
        for (const int widest : {1, 3})
            for (const Kind kind : {Kind::Inside, Kind::Crossing, Kind::Long, Kind::Flat})
                for (int round = 0; round < 4; ++round) {
                    const std::vector<std::vector<QPoint>> lines = Lines(random, size, kind);
                    const QImage expected = PainterDrawn(size, lines, widest);
                    QImage image(size, QImage::Format_RGB32);
                    image.fill(Background);
                    std::vector<quint32> pixels;
                    std::vector<std::pair<int, int>> rows;
                    raster::DrawWidenedPolylines(image, mask, lines, Line, widest, &pixels, &rows);
                    if (kind == Kind::Inside || kind == Kind::Flat) {
                        ASSERT_EQ(image, expected) << size.width() << " wide, widest " << widest;
                    } else {
                        // Lines that leave the image may differ where the
                        // painter clips them at the image's edge and the
                        // mask's: a pixel moved by one, and a few at each edge crossed.
                        const int moved = Moved(image, expected);
                        ASSERT_GE(moved, 0);
                        ASSERT_LE(moved, 64) << size.width() << " wide, widest " << widest;
                    }
                    ASSERT_TRUE(Clear(mask)) << "the mask keeps a pixel of this line";
                    // The kept pixels set the same line again.
                    QImage again(size, QImage::Format_RGB32);
                    again.fill(Background);
                    raster::SetPixels(again, pixels, Line);
                    ASSERT_EQ(again, image);
                    // Each row's span: from its first to past its last pixel of the line's colour.
                    ASSERT_EQ(int(rows.size()), size.height());
                    for (int y = 0; y < size.height(); ++y) {
                        int first = INT_MAX, end = INT_MIN;
                        for (int x = 0; x < size.width(); ++x)
                            if (image.pixel(x, y) == Line) {
                                first = std::min(first, x);
                                end = x + 1;
                            }
                        ASSERT_EQ(rows[std::size_t(y)], std::make_pair(first, end)) << "row " << y;
                    }
                }
}

} // namespace

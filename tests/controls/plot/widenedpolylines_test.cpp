// A curve's wide line drawn once and widened is, pixel for pixel, what the
// painter draws with a one-pixel pen on an image `widest` pixels larger to
// the left and top, each pixel it sets there laid again up to `widest`
// pixels right and down; each pixel is set once; the kept pixels set it
// again.

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <vector>

#include "controls/plot/rasteriser.h"

namespace {

constexpr QRgb Background = 0xff102030, Line = 0xffff8000;

// What the painter draws: each polyline with a one-pixel pen on an image
// `widest` pixels larger to the left and top, and every pixel set there
// laid again k = 0..widest pixels right and k down on an image of `size`.
QImage PainterDrawn(QSize size, const std::vector<std::vector<QPoint>> &lines, int widest)
{
    QImage thin(size + QSize(widest, widest), QImage::Format_RGB32);
    thin.fill(0u);
    {
        QPainter p(&thin);
        QPen pen(Qt::white);
        pen.setWidth(0);
        p.setPen(pen);
        for (const std::vector<QPoint> &line : lines) {
            if (line.size() < 2)
                continue;
            std::vector<QPoint> moved = line;
            for (QPoint &m : moved)
                m += QPoint(widest, widest);
            p.drawPolyline(moved.data(), int(moved.size()));
        }
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    for (int my = 0; my < thin.height(); ++my)
        for (int mx = 0; mx < thin.width(); ++mx)
            if ((thin.pixel(mx, my) & 0xffffffu) != 0)
                for (int k = 0; k <= widest; ++k)
                    for (const QPoint at : {QPoint(mx - widest + k, my - widest), QPoint(mx - widest, my - widest + k)})
                        if (image.valid(at))
                            image.setPixel(at, Line);
    return image;
}

enum class Kind { Inside,   // points a column apart or in one column, on the image
                  Crossing, // the same wandering off every edge
                  Long,     // long strokes of every slope, ends anywhere near the image
                  Far,      // ends far beyond the edges
                  Flat,     // mostly along one row for many columns
                  Short,    // steps of a pixel or two in any direction, points repeated
                  Closed,   // ending where it started
                  Runs };   // steps along a row or a column, either way

std::vector<std::vector<QPoint>> Lines(QRandomGenerator &random, QSize size, Kind kind)
{
    const int w = size.width(), h = size.height();
    std::vector<std::vector<QPoint>> lines;
    const int count = 1 + int(random.bounded(3));
    for (int l = 0; l < count; ++l) {
        std::vector<QPoint> line;
        switch (kind) {
        case Kind::Inside:
        case Kind::Crossing:
        case Kind::Flat: {
            const int margin = kind == Kind::Crossing ? 30 : -4;
            int x = kind == Kind::Crossing ? -40 + int(random.bounded(30)) : 4, y = h / 2;
            while (x < w - margin - 4) {
                line.emplace_back(x, y);
                int step = random.bounded(-6, 7);
                if (kind == Kind::Flat && random.bounded(0, 8) != 0)
                    step = 0;
                y = std::clamp(y + step, std::min(-margin, h / 2), std::max(h + margin - 1, h / 2));
                x += random.bounded(0, 2);
            }
            break;
        }
        case Kind::Long:
        case Kind::Far: {
            const int reach = kind == Kind::Far ? 3 * (w + h) : 20;
            const int points = 2 + int(random.bounded(8));
            for (int i = 0; i < points; ++i)
                line.emplace_back(random.bounded(-reach, w + reach), random.bounded(-reach, h + reach));
            break;
        }
        case Kind::Runs: {
            QPoint at(random.bounded(-3, w + 3), random.bounded(-3, h + 3));
            const int points = 3 + int(random.bounded(30));
            for (int i = 0; i < points; ++i) {
                line.push_back(at);
                const int step = random.bounded(1, 4) * (random.bounded(2) ? 1 : -1);
                at += random.bounded(2) ? QPoint(step, 0) : QPoint(0, step);
            }
            break;
        }
        case Kind::Short:
        case Kind::Closed: {
            QPoint at(random.bounded(-3, w + 3), random.bounded(-3, h + 3));
            const int points = 2 + int(random.bounded(40));
            const int reach = std::array{1, 2, 3, 6}[random.bounded(4)];
            for (int i = 0; i < points; ++i) {
                line.push_back(at);
                at += QPoint(random.bounded(-reach, reach + 1), random.bounded(-reach, reach + 1));
            }
            if (kind == Kind::Closed)
                line.push_back(line.front());
            break;
        }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Checks one drawing against the painter's, the kept pixels and the spans.
void Check(QSize size, const std::vector<std::vector<QPoint>> &lines, int widest, raster::PixelMarks &marks,
           const char *what)
{
    const QImage expected = PainterDrawn(size, lines, widest);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    std::vector<quint32> pixels;
    std::vector<std::pair<int, int>> rows;
    raster::DrawWidenedPolylines(image, marks, lines, Line, widest, &pixels, &rows);
    std::string points;
    for (const auto &line : lines) {
        for (const QPoint &p : line)
            points += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
        points += " | ";
    }
    std::string differ;
    for (int y = 0; y < size.height() && differ.size() < 200; ++y)
        for (int x = 0; x < size.width(); ++x)
            if (image.pixel(x, y) != expected.pixel(x, y))
                differ += "(" + std::to_string(x) + "," + std::to_string(y) +
                          (image.pixel(x, y) == Line ? " extra) " : " missing) ");
    ASSERT_TRUE(differ.empty()) << differ << what << ": " << size.width() << "x" << size.height() << ", widest " << widest
                                << ": " << points;
    // Each pixel once, and the kept pixels set the same line again.
    ASSERT_EQ(std::set<quint32>(pixels.begin(), pixels.end()).size(), pixels.size()) << what;
    QImage again(size, QImage::Format_RGB32);
    again.fill(Background);
    raster::SetPixels(again, pixels, Line);
    ASSERT_EQ(again, image) << what;
    // Each row's span: from its first to past its last pixel of the line's colour.
    ASSERT_EQ(int(rows.size()), size.height());
    for (int y = 0; y < size.height(); ++y) {
        int first = INT_MAX, end = INT_MIN;
        for (int x = 0; x < size.width(); ++x)
            if (image.pixel(x, y) == Line) {
                first = std::min(first, x);
                end = x + 1;
            }
        ASSERT_EQ(rows[std::size_t(y)], std::make_pair(first, end)) << what << ", row " << y;
    }
}

TEST(WidenedPolylines, SameAsThePainterLayingTheLineAgain)
{
    const std::pair<Kind, const char *> kinds[] = {
        {Kind::Inside, "inside"}, {Kind::Crossing, "crossing"}, {Kind::Long, "long"}, {Kind::Far, "far"}, {Kind::Flat, "flat"}, {Kind::Short, "short"}, {Kind::Closed, "closed"}, {Kind::Runs, "runs"}};
    raster::PixelMarks marks; // shared by images of several sizes, as by the graphs
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QRandomGenerator random(20261213 + seed);
        for (const QSize size : {QSize(300, 120), QSize(211, 97), QSize(37, 23), QSize(5, 3), QSize(300, 120)})
            for (int widest = 0; widest <= 4; ++widest)
                for (const auto &[kind, name] : kinds)
                    for (int round = 0; round < 4; ++round)
                        ASSERT_NO_FATAL_FAILURE(Check(size, Lines(random, size, kind), widest, marks, name));
    }
}

// Every slope from one point, short and long, in each of the eight
// directions, and the same crossing each edge of the image.
TEST(WidenedPolylines, EverySlopeAsThePainter)
{
    raster::PixelMarks marks;
    const QSize size(64, 48);
    for (const QPoint from : {QPoint(30, 20), QPoint(-3, 20), QPoint(66, 20), QPoint(30, -2), QPoint(30, 50)})
        for (int dx = -40; dx <= 40; dx += 1)
            for (int dy = -40; dy <= 40; dy += 3) {
                const std::vector<std::vector<QPoint>> lines = {{from, from + QPoint(dx, dy)},
                                                                {from, from + QPoint(dx / 3, dy), from + QPoint(dx, dy / 2)}};
                ASSERT_NO_FATAL_FAILURE(Check(size, lines, 1, marks, "slope"));
            }
}

// Lines the painter treats as shapes: four points around a rectangle from its
// top left (drawn closed), a line back to its start, two points on one pixel,
// points repeated.
TEST(WidenedPolylines, ClosedAndDegenerateLinesAsThePainter)
{
    raster::PixelMarks marks;
    const QSize size(40, 30);
    const std::vector<std::vector<std::vector<QPoint>>> cases = {
        {{QPoint(5, 5), QPoint(20, 5), QPoint(20, 15), QPoint(5, 15)}},
        {{QPoint(20, 15), QPoint(5, 15), QPoint(5, 5), QPoint(20, 5)}},
        {{QPoint(5, 5), QPoint(20, 5), QPoint(20, 15), QPoint(5, 15), QPoint(5, 5)}},
        {{QPoint(5, 5), QPoint(20, 9), QPoint(11, 25), QPoint(5, 5)}},
        {{QPoint(7, 7), QPoint(7, 7)}},
        {{QPoint(7, 7), QPoint(7, 7), QPoint(12, 9), QPoint(12, 9), QPoint(12, 20)}},
        {{QPoint(-1, 3), QPoint(45, 3), QPoint(45, 29), QPoint(-1, 29)}},
        {{QPoint(3, 3)}, {}, {QPoint(0, 0), QPoint(39, 29)}},
    };
    for (int widest = 0; widest <= 3; ++widest)
        for (const auto &lines : cases)
            ASSERT_NO_FATAL_FAILURE(Check(size, lines, widest, marks, "shape"));
}

} // namespace

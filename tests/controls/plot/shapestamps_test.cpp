// A kept stamp of a handle must leave the very pixels that drawing it with
// the canvas leaves, wherever it stands: at every phase of the brush pattern,
// at coordinates of every size the plot page has, and cut by the page's edges.
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

#include "controls/plot/shapestamps.h"

namespace {

using stamps::Look;
using stamps::Shape;

std::vector<int> Places(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> out;
    for (auto [from, to] : ranges)
        for (int v = from; v <= to; ++v)
            out.push_back(v);
    return out;
}

void DrawWithCanvas(QImage &image, const Look &look, QPoint at)
{
    canvas::Canvas c(image);
    c.setPen(look.pen, look.penWidth);
    c.setBrush(look.brush, look.brushStyle);
    if (look.shape == Shape::Rectangle)
        c.rectangle(at.x(), at.y(), at.x() + look.width, at.y() + look.height);
    else
        c.ellipse(at.x(), at.y(), at.x() + look.width, at.y() + look.height);
}

TEST(ShapeStamps, SamePixelsAsTheCanvas)
{
    const int w = 1100, h = 300;
    const QRgb background = qRgb(0x12, 0x34, 0x56);
    QImage drawn(w, h, QImage::Format_RGB32), stamped(w, h, QImage::Format_RGB32);
    drawn.fill(background);
    stamped.fill(background);
    // Every pattern phase near the origin and past each power of two, and the
    // far edges, crossed with a few places along the other axis.
    const std::vector<int> xs = Places({{-12, 16}, {32, 39}, {64, 71}, {128, 135}, {256, 263}, {512, 519}, {1024, 1031}, {1088, 1105}});
    const std::vector<int> ys = Places({{-12, 16}, {32, 39}, {64, 71}, {128, 135}, {256, 263}, {288, 305}});
    std::vector<QPoint> places;
    for (int x : xs)
        for (int y : {-7, 3, 100, 181, 296})
            places.emplace_back(x, y);
    for (int y : ys)
        for (int x : {-5, 6, 333, 777, 1097})
            places.emplace_back(x, y);

    stamps::ShapeStamps kept;
    int drawnByCaller = 0;
    for (Shape shape : {Shape::Rectangle, Shape::Ellipse})
        for (int penWidth : {1, 5})
            for (int size : {6, 9}) {
                const Look look{shape, size, size, 0x00FFFF, penWidth, 0x000040, Qt::CrossPattern};
                for (const QPoint &p : places) {
                    DrawWithCanvas(drawn, look, p);
                    // Near the edges the caller draws the shape itself.
                    if (!kept.Draw(stamped, look, p.x(), p.y())) {
                        DrawWithCanvas(stamped, look, p);
                        ++drawnByCaller;
                    }
                    const QRect around = QRect(p.x() - 10, p.y() - 10, size + 21, size + 21) & drawn.rect();
                    bool same = true;
                    for (int y = around.top(); y <= around.bottom() && same; ++y)
                        for (int x = around.left(); x <= around.right() && same; ++x)
                            same = drawn.pixel(x, y) == stamped.pixel(x, y);
                    ASSERT_TRUE(same) << (shape == Shape::Rectangle ? "rectangle" : "ellipse") << " pen "
                                      << penWidth << " size " << size << " at " << p.x() << "," << p.y();
                    // A shape wholly on the page shows its top edge.
                    if (drawn.rect().contains(QRect(p, QSize(size, size)))) {
                        ASSERT_NE(drawn.pixel(p.x() + size / 2, p.y()), background) << p.x() << "," << p.y();
                    }
                    for (QImage *img : {&drawn, &stamped})
                        for (int y = around.top(); y <= around.bottom(); ++y)
                            for (int x = around.left(); x <= around.right(); ++x)
                                img->setPixel(x, y, background);
                }
            }
    // Away from the edges the stamps did the drawing.
    EXPECT_LT(drawnByCaller, int(places.size()) * 8);
    EXPECT_TRUE(kept.Draw(stamped, Look{Shape::Ellipse, 6, 6, 0x00FFFF, 5, 0, Qt::CrossPattern}, 500, 100));
    EXPECT_FALSE(kept.Draw(stamped, Look{Shape::Ellipse, 6, 6, 0x00FFFF, 5, 0, Qt::CrossPattern}, 2, 100));
}

} // namespace

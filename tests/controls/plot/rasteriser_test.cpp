#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls/plot/rasteriser.h"

namespace {

TEST(Rasteriser, CardinalSpline)
{
    std::vector<QPointF> out;
    raster::CardinalToBeziers({}, 0.5, out);
    EXPECT_TRUE(out.empty());
    raster::CardinalToBeziers({{3, 3}}, 0.5, out);
    EXPECT_TRUE(out.empty());
    raster::CardinalToBeziers({{0, 0}, {6, 0}, {12, 6}}, 0.5, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], QPointF(1, 0));   // P0 + (0.5/3)(P1 - P0)
    EXPECT_EQ(out[1], QPointF(4, -1));  // P1 - (0.5/3)(P2 - P0)
    EXPECT_EQ(out[2], QPointF(6, 0));
    EXPECT_EQ(out[3], QPointF(8, 1));   // P1 + (0.5/3)(P2 - P0)
    EXPECT_EQ(out[5], QPointF(12, 6));
}

int countChanged(const QImage &img, QRgb background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != background;
    return n;
}

TEST(Rasteriser, TranslucentBlending)
{
    const QColor grey(128, 128, 128, 30);
    struct Case {
        const char *what;
        QPolygonF polygon;
        int filled;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"square", QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), 16},
        {"off the image", QPolygonF({{-50, -50}, {-10, -50}, {-10, -10}}), 0},
        {"covers all", QPolygonF({{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}}), 400},
        {"odd-even hole", QPolygonF({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}),
         400 - 100},
        {"two points", QPolygonF({{1, 1}, {9, 9}}), 0},
        {"not finite", QPolygonF({{nan, 1}, {9, 9}, {1, 9}}), 0},
    };
    for (const Case &c : cases) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::black);
        raster::FillPolygonOddEven(img, c.polygon, grey);
        EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), c.filled) << c.what;
    }
    // Blended once: 30/255 of mid grey over black.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    raster::FillPolygonOddEven(img, QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), grey);
    EXPECT_EQ(img.pixelColor(3, 3), QColor(15, 15, 15));
    // A polyline blends each of its pixels once, also where it turns back.
    img.fill(Qt::black);
    raster::BlendPolyline(img, QPolygonF({{0, 10}, {19, 10}, {19, 10}, {0, 10}}), grey);
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 20);
    EXPECT_EQ(img.pixelColor(19, 10), QColor(15, 15, 15));
    raster::BlendPolyline(img, QPolygonF({{-1e9, 5}, {1e9, 5}}), grey); // clamped, bounded
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 40);
    QImage none;
    raster::FillPolygonOddEven(none, QPolygonF({{0, 0}, {5, 0}, {5, 5}}), grey);
    raster::BlendPolyline(none, QPolygonF({{0, 0}, {5, 5}}), grey);
}

} // namespace

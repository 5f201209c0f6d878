#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <climits>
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
    EXPECT_EQ(out[0], QPointF(1, 0));  // P0 + (0.5/3)(P1 - P0)
    EXPECT_EQ(out[1], QPointF(4, -1)); // P1 - (0.5/3)(P2 - P0)
    EXPECT_EQ(out[2], QPointF(6, 0));
    EXPECT_EQ(out[3], QPointF(8, 1)); // P1 + (0.5/3)(P2 - P0)
    EXPECT_EQ(out[5], QPointF(12, 6));
}

// A polygon filled and a polyline outlined once, as the plot control blends
// the selected band's curve.
void FillPolygonOddEven(QImage &img, const QPolygonF &polygon, const QColor &colour)
{
    std::vector<raster::Run> runs;
    raster::PolygonRuns(polygon, img.width(), img.height(), runs);
    raster::BlendRuns(img, runs, colour);
}

void BlendPolyline(QImage &img, const QPolygonF &points, const QColor &colour)
{
    std::vector<QPoint> pixels;
    raster::PolylinePixels(points, img.width(), img.height(), pixels);
    raster::BlendPixels(img, pixels, colour);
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
    struct Case
    {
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
        FillPolygonOddEven(img, c.polygon, grey);
        EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), c.filled) << c.what;
    }
    // Blended once: 30/255 of mid grey over black.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    FillPolygonOddEven(img, QPolygonF({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), grey);
    EXPECT_EQ(img.pixelColor(3, 3), QColor(15, 15, 15));
    // A polyline blends each of its pixels once, also where it turns back.
    img.fill(Qt::black);
    BlendPolyline(img, QPolygonF({{0, 10}, {19, 10}, {19, 10}, {0, 10}}), grey);
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 20);
    EXPECT_EQ(img.pixelColor(19, 10), QColor(15, 15, 15));
    BlendPolyline(img, QPolygonF({{-1e9, 5}, {1e9, 5}}), grey); // clamped, bounded
    EXPECT_EQ(countChanged(img, qRgb(0, 0, 0)), 40);
    QImage none;
    FillPolygonOddEven(none, QPolygonF({{0, 0}, {5, 0}, {5, 5}}), grey);
    BlendPolyline(none, QPolygonF({{0, 0}, {5, 5}}), grey);
}

// Blending works every channel as d + ((c - d) * alpha + 127) / 255, for any
// colour and alpha, whether by runs or by single pixels.
TEST(Rasteriser, BlendIsExactForEveryChannelValue)
{
    const QColor colours[] = {QColor(128, 128, 128, 30), QColor(255, 0, 17, 200), QColor(0, 255, 90, 1),
                              QColor(3, 250, 128, 255)};
    for (const QColor &c : colours) {
        QImage runs(256, 3, QImage::Format_RGB32), pixels(256, 3, QImage::Format_RGB32);
        std::vector<QPoint> all;
        for (int y = 0; y < 3; ++y)
            for (int v = 0; v < 256; ++v) {
                // Each row sweeps the values through another channel order.
                const int a = v, b = 255 - v, d = (v * 7) % 256;
                const QRgb p = y == 0 ? qRgb(a, b, d) : y == 1 ? qRgb(b, d, a)
                                                               : qRgb(d, a, b);
                runs.setPixel(v, y, p);
                pixels.setPixel(v, y, p);
                all.emplace_back(v, y);
            }
        const QImage before = runs.copy();
        raster::BlendRuns(runs, {{0, 0, 256}, {1, 0, 256}, {2, 0, 256}}, c);
        raster::BlendPixels(pixels, all, c);
        auto expected = [&c](int d, int src) { return d + ((src - d) * c.alpha() + 127) / 255; };
        for (int y = 0; y < 3; ++y)
            for (int v = 0; v < 256; ++v) {
                const QRgb d = before.pixel(v, y);
                const QRgb want = qRgb(expected(qRed(d), c.red()), expected(qGreen(d), c.green()),
                                       expected(qBlue(d), c.blue()));
                ASSERT_EQ(runs.pixel(v, y), want) << c.name(QColor::HexArgb).toStdString() << " " << v << "," << y;
                ASSERT_EQ(pixels.pixel(v, y), want) << c.name(QColor::HexArgb).toStdString() << " " << v << "," << y;
            }
    }
}

// A walk continued from a polyline's last point gives the pixels of the whole
// longer polyline, its first part being the shorter one's.
TEST(Rasteriser, ContinuedPolylineIsTheWholeOne)
{
    const QPolygonF first({{-3.5, 4.2}, {7.49, 4.5}, {7.5, 12.51}, {19.7, -2.0}});
    QPolygonF whole = first;
    whole << QPointF(19.7, 15.0) << QPointF(0.5, 15.0) << QPointF(0.5, 4.2);
    std::vector<QPoint> expected, shorter, continued;
    raster::PolylinePixels(whole, 20, 16, expected);
    raster::PolylinePixels(first, 20, 16, shorter);
    QPoint previous(INT_MIN, INT_MIN);
    raster::AppendPolylinePixels(first, 0, 20, 16, previous, continued);
    EXPECT_EQ(continued, shorter);
    raster::AppendPolylinePixels(whole, int(first.size()) - 1, 20, 16, previous, continued);
    EXPECT_EQ(continued, expected);
    ASSERT_GT(expected.size(), shorter.size());
}

} // namespace

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "controls/plot/rasteriser.h"
#include "plainwalk_testing.h"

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

// Blending k times over gives what k single blends give, each rounded on its
// own, by runs and by pixels (at ratio 2 over each pixel's block); 0 times
// leaves the pixels alone.
TEST(Rasteriser, BlendTimesOverIsThatManyBlends)
{
    const QColor colours[] = {QColor(128, 128, 128, 30), QColor(255, 0, 17, 200), QColor(0, 255, 90, 1)};
    auto once = [](int d, int src, int alpha) { return d + ((src - d) * alpha + 127) / 255; };
    for (const QColor &c : colours)
        for (const int times : {0, 1, 2, 3, 7, 1000})
            for (const qreal ratio : {1.0, 2.0}) {
                const int w = 256;
                QImage runs(int(w * ratio), int(ratio), QImage::Format_RGB32);
                for (int x = 0; x < runs.width(); ++x)
                    for (int y = 0; y < runs.height(); ++y)
                        runs.setPixel(x, y, qRgb(x / int(ratio), 255 - x / int(ratio), (x / int(ratio) * 7) % 256));
                runs.setDevicePixelRatio(ratio);
                QImage pixels = runs.copy();
                const QImage before = runs.copy();
                std::vector<QPoint> all;
                for (int v = 0; v < w; ++v)
                    all.emplace_back(v, 0);
                raster::BlendRuns(runs, {{0, 0, w}}, c, times);
                raster::BlendPixels(pixels, all, c, times);
                for (int x = 0; x < runs.width(); ++x)
                    for (int y = 0; y < runs.height(); ++y) {
                        int r = qRed(before.pixel(x, y)), g = qGreen(before.pixel(x, y)), b = qBlue(before.pixel(x, y));
                        for (int k = 0; k < times; ++k) {
                            r = once(r, c.red(), c.alpha());
                            g = once(g, c.green(), c.alpha());
                            b = once(b, c.blue(), c.alpha());
                        }
                        ASSERT_EQ(runs.pixel(x, y), qRgb(r, g, b)) << times << " times, ratio " << ratio << " at " << x;
                        ASSERT_EQ(pixels.pixel(x, y), qRgb(r, g, b)) << times << " times, ratio " << ratio << " at " << x;
                    }
            }
}

// A region of rectangles splits runs and pixels into the parts in it and the
// parts away from it: together they are the whole, each pixel once, and a
// part is in the region exactly when some rectangle holds it on the image's
// rows.
TEST(Rasteriser, RegionSplitsRunsAndPixels)
{
    struct Case
    {
        const char *what;
        std::vector<QRect> rects;
    };
    const Case cases[] = {
        {"none", {}},
        {"one inside", {QRect(5, 2, 4, 3)}},
        {"overlapping", {QRect(2, 1, 6, 4), QRect(5, 3, 8, 5), QRect(6, 0, 1, 12)}},
        {"touching", {QRect(0, 0, 5, 12), QRect(5, 0, 5, 12)}},
        {"beyond the edges", {QRect(-4, -3, 6, 5), QRect(14, 9, 40, 40)}},
        {"empty rectangle", {QRect(3, 3, 0, 4)}},
        {"out of order along a row", {QRect(10, 2, 3, 2), QRect(1, 2, 3, 1), QRect(4, 1, 6, 2), QRect(16, 2, 2, 1)}},
    };
    const int w = 20, h = 12;
    std::vector<raster::Run> runs;
    std::vector<QPoint> pixels;
    for (int row = -1; row <= h; ++row) {
        runs.push_back({row, 0, w});
        runs.push_back({row, 3, 9});
        runs.push_back({row, 12, 13});
    }
    for (int y = -1; y <= h; ++y)
        for (int x = -2; x < w + 2; x += 3)
            pixels.emplace_back(x, y);
    for (const Case &c : cases) {
        raster::Region region;
        region.Set(c.rects, h);
        auto held = [&c](int x, int y) {
            return std::any_of(c.rects.begin(), c.rects.end(), [x, y](const QRect &r) { return r.contains(x, y); });
        };
        std::vector<raster::Run> in, out;
        region.Split(runs, in, out);
        // Count each pixel of the runs: as often in the parts as in the runs.
        std::map<std::pair<int, int>, int> whole, parts;
        for (const raster::Run &r : runs)
            for (int x = r.x0; x < r.x1; ++x)
                ++whole[{r.row, x}];
        for (const auto *list : {&in, &out})
            for (const raster::Run &r : *list) {
                EXPECT_LT(r.x0, r.x1) << c.what;
                for (int x = r.x0; x < r.x1; ++x) {
                    ++parts[{r.row, x}];
                    EXPECT_EQ(held(x, r.row) && r.row >= 0 && r.row < h, list == &in) << c.what << " " << x << "," << r.row;
                }
            }
        EXPECT_EQ(whole, parts) << c.what;
        std::vector<QPoint> pin, pout;
        region.Split(pixels, pin, pout);
        EXPECT_EQ(pin.size() + pout.size(), pixels.size()) << c.what;
        for (const QPoint &p : pin)
            EXPECT_TRUE(held(p.x(), p.y()) && p.y() >= 0 && p.y() < h) << c.what;
        for (const QPoint &p : pout)
            EXPECT_FALSE(held(p.x(), p.y()) && p.y() >= 0 && p.y() < h) << c.what;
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

// A polyline's pixels, walked on from where a walk before left off, are those
// of a plain walk along each piece: on random polylines of whole and
// fractional points, runs along rows and columns, points off the image and
// points that are not finite.
TEST(Rasteriser, PolylinePixelsAreThoseOfAPlainWalk)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e9, -1e9, -1.0, -0.5, 0.5};
    for (int k = 0; k < 400; ++k) {
        const int w = int(in(1, 60)), h = int(in(1, 40));
        QPolygonF line;
        QPointF p(in(-20, w + 20), in(-20, h + 20));
        for (int n = int(in(1, 40)); n > 0; --n) {
            const double r = unit(rng);
            if (r < 0.3) // along the row
                p = QPointF(std::round(p.x()) + std::round(in(-w, w)), std::round(p.y()));
            else if (r < 0.45) // along the column
                p = QPointF(std::round(p.x()), std::round(p.y()) + std::round(in(-h, h)));
            else if (r < 0.5) // on the image's edges and a pixel around
                p = QPointF(unit(rng) < 0.5 ? -1.0 : double(w), std::round(in(-2, h + 2)));
            else if (r < 0.53)
                p = QPointF(odd[int(in(0, 7))], in(-5, h + 5));
            else if (r < 0.56)
                p = QPointF(in(-5, w + 5), odd[int(in(0, 7))]);
            else if (r < 0.6) // the same point again
                ;
            else
                p = QPointF(in(-20, w + 20), in(-20, h + 20));
            line << p;
        }
        const int from = unit(rng) < 0.7 ? 0 : int(in(0, int(line.size())));
        const QPoint start = unit(rng) < 0.5 ? QPoint(INT_MIN, INT_MIN) : QPoint(int(in(-2, w + 2)), int(in(-2, h + 2)));
        std::vector<QPoint> expected{{7, 7}}, got{{7, 7}};
        QPoint plainPrevious = start, previous = start;
        plainwalk::Walk(line, from, w, h, plainPrevious, expected);
        raster::AppendPolylinePixels(line, from, w, h, previous, got);
        ASSERT_EQ(got, expected) << "polyline " << k;
        ASSERT_EQ(previous, plainPrevious) << "polyline " << k;
    }
}

// A polygon's runs cover each pixel whose centre lies inside it (odd-even
// rule) once and no other: on random polygons of whole, half and fractional
// points, edges along rows, points far off the image and points that are not
// finite.
TEST(Rasteriser, PolygonRunsCoverThePixelsInside)
{
    std::mt19937 rng(47);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto in = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    for (int k = 0; k < 400; ++k) {
        const int w = int(in(1, 50)), h = int(in(1, 40));
        QPolygonF polygon;
        QPointF p(in(-10, w + 10), in(-10, h + 10));
        for (int n = int(in(1, 30)); n > 0; --n) {
            const double r = unit(rng);
            if (r < 0.25) // along the row
                p = QPointF(in(-10, w + 10), p.y());
            else if (r < 0.4) // on whole or half pixels
                p = QPointF(std::round(in(-4, w + 4)) + (unit(rng) < 0.5 ? 0.5 : 0.0),
                            std::round(in(-4, h + 4)) + (unit(rng) < 0.5 ? 0.5 : 0.0));
            else if (r < 0.45) // far off
                p = QPointF(in(-1e6, 1e6), in(-1e6, 1e6));
            else if (r < 0.48)
                p = QPointF(unit(rng) < 0.5 ? std::nan("") : in(0, w), std::numeric_limits<double>::infinity());
            else
                p = QPointF(in(-10, w + 10), in(-10, h + 10));
            polygon << p;
        }
        std::vector<int> expected(std::size_t(w) * std::size_t(h), 0), got = expected;
        plainwalk::Inside(polygon, w, h, expected);
        std::vector<raster::Run> runs;
        raster::PolygonRuns(polygon, w, h, runs);
        for (const raster::Run &run : runs) {
            ASSERT_TRUE(run.row >= 0 && run.row < h && run.x0 >= 0 && run.x0 < run.x1 && run.x1 <= w) << "polygon " << k;
            for (int x = run.x0; x < run.x1; ++x)
                ++got[std::size_t(run.row) * std::size_t(w) + std::size_t(x)];
        }
        ASSERT_EQ(got, expected) << "polygon " << k;
    }
}

} // namespace

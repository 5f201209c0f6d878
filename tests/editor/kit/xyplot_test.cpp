#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <string>

#include "controls/common/theme.h"
#include "editor/kit/txyplot.h"
#include "editor/kit/xyaxis.h"
#include "support/devicepixels.h"

namespace {

struct TickCase
{
    std::string name;
    xyaxis::Range range;
    double step;
    std::vector<double> ticks;
};

void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << c.name;
}

class AxisTicks : public ::testing::TestWithParam<TickCase>
{};

TEST_P(AxisTicks, MultiplesOfTheStepInsideTheRange)
{
    EXPECT_EQ(xyaxis::Ticks(GetParam().range, GetParam().step), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AxisTicks,
    ::testing::Values(TickCase{"CompX", {-100, 20}, 20, {-100, -80, -60, -40, -20, 0, 20}},
                      TickCase{"OffGrid", {-95, 15}, 20, {-80, -60, -40, -20, 0}},
                      TickCase{"ZeroStep", {-100, 20}, 0, {}},
                      TickCase{"NegativeStep", {-100, 20}, -10, {}},
                      TickCase{"Reversed", {20, -100}, 10, {}},
                      TickCase{"TooMany", {-1e9, 1e9}, 1, {}}),
    [](const auto &info) { return info.param.name; });

TEST(AxisToPixel, MapsEndsAndCentre)
{
    const xyaxis::Range r{-100, 20};
    EXPECT_DOUBLE_EQ(xyaxis::ToPixel(r, 40, 280, -100), 40);
    EXPECT_DOUBLE_EQ(xyaxis::ToPixel(r, 40, 280, 20), 280);
    EXPECT_DOUBLE_EQ(xyaxis::ToPixel(r, 200, 10, -40), 105); // upward axis
    EXPECT_DOUBLE_EQ(xyaxis::ToPixel({5, 5}, 7, 9, 3), 7);   // empty range
    EXPECT_DOUBLE_EQ(xyaxis::ToPixel(r, 7, 9, std::nan("")), 7);
}

TEST(TXYPlot, DrawsTheCurveAndTheDotWhereTheyMap)
{
    TXYPlot plot;
    plot.resize(800, 230);
    // A compressor curve: threshold -20 dB, ratio 4.
    plot.SetPoints({{20, -10}, {-20, -20}, {-20, -20}, {-100, -100}});
    plot.SetDot({-19.8, -20.4});
    const QImage image = plot.grab().toImage();
    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    image.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/xyplot.png"));

    const auto near = [&](QPointF at, const QColor &want) {
        const QPoint p = at.toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(p.x() + dx, p.y() + dy);
                if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                    std::abs(c.blue() - want.blue()) < 40)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(near(plot.ToPixel({-60, -60}), Qt::white)); // on the identity below
    EXPECT_TRUE(near(plot.ToPixel({0, -15}), Qt::white));   // on the 1:4 part
    EXPECT_TRUE(near(plot.ToPixel({-19.8, -20.4}), QColor(255, 127, 128)));
    EXPECT_FALSE(near(plot.ToPixel({-60, 0}), Qt::white)); // far from the curve
    EXPECT_EQ(image.pixelColor(plot.PlotArea().center().toPoint() + QPoint(60, -60)),
              theme::Well);
}

} // namespace

#include <QPainter>

#include "editor/kit/tpaintbox.h"

namespace {

TEST(TPaintBox, OwnerDrawsThroughPaint)
{
    TPaintBox box;
    box.resize(120, 210);
    QObject::connect(&box, &TPaintBox::Paint, [&](QPainter &p) {
        p.setPen(QPen(QColor(128, 0, 128), 2));
        p.drawLine(0, 14, 120, 14);
    });
    const QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(60, 14), QColor(128, 0, 128));
}

// The compressor's dot, from a grab (run again at ratio 2): at the highest
// threshold it is as whole as anywhere else, inside the plot's frame, and
// elsewhere it stays on its threshold, where the grid lines of that level
// cross.
TEST(HighDensityTransferPlot, DotStaysWholeInTheCorner)
{
    const QColor dotColour(255, 127, 128);
    struct Shot
    {
        QRect dot;  // the device pixels in the dot's own colour
        int pixels; // how many
        QImage image;
    };
    auto shoot = [&](double threshold, bool withDot) {
        TXYPlot plot;
        plot.resize(800, 230);
        if (withDot) {
            plot.SetPoints({{20, threshold}, {threshold, threshold}, {threshold, threshold}, {-100, -100}});
            plot.SetDot({threshold + 0.2, threshold - 0.4});
        }
        plot.show();
        Shot s{QRect(), 0, devicepixels::Grab(plot)};
        for (int y = 0; y < s.image.height(); ++y)
            for (int x = 0; x < s.image.width(); ++x)
                if (s.image.pixel(x, y) == dotColour.rgb()) {
                    s.dot |= QRect(x, y, 1, 1);
                    ++s.pixels;
                }
        return s;
    };
    const Shot open = shoot(-40, true), corner = shoot(20, true), empty = shoot(-40, false);
    const int r = devicepixels::Ratio(open.image);
    ASSERT_GT(open.pixels, 10 * r * r);
    // As whole as in the open, give or take where its middle falls within a
    // point.
    EXPECT_LE(std::abs(corner.dot.width() - open.dot.width()), r);
    EXPECT_LE(std::abs(corner.dot.height() - open.dot.height()), r);
    EXPECT_GE(corner.pixels * 10, open.pixels * 8);
    // The frame in the empty plot: the rightmost column and the topmost row in
    // the frame's colour.
    const QRect frame = devicepixels::Where(empty.image, [](QRgb c) { return c == theme::Frame.rgb(); });
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_LT(corner.dot.right(), frame.right() - r + 1);
    EXPECT_GT(corner.dot.top(), frame.top() + r - 1);
    // Elsewhere the dot keeps its place: the grid lines of -40 dB cross
    // within two points of its middle. Read along a row just under the top
    // edge and a column just right of the left edge, off every grid line: the
    // columns of -80, -60, -40, -20 dB (0 dB is drawn brighter) and the rows of
    // 10, -10, -20, -30, -40 dB and on.
    const QRgb grid = theme::Grid.rgb();
    std::vector<int> columns, rows;
    for (const devicepixels::Span &s :
         devicepixels::Runs(empty.image, frame.top() + 3 * r, true, [grid](QRgb c) { return c == grid; }))
        columns.push_back(s.from);
    for (const devicepixels::Span &s :
         devicepixels::Runs(empty.image, frame.left() + 3 * r, false, [grid](QRgb c) { return c == grid; }))
        rows.push_back(s.from);
    ASSERT_GE(columns.size(), 4u);
    ASSERT_GE(rows.size(), 10u);
    const QPoint crossing(columns[2], rows[4]);
    EXPECT_LE(std::abs(open.dot.center().x() - crossing.x()), 2 * r);
    EXPECT_LE(std::abs(open.dot.center().y() - crossing.y()), 2 * r);
}

} // namespace

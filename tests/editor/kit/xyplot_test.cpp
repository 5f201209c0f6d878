#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <string>

#include "controls/common/theme.h"
#include "editor/kit/txyplot.h"
#include "editor/kit/xyaxis.h"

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

} // namespace

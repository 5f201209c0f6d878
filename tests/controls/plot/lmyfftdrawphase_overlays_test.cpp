#include "plotgraph_testing.h"

#include <cmath>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

using namespace plottest;
using plotmath::Pixel;

bool InColour(const QColor &pixel, const QColor &colour)
{
    for (auto [got, want] : {std::pair{pixel.red(), colour.red()}, std::pair{pixel.green(), colour.green()},
                             std::pair{pixel.blue(), colour.blue()}})
        if (want == 255 ? got < 192 : got > 64)
            return false;
    return true;
}

TEST(LMyFFTDrawPhase, ParameterTextsAtTheirHandles)
{
    Graph g;
    g.standardScene(false);
    g.band(3, 0, 0.0, 3000.0, 1.0);                      // gain 0: texts above
    g.plot.Slot(4).SetCurveParameter(0, 200.0, 1.0, 10); // bypassed band
    g.plot.PlaceBlock(4, 0.0f, BlockKindBand);
    g.band(5, 0, -8.0, 1000.0, 2.0); // the selected band's twin
    g.control.SetParameterDisplay(true);
    g.texts.clear();
    g.paint();
    // Whether a text is inked (partly) in a colour where it was written: a
    // pixel near full in the colour's full channels and dark in the others.
    auto inked = [&](const QString &text, TColor colour) {
        const QFontMetrics fm(canvas::fontFromSize(QStringLiteral("Tahoma"), 8));
        const QImage shot = g.page();
        for (const SeenText &t : g.on(QStringLiteral("plot")))
            if (t.text == text) {
                const QRect box = QRect(t.x, t.y, fm.horizontalAdvance(text), fm.height()) & shot.rect();
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        if (InColour(Graph::at(shot, x, y), canvas::toQColor(colour)))
                            return true;
            }
        return false;
    };
    EXPECT_TRUE(inked(QStringLiteral("Q:2.00"), 0x00FFFF));
    EXPECT_TRUE(inked(QStringLiteral("80.0Hz"), 0xFFFFFF));
    EXPECT_FALSE(inked(QStringLiteral("Q:2.00"), 0xFFFFFF));
    auto expectAt = [&](const QString &text, double x, double gain, int dy) {
        const int sx = Pixel(g.control.ScreenX(x)), sy = Pixel(g.control.ScreenY(gain));
        bool found = false;
        for (const SeenText &t : g.on(QStringLiteral("plot")))
            if (t.text == text) {
                found = true;
                EXPECT_EQ(t.x, sx - 20) << text.toStdString();
                EXPECT_EQ(t.y, sy + dy) << text.toStdString();
            }
        EXPECT_TRUE(found) << text.toStdString();
    };
    // The selected band (1) in yellow, above its handle (cut of 8 dB).
    expectAt(QStringLiteral("Q:2.00"), AxisOf(1000), -8.0, -69);
    expectAt(QStringLiteral("1.00KHz"), AxisOf(1000), -8.0, -56);
    expectAt(QStringLiteral("-8.0dB"), AxisOf(1000), -8.0, -43);
    // Other bands in white: band 0 below (boost), band 3 above (0 dB).
    expectAt(QStringLiteral("80.0Hz"), AxisOf(80), 6.0, 33);
    expectAt(QStringLiteral("3.00KHz"), AxisOf(3000), 0.0, -56);
    // The bypassed band shows its number but no texts.
    EXPECT_FALSE(g.saw(QStringLiteral("plot"), QStringLiteral("200.0Hz")));
    EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("5")));
    // The low cut handle shows "HPF"; the selected band's number shows once per pass.
    EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("HPF")));
    int selectedQ = 0;
    for (const SeenText &t : g.on(QStringLiteral("plot")))
        selectedQ += t.text == QStringLiteral("Q:2.00");
    EXPECT_EQ(selectedQ, 1); // yellow only, never a white copy at its own handle or its twin's
}

TEST(LMyFFTDrawPhase, ParameterDisplayShowsAtTheNextPaintRequest)
{
    // Also when the paint request meets a copy of the pages the control has
    // asked for itself and not yet had.
    for (bool copyPending : {false, true}) {
        Graph g;
        g.standardScene(false);
        if (!copyPending)
            (void)g.control.grab(); // the pending copy of the pages
        g.control.SetParameterDisplay(true);
        g.texts.clear();
        (void)g.control.grab(); // a paint request from outside, as a repainted group box
        EXPECT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("80.0Hz"))) << copyPending;
        EXPECT_TRUE(g.saw(QStringLiteral("ylabel"), QStringLiteral("+18dB"))) << copyPending;
        // Switched off again, the white texts are gone after the next paint.
        g.control.SetParameterDisplay(false);
        g.paint();
        (void)g.control.grab();
        g.texts.clear();
        g.paint();
        EXPECT_FALSE(g.saw(QStringLiteral("plot"), QStringLiteral("80.0Hz"))) << copyPending;
    }
}

TEST(LMyFFTDrawPhase, SelectedCutShowsFrequencyOnly)
{
    Graph g;
    g.standardScene(false);
    // The parameter texts are the only texts that name a frequency.
    auto frequencies = [&g] {
        std::vector<QString> out;
        for (const SeenText &t : g.on(QStringLiteral("plot")))
            if (t.text.endsWith(QLatin1String("Hz")))
                out.push_back(t.text);
        return out;
    };
    g.plot.ShowSelection(5, LowCutSlot, 0.0f, 0.05f, true);
    g.texts.clear();
    g.paint();
    EXPECT_EQ(frequencies(), std::vector<QString>{QStringLiteral("40.0Hz")});
    g.plot.ShowSelection(5, LowCutSlot, 0.0f, 0.05f, false);
    g.texts.clear();
    g.paint();
    EXPECT_TRUE(frequencies().empty());
}

TEST(LMyFFTDrawPhase, LineAndTextOverlays)
{
    Graph g;
    g.control.DrawTextA(100, 50, 40, 0x0000FF, "Tahoma", "BYPASS");
    g.texts.clear();
    g.paint();
    ASSERT_TRUE(g.saw(QStringLiteral("plot"), QStringLiteral("BYPASS")));
    // The text stands below and right of its position, within one line height.
    const QColor red(Qt::red);
    QRect inked;
    const QImage shot = g.page();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == red)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    const int lineHeight = QFontMetrics(canvas::fontFromSize(QStringLiteral("Tahoma"), 40)).height();
    EXPECT_GE(inked.top(), 50);
    EXPECT_LT(inked.top(), 50 + lineHeight / 2);
    EXPECT_LE(inked.bottom(), 50 + lineHeight);
    EXPECT_GE(inked.left(), 100);
    EXPECT_LT(inked.left(), 100 + lineHeight / 2);
    g.control.DrawLine(AxisOf(1000), 0, true);
    g.paint();
    const int sx = Pixel(g.control.ScreenX(AxisOf(1000)));
    EXPECT_EQ(g.at(sx, 1), QColor(Qt::red));
}

// The big text over a bypassed graph lies under the handles: a handle placed
// on one of its strokes keeps its own colour there.
TEST(LMyFFTDrawPhase, TextOverlayLiesUnderTheHandles)
{
    Graph g;
    g.control.DrawTextA(100, 20, 120, 0x0000FF, "Tahoma", "BYPASS");
    const QImage alone = g.page();
    const QColor red(Qt::red);
    const int r = int(std::lround(alone.devicePixelRatio()));
    // A point of the plot area with a solid square of the text's red about it.
    auto solid = [&](int x, int y) {
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                if (Graph::at(alone, x + dx, y + dy) != red)
                    return false;
        return true;
    };
    QPoint q(-1, -1);
    for (int y = 26; y < alone.height() / r - 6 && q.x() < 0; ++y)
        for (int x = 106; x < alone.width() / r - 6 && q.x() < 0; ++x)
            if (solid(x, y))
                q = QPoint(x, y);
    ASSERT_GE(q.x(), 0) << "no stroke wide enough";
    const QRect plot = g.control.PlotRect();
    const TColor green = 0x00FF00;
    g.control.DrawBlock(g.control.PlotY(plot.top() + q.y() + 0.5), g.control.PlotX(plot.left() + q.x() + 0.5), green, 0,
                        false, 1);
    ASSERT_EQ(g.control.GetBlockPos(0), q);
    const QImage shot = g.page();
    // The ring of the handle's wide pen, left and right of its centre.
    EXPECT_EQ(Graph::at(shot, q.x() - 4, q.y()), QColor(Qt::green));
    EXPECT_EQ(Graph::at(shot, q.x() + 4, q.y()), QColor(Qt::green));
}

} // namespace

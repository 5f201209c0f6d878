// Pictures of the compressor, gate, delay and matrix pages after edits, each
// probed where the user would look: the curves, the handles, the routing.

#include <QDir>
#include <QImage>

#include "editor/kit/txyplot.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

class EditedPage : public WindowTest
{
protected:
    QImage Show(const char *button, const char *file)
    {
        w->show();
        Get<TPageButton>(QLatin1String(button))->click();
        QTest::qWait(0);
        Settle();
        const QImage shot = w->grab().toImage();
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        EXPECT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(file))));
        return shot;
    }
    void Type(const char *box, const char *text)
    {
        auto *b = Get<TValueBox>(QLatin1String(box));
        b->setText(QLatin1String(text));
        QTest::keyClick(b, Qt::Key_Return);
    }
    // The window pixel of a point of a widget.
    QPoint At(QWidget *widget, QPointF p) { return widget->mapTo(w.get(), p.toPoint()); }
    // Whether a pixel within `radius` of `at` has (about) the colour `want`.
    static bool Near(const QImage &shot, QPoint at, const QColor &want, int radius = 2, int tolerance = 40)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (!shot.rect().contains(p))
                    continue;
                const QColor c = shot.pixelColor(p);
                if (std::abs(c.red() - want.red()) <= tolerance && std::abs(c.green() - want.green()) <= tolerance &&
                    std::abs(c.blue() - want.blue()) <= tolerance)
                    return true;
            }
        return false;
    }
};

TEST_F(EditedPage, CompressorCurveOfOneToFour)
{
    Type("cvdCompThresholdOut2", "-20");
    Type("cvdCompRatioOut2", "1:4");
    Type("cvdCompKneeOut2", "6");
    const QImage shot = Show("rzbMenuComp", "edit-comp");
    EXPECT_EQ(TextOf("lbCompName"), QStringLiteral("Out 2  Compressor"));
    EXPECT_EQ(TextOf("lbHeadCompOut"), QStringLiteral("Out 2"));
    EXPECT_EQ(TextOf("cvdCompRatioOut2"), QStringLiteral("1:4.0"));
    auto *plot = Get<TXYPlot>("ipComp");
    // On the 1:4 line above the knee, on the identity below it, and the dot.
    EXPECT_TRUE(Near(shot, At(plot, plot->ToPixel({3, -14.25})), Qt::white));
    EXPECT_TRUE(Near(shot, At(plot, plot->ToPixel({-60, -60})), Qt::white));
    EXPECT_FALSE(Near(shot, At(plot, plot->ToPixel({3, 3})), Qt::white, 1));
    EXPECT_TRUE(Near(shot, At(plot, plot->ToPixel({-19.8, -20.4})), QColor(255, 127, 128), 3));
}

TEST_F(EditedPage, GateCurveDropsAtItsThreshold)
{
    Get<TFader>("isGateThresholdInC")->SetPosition(-60);
    const QImage shot = Show("rzbMenuGate", "edit-gate");
    EXPECT_EQ(TextOf("lbGateName"), QStringLiteral("In C  Gate"));
    EXPECT_EQ(TextOf("lbHeadGateIn"), QStringLiteral("In C"));
    EXPECT_EQ(TextOf("cvdGateThresholdInC"), QStringLiteral("-30.0dB"));
    auto *plot = Get<TXYPlot>("ipGate");
    EXPECT_TRUE(Near(shot, At(plot, plot->ToPixel({0, 0})), Qt::white));
    EXPECT_TRUE(Near(shot, At(plot, plot->ToPixel({-30, -70})), Qt::white));
    EXPECT_FALSE(Near(shot, At(plot, plot->ToPixel({-60, -60})), Qt::white, 1));
}

TEST_F(EditedPage, DelayHandlesAtTheirPlaces)
{
    Get<TFader>("isDelayOut1")->SetPosition(32640);
    Type("cvdDelayOut2", "340");
    Get<TToggleButton>("rzbUnit1")->click();
    const QImage shot = Show("rzbMenuDelay", "edit-delay");
    auto *far = Get<QLabel>("imDelayOut1");
    auto *mid = Get<QLabel>("imDelayOut2");
    EXPECT_EQ(far->x(), 955);
    EXPECT_EQ(mid->x(), 40 + 915 * 16320 / 32640);
    EXPECT_EQ(TextOf("lbFftDelayTimeOut2"), QStringLiteral("116.790 m"));
    EXPECT_EQ(TextOf("lbDelayLineOut1").size(), 152);
    // Each handle is drawn where it stands, and not at its home.
    const QColor handle = far->pixmap().toImage().pixelColor(15, 20);
    EXPECT_TRUE(Near(shot, At(far, {15, 20}), handle, 1, 10));
    EXPECT_TRUE(Near(shot, At(mid, {15, 20}), mid->pixmap().toImage().pixelColor(15, 20), 1, 10));
    EXPECT_FALSE(Near(shot, At(far, {15 - 915, 20}), handle, 1, 10));
}

TEST_F(EditedPage, MatrixLinesOfTheRouting)
{
    Offline([](LUnitControl &im) {
        im.SetMatrix(4, 0b1000);
        im.SetMatrix(5, 0b0101);
        im.SetMatrix(6, 0b1000);
        im.SetMatrix(7, 0b1000);
    });
    Refill();
    Get<TToggleButton>("rzbAMatrixOut2")->click(); // InA leaves Out2
    Get<TToggleButton>("rzbBMatrixOut1")->click(); // InB joins Out1
    const QImage shot = Show("rzbMenuMatrix", "edit-matrix");
    auto *box = Get<QWidget>("pbMatrix");
    const int width = box->width();
    auto onLine = [&](int from, int to, double t) {
        const double y0 = 14 + 61 * from, y1 = 14 + 61 * to;
        return At(box, QPointF(t * width, y0 + (y1 - y0) * t));
    };
    const QColor purple(128, 0, 128), olive(128, 128, 0), teal(0, 128, 128), maroon(128, 0, 0);
    EXPECT_FALSE(Near(shot, onLine(0, 1, 0.1), purple, 1, 20)); // cleared
    EXPECT_TRUE(Near(shot, onLine(2, 1, 0.1), teal, 1, 20));
    EXPECT_TRUE(Near(shot, onLine(1, 0, 0.1), olive, 1, 20));
    for (int out : {0, 2, 3})
        EXPECT_TRUE(Near(shot, onLine(3, out, 0.9), maroon, 1, 20)) << out;
}

} // namespace

namespace {

TEST_F(EditedPage, MatrixLinesFollowATallerWindow)
{
    Offline([](LUnitControl &im) {
        for (int c = 4; c <= 7; ++c)
            im.SetMatrix(c, c == 7 ? 0b1000 : 0);
    });
    Refill();
    w->show();
    QTest::qWait(0);
    const int matrixAtDesign = Get<QWidget>("pbMatrix")->height();
    w->resize(1124, 727 + 80);
    QTest::qWait(0);
    // The routing lines' box takes the extra height, as the lines' rows do.
    ASSERT_EQ(Get<QWidget>("pbMatrix")->height() - matrixAtDesign, 80);
    const QImage shot = Show("rzbMenuMatrix", "edit-matrix-tall");
    auto *box = Get<QWidget>("pbMatrix");
    ASSERT_GE(box->height(), 258);
    // InD to Out4: level across the box at the middle of InD's row, which
    // has moved down from 197, its place at the design size.
    auto *row = Get<QWidget>("plMatrixInD");
    const int middle = row->mapTo(w.get(), QPoint(0, row->height() / 2)).y() - box->mapTo(w.get(), QPoint(0, 0)).y();
    ASSERT_GT(middle, 197 + 40);
    const QColor maroon(128, 0, 0);
    EXPECT_TRUE(Near(shot, At(box, QPointF(box->width() / 2.0, middle)), maroon, 1, 20));
    EXPECT_FALSE(Near(shot, At(box, QPointF(box->width() / 2.0, 197)), maroon, 1, 20));
}

} // namespace

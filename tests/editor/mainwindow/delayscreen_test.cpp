// The delay lines as they are drawn: a press on a handle where it is drawn
// starts its drag, a press in the empty space around it does not, and the
// track reaches as far as the handle travels. The handles and the track are
// found in a grabbed picture of the delay panel; the presses go to whatever
// widget lies under them, as a real pointer's would. The same tests run at
// device pixel ratio 1 and, in a second run, at ratio 2.

#include <QDir>

#include <array>
#include <cmath>

#include "controls/common/theme.h"
#include "editor/pages/pagebuild.h"
#include "screen_probe.h"
#include "window_fixture.h"

using namespace wintest;
using namespace screenprobe;

namespace {

class DelayOnScreen : public WindowTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        w->resize(GetParam().size);
        w->show();
        Get<TPageButton>(QStringLiteral("rzbMenuDelay"))->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTest::qWait(0);
        panel = Get<QWidget>(QStringLiteral("plFftDelayOut"));
        ASSERT_GT(panel->width(), GetParam().size.width() - 100) << "the panel follows the window";
    }

    QImage Grab(const char *what)
    {
        QCoreApplication::processEvents();
        const QImage shot = panel->grab().toImage();
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
            EXPECT_EQ(shot.devicePixelRatio(), 2.0);
        }
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/delay-%1-%2-ratio%3.png")
                      .arg(QLatin1String(GetParam().name), QLatin1String(what))
                      .arg(shot.devicePixelRatio()));
        return shot;
    }

    // Output n's handle as drawn, in the panel's logical pixels.
    QRectF Handle(const QImage &shot, int n)
    {
        const QColor colour = pages::OutputLettering(n + 3);
        const double ratio = shot.devicePixelRatio();
        const QRect blob = LargestBlobWhere(
            shot, [&](const QColor &c) { return ShadeOf(c, colour, 12); }, {}, int(std::lround(2 * ratio)));
        EXPECT_FALSE(blob.isEmpty()) << "no handle of output " << n;
        return {blob.x() / ratio, blob.y() / ratio, blob.width() / ratio, blob.height() / ratio};
    }

    // A left press at a point of the panel, delivered to the widget under
    // it, a move 200 pixels right with the button held and the release;
    // whether that moved a delay (it is put back afterwards).
    bool PressStartsDrag(QPointF at)
    {
        const QPoint p(int(std::floor(at.x())), int(std::floor(at.y())));
        QWidget *target = panel->childAt(p);
        if (!target)
            target = panel;
        const QPoint local = target->mapFrom(panel, p);
        std::array<int, 4> before{};
        for (int n = 1; n <= 4; ++n)
            before[size_t(n - 1)] = Delay(n)->Position();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
        QTest::mouseMove(target, local + QPoint(200, 0));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local + QPoint(200, 0));
        bool moved = false;
        for (int n = 1; n <= 4; ++n)
            if (Delay(n)->Position() != before[size_t(n - 1)]) {
                moved = true;
                Delay(n)->SetPosition(before[size_t(n - 1)]);
            }
        return moved;
    }
    TFader *Delay(int n) { return Get<TFader>(QStringLiteral("isDelayOut%1").arg(n)); }

    QWidget *panel = nullptr;
};

TEST_P(DelayOnScreen, PressOnTheDrawnHandleDragsAroundItDoesNot)
{
    const QImage shot = Grab("home");
    for (int n = 1; n <= 4; ++n) {
        const QRectF h = Handle(shot, n);
        ASSERT_GT(h.width(), 10) << n;
        ASSERT_GT(h.height(), 10) << n;
        const double l = h.left() + 3, r = h.right() - 3, t = h.top() + 3, b = h.bottom() - 3;
        const QPointF c = h.center();
        for (const QPointF &on : {c, QPointF(l, t), QPointF(r, t), QPointF(l, b), QPointF(r, b), QPointF(c.x(), t),
                                  QPointF(c.x(), b), QPointF(l, c.y()), QPointF(r, c.y())})
            EXPECT_TRUE(PressStartsDrag(on)) << "output " << n << " handle at " << h.x() << "," << h.y() << " "
                                             << h.width() << "x" << h.height() << ", pressed at " << on.x() << ","
                                             << on.y();
        for (const QPointF &off : {QPointF(c.x(), h.bottom() + 12), QPointF(c.x(), h.top() - 12),
                                   QPointF(h.left() - 12, c.y()), QPointF(h.right() + 12, c.y())})
            EXPECT_FALSE(PressStartsDrag(off)) << "output " << n << " handle at " << h.x() << "," << h.y() << " "
                                               << h.width() << "x" << h.height() << ", pressed at " << off.x()
                                               << "," << off.y();
    }
}

TEST_P(DelayOnScreen, TrackReachesPastTheHandleAtItsFarEnd)
{
    for (int n = 1; n <= 4; ++n)
        Get<TFader>(QStringLiteral("isDelayOut%1").arg(n))->SetPosition(32640);
    const QImage shot = Grab("far");
    const double ratio = shot.devicePixelRatio();
    for (int n = 1; n <= 4; ++n) {
        const QRectF h = Handle(shot, n);
        // Track pixels on the handle's middle rows, right of the handle.
        const int row = int(h.center().y() * ratio);
        int track = 0;
        for (int y = row - int(3 * ratio); y <= row + int(3 * ratio); ++y)
            for (int x = int(h.right() * ratio) + 1; x < shot.width(); ++x)
                track += Near(shot.pixelColor(x, y), theme::Grid, 6);
        EXPECT_GE(track, int(10 * ratio)) << "output " << n << ": no track right of the handle at "
                                          << h.right();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DelayOnScreen,
                         ::testing::Values(WindowSize{"design", {1124, 727}}, WindowSize{"large", {1424, 1000}}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

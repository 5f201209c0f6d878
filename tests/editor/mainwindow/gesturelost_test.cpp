// A handle held on a graph or a delay line whose widget loses the mouse
// before the release comes: the gesture ends there as a release would, the
// later moves and the next click send nothing the hand did not make, and a
// value typed into the band table goes out at once.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include "band_typing.h"
#include "edit_fixture.h"
#include "editor/kit/tvaluebox.h"
#include "screen_probe.h"

using namespace wintest;

namespace {

enum class Handle { Band1,
                    HighCut,
                    Delay };
// How the widget loses the mouse while the handle is held.
enum class Loss { ModalDialog,
                  WindowDeactivates,
                  MoveWithNoButton,
                  PressWithoutRelease,
                  PageKeyed };

struct LostCase
{
    const char *Name;
    Handle Held;
    Loss How;
};
void PrintTo(const LostCase &c, std::ostream *os)
{
    *os << c.Name;
}

class GestureLost : public EditTest, public ::testing::WithParamInterface<LostCase>
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SpreadOut1(); // every delay at 0
        if (GetParam().Held == Handle::Delay) {
            w->show();
            Get<TPageButton>(QStringLiteral("rzbMenuDelay"))->click();
            target = Get<QLabel>(QStringLiteral("lbDelayLineOut1"));
        } else {
            ShowOut1ApartFromBand2();
            target = Graph(4);
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        Settle();
    }

    // A pointer event on the held widget, with the buttons it holds.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }

    // Where the handle is, as the user sees it: on the graph the densest
    // patch of its colour; on the delay line the middle of the grab zone of
    // a delay of 0 (the image at its home place).
    QPoint HandleAt()
    {
        if (GetParam().Held == Handle::Delay)
            return {15, 25};
        const QImage shot = target->grab().toImage();
        const QRgb colour = GetParam().Held == Handle::Band1 ? qRgb(255, 0, 0) : qRgb(128, 128, 0);
        const QPoint drawn = screenprobe::DrawnCentre(shot, colour);
        EXPECT_GE(drawn.x(), 0) << "handle not found in the picture";
        return (QPointF(drawn) / shot.devicePixelRatio()).toPoint();
    }
    // A place with no handle: on the graph near its bottom edge, far below
    // every band; on the delay line far right of the handle.
    QPoint Empty()
    {
        if (GetParam().Held == Handle::Delay)
            return {600, 25};
        return {target->width() / 2, target->height() - 12};
    }

    // Frames of the handle's own command since `from`.
    size_t HandleFrames(size_t from)
    {
        switch (GetParam().Held) {
        case Handle::Band1: return Peqs(from).size();
        case Handle::HighCut: return FramesOf(MCS_LOW_PASS, from).size();
        case Handle::Delay: return FramesOf(MCS_DELAY, from).size();
        }
        return 0;
    }

    void LoseTheMouse(QPoint heldAt)
    {
        switch (GetParam().How) {
        case Loss::ModalDialog: {
            // The release lands on the dialog, which the widget never sees.
            QDialog dialog(w.get());
            dialog.open();
            QTest::qWait(20);
            dialog.reject();
            break;
        }
        case Loss::WindowDeactivates: {
            QWidget other;
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            other.hide();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
            break;
        }
        case Loss::MoveWithNoButton: Mouse(QEvent::MouseMove, Empty(), Qt::NoButton); break;
        case Loss::PressWithoutRelease:
            // A press elsewhere, then moves with it held (its release comes
            // later, with the next moves).
            Mouse(QEvent::MouseButtonPress, Empty(), Qt::LeftButton);
            Mouse(QEvent::MouseMove, Empty() + QPoint(-40, 0), Qt::LeftButton);
            Mouse(QEvent::MouseMove, heldAt, Qt::LeftButton);
            break;
        case Loss::PageKeyed: {
            // Another page chosen with the keyboard hides the widget under
            // the held button; moves still come with the button held, on
            // the hidden widget and again once its page is back.
            const bool delay = GetParam().Held == Handle::Delay;
            PageByKey(delay ? "rzbMenuOut1" : "rzbMenuComp");
            EXPECT_FALSE(target->isVisible()) << "the key did not switch the page";
            Mouse(QEvent::MouseMove, heldAt + QPoint(25, 0), Qt::LeftButton);
            PageByKey(delay ? "rzbMenuDelay" : "rzbMenuOut1");
            EXPECT_TRUE(target->isVisible()) << "the key did not bring the page back";
            Mouse(QEvent::MouseMove, heldAt + QPoint(-25, 0), Qt::LeftButton);
            Mouse(QEvent::MouseMove, heldAt, Qt::LeftButton);
            break;
        }
        }
        Settle();
    }

    // Chooses a page with the keyboard: Enter on its page button.
    void PageByKey(const char *button)
    {
        auto *page = Get<TPageButton>(QLatin1String(button));
        page->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page, Qt::Key_Return);
        Settle();
    }

    static bool Green(QRgb c) { return qGreen(c) >= 60 && qGreen(c) - std::max(qRed(c), qBlue(c)) >= 50; }

    QWidget *target = nullptr;
};

TEST_P(GestureLost, EndsAsAReleaseWouldAndNothingMoreIsSent)
{
    const LostCase &c = GetParam();
    const QPoint handle = HandleAt();
    ASSERT_GE(handle.x(), 0);
    Mouse(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    const QPoint dragged = handle + QPoint(c.Held == Handle::HighCut ? -60 : 60, 0);
    size_t from = Mark();
    Mouse(QEvent::MouseMove, dragged, Qt::LeftButton);
    ASSERT_GT(HandleFrames(from), 0u) << "the drag step sent nothing";

    from = Mark();
    LoseTheMouse(dragged);
    EXPECT_EQ(FramesSince(from).size(), 0u) << "the loss of the mouse sent something";

    if (c.Held != Handle::Delay) {
        // The band table is no longer held mute: a typed frequency (1000 Hz,
        // index 170 of the 1/30-octave grid) goes out at once, for its band.
        from = Mark();
        ASSERT_TRUE(TypeBandFrequency(Peq(4), 2, QStringLiteral("1000")));
        const std::vector<PeqFrame> typed = Peqs(from);
        ASSERT_FALSE(typed.empty()) << "the typed value was not sent";
        for (const PeqFrame &f : typed) {
            EXPECT_EQ(f.Band, 2);
            EXPECT_EQ(f.Freq, 170);
        }
        EXPECT_EQ(FramesSince(from).size(), typed.size());
    }
    if (c.Held == Handle::HighCut) {
        const QColor ink = screenprobe::Lettering(Get<TValueBox>(QStringLiteral("cvdHighCutFreqOut1")));
        EXPECT_FALSE(Green(ink.rgb())) << "the dragged cut's box still letters in green";
    }

    // A click with a short drag on the empty area, then moves without a
    // button: nothing goes out.
    from = Mark();
    Mouse(QEvent::MouseButtonPress, Empty(), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Empty() + QPoint(-30, 0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Empty() + QPoint(-30, 0), Qt::NoButton);
    Mouse(QEvent::MouseMove, Empty() + QPoint(-80, 0), Qt::NoButton);
    Mouse(QEvent::MouseMove, Empty() + QPoint(-60, -4), Qt::NoButton);
    Settle();
    EXPECT_EQ(FramesSince(from).size(), 0u) << "moves and a click on the empty area sent frames";
}

const LostCase LostCases[] = {
    {"Band1ModalDialog", Handle::Band1, Loss::ModalDialog},
    {"Band1WindowDeactivates", Handle::Band1, Loss::WindowDeactivates},
    {"Band1MoveWithNoButton", Handle::Band1, Loss::MoveWithNoButton},
    {"Band1PressWithoutRelease", Handle::Band1, Loss::PressWithoutRelease},
    {"Band1PageKeyed", Handle::Band1, Loss::PageKeyed},
    {"HighCutModalDialog", Handle::HighCut, Loss::ModalDialog},
    {"HighCutWindowDeactivates", Handle::HighCut, Loss::WindowDeactivates},
    {"HighCutMoveWithNoButton", Handle::HighCut, Loss::MoveWithNoButton},
    {"HighCutPressWithoutRelease", Handle::HighCut, Loss::PressWithoutRelease},
    {"HighCutPageKeyed", Handle::HighCut, Loss::PageKeyed},
    {"DelayModalDialog", Handle::Delay, Loss::ModalDialog},
    {"DelayWindowDeactivates", Handle::Delay, Loss::WindowDeactivates},
    {"DelayMoveWithNoButton", Handle::Delay, Loss::MoveWithNoButton},
    {"DelayPressWithoutRelease", Handle::Delay, Loss::PressWithoutRelease},
    {"DelayPageKeyed", Handle::Delay, Loss::PageKeyed},
};
INSTANTIATE_TEST_SUITE_P(Handles, GestureLost, ::testing::ValuesIn(LostCases),
                         [](const auto &i) { return std::string(i.param.Name); });

} // namespace

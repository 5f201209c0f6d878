// A compressor threshold fader dragged with the mouse through the window,
// one move on every turn of the event loop: no move draws the transfer curve
// itself, a redraw waits for the event loop; the curve follows the drag
// while it goes on, also when the moves come faster than the redraw delay
// (a redraw already due is not put off by the next move); every move is
// sent.

#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QThread>

#include <optional>
#include <ostream>
#include <string>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "connection/protocol/lcmd.h"
#include "editor/kit/txyplot.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

struct DelayCase
{
    const char *Name;
    int RedrawMs; // the window's redraw delay
};

void PrintTo(const DelayCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CompDrag : public OnlineWindowTest, public ::testing::WithParamInterface<DelayCase>
{
protected:
    CompDrag() { CurveRedrawMs = GetParam().RedrawMs; }

    void SetUp() override
    {
        OnlineWindowTest::SetUp();
        w->show();
        Get<TPageButton>("rzbMenuComp")->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Settle();
        from = Mark();
    }

    // Where the slider's handle is drawn, as its style places it.
    static QPoint HandleCentre(QSlider *s)
    {
        QStyleOptionSlider opt;
        opt.initFrom(s);
        opt.orientation = s->orientation();
        opt.minimum = s->minimum();
        opt.maximum = s->maximum();
        opt.sliderPosition = s->sliderPosition();
        opt.sliderValue = s->value();
        opt.singleStep = s->singleStep();
        opt.pageStep = s->pageStep();
        opt.upsideDown = s->orientation() == Qt::Vertical ? !s->invertedAppearance() : s->invertedAppearance();
        if (s->orientation() == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
    }
    static void HeldMove(QSlider *s, QPoint at)
    {
        QMouseEvent e(QEvent::MouseMove, at, s->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &e);
    }

    // The threshold and knee of the last compressor record sent for Out1,
    // as the curve's knee-foot point (threshold less knee, in dB on both
    // axes) should show them.
    std::optional<QPointF> LastSentKneeFoot()
    {
        const auto sent = FramesOf(MCS_COMP, from);
        for (auto f = sent.rbegin(); f != sent.rend(); ++f) {
            const ByteVector d = f->Data();
            if (d.size() != 9 || d[0] != 4)
                continue;
            const double threshold = ((d[7] | d[8] << 8) - 180) * 0.5, knee = d[2];
            return QPointF(threshold - knee, threshold - knee);
        }
        return std::nullopt;
    }
};

TEST_P(CompDrag, TheCurveFollowsAContinuousDragAndNoMoveDrawsItAtOnce)
{
    auto *plot = Get<TXYPlot>("ipComp");
    auto *fader = Get<TFader>("isCompThresholdOut1");
    QSlider *slider = fader->findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    fader->SetPosition(-100);
    Settle();
    // The curve of the starting place drawn before the drag begins.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return plot->Points().size() == 4 && LastSentKneeFoot() && plot->Points()[2] == *LastSentKneeFoot(); },
        2000));
    from = Mark();

    const QPoint start = HandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_TRUE(slider->isSliderDown()) << "the press missed the fader's handle";
    const QImage atPress = plot->grab().toImage();

    // Up and down within 60 pixels above the press (never back at the press,
    // so that the curve at the end differs from the curve at the press), two
    // pixels a move, one move after each turn of the event loop (where the
    // redraw's timer runs), until the curve has been drawn anew three times
    // while the moves went on; at most 2000 moves or 20 s.
    constexpr int Wanted = 3;
    int moves = 0, redraws = 0, step = -2;
    std::vector<QPointF> shown = plot->Points();
    QPoint at = start;
    const QDeadlineTimer deadline(20000);
    while (redraws < Wanted && moves < 2000 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (plot->Points() != shown) {
            ++redraws;
            shown = plot->Points();
            // Drawn from what the drag had sent last.
            const std::optional<QPointF> foot = LastSentKneeFoot();
            ASSERT_TRUE(foot.has_value());
            ASSERT_EQ(shown.size(), 4u);
            EXPECT_EQ(shown[2], *foot) << "a redraw after move " << moves << " shows an older place";
        }
        QThread::msleep(1);
        if (at.y() + step > start.y() - 2 || at.y() + step < start.y() - 60)
            step = -step;
        at.ry() += step;
        const int was = fader->Position();
        HeldMove(slider, at);
        ++moves;
        ASSERT_NE(fader->Position(), was) << "a move that moves nothing";
        ASSERT_TRUE(plot->Points() == shown) << "move " << moves << " drew the curve at once (knee foot at "
                                             << plot->Points()[2].x() << " dB, was " << shown[2].x() << " dB)";
    }
    EXPECT_EQ(redraws, Wanted) << "the curve was not drawn again while the moves went on (" << moves << " moves)";

    // Still held, the moves ended: the curve catches up with the last one.
    ASSERT_TRUE(slider->isSliderDown());
    const std::optional<QPointF> foot = LastSentKneeFoot();
    ASSERT_TRUE(foot.has_value()) << "the drag sent nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return plot->Points().size() == 4 && plot->Points()[2] == *foot; }, 2000))
        << "the curve does not catch up with the drag while the fader is held";
    EXPECT_TRUE(QTest::qWaitFor([&] { return plot->grab().toImage() != atPress; }, 2000))
        << "the plot on the screen is not drawn again";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);

    // Every move was stored and sent.
    EXPECT_EQ(FramesOf(MCS_COMP, from).size(), size_t(moves));
}

// The window's own delay, and one longer than a turn of the event loop.
INSTANTIATE_TEST_SUITE_P(Delays, CompDrag,
                         ::testing::Values(DelayCase{"WindowsOwn", EditorTimings{}.CurveRedraw},
                                           DelayCase{"Longer", 40}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace

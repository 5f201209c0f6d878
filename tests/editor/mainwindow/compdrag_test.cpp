// A compressor threshold fader dragged with the mouse through the window,
// with the window's own redraw delay: the transfer curve follows the drag
// while it goes on, but not at every move.

#include <QMouseEvent>

#include <optional>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "connection/protocol/lcmd.h"
#include "editor/kit/txyplot.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

class CompDrag : public OnlineWindowTest
{
protected:
    CompDrag() { CurveRedrawMs = EditorTimings{}.CurveRedraw; }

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

TEST_F(CompDrag, TheCurveFollowsAContinuousDragButNotEveryMove)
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

    int moves = 0, redraws = 0, bursts = 0;
    std::vector<QPointF> shown = plot->Points();
    QImage picture = plot->grab().toImage();
    // Upward in bursts of three moves two pixels apart, delivered one
    // right after another (no turn of the event loop, so no redraw timer can
    // run between them); between bursts the event loop runs.
    QPoint at = start;
    for (int burst = 0; burst < 4; ++burst) {
        for (int k = 0; k < 3; ++k) {
            const int was = fader->Position();
            at.ry() -= 2;
            HeldMove(slider, at);
            ++moves;
            ASSERT_NE(fader->Position(), was) << "a move that moves nothing";
            if (plot->Points() != shown) {
                ++redraws;
                shown = plot->Points();
            }
        }
        // Still held: the curve catches up with what was last sent.
        const std::optional<QPointF> foot = LastSentKneeFoot();
        ASSERT_TRUE(foot.has_value()) << "the drag sent nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return plot->Points().size() == 4 && plot->Points()[2] == *foot; }, 2000))
            << "the curve does not follow the drag while it goes on (burst " << burst + 1 << ")";
        ASSERT_TRUE(slider->isSliderDown());
        if (plot->Points() != shown) {
            ++redraws;
            ++bursts;
            shown = plot->Points();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return plot->grab().toImage() != picture; }, 2000))
            << "the plot on the screen is not drawn again (burst " << burst + 1 << ")";
        picture = plot->grab().toImage();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);

    // Redrawn during the drag after every burst, and only then.
    EXPECT_EQ(bursts, 4);
    EXPECT_EQ(redraws, bursts);
    EXPECT_LT(redraws, moves);
    // Every move was stored and sent.
    EXPECT_EQ(FramesOf(MCS_COMP, from).size(), size_t(moves));
}

} // namespace

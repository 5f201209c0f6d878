// The delay page and the matrix page through the window: typed delays, the
// unit buttons, the delay-line drag, the routing buttons and block labels.

#include <ostream>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "connection/protocol/lcmd.h"
#include "support/testbytes.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// Helpers shared by the delay and matrix tests: typing into a value box, synthetic pointer events
// on a delay line, and counting the delay frames sent since the fixture's `from` mark, which
// several tests reset with Mark() and some leave as the fixture set it.
class Edits : public OnlineWindowTest
{
protected:
    // Puts the text in the box and commits it with Return. The cursor starts at 0, so the final
    // cursor check in SetsTheSamplesOrRewritesTheText only passes if the commit itself moves it to
    // the end of the rewritten text.
    void Type(const QString &box, const QString &text)
    {
        auto *b = Get<TValueBox>(box);
        b->setText(text);
        b->setCursorPosition(0);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // A pointer event on a delay line, with the buttons it holds.
    void Mouse(const char *line, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QLabel *l = Get<QLabel>(QLatin1String(line));
        // A move event carries no triggering button, only the held set; press and release name the
        // left button as the one that changed.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The global position is mapped from the label, so a handler reading either the local or
        // the global point sees the same place.
        QMouseEvent e(type, QPointF(at), l->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        // Delivered straight to the label, skipping the window's hit test; the tests that need a
        // real pointer's routing use QTest on the shown window instead.
        QApplication::sendEvent(l, &e);
    }
    void Press(const char *line, QPoint at) { Mouse(line, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Drag(const char *line, QPoint at) { Mouse(line, QEvent::MouseMove, at, Qt::LeftButton); }
    void Hover(const char *line, QPoint at) { Mouse(line, QEvent::MouseMove, at, Qt::NoButton); }
    // After a release no button is held, so the release's held set is empty; Hover is the same
    // move with nothing held, which is how a lost release looks to the line.
    void Release(const char *line, QPoint at) { Mouse(line, QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // Counts the delay frames since `from` whose three data bytes are the channel and the
    // little-endian sample count, e.g. 480 samples gives bytes 0xE0, 0x01 and 0xE0 | 0x01 << 8 =
    // 480. Each matching frame adds one through the bool.
    int DelaySent(int channel, int samples)
    {
        int n = 0;
        for (const auto &f : FramesOf(MCS_DELAY, from)) {
            const ByteVector d = f.Data();
            n += d.size() == 3 && d[0] == channel && (d[1] | d[2] << 8) == samples;
        }
        return n;
    }
    // Channels 4 to 7 are the faders isDelayOut1 to isDelayOut4, so FindCh(5) is isDelayOut2.
    TFader *FindCh(int channel) { return Get<TFader>(QStringLiteral("isDelayOut%1").arg(channel - 3)); }
};

// ---- typed delays and units ----

struct TypedDelay
{
    // Index of the rzbUnit button clicked first: in the rows below 0 shows milliseconds, 1 metres
    // and 2 feet.
    int Unit;
    const char *Text;
    // Rejected or unchanged entries keep the 96 the test sets before typing.
    int Samples;       // the fader afterwards
    const char *Shown; // box and time label
    // Whether exactly one delay frame goes out; when false, none may.
    bool Sent;
};

// Names a case in gtest's failure output by its unit and typed text.
void PrintTo(const TypedDelay &c, std::ostream *os)
{
    *os << "unit " << c.Unit << " '" << c.Text << "'";
}

class DelayBox : public Edits, public ::testing::WithParamInterface<TypedDelay>
{
};

TEST_P(DelayBox, SetsTheSamplesOrRewritesTheText)
{
    const TypedDelay &c = GetParam();
    // The unit is chosen before the fader is set, so the 96 samples are shown in that unit when
    // the typing starts.
    Get<TToggleButton>(QStringLiteral("rzbUnit%1").arg(c.Unit))->click();
    // 96 samples read as 2.000 ms: the value every rejected row must leave in place, and the value
    // "2" merely restates, so that row sends nothing.
    Get<TFader>("isDelayOut2")->SetPosition(96);
    from = Mark();
    Type(QStringLiteral("cvdDelayOut2"), QLatin1String(c.Text));
    EXPECT_EQ(Get<TFader>("isDelayOut2")->Position(), c.Samples);
    // The box and the time label beside the delay line must show the same rewritten text.
    EXPECT_EQ(TextOf("cvdDelayOut2").toStdString(), c.Shown);
    EXPECT_EQ(TextOf("lbFftDelayTimeOut2").toStdString(), c.Shown);
    EXPECT_EQ(FramesOf(MCS_DELAY, from).size(), c.Sent ? 1u : 0u);
    if (c.Sent) {
        // Out2's fader is channel 5, so the frame must name channel 5 with the new sample count.
        EXPECT_EQ(DelaySent(5, c.Samples), 1);
    }
    // The stored image follows the typed value even when nothing is sent, since a rejected entry
    // leaves 96 stored.
    EXPECT_EQ(Image().GetDelay(5), c.Samples);
    auto *box = Get<TValueBox>("cvdDelayOut2");
    EXPECT_EQ(box->cursorPosition(), int(box->text().size()));
}

// The rows agree with 48 samples per millisecond (10 ms is 480) and with 480 samples reading as
// 3.435 m. "1000" ms is held at the fader's top of 32640, read as 680.000 ms, and "1,5" gives 48
// samples, read as 1.000 ms. Distances are turned into whole samples and shown back from them, so
// 3 m becomes 419 samples and reads 2.998 m. Unit suffixes are matched in either case.
const TypedDelay DelayCases[] = {
    {0, "10", 480, "10.000 ms", true},
    {0, "10ms", 480, "10.000 ms", true},
    {0, "1000", 32640, "680.000 ms", true},
    {0, "abc", 96, "2.000 ms", false},
    {0, "-5", 96, "2.000 ms", false},
    {0, " ", 96, "2.000 ms", false},
    {0, ",", 96, "2.000 ms", false},
    {0, ".", 96, "2.000 ms", false},
    {0, "2", 96, "2.000 ms", false},
    {0, "1,5", 48, "1.000 ms", true},
    {1, "3m", 419, "2.998 m", true},
    {1, "3M", 419, "2.998 m", true},
    {1, "3", 419, "2.998 m", true},
    {2, "10ft", 425, "9.978 ft", true},
    {2, "10FT", 425, "9.978 ft", true},
    {2, "+", 96, "2.254 ft", false},
};

INSTANTIATE_TEST_SUITE_P(Delay, DelayBox, ::testing::ValuesIn(DelayCases), [](const auto &info) {
    // Gtest names allow only letters, digits and underscores, and the typed texts hold spaces,
    // signs and commas, so each case is named by its row and unit.
    return "Row" + std::to_string(info.index) + "_Unit" + std::to_string(info.param.Unit);
});

TEST_F(Edits, CommittingAnUneditedBoxKeepsTheDelay)
{
    // 4 samples show 0.083 ms, which reads back as 3.98 samples.
    FindCh(5)->SetPosition(4);
    from = Mark();
    auto *box = Get<TValueBox>("cvdDelayOut2");
    ASSERT_EQ(box->text(), QStringLiteral("0.083 ms"));
    // Return without editing must leave the fader at 4 rather than the 3.98 the text reads back
    // as, and send no frame.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(FindCh(5)->Position(), 4);
    EXPECT_EQ(box->text(), QStringLiteral("0.083 ms"));
    EXPECT_TRUE(FramesOf(MCS_DELAY, from).empty());
}

TEST_F(Edits, UnitClickRewritesEveryBoxAndSendsTheUnitOnce)
{
    // Channels 4 to 7 get 480, 960, 1440 and 1920 samples (10 to 40 ms), so each box shows a
    // different multiple.
    for (int c = 4; c <= 7; ++c)
        FindCh(c)->SetPosition(480 * (c - 3));
    from = Mark();
    Get<TToggleButton>("rzbUnit2")->click();
    // 480 samples is 3.435 m, i.e. 11.270 ft; the other three are its multiples.
    const char *const feet[] = {"11.270 ft", "22.539 ft", "33.809 ft", "45.078 ft"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(TextOf(QStringLiteral("cvdDelayOut%1").arg(n)).toStdString(), feet[n - 1]);
        EXPECT_EQ(TextOf(QStringLiteral("lbFftDelayTimeOut%1").arg(n)).toStdString(), feet[n - 1]);
    }
    const auto units = FramesOf(MCS_DELAYUNIT, from);
    ASSERT_EQ(units.size(), 1u);
    // The unit frame holds only the chosen unit index; no delay frame goes out, since no sample
    // count changed.
    EXPECT_EQ(units[0].Data(), ByteVector{2});
    EXPECT_TRUE(FramesOf(MCS_DELAY, from).empty());
    EXPECT_EQ(Image().GetDelayUnit(), 2);

    // A refill puts the unit's button down and rewrites without sending.
    from = Mark();
    // The unit is changed in the image without going through a button, so only the refill can
    // bring it to the window.
    Offline([](LUnitControl &im) { im.SetDelayUnit(1); });
    Refill();
    EXPECT_TRUE(Get<TToggleButton>("rzbUnit1")->Down());
    // 480 samples in metres: the unit from the image is applied to the boxes without a click.
    EXPECT_EQ(TextOf("cvdDelayOut1"), QStringLiteral("3.435 m"));
    EXPECT_TRUE(FramesOf(MCS_DELAYUNIT, from).empty());
}

// ---- the delay line ----

TEST_F(Edits, FarEndPutsTheImageAtTheLineEnd)
{
    auto *line = Get<QLabel>("lbDelayLineOut3");
    // The positions below assume this width: the image's x follows 40 + 915 * samples / 32640.
    ASSERT_EQ(line->width(), 1005); // the design width
    FindCh(6)->SetPosition(32640);
    // At 32640 samples that gives 40 + 915 = 955.
    EXPECT_EQ(Get<QLabel>("imDelayOut3")->x(), 955);
    EXPECT_EQ(TextOf("lbDelayLineOut3"), QString(152, QLatin1Char('-')));
    EXPECT_EQ(TextOf("cvdDelayOut3"), QStringLiteral("680.000 ms"));
    // The time label sits 30 pixels right of the image, at 985.
    EXPECT_EQ(Get<QLabel>("lbFftDelayTimeOut3")->x(), 985);
    EXPECT_EQ(DelaySent(6, 32640), 1);
}

TEST_F(Edits, DragFromTheGrabZoneMovesTheDelay)
{
    // The image at 40: the grab zone spans x 1..29, y 11..39 of the line.
    Press("lbDelayLineOut1", QPoint(29, 25));
    Drag("lbDelayLineOut1", QPoint(472, 25));
    // The dragged position follows the pointer's x; 472 gives 16302 samples, about half the range,
    // and 76 dashes, half the 152 of the far end.
    EXPECT_EQ(FindCh(4)->Position(), 16302);
    EXPECT_EQ(TextOf("lbDelayLineOut1"), QString(76, QLatin1Char('-')));
    EXPECT_EQ(Get<QLabel>("imDelayOut1")->x(), 40 + 915 * 16302 / 32640);
    // Past the line's end the delay is held at 32640; left of the start it is held at 0 and the
    // dashes are gone.
    Drag("lbDelayLineOut1", QPoint(2000, 25));
    EXPECT_EQ(FindCh(4)->Position(), 32640);
    Drag("lbDelayLineOut1", QPoint(15, 25));
    EXPECT_EQ(FindCh(4)->Position(), 0);
    EXPECT_EQ(TextOf("lbDelayLineOut1"), QString());
    Release("lbDelayLineOut1", QPoint(15, 25));
    // Released, the line no longer follows a held pointer.
    Drag("lbDelayLineOut1", QPoint(472, 25));
    EXPECT_EQ(FindCh(4)->Position(), 0);
    // Each of the three drag positions is sent exactly once.
    EXPECT_EQ(DelaySent(4, 16302), 1);
    EXPECT_EQ(DelaySent(4, 32640), 1);
    EXPECT_EQ(DelaySent(4, 0), 1);
}

TEST_F(Edits, PointerOnTheHandleImageDragsItsLine)
{
    // Through the shown window, as the platform delivers a real pointer:
    // the press lands on the handle image, which passes it to its line.
    w->show();
    Get<TPageButton>("rzbMenuDelay")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *line = Get<QLabel>("lbDelayLineOut2");
    auto *image = Get<QLabel>("imDelayOut2");
    // The grip point is taken on the handle image and mapped into the line's coordinates, so the
    // press lands where the image covers the line.
    const QPoint grip = line->mapFromGlobal(image->mapToGlobal(QPoint(15, 25)));
    // Guards that the grip lies over the image inside the line, so the press really reaches the
    // image first.
    ASSERT_LT(grip.y(), image->geometry().bottom() - line->y());
    QTest::mousePress(line, Qt::LeftButton, {}, grip);
    QTest::mouseMove(line, QPoint(472, grip.y()));
    EXPECT_EQ(FindCh(5)->Position(), 16302);
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(472, grip.y()));
    // Released, the line no longer follows a held pointer.
    Drag("lbDelayLineOut2", QPoint(700, grip.y()));
    EXPECT_EQ(FindCh(5)->Position(), 16302);
    EXPECT_EQ(DelaySent(5, 16302), 1);
}

// The grab zone reaches a few pixels past the handle image into the time
// label beside it: a press there, through the shown window, still takes the
// line and starts the drag.
TEST_F(Edits, PressOnTheTimeLabelInsideTheGrabZoneDragsItsLine)
{
    w->show();
    Get<TPageButton>("rzbMenuDelay")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *line = Get<QLabel>("lbDelayLineOut3");
    auto *time = Get<QLabel>("lbFftDelayTimeOut3");
    ASSERT_TRUE(time->isVisible());
    // The zone spans x 1..29, y 11..39 of the line (the image at 40); the
    // press goes to the time label's first columns inside it.
    const QRect timeOnLine(line->mapFromGlobal(time->mapToGlobal(QPoint(0, 0))), time->size());
    const QRect zone(1, 11, 29, 29);
    const QRect both = timeOnLine.intersected(zone);
    ASSERT_FALSE(both.isEmpty()) << "the time label does not reach into the grab zone";
    const QPoint at = both.center();
    // Sent to the window, so the window's hit test picks the time label as the receiver, as with a
    // real pointer.
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, line->mapTo(w.get(), at));
    QTest::mouseMove(w->windowHandle(), line->mapTo(w.get(), QPoint(472, at.y())));
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, line->mapTo(w.get(), QPoint(472, at.y())));
    EXPECT_EQ(FindCh(6)->Position(), 16302);
    EXPECT_EQ(DelaySent(6, 16302), 1);
}

TEST_F(Edits, GrabZoneEdgesThroughTheWindow)
{
    // Points just outside the zone: right of it at x 30 and 49, and above and below it at y 10 and
    // 40. None may start a drag.
    for (const QPoint &at : {QPoint(30, 25), QPoint(49, 25), QPoint(15, 10), QPoint(15, 40)}) {
        Press("lbDelayLineOut2", at);
        Drag("lbDelayLineOut2", QPoint(500, 25));
        EXPECT_EQ(FindCh(5)->Position(), 0) << at.x() << "," << at.y();
        Release("lbDelayLineOut2", QPoint(500, 25));
    }
    EXPECT_EQ(FindCh(5)->Position(), 0);
    // Presses outside the zone send nothing at all.
    EXPECT_TRUE(FramesOf(MCS_DELAY, from).empty());
    // The zone's own edges, x 1, the corner (29, 11) and y 39, each start a drag.
    for (const QPoint &at : {QPoint(1, 25), QPoint(29, 11), QPoint(15, 39)}) {
        Press("lbDelayLineOut2", at);
        Drag("lbDelayLineOut2", QPoint(500, 25));
        EXPECT_GT(FindCh(5)->Position(), 0) << at.x() << "," << at.y();
        Release("lbDelayLineOut2", QPoint(500, 25));
        // Reset to 0 so the image is back at 40 and the zone stays at x 1 to 29 for the next
        // point.
        FindCh(5)->SetPosition(0); // the handle back where the zone was measured
    }
    // The hand shows over the zone only.
    Hover("lbDelayLineOut2", QPoint(15, 25));
    EXPECT_EQ(Get<QLabel>("lbDelayLineOut2")->cursor().shape(), Qt::PointingHandCursor);
    Hover("lbDelayLineOut2", QPoint(300, 25));
    EXPECT_EQ(Get<QLabel>("lbDelayLineOut2")->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Edits, LostReleaseEndsTheDragAtTheFirstMoveWithoutAButton)
{
    Press("lbDelayLineOut4", QPoint(15, 25));
    Drag("lbDelayLineOut4", QPoint(100, 25));
    // The delay reached by the drag; the moves without a button below must leave it.
    const int held = FindCh(7)->Position();
    EXPECT_GT(held, 0);
    // The release went to a dialog: the next moves hold no button.
    from = Mark();
    Hover("lbDelayLineOut4", QPoint(600, 25));
    // A buttonless move over another line must not start or move that line either.
    Hover("lbDelayLineOut3", QPoint(700, 25));
    // The drag is over: a held pointer moves the line no more.
    Drag("lbDelayLineOut4", QPoint(300, 25));
    EXPECT_EQ(FindCh(7)->Position(), held);
    EXPECT_EQ(FindCh(6)->Position(), 0);
    EXPECT_TRUE(FramesOf(MCS_DELAY, from).empty());
}

TEST_F(Edits, NarrowLineNeitherDividesByZeroNorOverflowsItsDashes)
{
    auto *line = Get<QLabel>("lbDelayLineOut1");
    // Widths where the line has no room for the image's travel, down to zero: the image stays at
    // 40 and the dash count stays bounded.
    for (int width : {90, 60, 0}) {
        line->resize(width, line->height());
        FindCh(4)->SetPosition(32640);
        EXPECT_EQ(Get<QLabel>("imDelayOut1")->x(), 40);
        Press("lbDelayLineOut1", QPoint(15, 25));
        Drag("lbDelayLineOut1", QPoint(600, 25));
        // With no travel, the drag brings the delay to 0 whatever the pointer's x.
        EXPECT_EQ(FindCh(4)->Position(), 0) << width;
        EXPECT_LE(TextOf("lbDelayLineOut1").size(), 254);
        Release("lbDelayLineOut1", QPoint(600, 25));
    }
    // A very wide line keeps 254 dashes on every path.
    line->resize(5000, line->height());
    FindCh(4)->SetPosition(32640);
    EXPECT_EQ(TextOf("lbDelayLineOut1").size(), 254);
    // 25 pixels left of the image is inside the zone, which spans 39 to 11 pixels left of it.
    Press("lbDelayLineOut1", QPoint(Get<QLabel>("imDelayOut1")->x() - 25, 25));
    Drag("lbDelayLineOut1", QPoint(4900, 25));
    EXPECT_EQ(TextOf("lbDelayLineOut1").size(), 254);
    Refill(); // a refill draws the line again
    EXPECT_EQ(TextOf("lbDelayLineOut1").size(), 254);
}

TEST_F(Edits, LinkedOutputsFollowADelay)
{
    // Channel 4's link mask makes channel 6 follow it; channel 6 gets a mask of 0.
    Offline([](LUnitControl &im) {
        im.SetLinkMask(4, 0b0101);
        im.SetLinkMask(6, 0);
    });
    FindCh(4)->SetPosition(480);
    EXPECT_EQ(FindCh(6)->Position(), 480);
    EXPECT_EQ(TextOf("cvdDelayOut3"), QStringLiteral("10.000 ms"));
    EXPECT_EQ(Get<QLabel>("imDelayOut3")->x(), Get<QLabel>("imDelayOut1")->x());
    // One delay frame, though two outputs moved, counted since the fixture's mark.
    EXPECT_EQ(FramesOf(MCS_DELAY, from).size(), 1u);
    EXPECT_EQ(Image().GetDelay(6), 480);
}

// ---- the matrix page ----

TEST_F(Edits, RoutingButtonClearsItsInputBit)
{
    // Channel 5 (Out2) fed by routing word 5; the clicks below show InA is bit 0 and InD bit 3.
    Offline([](LUnitControl &im) { im.SetMatrix(5, 5); });
    Refill();
    auto *a = Get<TToggleButton>("rzbAMatrixOut2");
    ASSERT_TRUE(a->Down());
    a->click();
    const auto sent = FramesOf(MCS_MATRIX, from);
    ASSERT_EQ(sent.size(), 1u);
    // The frame holds the channel and the new routing word: 5 with bit 0 cleared is 4.
    EXPECT_EQ(sent[0].Data(), (ByteVector{5, 4}));
    EXPECT_EQ(Image().GetMatrix(5), 4);
    Get<TToggleButton>("rzbDMatrixOut2")->click();
    // InD adds bit 3: 4 | 8 = 12.
    EXPECT_EQ(Image().GetMatrix(5), 12);
    // The setter stores but does not send while the window updates.
    from = Mark();
    Conn().SetUpdating(true);
    Get<TToggleButton>("rzbBMatrixOut4")->click();
    Conn().SetUpdating(false);
    // InB is bit 1 of channel 7's word (Out4).
    EXPECT_EQ(Image().GetMatrix(7) & 2, 2);
    EXPECT_TRUE(FramesOf(MCS_MATRIX, from).empty());
}

// The matrix page shown, with Out2 fed by InA and InC.
class MatrixPage : public Edits
{
protected:
    // The page is shown before the refill, so the refill draws the matrix into a visible page with
    // word 0b0101 (InA and InC).
    void SetUp() override
    {
        Edits::SetUp();
        w->show();
        Get<TPageButton>("rzbMenuMatrix")->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Offline([](LUnitControl &im) { im.SetMatrix(5, 0b0101); });
        Refill();
    }
};

// A routing button or a block label acts when the button is let go over it,
// not when it goes down: pressed there and let go outside, it does nothing.
struct LetGoCase
{
    const char *Control;
    bool Inside;
};

void PrintTo(const LetGoCase &c, std::ostream *os)
{
    *os << c.Control << (c.Inside ? " let go inside" : " let go outside");
}

class LetGo : public MatrixPage, public ::testing::WithParamInterface<LetGoCase>
{
};

TEST_P(LetGo, OnlyOverTheBlockItWentDownOn)
{
    const LetGoCase &c = GetParam();
    from = Mark();
    QWidget *control = Get<QWidget>(QLatin1String(c.Control));
    const QPoint middle = control->rect().center();
    // Inside is one pixel off the press point; outside is 15 pixels right of the control's edge,
    // at the same height.
    const QPoint letGo = c.Inside ? middle + QPoint(1, 1) : QPoint(control->width() + 15, middle.y());
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, letGo);
    Settle();
    const auto matrix = FramesOf(MCS_MATRIX, from);
    // Routing buttons start with "rzb", block labels do not; the two kinds are checked
    // differently.
    if (QLatin1String(c.Control).startsWith(QLatin1String("rzb"))) {
        // Out2's InA: routed, so a click takes it off the output.
        if (c.Inside) {
            ASSERT_EQ(matrix.size(), 1u);
            // A left click clears InA (bit 0) of 0b0101, leaving 0b0100 for channel 5.
            EXPECT_EQ(matrix[0].Frame, HandFrame(0x00, uint8_t(Conn().GetUnitId()), 0x3A, {5, 0b0100}));
            EXPECT_EQ(Image().GetMatrix(5), 0b0100);
            EXPECT_FALSE(Get<TToggleButton>(QLatin1String(c.Control))->Down());
        } else {
            EXPECT_TRUE(matrix.empty());
            EXPECT_EQ(Image().GetMatrix(5), 0b0101);
            EXPECT_TRUE(Get<TToggleButton>(QLatin1String(c.Control))->Down());
        }
    } else {
        // Out3's XOVER leads to the Out3 page.
        EXPECT_TRUE(matrix.empty());
        EXPECT_EQ(PageDown(), QLatin1String(c.Inside ? "rzbMenuOut3" : "rzbMenuMatrix"));
    }
    // Neither case may send anything beyond the matrix frames counted above.
    EXPECT_EQ(FramesSince(from).size(), matrix.size()) << "nothing else is sent";
}

INSTANTIATE_TEST_SUITE_P(Matrix, LetGo,
                         ::testing::Values(LetGoCase{"rzbAMatrixOut2", true}, LetGoCase{"rzbAMatrixOut2", false},
                                           LetGoCase{"lbMatrixXoverOut3", true},
                                           LetGoCase{"lbMatrixXoverOut3", false}),
                         [](const auto &info) {
                             // The control's name plus Inside or Outside keeps each case's gtest
                             // name unique and valid.
                             return std::string(info.param.Control) + (info.param.Inside ? "Inside" : "Outside");
                         });

// Only the left button clicks: the right or the middle one pressed and let
// go over a routing button or a block label does nothing, and nothing goes
// out to the processor.
struct ButtonCase
{
    const char *Control;
    Qt::MouseButton Button;
    const char *Name;
};

void PrintTo(const ButtonCase &c, std::ostream *os)
{
    *os << c.Control << ' ' << c.Name;
}

class WhichButton : public MatrixPage, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(WhichButton, OnlyTheLeftOneClicks)
{
    const ButtonCase &c = GetParam();
    // The expected frame below is written out byte for byte for unit 1, so it only holds for that
    // unit.
    ASSERT_EQ(Conn().GetUnitId(), 1);
    from = Mark();
    QWidget *control = Get<QWidget>(QLatin1String(c.Control));
    const QPoint middle = control->rect().center();
    QTest::mousePress(control, c.Button, Qt::NoModifier, middle);
    QTest::mouseRelease(control, c.Button, Qt::NoModifier, middle + QPoint(1, 1));
    Settle();
    // Right and middle presses leave the button down, the word at 0b0101 and the page on the
    // matrix.
    const bool left = c.Button == Qt::LeftButton;
    const std::vector<ByteVector> sent = FramesSince(from);
    if (QLatin1String(c.Control).startsWith(QLatin1String("rzb"))) {
        // Out2 (channel 5) loses InA: the routing word 4 goes to unit 1.
        const ByteVector unrouted{0x10, 0x02, 0x00, 0x01, 0x03, 0x3A, 0x05, 0x04, 0x10, 0x03, 0x38};
        EXPECT_EQ(sent, left ? std::vector<ByteVector>{unrouted} : std::vector<ByteVector>{});
        EXPECT_EQ(Image().GetMatrix(5), left ? 0b0100 : 0b0101);
        EXPECT_EQ(Get<TToggleButton>(QLatin1String(c.Control))->Down(), !left);
    } else {
        // Out3's XOVER leads to the Out3 page; the switch sends nothing.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(PageDown(), QLatin1String(left ? "rzbMenuOut3" : "rzbMenuMatrix"));
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, WhichButton,
                         ::testing::Values(ButtonCase{"rzbAMatrixOut2", Qt::LeftButton, "Left"},
                                           ButtonCase{"rzbAMatrixOut2", Qt::RightButton, "Right"},
                                           ButtonCase{"rzbAMatrixOut2", Qt::MiddleButton, "Middle"},
                                           ButtonCase{"lbMatrixXoverOut3", Qt::LeftButton, "Left"},
                                           ButtonCase{"lbMatrixXoverOut3", Qt::RightButton, "Right"},
                                           ButtonCase{"lbMatrixCompOut1", Qt::RightButton, "Right"},
                                           ButtonCase{"lbMatrixGainInA", Qt::MiddleButton, "Middle"}),
                         [](const auto &info) { return std::string(info.param.Control) + info.param.Name; });

// A block label on the matrix page and the page button its click must leave down.
struct BlockCase
{
    const char *Label;
    const char *Button;
};

void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.Label;
}

class BlockLabel : public Edits, public ::testing::WithParamInterface<BlockCase>
{
};

TEST_P(BlockLabel, LeadsToItsPage)
{
    const BlockCase &c = GetParam();
    Get<TPageButton>("rzbMenuMatrix")->click();
    ASSERT_EQ(PageDown(), QStringLiteral("rzbMenuMatrix"));
    QTest::mouseClick(Get<QLabel>(QLatin1String(c.Label)), Qt::LeftButton);
    EXPECT_EQ(PageDown(), QLatin1String(c.Button));
    EXPECT_TRUE(Get<TPageButton>(QLatin1String(c.Button))->isChecked());
    EXPECT_FALSE(Get<TPageButton>("rzbMenuMatrix")->isChecked());
    // Skipping the 7 characters of "rzbMenu" turns "rzbMenuGain" into "rzgParamGain". Visibility
    // is only required when the window is shown.
    EXPECT_TRUE(Get<QWidget>(QLatin1String("rzgParam") + QLatin1String(c.Button + 7))->isVisible() ||
                !w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, BlockLabel,
    ::testing::Values(BlockCase{"lbMatrixDelayOut1", "rzbMenuGain"}, BlockCase{"lbMatrixGainInB", "rzbMenuGain"},
                      BlockCase{"lbMatrixPhaseInC", "rzbMenuGain"}, BlockCase{"lbMatrixMuteInD", "rzbMenuGain"},
                      BlockCase{"lbMatrixGateInC", "rzbMenuGate"}, BlockCase{"lbMatrixCompOut2", "rzbMenuComp"},
                      BlockCase{"lbMatrixXoverOut3", "rzbMenuOut3"}, BlockCase{"lbMatrixPeqOut1", "rzbMenuOut1"},
                      BlockCase{"lbMatrixMuteOut4", "rzbMenuOut4"}),
    [](const auto &info) { return std::string(info.param.Label + 8); });

} // namespace

namespace {

TEST_F(Edits, BlockLabelClickOnTheShownWindow)
{
    // The same click as the XOVER cases above, now on the shown window, where the page's parameter
    // group must really become visible and the matrix group hidden.
    w->show();
    Get<TPageButton>("rzbMenuMatrix")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(Get<QLabel>("lbMatrixXoverOut3"), Qt::LeftButton);
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuOut3"));
    EXPECT_TRUE(Get<QWidget>("rzgParamOut3")->isVisible());
    EXPECT_FALSE(Get<QWidget>("rzgParamMatrix")->isVisible());
    EXPECT_TRUE(Get<TPageButton>("rzbMenuOut3")->isChecked());
    EXPECT_FALSE(Get<TPageButton>("rzbMenuMatrix")->isChecked());
}

} // namespace

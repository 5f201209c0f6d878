// Compressor and gate editing through the window: faders, up-downs, typed
// values, the transfer curves and the linked display.

#include <QImage>
#include <QLabel>
#include <QSlider>

#include <string>

#include "connection/protocol/lcmd.h"
#include "editor/kit/txyplot.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

class Dynamics : public OnlineWindowTest
{
protected:
    // Types `text` into a box and presses Enter, the caret at the start.
    void Type(const QString &box, const QString &text)
    {
        // The text is set whole rather than typed key by key, and the caret is put at the start so
        // that the cursor check after Enter can tell a restored box, which puts the caret at the
        // end, from an accepted value, which leaves it at 0.
        auto *b = Get<TValueBox>(box);
        b->setText(text);
        b->setCursorPosition(0);
        QTest::keyClick(b, Qt::Key_Return);
    }
};

// ---- typed values through the window ----

struct BoxCase
{
    // Names the `cvd` value box that the text is typed into, and `Control` names the fader or
    // up-down that the box drives.
    const char *Box;     // value box
    const char *Control; // its fader or up-down
    // Position that the control is driven to before the text is typed; the rejected rows then
    // expect the box to show this position again, for example -21 as "-10.5dB" or 10 as "11ms".
    int Before;
    const char *Text;
    int After;
    const char *Shown;
    // Count of records sent after the mark, of the gate kind when the control's name holds "Gate"
    // and of the compressor kind otherwise; 0 marks a rejected or unchanged entry.
    int Sent; // compressor or gate records
};

// Names each parameter in test output by its box and the typed text.
void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.Box << " '" << c.Text << "'";
}

class TypedBox : public Dynamics, public ::testing::WithParamInterface<BoxCase>
{
protected:
    // Looks for a fader of that name first and falls back to an up-down, so one case table can
    // hold both kinds of control.
    int Position(const QString &name)
    {
        if (auto *f = w->findChild<TFader *>(name))
            return f->Position();
        return Get<TUpDown>(name)->Position();
    }
    void SetControl(const QString &name, int p)
    {
        if (auto *f = w->findChild<TFader *>(name))
            f->SetPosition(p);
        else
            Get<TUpDown>(name)->SetPosition(p);
    }
};

TEST_P(TypedBox, MovesTheControlOrRestoresTheBox)
{
    const BoxCase &c = GetParam();
    // If the control already sits at `Before`, it is first moved away (to 20, or to 0), so that
    // setting `Before` is a real change made as a user's move.
    const QString control = QLatin1String(c.Control);
    // The position before comes through the control, as a user's move.
    if (Position(control) == c.Before)
        SetControl(control, c.Before == 0 ? 20 : 0);
    SetControl(control, c.Before);
    Settle();
    // The mark is taken after the settle, so the records of the preparing moves are left out of
    // the count below.
    from = Mark();
    const bool gate = control.contains(QLatin1String("Gate"));

    // With the row `cvdCompThresholdOut2`, `-10.7` the position goes 0 to -21 and the box shows
    // "-10.5dB": a threshold position counts half-dB steps, and the typed value is stepped down to
    // the half dB below it.
    Type(QLatin1String(c.Box), QLatin1String(c.Text));
    Settle();
    auto *box = Get<TValueBox>(QLatin1String(c.Box));
    EXPECT_EQ(Position(control), c.After);
    EXPECT_EQ(box->text().toStdString(), c.Shown);
    EXPECT_EQ(int(FramesOf(gate ? MCS_GATE : MCS_COMP, from).size()), c.Sent);
    // A restore puts the caret at the end; a new value leaves it in place.
    EXPECT_EQ(box->cursorPosition(), c.Sent ? 0 : int(box->text().size()));
    // Typing must leave the conversation's updating flag cleared, whether the value was taken or
    // restored.
    EXPECT_FALSE(Conn().IsUpdating());
}

// As the rows show, threshold text is clamped to the range -90 to +20 dB, and attack is stored as
// milliseconds less one (12.7ms gives 11). Ratio 2.6 gives position 7 ("1:3.0"), and 20.05 or more
// gives 15 ("Limit"). "1,5" is read as 1, and a text that already equals the shown value sends
// nothing.
const BoxCase BoxCases[] = {
    // compressor threshold of Out2
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "25", 40, "+20.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "-95", -180, "-90.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "-10.3", -20, "-10.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "-10.5", -21, "-10.5dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "-10.7", -21, "-10.5dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "+5", 10, "+5.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "-6dB", -12, "-6.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", 0, "1,5", 2, "+1.0dB", 1},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, "-10.5dB", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, "abc", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, "1..2", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, ".", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, " ", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, "+", -21, "-10.5dB", 0},
    {"cvdCompThresholdOut2", "isCompThresholdOut2", -21, ",", -21, "-10.5dB", 0},
    // compressor attack and release of Out2
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, "0", 0, "1ms", 1},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, "5000", 998, "999ms", 1},
    {"cvdCompAttackOut2", "isCompAttackOut2", 0, "12.7ms", 11, "12ms", 1},
    {"cvdCompAttackOut2", "isCompAttackOut2", 0, "25MS", 24, "25ms", 1},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, "1,5", 0, "1ms", 1},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, "-5", 10, "11ms", 0},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, " ", 10, "11ms", 0},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, ",", 10, "11ms", 0},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, ".", 10, "11ms", 0},
    {"cvdCompAttackOut2", "isCompAttackOut2", 10, "11ms", 10, "11ms", 0},
    {"cvdCompReleaseOut2", "isCompReleaseOut2", 100, "3", 9, "10ms", 1},
    {"cvdCompReleaseOut2", "isCompReleaseOut2", 100, "4000", 2999, "3000ms", 1},
    // compressor ratio of Out2
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "1:4", 9, "1:4.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "4", 9, "1:4.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "4dB", 9, "1:4.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "2.6", 7, "1:3.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "0.5", 0, "1:1.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "20.05", 15, "Limit", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 0, "100", 15, "Limit", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "1,5", 0, "1:1.0", 1},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "2:4", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "1:2:3", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "1:", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "1:,", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "12:4", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, ".", 5, "1:2.0", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 15, " ", 15, "Limit", 0},
    {"cvdCompRatioOut2", "udCompRatioOut2", 5, "1:2.0", 5, "1:2.0", 0},
    // compressor knee of Out2
    {"cvdCompKneeOut2", "udCompKneeOut2", 12, "6", 6, "6dB", 1},
    {"cvdCompKneeOut2", "udCompKneeOut2", 0, "13", 12, "12dB", 1},
    {"cvdCompKneeOut2", "udCompKneeOut2", 5, "-1", 0, "0dB", 1},
    {"cvdCompKneeOut2", "udCompKneeOut2", 0, "5.7", 5, "5dB", 1},
    {"cvdCompKneeOut2", "udCompKneeOut2", 6, "6dB", 6, "6dB", 0},
    {"cvdCompKneeOut2", "udCompKneeOut2", 6, "+", 6, "6dB", 0},
    // gate of InB
    {"cvdGateThresholdInB", "isGateThresholdInB", -40, "10", 0, "+0.0dB", 1},
    {"cvdGateThresholdInB", "isGateThresholdInB", 0, "-100", -180, "-90.0dB", 1},
    {"cvdGateThresholdInB", "isGateThresholdInB", 0, "-10.7dB", -21, "-10.5dB", 1},
    {"cvdGateThresholdInB", "isGateThresholdInB", -40, " ", -40, "-20.0dB", 0},
    {"cvdGateHoldInB", "isGateHoldInB", 100, "5", 9, "10ms", 1},
    {"cvdGateHoldInB", "isGateHoldInB", 100, "2000", 998, "999ms", 1},
    {"cvdGateReleaseInB", "isGateReleaseInB", 100, "0", 0, "1ms", 1},
    {"cvdGateReleaseInB", "isGateReleaseInB", 100, "4000", 2999, "3000ms", 1},
    {"cvdGateAttackInB", "isGateAttackInB", 10, "+", 10, "11ms", 0},
    {"cvdGateAttackInB", "isGateAttackInB", 10, "20Ms", 19, "20ms", 1},
};

// Several rows share a box, so the row index keeps the names unique: row 0 becomes
// "Row0_CompThresholdOut2".
std::string CaseName(const ::testing::TestParamInfo<BoxCase> &info)
{
    std::string box = info.param.Box;
    box = box.substr(3); // without "cvd"
    return "Row" + std::to_string(info.index) + "_" + box;
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedBox, ::testing::ValuesIn(BoxCases), CaseName);

TEST_F(Dynamics, TypedThresholdReachesTheImageAsTheDeviceValue)
{
    Type(QStringLiteral("cvdCompThresholdOut3"), QStringLiteral("-10.5"));
    Settle();
    // -10.5 dB is position -21, and the image holds it as 180 + position = 159. Compressor 6 is
    // Out3 here, as compressors 4 and 5 are Out1 and Out2 elsewhere in the file.
    EXPECT_EQ(Image().GetCompressor(6).Threshold, 180 - 21);
    const auto sent = FramesOf(MCS_COMP, from);
    ASSERT_EQ(sent.size(), 1u);
    const ByteVector d = sent[0].Data();
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0], 6);
    // The record carries the output's index in its first byte and the threshold as two
    // little-endian bytes at offsets 7 and 8.
    EXPECT_EQ(d[7] | d[8] << 8, 159);
    Type(QStringLiteral("cvdCompAttackOut3"), QStringLiteral("20"));
    // Checked without a settle: the typed attack reaches the image at once, 20 ms stored as 19.
    EXPECT_EQ(Image().GetCompressor(6).Attack, 19);
}

// ---- faders, up-downs and the curve ----

TEST_F(Dynamics, ThreeQuickFaderMovesDrawOnceForTheLastOutput)
{
    auto *plot = Get<TXYPlot>("ipComp");
    const QImage shownBefore = plot->grab().toImage();
    const QString headBefore = TextOf("lbHeadCompOut");
    const QString nameBefore = TextOf("lbCompName");
    ASSERT_NE(headBefore, QStringLiteral("Out 3"));
    Get<TFader>("isCompThresholdOut1")->SetPosition(-20);
    Get<TFader>("isCompAttackOut2")->SetPosition(30);
    // Three moves on different outputs come before any turn of the event loop, so any redraw they
    // cause can only come later.
    Get<TFader>("isCompThresholdOut3")->SetPosition(-40);
    // Nothing drawn inside the handlers: the plot and its headings are as before.
    EXPECT_EQ(plot->grab().toImage(), shownBefore);
    EXPECT_EQ(TextOf("lbHeadCompOut"), headBefore);
    EXPECT_EQ(TextOf("lbCompName"), nameBefore);
    // The metered output follows the last move at once, even though the plot waits.
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out3"));
    Settle();
    QTest::qWait(20);
    // Drawn after the delay, for the last output moved.
    EXPECT_NE(plot->grab().toImage(), shownBefore);
    EXPECT_EQ(TextOf("lbHeadCompOut"), QStringLiteral("Out 3"));
    EXPECT_EQ(TextOf("lbCompName"), QStringLiteral("Out 3  Compressor"));
    // Out3's threshold position -40 is -20 dB, so the knee foot at (-20, -20) shows the last fader
    // moved and not Out1's -10 dB.
    EXPECT_EQ(Get<TXYPlot>("ipComp")->Points()[2], QPointF(-20, -20));
    EXPECT_EQ(FramesOf(MCS_COMP, from).size(), 3u);
    // The linked display writes the fader texts with three digits.
    EXPECT_EQ(TextOf("cvdCompAttackOut2"), QStringLiteral(" 31ms"));
    // Attack position 30 is 31 ms, written " 31ms" with a leading space to fill three digits.
    EXPECT_EQ(TextOf("cvdCompThresholdOut3"), QStringLiteral("-20.0dB"));
}

TEST_F(Dynamics, RatioUpDownCurveShowsTheNewRatio)
{
    auto *ratio = Get<TUpDown>("udCompRatioOut1");
    auto *threshold = Get<TFader>("isCompThresholdOut1");
    threshold->SetPosition(-40);
    Settle();
    from = Mark();
    // Ratio up from 1:1.0 by the arrow, as a user would.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(ratio, Qt::Key_Up);
    EXPECT_EQ(ratio->Position(), 9);
    EXPECT_EQ(TextOf("cvdCompRatioOut1"), QStringLiteral("1:4.0"));
    Settle();
    // (20 - T) / 4 above T = -20: the curve of 1:4, not of the ratio before.
    EXPECT_EQ(Get<TXYPlot>("ipComp")->Points()[0], QPointF(20, -10));
    // Each arrow press is a step of its own and sends one record, so nine presses send nine.
    EXPECT_EQ(FramesOf(MCS_COMP, from).size(), 9u);
    EXPECT_EQ(Image().GetCompressor(4).Ratio, 9);
}

TEST_F(Dynamics, UpArrowAtLimitChangesAndSendsNothing)
{
    Get<TUpDown>("udCompRatioOut4")->SetPosition(15);
    Settle();
    from = Mark();
    QTest::keyClick(Get<TUpDown>("udCompRatioOut4"), Qt::Key_Up);
    Settle();
    EXPECT_EQ(Get<TUpDown>("udCompRatioOut4")->Position(), 15);
    EXPECT_EQ(TextOf("cvdCompRatioOut4"), QStringLiteral("Limit"));
    EXPECT_TRUE(FramesOf(MCS_COMP, from).empty());
    // At "Limit" the curve is level above the threshold: its first two points have the same
    // output.
    EXPECT_EQ(Get<TXYPlot>("ipComp")->Points()[0].y(), Get<TXYPlot>("ipComp")->Points()[1].y());
}

TEST_F(Dynamics, NothingIsSentOrDrawnWhileUpdating)
{
    auto *plot = Get<TXYPlot>("ipComp");
    const QImage shownBefore = plot->grab().toImage();
    const QString headBefore = TextOf("lbHeadCompOut");
    ASSERT_NE(headBefore, QStringLiteral("Out 2"));
    const CompressorRecord before = Image().GetCompressor(5);
    Conn().SetUpdating(true);
    Get<TFader>("isCompThresholdOut2")->SetPosition(-60);
    Get<TUpDown>("udCompKneeOut2")->SetPosition(4);
    Get<TFader>("isGateAttackInC")->SetPosition(50);
    Conn().SetUpdating(false);
    // The wait is longer than the redraw delay, so a redraw queued by these moves would have run
    // by now.
    QTest::qWait(30);
    // Nothing drawn: the plot and its heading are as before.
    EXPECT_EQ(plot->grab().toImage(), shownBefore);
    EXPECT_EQ(TextOf("lbHeadCompOut"), headBefore);
    EXPECT_TRUE(FramesOf(MCS_COMP, from).empty());
    EXPECT_TRUE(FramesOf(MCS_GATE, from).empty());
    EXPECT_EQ(Image().GetCompressor(5).Threshold, before.Threshold);
    EXPECT_EQ(Image().GetCompressor(5).Knee, before.Knee);
}

TEST_F(Dynamics, LinkedOutputsFollowARatioChangeButTheEditedOne)
{
    // The results below show Out1 and Out4 following a ratio set on Out2, while Out3 keeps its
    // own.
    Offline([](LUnitControl &im) {
        im.SetLinkMask(4, 0b1011);
        im.SetLinkMask(5, 0);
        im.SetLinkMask(7, 0);
    });
    Get<TUpDown>("udCompRatioOut2")->SetPosition(15);
    for (const char *n : {"1", "4"}) {
        EXPECT_EQ(Get<TUpDown>(QStringLiteral("udCompRatioOut") + QLatin1String(n))->Position(), 15) << n;
        EXPECT_EQ(TextOf(QStringLiteral("cvdCompRatioOut") + QLatin1String(n)), QStringLiteral("Limit")) << n;
    }
    EXPECT_EQ(Get<TUpDown>("udCompRatioOut3")->Position(), 0);
    EXPECT_EQ(TextOf("cvdCompRatioOut2"), QStringLiteral("Limit"));
    // One record, for the edited output; the image holds the group's value.
    const auto sent = FramesOf(MCS_COMP, from);
    ASSERT_EQ(sent.size(), 1u);
    // Only Out2's record, index 5, is sent; the linked outputs change in the image and on screen
    // without records of their own.
    EXPECT_EQ(sent[0].Data()[0], 5);
    EXPECT_EQ(Image().GetCompressor(4).Ratio, 15);
    EXPECT_EQ(Image().GetCompressor(7).Ratio, 15);
    EXPECT_EQ(Image().GetCompressor(6).Ratio, 0);
    EXPECT_FALSE(Conn().IsUpdating());
}

TEST_F(Dynamics, APressSelectsThePlottedOutputAndSendsNothing)
{
    Get<TFader>("isCompThresholdOut3")->SetPosition(-30);
    Settle();
    from = Mark();
    QTest::mousePress(Get<TValueBox>("cvdCompKneeOut3"), Qt::LeftButton);
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out3"));
    QTest::mousePress(Get<QLabel>("lbCompOut2"), Qt::LeftButton);
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out2"));
    EXPECT_EQ(TextOf("lbHeadCompOut"), QStringLiteral("Out 2"));
    // A press on the slider's corner, not its handle, still selects Out3, and the plot then shows
    // Out3's threshold of -30 positions as the knee foot (-15, -15).
    QTest::mousePress(Get<TFader>("isCompReleaseOut3")->findChild<QSlider *>(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out3"));
    EXPECT_EQ(Get<TXYPlot>("ipComp")->Points()[2], QPointF(-15, -15));
    QTest::mousePress(Get<QLabel>("lbGateInD"), Qt::LeftButton);
    EXPECT_EQ(MeteredInput(), QStringLiteral("InD"));
    EXPECT_EQ(TextOf("lbHeadGateIn"), QStringLiteral("In D"));
    Settle();
    // The release comes after the settle, so the held slider is let go before the gate records are
    // checked.
    QTest::mouseRelease(Get<TFader>("isCompReleaseOut3")->findChild<QSlider *>(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(FramesOf(MCS_GATE, from).empty());
}

TEST_F(Dynamics, GateFaderRedrawsAtOnceAndKeepsMeterAndHeadingTogether)
{
    Get<TFader>("isGateThresholdInC")->SetPosition(-120);
    from = Mark();
    // Unlike the compressor's deferred redraw, the gate plot is read straight after this move,
    // with no settle.
    Get<TFader>("isGateAttackInC")->SetPosition(40);
    // Drawn inside the handler, from InC's threshold.
    const auto &points = Get<TXYPlot>("ipGate")->Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1], QPointF(-60, -60));
    // Threshold position -120 is -60 dB; the curve steps down at that point from -60 to -100.
    EXPECT_EQ(points[2], QPointF(-60, -100));
    EXPECT_EQ(MeteredInput(), QStringLiteral("InC"));
    EXPECT_EQ(TextOf("lbGateName"), QStringLiteral("In C  Gate"));
    // The large meter shows InC: its heading says so.
    EXPECT_EQ(TextOf("lbHeadGateIn"), QStringLiteral("In C"));
    EXPECT_EQ(TextOf("cvdGateAttackInC"), QStringLiteral("41ms"));
    const auto sent = FramesOf(MCS_GATE, from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data()[0], 2);
    EXPECT_EQ(Image().GetGate(2).Attack, 40);
    // The image stores the gate threshold as 180 + position, so -120 becomes 60, the same offset
    // the compressor threshold uses.
    EXPECT_EQ(Image().GetGate(2).Threshold, 60);
}

TEST_F(Dynamics, LinkedInputsFollowAGateThreshold)
{
    Offline([](LUnitControl &im) {
        im.SetLinkMask(0, 0b0101);
        im.SetLinkMask(2, 0);
    });
    Get<TFader>("isGateThresholdInA")->SetPosition(-60);
    EXPECT_EQ(Get<TFader>("isGateThresholdInC")->Position(), -60);
    EXPECT_EQ(TextOf("cvdGateThresholdInC"), QStringLiteral("-30.0dB"));
    // InB is not in the link, so it keeps its position of -180; only the edited input's record is
    // sent.
    EXPECT_EQ(Get<TFader>("isGateThresholdInB")->Position(), -180);
    EXPECT_EQ(FramesOf(MCS_GATE, from).size(), 1u);
}

} // namespace

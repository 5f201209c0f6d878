// The equaliser of the output pages: selection, bars and their timer, keys,
// Q rules, bypass and reset.

#include <QKeyEvent>
#include <QPushButton>

#include "edit_fixture.h"
#include "graph_texts.h"
#include "editor/dialogs/dialogtesting.h"
#include "editor/dialogs/fpeqrst.h"
#include "editor/mainwindow/editingtexts.h"
#include "editor/mainwindow/windowdialogs.h"
#include "support/children.h"

using namespace wintest;

namespace {

// Narrows plain ints to the record's field widths (frequency and gain to 16 bits, Q and type to
// 8), so the tables below can be written as short literals.
PeqBandRecord Band(int freqIndex, int gainIndex, int qIndex, int type)
{
    PeqBandRecord b;
    b.FreqIndex = uint16_t(freqIndex);
    b.GainIndex = uint16_t(gainIndex);
    b.QIndex = uint8_t(qIndex);
    b.Type = uint8_t(type);
    return b;
}

// One formatted-text case: the name that becomes the test name, the text produced when the
// parameter list is built, and the string it must equal.
struct TextCase
{
    const char *name;
    QString text;
    const char *want;
};
// Lets gtest print only the case name in failure messages rather than the struct's bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueTexts : public ::testing::TestWithParam<TextCase>
{
};
// The text is already computed at instantiation, so the test only compares; a failure is named by
// the case through PrintTo and the name generator.
TEST_P(ValueTexts, Format)
{
    EXPECT_EQ(GetParam().text, QLatin1String(GetParam().want));
}
// Worked values: gain index 120 reads +0.0dB and each step is 0.1 dB (119 gives -0.1dB), so 0 and
// 240 span -12 to +12 dB; Q index 0 reads 0.40 and 35 reads 3.00; below 1 kHz the text has a
// leading space and one decimal, from 1 kHz on it turns to KHz with two decimals.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ValueTexts,
    ::testing::Values(TextCase{"lowest", EqFreqText(float(IndexToFreq(0))), " 19.7Hz"},
                      TextCase{"below1k", EqFreqText(float(IndexToFreq(169))), " 977.2Hz"},
                      TextCase{"oneK", EqFreqText(1000.0), "1.00KHz"},
                      TextCase{"highest", EqFreqText(float(IndexToFreq(300))), "20.16KHz"},
                      TextCase{"zeroDb", EqGainText(120), "+0.0dB"}, TextCase{"minusTenth", EqGainText(119), "-0.1dB"},
                      TextCase{"minus12", EqGainText(0), "-12.0dB"}, TextCase{"plus12", EqGainText(240), "+12.0dB"},
                      TextCase{"q35", EqQText(35), "3.00"}, TextCase{"q0", EqQText(0), "0.40"},
                      TextCase{"qOutside", EqQText(500), "128.00"}),
    [](const auto &i) { return std::string(i.param.name); });

// Adds helpers on top of EditTest to load band records into the offline image and to press band
// keys on the selected band.
class Equaliser : public EditTest
{
protected:
    // Bands of Out1 (channel 4) as the refill shows them.
    void Bands(std::initializer_list<std::pair<int, PeqBandRecord>> bands)
    {
        // The records go into the offline image first and the refill then reads them back, so the
        // panel shows them the way it would after a connect.
        Offline([&](LUnitControl &im) {
            for (const auto &[r, b] : bands)
                im.SetPeqBand(4, r, b, false);
        });
        Refill();
        Settle();
    }
    // A band key on the selected band's button, which holds the focus.
    void Key(int c, Qt::Key key)
    {
        // The button name comes from the selected band and the channel: channel 4 with band index
        // 2 selected gives rzbEq3Out1; the key goes to that button because a selection leaves the
        // focus on it.
        const int r = Peq(c)->GetNowIndex();
        QTest::keyClick(Get<TToggleButton>(QStringLiteral("rzbEq%1Out%2").arg(r + 1).arg(c - 3)), key);
    }
};

TEST_F(Equaliser, RefillSelectsBandOneWithItsValues)
{
    // Frequency index 170 reads 1.00KHz, gain 150 is 30 steps above 120 and so +3.0dB, and Q index
    // 16 reads 1.00.
    Bands({{0, Band(170, 150, 16, 0)}});
    EXPECT_EQ(Peq(4)->GetNowIndex(), 0);
    EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("rzbEq1Out1"))->Down());
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqFreqOut1")), QStringLiteral("1.00KHz"));
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqGainOut1")), QStringLiteral("+3.0dB"));
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqBwOut1")), QStringLiteral("1.00"));
    EXPECT_TRUE(Bar("isEqFreqOut", 4)->isEnabled());
}

TEST_F(Equaliser, BandButtonSelectsItsBandAndKeepsTheFocus)
{
    // Gain index 100 is 20 steps below 120, hence the -2.0dB expected below.
    Bands({{3, Band(200, 100, 20, 0)}});
    // The window is shown so that focus can move at all; QTRY_VERIFY below polls because the focus
    // may settle after the click returns.
    w->show();
    Get<TPageButton>(QStringLiteral("rzbMenuOut1"))->click();
    Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->click();
    EXPECT_EQ(Peq(4)->GetNowIndex(), 3);
    EXPECT_EQ(Bar("isEqFreqOut", 4)->Position(), 200);
    EXPECT_EQ(Bar("isEqGainOut", 4)->Position(), 100);
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqGainOut1")), QStringLiteral("-2.0dB"));
    QTRY_VERIFY(Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->hasFocus());
    EXPECT_FALSE(Get<TValueBox>(QStringLiteral("cvdEqFreqOut1"))->hasFocus());
}

TEST_F(Equaliser, ThreeQuickStepsSendOneBandWithTheLastValue)
{
    // Three bar steps before the timer fires must give one frame with the last gain, 123 (+0.3dB),
    // while the text box follows each step at once.
    Bands({{0, Band(170, 120, 16, 0)}});
    const size_t from = Mark();
    TFader *gain = Bar("isEqGainOut", 4);
    gain->SetPosition(121);
    gain->SetPosition(122);
    gain->SetPosition(123);
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqGainOut1")), QStringLiteral("+0.3dB"));
    EXPECT_TRUE(Peqs(from).empty()); // not before the timer
    // Settle lets the send timer fire.
    Settle();
    const auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Gain, 123);
    EXPECT_EQ(sent[0].Band, 0);
    EXPECT_EQ(sent[0].Channel, 4);
}

TEST_F(Equaliser, FrequencyAndGainStepsBeforeTheTimerBothLand)
{
    // Frequency, gain and Q are all moved within one timer period; the last frame must carry all
    // three, so a later change must not drop an earlier unsent one, and the image must match it.
    Bands({{0, Band(170, 120, 16, 0)}});
    const size_t from = Mark();
    Bar("isEqFreqOut", 4)->SetPosition(180);
    Bar("isEqGainOut", 4)->SetPosition(130);
    Bar("isEqBwOut", 4)->SetPosition(20);
    Settle();
    const auto sent = Peqs(from);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Freq, 180);
    EXPECT_EQ(sent.back().Gain, 130);
    EXPECT_EQ(sent.back().Q, 20);
    EXPECT_EQ(Image().GetPeqBand(4, 0), Band(180, 130, 20, 0));
}

// A refused preset file changes nothing: the band selected before it stays
// selected, its bars and boxes live, and a bar or a key still reaches that
// band on the wire.
TEST_F(Equaliser, ARefusedPresetFileKeepsTheSelectedBand)
{
    // Two bands, so that the selection (index 2, button rzbEq3) differs from band 0, which the
    // refill selects; frequency 150 reads 630.0Hz and gain 130 reads +1.0dB.
    Bands({{0, Band(170, 120, 16, 0)}, {2, Band(150, 130, 20, 0)}});
    Get<TToggleButton>(QStringLiteral("rzbEq3Out1"))->click();
    ASSERT_EQ(Peq(4)->GetNowIndex(), 2);
    // The scripted dialogs give this path to the file chooser; no such file exists, so the open is
    // refused.
    dialogs->OpenFile = QStringLiteral("/nonexistent/refused.prs");
    Get<QAction>(QStringLiteral("Open"))->trigger();
    // The refusal is told once the menu's handler has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs->Calls.contains(QStringLiteral("info SID_INFO_ERROR_FILE")); },
                                5000));
    EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("rzbEq3Out1"))->Down());
    EXPECT_TRUE(Bar("isEqFreqOut", 4)->isEnabled());
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqFreqOut1")), QStringLiteral(" 630.0Hz"));
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqGainOut1")), QStringLiteral("+1.0dB"));

    // After the refusal, a gain change still sends exactly one frame for band 2, and that frame
    // keeps the band's frequency of 150.
    size_t from = Mark();
    Bar("isEqGainOut", 4)->SetPosition(140);
    Settle();
    auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Band, 2);
    EXPECT_EQ(sent[0].Gain, 140);
    EXPECT_EQ(sent[0].Freq, 150);

    from = Mark();
    // Right steps band 2's frequency index from 150 to 151.
    Key(4, Qt::Key_Right);
    Settle();
    sent = Peqs(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Band, 2);
    EXPECT_EQ(sent[0].Freq, 151);
}

// A key, the band before it, and the band expected in the one frame that the key sends.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    PeqBandRecord start;
    PeqBandRecord want;
};
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class BandKeys : public Equaliser, public ::testing::WithParamInterface<KeyCase>
{
};

// Each key is one grid step; a step past the end is clamped and still sends.
TEST_P(BandKeys, StepAndSend)
{
    const KeyCase &c = GetParam();
    Bands({{0, c.start}});
    const size_t from = Mark();
    // Every case must send exactly one frame, a clamped one included; only frequency, gain and Q
    // are compared.
    Key(4, c.key);
    Settle();
    const auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Freq, c.want.FreqIndex);
    EXPECT_EQ(sent[0].Gain, c.want.GainIndex);
    EXPECT_EQ(sent[0].Q, c.want.QIndex);
}

// Left and Right step the frequency, Up and Down the gain, Plus or Equal raise and Minus or
// Underscore lower the Q, each by one index; LeftAtZero and UpAtTop hold at frequency 0 and gain
// 240.
INSTANTIATE_TEST_SUITE_P(
    Keys, BandKeys,
    ::testing::Values(KeyCase{"Left", Qt::Key_Left, Band(150, 120, 16, 0), Band(149, 120, 16, 0)},
                      KeyCase{"LeftAtZero", Qt::Key_Left, Band(0, 120, 16, 0), Band(0, 120, 16, 0)},
                      KeyCase{"Right", Qt::Key_Right, Band(150, 120, 16, 0), Band(151, 120, 16, 0)},
                      KeyCase{"Up", Qt::Key_Up, Band(150, 120, 16, 0), Band(150, 121, 16, 0)},
                      KeyCase{"UpAtTop", Qt::Key_Up, Band(150, 240, 16, 0), Band(150, 240, 16, 0)},
                      KeyCase{"Down", Qt::Key_Down, Band(150, 120, 16, 0), Band(150, 119, 16, 0)},
                      KeyCase{"Plus", Qt::Key_Plus, Band(150, 120, 16, 0), Band(150, 120, 17, 0)},
                      KeyCase{"Equal", Qt::Key_Equal, Band(150, 120, 16, 0), Band(150, 120, 17, 0)},
                      KeyCase{"Minus", Qt::Key_Minus, Band(150, 120, 16, 0), Band(150, 120, 15, 0)},
                      KeyCase{"Underscore", Qt::Key_Underscore, Band(150, 120, 16, 0), Band(150, 120, 15, 0)}),
    [](const auto &i) { return std::string(i.param.name); });

// A letter and a bare modifier have no meaning for a band, so nothing may go out.
TEST_F(Equaliser, OtherKeysDoNothing)
{
    Bands({{0, Band(150, 120, 16, 0)}});
    const size_t from = Mark();
    Key(4, Qt::Key_A);
    Key(4, Qt::Key_Shift);
    Settle();
    EXPECT_TRUE(Peqs(from).empty());
}

// How a type change or a typed Q is bounded; wantQ is expected alike in the last frame, in the
// image and on the Q bar.
struct QRuleCase
{
    const char *name;
    PeqBandRecord start;
    int newType; // -1: keep the type
    int typedQ;  // -1: keep the Q; else a Q index typed into the panel
    int wantQ;
};
void PrintTo(const QRuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class QRules : public Equaliser, public ::testing::WithParamInterface<QRuleCase>
{
};

TEST_P(QRules, TypeAndQ)
{
    const QRuleCase &c = GetParam();
    Bands({{0, c.start}});
    const size_t from = Mark();
    // The type is applied before the Q, so a case that set both would have its Q checked against
    // the new type.
    if (c.newType >= 0)
        Peq(4)->SetTypeValue(0, c.newType);
    if (c.typedQ >= 0)
        Peq(4)->SetQValue(0, c.typedQ);
    // No Settle: these panel setters are expected to have sent without waiting for the timer.
    const auto sent = Peqs(from);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Q, c.wantQ);
    EXPECT_EQ(Image().GetPeqBand(4, 0).QIndex, c.wantQ);
    EXPECT_EQ(Bar("isEqBwOut", 4)->Position(), c.wantQ);
}

// Worked rules: a peak with Q 25 made a low shelf (type 1) gets Q 10, a high pass (type 4) with Q
// 50 typed is held at 35 (3.00), and peak (0) and allpass (6) keep whatever Q is typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, QRules,
    ::testing::Values(QRuleCase{"PeakToLowShelf", Band(150, 120, 25, 0), 1, -1, 10},
                      QRuleCase{"LowShelfToHighPass", Band(150, 120, 10, 1), 4, -1, 10},
                      QRuleCase{"HighPassQAboveThree", Band(150, 120, 10, 4), -1, 50, 35},
                      QRuleCase{"HighPassQAtThree", Band(150, 120, 10, 4), -1, 35, 35},
                      QRuleCase{"PeakKeepsAnyQ", Band(150, 120, 10, 0), -1, 100, 100},
                      QRuleCase{"AllpassKeepsAnyQ", Band(150, 120, 10, 6), -1, 90, 90}),
    [](const auto &i) { return std::string(i.param.name); });

// Going from a shelf back to a peak takes the band's default Q instead of keeping 10.
TEST_F(Equaliser, BackToPeakTakesTheDefaultBandsQ)
{
    Bands({{0, Band(150, 120, 10, 1)}});
    const int defaultQ = Image().GetDefaultPeqBand(4, 0).QIndex;
    Peq(4)->SetTypeValue(0, 0);
    EXPECT_EQ(Image().GetPeqBand(4, 0).QIndex, defaultQ);
}

// Type 2 counts as a shelf here: the Q bar set to 60 snaps back to 35 (3.00), and the image holds
// 35 once the timer has run.
TEST_F(Equaliser, QBarOfAShelfStopsAtThree)
{
    Bands({{0, Band(150, 120, 10, 2)}});
    Bar("isEqBwOut", 4)->SetPosition(60);
    EXPECT_EQ(Bar("isEqBwOut", 4)->Position(), 35);
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqBwOut1")), QStringLiteral("3.00"));
    Settle();
    EXPECT_EQ(Image().GetPeqBand(4, 0).QIndex, 35);
}

// While the connection is flagged as updating, as during a refill, a panel change must not reach
// the wire.
TEST_F(Equaliser, PanelChangeDuringRefillSendsNothing)
{
    Bands({{0, Band(150, 120, 16, 0)}});
    const size_t from = Mark();
    Conn().SetUpdating(true);
    Peq(4)->SetGainValue(0, 3.0);
    Conn().SetUpdating(false);
    EXPECT_TRUE(Peqs(from).empty());
}

TEST_F(Equaliser, LinkedBypassMarksTheGroupAndSendsOnce)
{
    // Link masks of 0x3 on channels 4 and 5 put Out1 and Out2 in one group.
    Offline([](LUnitControl &im) {
        im.SetLinkMask(4, 0x3);
        im.SetLinkMask(5, 0x3);
    });
    Refill();
    const size_t from = Mark();
    auto *bypass = Get<TToggleButton>(QStringLiteral("vrbEqBypassOut1"));
    bypass->click();
    // The click sets both of the group's bits in channel 4's mask (0x3), yet BYPASS is written
    // only over Out1's graph, and one MCS_EQ_BYPASS frame {4, 1} goes out.
    EXPECT_EQ(Image().GetEqBypassMask(4) & 0xF, 0x3);
    EXPECT_TRUE(graphtexts::OverCurves(*Graph(4)).contains(QStringLiteral("BYPASS")));
    EXPECT_FALSE(graphtexts::OverCurves(*Graph(5)).contains(QStringLiteral("BYPASS")));
    auto cmds = FramesOf(MCS_EQ_BYPASS, from);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].Data(), (ByteVector{4, 1}));
    // The second click clears the bits and sends {4, 0}; frames are counted from the same mark, so
    // there are two in all.
    bypass->click();
    EXPECT_EQ(Image().GetEqBypassMask(4) & 0xF, 0);
    EXPECT_FALSE(graphtexts::OverCurves(*Graph(4)).contains(QStringLiteral("BYPASS")));
    cmds = FramesOf(MCS_EQ_BYPASS, from);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[1].Data(), (ByteVector{4, 0}));
}

TEST_F(Equaliser, ShowAllSwitchesTheParameterTexts)
{
    // With the parameter texts on, every band handle of the graph carries its
    // values; without, only the selected band's are written.
    auto *b = Get<TToggleButton>(QStringLiteral("vrbEqShowAllOut2"));
    // Count of texts over the curves while only the selected band is labelled; switching on must
    // add more than six, and switching off must restore the exact count.
    const qsizetype plain = graphtexts::OverCurves(*Graph(5)).size();
    b->click();
    EXPECT_GT(graphtexts::OverCurves(*Graph(5)).size(), plain + 6);
    b->click();
    EXPECT_EQ(graphtexts::OverCurves(*Graph(5)).size(), plain);
}

TEST_F(Equaliser, ResetOfOut3SendsSevenUnmergedBandsDownToOne)
{
    // Channel 6 is Out3; all seven of its bands are set away from their defaults.
    Offline([](LUnitControl &im) {
        for (int r = 0; r < 7; ++r)
            im.SetPeqBand(6, r, Band(10 * r, 200, 50, 2), true);
    });
    Refill();
    // The scripted reset question answers yes.
    dialogs->PeqResetAnswer = true;
    const size_t from = Mark();
    Get<TToggleButton>(QStringLiteral("vrbEqResetOut3"))->click();
    EXPECT_TRUE(dialogs->Calls.contains(QStringLiteral("peq reset 6")));
    std::vector<int> unmerged;
    for (const PeqFrame &f : Peqs(from))
        if (f.NoMerge)
            unmerged.push_back(f.Band);
    // Each band goes out once with NoMerge set, from band 6 down to band 0; afterwards band 0 is
    // selected, and every band equals its default and is not bypassed.
    EXPECT_EQ(unmerged, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Peq(6)->GetNowIndex(), 0);
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(Image().GetPeqBand(6, r), Image().GetDefaultPeqBand(6, r)) << "band " << r;
        EXPECT_FALSE(Peq(6)->GetBypassValue(r));
    }
}

// With the window's own dialogs: the OK of the reset question resets the
// equaliser of the output whose button asked, and no other.
class EqualiserReset : public EditTest
{
protected:
    // The window's real dialogs replace the scripted ones, so the actual reset form is shown and
    // its own OK button is clicked.
    void SetUp() override
    {
        Make<Keeping<WindowDialogs>>();
        ASSERT_NE(Link(), nullptr);
    }
};

TEST_F(EqualiserReset, OkResetsTheBandsOfTheAskingOutputOnly)
{
    // The same edited record on all four outputs, channels 4 to 7, so a reset of the wrong output
    // would show.
    const PeqBandRecord edited = Band(40, 200, 50, 2);
    Offline([&](LUnitControl &im) {
        for (int c = 4; c <= 7; ++c)
            for (int r = 0; r < 7; ++r)
                im.SetPeqBand(c, r, edited, false);
    });
    Refill();
    auto *ask = Child<TfmPeqRst>(w.get(), QStringLiteral("fmPeqRst"));
    const size_t from = Mark();
    // The OK click is armed for when the form comes up; the reset button's click below is what
    // brings the form up.
    dialogtest::WhenShown(ask, [&] { Child<QPushButton>(ask, QStringLiteral("btnOK"))->click(); });
    Get<TToggleButton>(QStringLiteral("vrbEqResetOut3"))->click();
    EXPECT_FALSE(ask->isVisible());
    for (int c = 4; c <= 7; ++c)
        for (int r = 0; r < 7; ++r) {
            // Only channel 6 (Out3) returns to its defaults; the other outputs keep the edited
            // record.
            const PeqBandRecord expected = c == 6 ? Image().GetDefaultPeqBand(c, r) : edited;
            EXPECT_EQ(Image().GetPeqBand(c, r), expected) << "output " << c << " band " << r;
        }
    std::vector<int> sentFor;
    for (const PeqFrame &f : Peqs(from))
        sentFor.push_back(f.Channel);
    // At least seven band frames go out, and every frame sent names channel 6.
    EXPECT_GE(sentFor.size(), 7u);
    EXPECT_EQ(sentFor, std::vector<int>(sentFor.size(), 6));
}

TEST_F(Equaliser, ResetRefusedChangesNothing)
{
    // The scripted question answers no, so nothing may go out, even after the timer.
    dialogs->PeqResetAnswer = false;
    const size_t from = Mark();
    Get<TToggleButton>(QStringLiteral("vrbEqResetOut3"))->click();
    Settle();
    EXPECT_TRUE(Peqs(from).empty());
}

// Only the handled flag is checked: the wheel over the type control is swallowed.
TEST_F(Equaliser, TheWheelNeverChangesABandsType)
{
    Bands({{0, Band(150, 120, 16, 0)}});
    bool handled = false;
    Peq(4)->OnPeqTypeMouseWheel(Peq(4), Qt::NoModifier, 120, QPoint(), handled);
    EXPECT_TRUE(handled);
}

} // namespace

// The refill of every control from the parameter image.

#include <functional>

#include "controls/plot/lmyfftdrawphase.h"
#include "graph_texts.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// One refill example: change is applied to the offline parameter image, and after Refill the
// control's text must read text.
struct RefillCase
{
    const char *name;
    std::function<void(LUnitControl &)> change;
    const char *control;
    const char *text;
    // Null skips the position check; the name may be a TFader or a TUpDown.
    const char *fader; // its position, when one is named
    int position;
};

void PrintTo(const RefillCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefillShows : public WindowTest, public ::testing::WithParamInterface<RefillCase>
{
};

TEST_P(RefillShows, TextAndPosition)
{
    const RefillCase &c = GetParam();
    // The change is made offline and then drawn by Refill, so the controls only learn of it
    // through the refill.
    Offline(c.change);
    Refill();
    EXPECT_EQ(TextOf(QLatin1String(c.control)), QString::fromLatin1(c.text));
    if (c.fader) {
        // The name is looked up as a TFader first and then as a TUpDown. A name found as neither
        // fails the case.
        if (auto *f = w->findChild<TFader *>(QLatin1String(c.fader)))
            EXPECT_EQ(f->Position(), c.position);
        else if (auto *u = w->findChild<TUpDown *>(QLatin1String(c.fader)))
            EXPECT_EQ(u->Position(), c.position);
        else
            ADD_FAILURE() << "no " << c.fader;
    }
    // The refill must leave the connection's updating flag cleared.
    EXPECT_FALSE(Conn().IsUpdating());
}

// Hold defaults to 9, so the threshold cases all share one hold.
GateRecord Gate(uint16_t threshold, uint16_t hold = 9)
{
    GateRecord g;
    g.Threshold = threshold;
    g.Hold = hold;
    return g;
}
CompressorRecord Comp(uint16_t threshold, uint8_t ratio)
{
    CompressorRecord r;
    r.Threshold = threshold;
    r.Ratio = ratio;
    // Release is fixed at 99, which CompRelease shows as 100ms.
    r.Release = 99;
    return r;
}
CrossoverRecord Cut(uint16_t hp, uint8_t hpSlope, uint16_t lp = 300, uint8_t lpSlope = 0)
{
    // Braced initialisation in field order hp, lp, hpSlope, lpSlope. Low-pass defaults are 300 and
    // slope 0.
    return CrossoverRecord{hp, lp, hpSlope, lpSlope};
}

// Channels 0 to 3 are InA to InD and 4 to 7 are Out1 to Out4. Gain position is raw minus 280
// (280→0, 400→120, 80→-200), but the text is not linear: 70 reads -25.0dB and 0 reads -60.0dB.
// Gate and compressor threshold positions are raw minus 180 and the text is half that in dB
// (220→40, +20.0dB). Gate hold 0 shows 10ms at position 9.
INSTANTIATE_TEST_SUITE_P(
    Examples, RefillShows,
    ::testing::Values(
        RefillCase{"GainZero", [](LUnitControl &i) { i.SetGain(0, 280); }, "cvdGainBackupInA", "+0.0dB",
                   "isGainBackupInA", 0},
        RefillCase{"GainTop", [](LUnitControl &i) { i.SetGain(1, 400); }, "cvdGainBackupInB", "+12.0dB",
                   "isGainBackupInB", 120},
        RefillCase{"GainMinus20", [](LUnitControl &i) { i.SetGain(4, 80); }, "cvdGainOut1", "-20.0dB", "isGainOut1",
                   -200},
        RefillCase{"GainBottom", [](LUnitControl &i) { i.SetGain(5, 0); }, "cvdGainBackupOut2", "-60.0dB",
                   "isGainBackupOut2", -280},
        RefillCase{"GainMinus25", [](LUnitControl &i) { i.SetGain(7, 70); }, "cvdGainOut4", "-25.0dB", "isGainOut4",
                   -210},
        RefillCase{"GateThresholdTop", [](LUnitControl &i) { i.SetGate(2, Gate(180)); }, "cvdGateThresholdInC",
                   "+0.0dB", "isGateThresholdInC", 0},
        RefillCase{"GateThresholdBottom", [](LUnitControl &i) { i.SetGate(2, Gate(0)); }, "cvdGateThresholdInC",
                   "-90.0dB", "isGateThresholdInC", -180},
        RefillCase{"GateHoldLowest", [](LUnitControl &i) { i.SetGate(3, Gate(100, 0)); }, "cvdGateHoldInD", "10ms",
                   "isGateHoldInD", 9},
        RefillCase{"CompThreshold", [](LUnitControl &i) { i.SetCompressor(6, Comp(220, 0)); },
                   "cvdCompThresholdOut3", "+20.0dB", "isCompThresholdOut3", 40},
        RefillCase{"RatioLimit", [](LUnitControl &i) { i.SetCompressor(4, Comp(100, 15)); }, "cvdCompRatioOut1",
                   "Limit", "udCompRatioOut1", 15},
        RefillCase{"Ratio2", [](LUnitControl &i) { i.SetCompressor(5, Comp(100, 5)); }, "cvdCompRatioOut2", "1:2.0",
                   "udCompRatioOut2", 5},
        RefillCase{"CompRelease", [](LUnitControl &i) { i.SetCompressor(5, Comp(100, 5)); },
                   "cvdCompReleaseOut2", "100ms", "isCompReleaseOut2", 99},
        RefillCase{"Cut1kHz", [](LUnitControl &i) { i.SetHighPass(4, Cut(170, 3)); }, "cvdLowCutFreqOut1",
                   "1.00KHz", "isLowCutFreqOut1", 170},
        RefillCase{"CutBelow1kHz", [](LUnitControl &i) { i.SetLowPass(6, Cut(0, 0, 169, 2)); },
                   "cvdHighCutFreqOut3", "977.2Hz", "isHighCutFreqOut3", 169},
        RefillCase{"FactoryPreset", [](LUnitControl &) {}, "lbPstNum", "F00", nullptr, 0}),
    [](const ::testing::TestParamInfo<RefillCase> &i) { return std::string(i.param.name); });

TEST_F(WindowTest, SlopeZeroBypassesAndLeavesTheList)
{
    // Channel 5 is Out2, so its high-pass shows on Out2's low-cut controls.
    auto *slope = Get<TComboBox>("rzcLowCutSlopOut2");
    auto *bypass = Get<TToggleButton>("rzbLowCutBypassOut2");
    Offline([](LUnitControl &i) { i.SetHighPass(5, Cut(50, 4)); });
    Refill();
    // High-pass slope 4 selects list entry 3.
    EXPECT_EQ(slope->currentIndex(), 3);
    EXPECT_FALSE(bypass->Down());
    Offline([](LUnitControl &i) { i.SetHighPass(5, Cut(50, 0)); });
    Refill();
    // Slope 0 leaves the list on its last entry, 3, and presses bypass instead.
    EXPECT_EQ(slope->currentIndex(), 3);
    EXPECT_TRUE(bypass->Down());
}

TEST_F(WindowTest, UnlistedSlopeKeepsAValidEntryAndSendsNothing)
{
    convtest::FakeLink *link = Link();
    auto *slope = Get<TComboBox>("rzcHighCutSlopOut1");
    Offline([](LUnitControl &i) { i.SetLowPass(4, Cut(0, 0, 200, 9)); });
    Refill();
    // Slope 9 selects entry 8.
    ASSERT_EQ(slope->currentIndex(), 8);
    const size_t before = link->Log.size();
    Offline([](LUnitControl &i) { i.SetLowPass(4, Cut(0, 0, 200, 15)); });
    Refill();
    // The wait gives any frame the refill might queue time to reach the log.
    QTest::qWait(20);
    // The list keeps its last entry, so no later reading of it gives slope 0.
    EXPECT_EQ(slope->currentIndex(), 8);
    EXPECT_FALSE(Get<TToggleButton>("rzbHighCutBypassOut1")->Down());
    // The unlisted slope 15 stays in the image, while the list keeps entry 8 and bypass stays up.
    EXPECT_EQ(Image().GetCrossover(4).LowPassSlope, 15);
    EXPECT_EQ(link->Log.size(), before);
}

TEST_F(WindowTest, EqBypassShowsOverItsGraph)
{
    auto *graph = Get<LMyFFTDrawPhase>("fftDrawOut2");
    // A nonzero mask on channel 5 puts BYPASS over Out2's graph and leaves Out1's graph without
    // it.
    Offline([](LUnitControl &i) { i.SetEqBypassMask(5, 0b0010); });
    Refill();
    EXPECT_TRUE(graphtexts::OverCurves(*graph).contains(QStringLiteral("BYPASS")));
    EXPECT_FALSE(graphtexts::OverCurves(*Get<LMyFFTDrawPhase>("fftDrawOut1")).contains(QStringLiteral("BYPASS")));
    Offline([](LUnitControl &i) { i.SetEqBypassMask(5, 0); });
    Refill();
    EXPECT_FALSE(graphtexts::OverCurves(*graph).contains(QStringLiteral("BYPASS")));
}

TEST_F(WindowTest, RefillSendsNoFrame)
{
    convtest::FakeLink *link = Link();
    // The first wait lets frames sent at startup into the log before it is counted.
    QTest::qWait(20);
    const size_t before = link->Log.size();
    Offline([](LUnitControl &i) {
        i.SetGain(4, 100);
        i.SetMute(2, 1);
        i.SetDelayUnit(2);
    });
    Refill();
    QTest::qWait(50);
    // Gain, mute and delay unit were all refilled, and the log is unchanged after 50 ms.
    EXPECT_EQ(link->Log.size(), before);
    EXPECT_EQ(Image().GetDelayUnit(), 2);
    EXPECT_TRUE(Get<TToggleButton>("rzbMuteBackupInC")->Down());
}

TEST_F(WindowTest, RefillReachesTheFirstAndTheLastChannelWithUpdatingCleared)
{
    // Channels 0 and 7 are the two ends of the refill.
    Offline([](LUnitControl &i) {
        i.SetGain(0, 100);
        i.SetGain(7, 100);
    });
    Refill();
    EXPECT_FALSE(Conn().IsUpdating());
    // Raw gain 100 is position -180 (100 minus 280). The same text on Out4's main and backup boxes
    // shows both sets were refilled.
    EXPECT_EQ(TextOf("cvdGainBackupInA"), GainText(-180));
    EXPECT_EQ(TextOf("cvdGainOut4"), GainText(-180));
    EXPECT_EQ(TextOf("cvdGainBackupOut4"), GainText(-180));
}

TEST_F(WindowTest, LaterRefillDrawsTheGateAndCompressorPlots)
{
    // After a gate refill on channel 0, the gate plot head names In A and the compressor head Out
    // 1. The metered channels are InA and Out1.
    Offline([](LUnitControl &i) { i.SetGate(0, Gate(100)); });
    Refill();
    EXPECT_EQ(TextOf("lbHeadGateIn"), QStringLiteral("In A"));
    EXPECT_EQ(TextOf("lbHeadCompOut"), QStringLiteral("Out 1"));
    EXPECT_EQ(MeteredInput(), QStringLiteral("InA"));
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out1"));
}

} // namespace

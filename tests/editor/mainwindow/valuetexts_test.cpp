// The texts beside the faders and the small rules of the strips.

#include <gtest/gtest.h>

#include "connection/conversation/connection_fakes.h"
#include "editor/mainwindow/curvepoints.h"
#include "editor/mainwindow/valuetexts.h"

namespace {

// One row of the table: a formatter that takes the raw control value, the value to feed it, and
// the exact text it must give; the name is also the test's name, through the generator lambda and
// PrintTo.
struct TextCase
{
    const char *name;
    QString (*format)(int);
    int value;
    const char *text;
};

// Lets GoogleTest print a failing parameter as its case name rather than as the raw bytes of the
// struct.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ValueText, Reads)
{
    EXPECT_EQ(GetParam().format(GetParam().value), QString::fromLatin1(GetParam().text));
}

// Adapters that fit formatters with other signatures to the int-to-text pointer the table holds;
// in the cases below, DelayText's second argument picks milliseconds (0), metres (1) or feet (2).
QString Preset(int n)
{
    return PresetNumberText(n);
}
QString Ms(int s)
{
    return DelayText(s, 0);
}
QString Metres(int s)
{
    return DelayText(s, 1);
}
QString Feet(int s)
{
    return DelayText(s, 2);
}
// A unit code outside 0 to 2 falls back to milliseconds: 48 gives 1.000 ms, in line with 480
// giving 10.000 ms, i.e. 48 per millisecond.
QString OtherUnit(int s)
{
    return DelayText(s, 7);
}

// Gain runs in tenths of a dB down to -200 (-20.0 dB); past that each step is 0.5 dB, so -210
// reads -25.0 and -280 reads -60.0. Thresholds are half-dB steps (-180 reads -90.0). Times read
// one more than the value (9 gives 10ms), and attack 0 is padded to "  1ms". Ratio 15 reads Limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValueText,
    ::testing::Values(
        TextCase{"GainZero", GainText, 0, "+0.0dB"}, TextCase{"GainTop", GainText, 120, "+12.0dB"},
        TextCase{"GainMinus20", GainText, -200, "-20.0dB"}, TextCase{"GainMinus25", GainText, -210, "-25.0dB"},
        TextCase{"GainBottom", GainText, -280, "-60.0dB"}, TextCase{"GainSmallStep", GainText, -15, "-1.5dB"},
        TextCase{"GateThresholdTop", ThresholdText, 0, "+0.0dB"},
        TextCase{"GateThresholdBottom", ThresholdText, -180, "-90.0dB"},
        TextCase{"CompThresholdTop", ThresholdText, 40, "+20.0dB"},
        TextCase{"GateHoldLowest", GateTimeText, 9, "10ms"}, TextCase{"CompAttack", CompTimeText, 0, "  1ms"},
        TextCase{"CompRelease", CompTimeText, 2999, "3000ms"}, TextCase{"RatioLimit", RatioText, 15, "Limit"},
        TextCase{"Ratio2", RatioText, 5, "1:2.0"}, TextCase{"Ratio1", RatioText, 0, "1:1.0"},
        TextCase{"Knee", KneeText, 6, "6dB"}, TextCase{"Cut1kHz", CutFreqText, 170, "1.00KHz"},
        TextCase{"CutBelow1kHz", CutFreqText, 169, "977.2Hz"}, TextCase{"CutBottom", CutFreqText, 0, "19.7Hz"},
        TextCase{"PresetFactory", Preset, 0, "F00"}, TextCase{"PresetU07", Preset, 7, "U07"},
        TextCase{"PresetU30", Preset, 30, "U30"}, TextCase{"DelayMs", Ms, 480, "10.000 ms"},
        TextCase{"DelayMetres", Metres, 96, "0.687 m"}, TextCase{"DelayFeet", Feet, 48000, "1126.955 ft"},
        TextCase{"DelayOtherUnitInMs", OtherUnit, 48, "1.000 ms"}),
    [](const ::testing::TestParamInfo<TextCase> &i) { return std::string(i.param.name); });

// Position 40 and anything left of it give no dashes, 100 gives ten, and a far position such as
// 5000 is capped at 254.
TEST(DelayLine, DashesFromTheImagePosition)
{
    EXPECT_EQ(DelayDashes(100), QString(10, QLatin1Char('-')));
    EXPECT_EQ(DelayDashes(40), QString());
    // An image left of the line's start gives no dashes, not a failure.
    EXPECT_EQ(DelayDashes(0), QString());
    EXPECT_EQ(DelayDashes(-500), QString());
    EXPECT_EQ(DelayDashes(5000).size(), 254);
}

TEST(DelayLine, ImageMovesAcrossTheDesignLine)
{
    EXPECT_EQ(DelayImageLeft(0, 1005), 40);
    EXPECT_EQ(DelayImageLeft(32640, 1005), 955);
    EXPECT_EQ(DelayImageLeft(16320, 1005), 497);
}

// SlopeListIndex gives an empty optional outside codes 1 to 10, and the code minus one inside
// them.
TEST(SlopeList, OnlyTheTenListedCodesHaveAnEntry)
{
    EXPECT_FALSE(SlopeListIndex(0));
    EXPECT_EQ(SlopeListIndex(1), 0);
    EXPECT_EQ(SlopeListIndex(10), 9);
    for (int code = 11; code <= 21; ++code)
        EXPECT_FALSE(SlopeListIndex(code)) << code;
    EXPECT_FALSE(SlopeListIndex(-1));
}

// Channels 0 to 3 append a letter A to D and channels 4 to 7 a digit 1 to 4 (channel 7 gives
// Out4); any other channel gives an empty name.
TEST(ChannelNames, LetterForInputsDigitForOutputs)
{
    EXPECT_EQ(ChannelControlName("isGainBackupIn", 2), QStringLiteral("isGainBackupInC"));
    EXPECT_EQ(ChannelControlName("cvdGainOut", 4), QStringLiteral("cvdGainOut1"));
    EXPECT_EQ(ChannelControlName("cvdGainOut", 7), QStringLiteral("cvdGainOut4"));
    EXPECT_EQ(ChannelControlName("cvdGainOut", 8), QString());
    EXPECT_EQ(ChannelControlName("cvdGainOut", -1), QString());
}

// Reads at most `width` bytes of the given length and stops early at the first zero byte, so the
// "xyz" after the zero is dropped.
TEST(DeviceNames, StopAtZeroAndAtTheWidth)
{
    const uint8_t name[] = {'K', 'i', 'c', 'k', 0, 'x', 'y', 'z'};
    EXPECT_EQ(DeviceNameText(name, 8, 8), QStringLiteral("Kick"));
    const uint8_t full[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
    EXPECT_EQ(DeviceNameText(full, 10, 8), QStringLiteral("ABCDEFGH"));
}

TEST(DeviceNames, ControlBytesShowAsBlanks)
{
    // Each byte below 0x20, and 0x7F, becomes one space, keeping the length; bytes above 0x7F are
    // kept and read as characters such as € and é.
    const uint8_t name[] = {'S', 0x01, 'u', '\r', 0x7F, 'b', 0x1F, 'x'};
    EXPECT_EQ(DeviceNameText(name, 8, 8), QStringLiteral("S u  b x"));
    const uint8_t high[] = {0x80, 0xE9, 0};
    EXPECT_EQ(DeviceNameText(high, 3, 8), QString::fromUtf8("€é"));
}

TEST(TransferCurves, CompressorAboveTheKneeFollowsTheRatio)
{
    // Threshold -10 dB, knee 0, ratio 2.0: 30 dB above the threshold come out as 15.
    const TransferCurve c = CompTransfer(-20, 0, 5, 15);
    // Points run from the top input down: Points[0] at +20 dB input comes out at -10 + 30/2 = 5,
    // and the last point is the (-100, -100) corner.
    ASSERT_EQ(c.Points.size(), 4u);
    EXPECT_DOUBLE_EQ(c.Points[0].y(), 5.0);
    EXPECT_EQ(c.Points[3], QPointF(-100, -100));
    EXPECT_EQ(c.Dot, QPointF(-9.8, -10.4));
    // Limit: flat at the threshold.
    EXPECT_DOUBLE_EQ(CompTransfer(-20, 0, 15, 15).Points[0].y(), -10.0);
}

TEST(TransferCurves, GateDropsAtTheThreshold)
{
    // A threshold of -120 half-dB steps is -60 dB: the curve follows the diagonal down to (-60,
    // -60), then falls straight to -100 at that same input.
    const TransferCurve g = GateTransfer(-120);
    ASSERT_EQ(g.Points.size(), 3u);
    EXPECT_EQ(g.Points[1], QPointF(-60, -60));
    EXPECT_EQ(g.Points[2], QPointF(-60, -100));
}

} // namespace

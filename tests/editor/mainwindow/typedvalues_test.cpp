// The typed-value rules, the transfer curves, the delay-line drag and the
// matrix lines: pure functions as tables.

#include <ostream>
#include <gtest/gtest.h>

#include <string>

#include "editor/mainwindow/curvepoints.h"
#include "editor/mainwindow/delayline.h"
#include "editor/mainwindow/matrixlines.h"
#include "editor/mainwindow/typedvalues.h"
#include "editor/mainwindow/valuetexts.h"

using typed::Outcome;

namespace {

// Checks the editor's pure helpers as tables: the rules that turn typed text into a step or keep
// the box as it was, delay samples and their shown texts, compressor and gate transfer curves, the
// delay line's image place, drag and grab zone, and the lines between matrix inputs and outputs.
// Each parameterised suite pairs a case struct with a PrintTo for readable failures and a name
// generator. Name maps a case's text to letters, digits and words, because test names allow only
// those and underscores, and an empty text becomes Empty. Each generated name starts with the row
// index, which keeps it unique.
std::string Name(std::string text)
{
    std::string out;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += c;
        else
            switch (c) {
            case '-': out += "Minus"; break;
            case '+': out += "Plus"; break;
            case '.': out += "Point"; break;
            case ',': out += "Comma"; break;
            case ':': out += "Colon"; break;
            case ' ': out += "Blank"; break;
            default: out += "X"; break;
            }
    }
    return out.empty() ? "Empty" : out;
}

// ---- the dB rule on a threshold box ----

struct ThresholdCase
{
    const char *Text;
    int Before;
    Outcome Expected;
};

void PrintTo(const ThresholdCase &c, std::ostream *os)
{
    *os << '"' << c.Text << "\" from " << c.Before;
}

class ThresholdRule : public ::testing::TestWithParam<ThresholdCase>
{
};

TEST_P(ThresholdRule, MovesOrRestores)
{
    const ThresholdCase &c = GetParam();
    EXPECT_EQ(typed::ThresholdTyped(c.Text, c.Before), c.Expected);
}

// The rows fit half-decibel steps truncated toward zero and clamped to -180..40: 25 doubles to 50
// and clamps to 40, -10.78 doubles to -21.56 and lands on -21, and -0.3 lands on 0. Reading stops
// at the first character that cannot continue the number, so "1,5" and "1-2" both read 1, while
// "-10.5dB" from -21 equals the current step and keeps.
const ThresholdCase ThresholdCases[] = {
    {"25", 0, Outcome::Move(40)},
    {"-95", 0, Outcome::Move(-180)},
    {"-10.3", 0, Outcome::Move(-20)},
    {"-10.5", 0, Outcome::Move(-21)},
    {"-10.7", 0, Outcome::Move(-21)},
    {"-10.78", 0, Outcome::Move(-21)},
    {"+5", 0, Outcome::Move(10)},
    {"+5.3", 0, Outcome::Move(10)},
    {"5.7", 0, Outcome::Move(11)},
    {"-0.3", -4, Outcome::Move(0)},
    {"-6dB", 0, Outcome::Move(-12)},
    {"-6DB", 0, Outcome::Move(-12)},
    {"-6 db", 0, Outcome::Move(-12)},
    {"1,5", 0, Outcome::Move(2)},
    {"1-2", 0, Outcome::Move(2)},
    {" -3", 0, Outcome::Move(-6)},
    // unchanged, invalid, or with the allowed characters but no number
    {"-10.5dB", -21, Outcome::Keep()},
    {"abc", -21, Outcome::Keep()},
    {"1..2", -21, Outcome::Keep()},
    {".", -21, Outcome::Keep()},
    {"-", -21, Outcome::Keep()},
    {"", -21, Outcome::Keep()},
    {"--1", -21, Outcome::Keep()},
    {"1.", -21, Outcome::Keep()},
    {"1.x", -21, Outcome::Keep()},
    {".3", -21, Outcome::Keep()},
    {"-.3", -21, Outcome::Keep()},
    {" ", -21, Outcome::Keep()},
    {"+", -21, Outcome::Keep()},
    {",", -21, Outcome::Keep()},
    {"+ ,", -21, Outcome::Keep()},
    {"dB", -21, Outcome::Keep()},
};

INSTANTIATE_TEST_SUITE_P(Typed, ThresholdRule, ::testing::ValuesIn(ThresholdCases),
                         [](const auto &info) { return "Row" + std::to_string(info.index) + "_" + Name(info.param.Text); });

// ---- knee, times, ratio ----

struct StepCase
{
    const char *Rule; // "knee", "attack", "release", "ratio", "hold"
    const char *Text;
    int Before;
    Outcome Expected;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.Rule << " \"" << c.Text << "\" from " << c.Before;
}

class StepRule : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepRule, MovesOrRestores)
{
    const StepCase &c = GetParam();
    const std::string rule = c.Rule;
    // The time rules take the lowest and the highest step after the text; hold shares attack's top
    // and release's bottom.
    Outcome got;
    if (rule == "knee")
        got = typed::KneeTyped(c.Text, c.Before);
    else if (rule == "attack")
        got = typed::TimeTyped(c.Text, c.Before, 0, 998);
    else if (rule == "release")
        got = typed::TimeTyped(c.Text, c.Before, 9, 2999);
    else if (rule == "hold")
        got = typed::TimeTyped(c.Text, c.Before, 9, 998);
    else
        got = typed::RatioTyped(c.Text, c.Before);
    EXPECT_EQ(got, c.Expected);
}

// Knee reads whole decibels clamped to 0..12, truncating 5.7 to 5. The time rows fit the value
// less one, truncated, then clamped: 12.7 ms gives 11, 25 gives 24, release 3 gives 2 and clamps
// up to 9, and attack 11 gives 10, which equals Before and so keeps. Negative times and ratios
// keep. Ratio accepts a plain number or one with "1:" in front; another left side, a second colon
// or a decimal after the colon keeps.
const StepCase StepCases[] = {
    {"knee", "6", 12, Outcome::Move(6)},
    {"knee", "13", 0, Outcome::Move(12)},
    {"knee", "-1", 5, Outcome::Move(0)},
    {"knee", "5.7", 0, Outcome::Move(5)},
    {"knee", "6dB", 6, Outcome::Keep()},
    {"knee", ".", 6, Outcome::Keep()},
    {"attack", "0", 10, Outcome::Move(0)},
    {"attack", "5000", 10, Outcome::Move(998)},
    {"attack", "12.7ms", 0, Outcome::Move(11)},
    {"attack", "25MS", 0, Outcome::Move(24)},
    {"attack", "1,5", 10, Outcome::Move(0)},
    {"attack", "11", 10, Outcome::Keep()},
    {"attack", "-5", 10, Outcome::Keep()},
    {"attack", " ", 10, Outcome::Keep()},
    {"attack", ",", 10, Outcome::Keep()},
    {"attack", ".", 10, Outcome::Keep()},
    {"attack", "ms", 10, Outcome::Keep()},
    {"attack", "99999999999999999999", 10, Outcome::Move(998)},
    {"release", "3", 100, Outcome::Move(9)},
    {"release", "4000", 100, Outcome::Move(2999)},
    {"hold", "5", 100, Outcome::Move(9)},
    {"hold", "2000", 100, Outcome::Move(998)},
    {"ratio", "1:4", 0, Outcome::Move(9)},
    {"ratio", "4", 0, Outcome::Move(9)},
    {"ratio", "4dB", 0, Outcome::Move(9)},
    {"ratio", "1:4dB", 0, Outcome::Move(9)},
    {"ratio", "1:3", 0, Outcome::Move(7)},
    {"ratio", "3", 0, Outcome::Move(7)},
    {"ratio", "2.6", 0, Outcome::Move(7)},
    {"ratio", "0.5", 5, Outcome::Move(0)},
    {"ratio", "1.3", 0, Outcome::Move(2)},
    {"ratio", "20", 0, Outcome::Move(14)},
    {"ratio", "20.05", 0, Outcome::Move(15)},
    {"ratio", "100", 0, Outcome::Move(15)},
    {"ratio", "1,5", 5, Outcome::Move(0)},
    {"ratio", "1:2.0", 5, Outcome::Keep()},
    {"ratio", "2:4", 5, Outcome::Keep()},
    {"ratio", "1:2:3", 5, Outcome::Keep()},
    {"ratio", "1:", 5, Outcome::Keep()},
    {"ratio", "1:,", 5, Outcome::Keep()},
    {"ratio", "12:4", 5, Outcome::Keep()},
    {"ratio", ".", 5, Outcome::Keep()},
    {"ratio", ":", 5, Outcome::Keep()},
    {"ratio", " ", 5, Outcome::Keep()},
    {"ratio", ",", 5, Outcome::Keep()},
    {"ratio", "1:4.", 5, Outcome::Keep()},
    {"ratio", "-4", 5, Outcome::Keep()},
    {"ratio", "", 5, Outcome::Keep()},
};

INSTANTIATE_TEST_SUITE_P(Typed, StepRule, ::testing::ValuesIn(StepCases), [](const auto &info) {
    return "Row" + std::to_string(info.index) + "_" + std::string(info.param.Rule) + "_" + Name(info.param.Text);
});

// ---- typed delays ----

struct DelayCase
{
    const char *Text;
    int Unit;
    int Samples; // -1: invalid
};

void PrintTo(const DelayCase &c, std::ostream *os)
{
    *os << '"' << c.Text << "\" in unit " << c.Unit;
}

class DelayRule : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P(DelayRule, ReadsSamples)
{
    const DelayCase &c = GetParam();
    const auto got = typed::DelaySamples(c.Text, c.Unit);
    EXPECT_EQ(got.value_or(-1), c.Samples);
}

// Unit 0 reads milliseconds at 48 samples each, so 10 gives 480, and 1000 clamps to 32640, which
// is 680 ms. A suffix must match the unit: 3ft in unit 1 is invalid, while 3m, 3M and a bare 3 all
// read 419.
const DelayCase DelayCases[] = {
    {"10", 0, 480},
    {"10ms", 0, 480},
    {"10 MS", 0, 480},
    {"1000", 0, 32640},
    {"3m", 1, 419},
    {"3M", 1, 419},
    {"3", 1, 419},
    {"10ft", 2, 425},
    {"10FT", 2, 425},
    {"1,5", 0, 48},
    {"0", 0, 0},
    {"abc", 0, -1},
    {"-5", 0, -1},
    {" ", 0, -1},
    {",", 0, -1},
    {".", 0, -1},
    {"", 0, -1},
    {"m", 1, -1},
    {"3ft", 1, -1},
};

INSTANTIATE_TEST_SUITE_P(Typed, DelayRule, ::testing::ValuesIn(DelayCases), [](const auto &info) {
    return "Row" + std::to_string(info.index) + "_Unit" + std::to_string(info.param.Unit) + "_" +
           Name(info.param.Text);
});

TEST(DelayRule, AnUneditedBoxKeepsEverySampleCount)
{
    // The shown texts have three decimals: read back and truncated, a third
    // of them would lose a sample. Each one keeps its own position.
    for (int unit = 0; unit < 3; ++unit)
        for (int s = 0; s <= 32640; ++s) {
            const std::string shown = DelayText(s, unit).toStdString();
            ASSERT_EQ(typed::DelayTyped(shown, unit, s), Outcome::Keep()) << shown;
        }
    // A text that differs is read afresh: 0.083 ms is 3.984 samples, truncated to 3, not the 5 the
    // box held.
    EXPECT_EQ(typed::DelayTyped("0.083 ms", 0, 5), Outcome::Move(3));
    EXPECT_EQ(typed::DelayTyped("3", 1, 0), Outcome::Move(419));
    EXPECT_EQ(typed::DelayTyped("abc", 1, 7), Outcome::Keep());
}

TEST(DelayTexts, ShowTheSamplesInEachUnit)
{
    EXPECT_EQ(DelayText(480, 0).toStdString(), "10.000 ms");
    EXPECT_EQ(DelayText(480, 1).toStdString(), "3.435 m");
    EXPECT_EQ(DelayText(480, 2).toStdString(), "11.270 ft");
    EXPECT_EQ(DelayText(419, 1).toStdString(), "2.998 m");
    EXPECT_EQ(DelayText(425, 2).toStdString(), "9.978 ft");
    EXPECT_EQ(DelayText(32640, 0).toStdString(), "680.000 ms");
}

// ---- transfer curves ----

struct CurveCase
{
    const char *Name;
    int Threshold, Knee, Ratio;
    std::vector<QPointF> Points;
    QPointF Dot;
};

void PrintTo(const CurveCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CompCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CompCurve, HasFourPointsAndTheDot)
{
    const CurveCase &c = GetParam();
    const TransferCurve t = CompTransfer(c.Threshold, c.Knee, c.Ratio, 15);
    ASSERT_EQ(t.Points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(t.Points[i].x(), c.Points[i].x()) << i;
        EXPECT_DOUBLE_EQ(t.Points[i].y(), c.Points[i].y()) << i;
    }
    EXPECT_DOUBLE_EQ(t.Dot.x(), c.Dot.x());
    EXPECT_DOUBLE_EQ(t.Dot.y(), c.Dot.y());
}

// The rows fit a dot at half the threshold plus 0.2 across and less 0.4 down, so -40 gives (-19.8,
// -20.4), and middle points at half the threshold plus and minus the knee, so -20 with 6 gives -14
// and -26. Every row starts at input 20 and ends at (-100, -100); at threshold 40 the first three
// points all sit at (20, 20).
const CurveCase CurveCases[] = {
    {"RatioOneIsTheIdentity", 0, 0, 0, {{20, 20}, {0, 0}, {0, 0}, {-100, -100}}, {0.2, -0.4}},
    {"RatioFour", -40, 6, 9, {{20, -10}, {-14, -18.5}, {-26, -26}, {-100, -100}}, {-19.8, -20.4}},
    {"LimitIsFlatAboveTheKnee", -40, 6, 15, {{20, -20}, {-14, -20}, {-26, -26}, {-100, -100}}, {-19.8, -20.4}},
    {"KneeZeroJoinsTheMiddlePoints", -20, 0, 9, {{20, -2.5}, {-10, -10}, {-10, -10}, {-100, -100}}, {-9.8, -10.4}},
    {"ThresholdPlusTwenty", 40, 0, 9, {{20, 20}, {20, 20}, {20, 20}, {-100, -100}}, {20.2, 19.6}},
    {"ThresholdMinusNinety", -180, 12, 5, {{20, -35}, {-78, -84}, {-102, -102}, {-100, -100}}, {-89.8, -90.4}},
};

INSTANTIATE_TEST_SUITE_P(Curves, CompCurve, ::testing::ValuesIn(CurveCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GateCurve, DropsAtTheThreshold)
{
    // Threshold -180 is -90 dB, so the curve follows the diagonal down to -90 and drops straight
    // to -100 there; the dot sits as in the compressor rows.
    const TransferCurve t = GateTransfer(-180);
    ASSERT_EQ(t.Points.size(), 3u);
    EXPECT_EQ(t.Points[0], QPointF(20, 20));
    EXPECT_EQ(t.Points[1], QPointF(-90, -90));
    EXPECT_EQ(t.Points[2], QPointF(-90, -100));
    EXPECT_DOUBLE_EQ(t.Dot.x(), -89.8);
    EXPECT_DOUBLE_EQ(t.Dot.y(), -90.4);
}

// ---- the delay line ----

TEST(DelayLine, ImagePlaceAndDashesAtTheEnds)
{
    // The rows fit 40 plus (width - 90) × samples / 32640: a 1005 line spans 915 pixels, so 32640
    // samples land at 955.
    EXPECT_EQ(DelayImageLeft(0, 1005), 40);
    EXPECT_EQ(DelayImageLeft(32640, 1005), 955);
    EXPECT_EQ(DelayDashes(955).size(), 152);
    EXPECT_EQ(DelayImageLeft(16320, 1005), 40 + 915 * 16320 / 32640);
    // The product comes first: 1 sample on a 1005 line is no pixel, 36 are one.
    EXPECT_EQ(DelayImageLeft(35, 1005), 40);
    EXPECT_EQ(DelayImageLeft(36, 1005), 41);
}

TEST(DelayLine, NarrowLinesDivideByNothingAndDashesStopAt254)
{
    // Widths up to 90 leave no span to divide by, so every pointer place reads 0 samples.
    for (int width : {0, 50, 89, 90})
        for (int x : {-100, 0, 15, 40, 2000}) {
            EXPECT_EQ(DelayDragSamples(x, width), 0) << width << " " << x;
            EXPECT_LE(DelayDragDashCount(x, width), 254);
        }
    EXPECT_EQ(DelayImageLeft(32640, 50), 40);
    EXPECT_EQ(DelayDashes(100000).size(), 254);
    EXPECT_EQ(DelayDragDashCount(5000, 10000), 254);
}

struct DragCase
{
    // Samples and Dashes are the expected results for the pointer at X on a line Width wide.
    int X, Width, Samples, Dashes;
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << "x " << c.X << ", width " << c.Width;
}

class DelayDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(DelayDrag, PointerToSamplesAndDashes)
{
    const DragCase &c = GetParam();
    EXPECT_EQ(DelayDragSamples(c.X, c.Width), c.Samples);
    EXPECT_EQ(DelayDragDashCount(c.X, c.Width), c.Dashes);
}

// Samples fit (X - 15) × 32640 / (Width - 90), capped at 32640 but not held at zero: x 20 gives 5
// × 32640 / 915 = 178, and x 5 gives -356. Dashes fit (X - 15) / 6, up to the 152 that DelayDashes
// gives at the 955 end: 472 gives 76, and 930 and 1000 both give 152.
INSTANTIATE_TEST_SUITE_P(DelayLine, DelayDrag,
                         ::testing::Values(DragCase{15, 1005, 0, 0}, DragCase{20, 1005, 178, 0},
                                           DragCase{21, 1005, 214, 1}, DragCase{930, 1005, 32640, 152},
                                           DragCase{1000, 1005, 32640, 152}, DragCase{472, 1005, 16302, 76},
                                           DragCase{5, 1005, -356, 0}),
                         [](const auto &info) {
                             // A minus sign is not allowed in a test name, so a negative X is
                             // named 0 and the index keeps the row unique.
                             return "X" + std::to_string(info.param.X < 0 ? 0 : info.param.X) + "_W" +
                                    std::to_string(info.param.Width) + "_" + std::to_string(info.index);
                         });

TEST(DelayLine, GrabZoneEdges)
{
    // Image at 100 on a 50-pixel label: x from 61 to 89, y from 11 to 39.
    const int left = 100, height = 50;
    EXPECT_TRUE(InDelayGrabZone(75, 25, left, height));
    EXPECT_TRUE(InDelayGrabZone(61, 25, left, height));
    EXPECT_TRUE(InDelayGrabZone(89, 25, left, height));
    EXPECT_FALSE(InDelayGrabZone(60, 25, left, height));
    EXPECT_FALSE(InDelayGrabZone(90, 25, left, height));
    EXPECT_TRUE(InDelayGrabZone(75, 11, left, height));
    EXPECT_TRUE(InDelayGrabZone(75, 39, left, height));
    EXPECT_FALSE(InDelayGrabZone(75, 10, left, height));
    EXPECT_FALSE(InDelayGrabZone(75, 40, left, height));
    EXPECT_FALSE(InDelayGrabZone(75 + 34, 25, left, height)); // 20 beside the zone
}

// ---- matrix lines ----

TEST(MatrixLines, OneLinePerRoutedPairFromItsInputsRowToItsOutputsRowInTheInputsColour)
{
    // Out2 takes InA and InC; InD feeds every output; Out3 takes nothing.
    const std::array<uint16_t, 4> masks = {0b1000, 0b1101, 0b0000, 0b1000};
    // Where each row's lines leave or reach it: rows spaced unevenly.
    const std::array<QPoint, 4> from = {QPoint(0, 20), QPoint(0, 95), QPoint(1, 170), QPoint(0, 251)};
    // Each mask lists one output's inputs, bit 0 for InA up to bit 3 for InD; from is indexed by
    // input row and to by output row.
    const std::array<QPoint, 4> to = {QPoint(130, 21), QPoint(130, 96), QPoint(130, 171), QPoint(129, 250)};
    const std::vector<MatrixLine> lines = MatrixLines(masks, from, to);
    // Each line holds the input, the output, the input row's point, the output row's point and the
    // input's colour; lines come ordered by input, then by output.
    const std::vector<MatrixLine> expected = {
        {0, 1, 0, 20, 130, 96, 0x800080},   // InA -> Out2, purple
        {2, 1, 1, 170, 130, 96, 0x008080},  // InC -> Out2, teal
        {3, 0, 0, 251, 130, 21, 0x800000},  // InD -> Out1, maroon
        {3, 1, 0, 251, 130, 96, 0x800000},  // InD -> Out2
        {3, 3, 0, 251, 129, 250, 0x800000}, // InD -> Out4
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(MatrixLines({0, 0, 0, 0}, from, to).empty());
    // MatrixLineRgb gives one input's colour by index, here InB's.
    EXPECT_EQ(MatrixLineRgb(1), 0x808000u);
}

} // namespace

/*
 * Tests the conversions behind the band-table panels' values: grid positions to texts, typed texts
 * to frequency, Q and gain positions, and whole-row values back to positions. Each test checks a
 * table of inputs against expected results, streaming the input into any failure message. The
 * cases put 1 kHz at frequency index 170 and position 0, with the grid running over indices 0 to
 * 300 and positions -170 to 130. Some tests set the default locale through a DefaultLocale object
 * for their scope, showing that the regional reading and the short texts follow it while the point
 * reading and the number formats do not.
 */
#include "controls/panels/peqvalues.h"

#include "support/defaultlocale.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace peq;

namespace {

// Marks the cases where a reading must give no value; an empty optional compares equal only to
// another empty one.
const std::optional<int> kInvalid = std::nullopt;

// One step is 1/30 octave: position -1 is 1000 / 2^(1/30) ≈ 977.2 Hz, and position 18 is 1000 ×
// 2^0.6 ≈ 1515.7 Hz, shown as 1.52KHz.
TEST(PeqValues, FrequencyTextsOfPositions)
{
    const struct
    {
        int position;
        const char *text;
    } cases[] = {
        {0, "1.00KHz"},
        {-170, "19.7Hz"},
        {130, "20.16KHz"},
        {-1, "977.2Hz"},
        {18, "1.52KHz"},
        {-130, "49.6Hz"},
        {-169, "20.1Hz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FreqText(c.position), QString::fromLatin1(c.text)) << c.position;
}

// Expected indices round 30·log2(f/1 kHz) and add 170: "1.5kHz" gives 17.55, which rounds to 18,
// so 188; "50Hz" gives -129.7, which rounds to -130, so 40. "0" and "-5" give nothing, while
// "0.0", "19" and "100000" clamp to the grid's ends. "1,5k" reads as 1k.
TEST(PeqValues, TypedFrequencies)
{
    const struct
    {
        const char *text;
        std::optional<int> index;
    } cases[] = {
        {"1k", 170},
        {"1000", 170},
        {"1KHz", 170},
        {"1.00KHz", 170},
        {"1.5kHz", 188},
        {"50Hz", 40},
        {"20", 1},
        {"25k", 300},
        {"abc", kInvalid},
        {"0", kInvalid},
        {"0.0", 0},
        {"", kInvalid},
        {".", kInvalid},
        {"1Hz0", kInvalid},
        {"1.2.3", kInvalid},
        {"1,5k", 170},
        {"5.", 0},
        {"19", 0},
        {"100000", 300},
        {"-5", kInvalid},
        {"1hzHZ", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedFreqIndex(QString::fromLatin1(c.text), Reading::Point), c.index) << c.text;
}

// A value 0.4 of a step above 1 kHz stays at 170 and 0.6 of a step goes to 171. NaN, negative
// values and values below the grid give 0; infinity gives 300.
TEST(PeqValues, FreqValueToIndexRoundsAndClamps)
{
    const double r = std::pow(2.0, 1.0 / 30.0);
    const struct
    {
        double hz;
        int index;
    } cases[] = {
        {1000.0, 170},
        {0.0, 0},
        {-5.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1.0, 0},
        {1e9, 300},
        {std::numeric_limits<double>::infinity(), 300},
        {1000.0 * std::pow(r, 0.4), 170},
        {1000.0 * std::pow(r, 0.6), 171},
        {1000.0 * std::pow(r, -0.6), 169},
        {IndexToFreq(300), 300},
        {IndexToFreq(0), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FreqValueToIndex(c.hz), c.index) << c.hz;
}

TEST(PeqValues, TypedQ)
{
    const struct
    {
        const char *text;
        std::optional<int> index;
        // nullptr skips the text check for the cases that only test rounding.
        const char *shown; // text of the resulting position, when checked
    } cases[] = {
        {"0.4", 0, "0.40"},
        {"0.0", 0, "0.40"},
        {"0.1", 0, "0.40"},
        {"0", kInvalid, ""},
        {"128", 100, "128.00"},
        {"500", 100, "128.00"},
        {"7.1", 50, "7.10"},
        {"1,5", 16, "1.00"},
        {"", kInvalid, ""},
        {".", kInvalid, ""},
        {"1.2.", kInvalid, ""},
        {"1e3", kInvalid, ""},
        {"-1", kInvalid, ""},
        // The first decimal of the grid position decides: 5 goes up, 4 does not.
        {"0.57", 6, nullptr},
        {"0.54", 6, nullptr},
        {"0.48", 4, nullptr},
        {"1.36", 21, nullptr},
        {"1.29", 21, nullptr},
        {"1.44", 22, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<int> index = TypedQIndex(QString::fromLatin1(c.text), Reading::Point);
        EXPECT_EQ(index, c.index) << c.text;
        // The text is compared only when the reading gave a position and the case names a text.
        if (index && c.shown) {
            EXPECT_EQ(QText(*index), QString::fromLatin1(c.shown)) << c.text;
        }
    }
}

// Tenths are cut toward zero, not rounded: "5.27" gives 52, "-2.37" gives -23 and "-0.05" gives 0.
// Values clamp to ±12 dB ("-20" gives -120), and a dB suffix is accepted in either case. "1-1" and
// "1,5" read only their leading number, while "5." gives nothing.
TEST(PeqValues, TypedGainOnTheTenthGrid)
{
    const struct
    {
        const char *text;
        std::optional<int> tenths;
    } cases[] = {
        {"5.", kInvalid},
        {"5.27", 52},
        {"-20", -120},
        {"1,5", 10},
        {"-2.3", -23},
        {"-2.37", -23},
        {"12", 120},
        {"3dB", 30},
        {"-1.5DB", -15},
        {"-", kInvalid},
        {".", kInvalid},
        {"", kInvalid},
        {"1-1", 10},
        {"--1", kInvalid},
        {"1.1.1", kInvalid},
        {"0.7", 7},
        {"4.1", 41},
        {"x", kInvalid},
        {"-0.05", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedGainTenths(QString::fromLatin1(c.text)), c.tenths) << c.text;
    // Always one decimal, even for a whole number such as -12.
    EXPECT_EQ(GainTextOneDecimal(-23 / 10.0), "-2.3dB");
    EXPECT_EQ(GainTextOneDecimal(-120 / 10.0), "-12.0dB");
}

// Half steps are also cut toward zero: "5.7" is 5.5 dB, so 11, and "-0.3" gives 0. "20" and
// "-12.5" clamp at ±24 halves.
TEST(PeqValues, TypedGainOnTheHalfGrid)
{
    const struct
    {
        const char *text;
        Reading reading;
        std::optional<int> halves;
    } cases[] = {
        {"5.7", Reading::Point, 11},
        {"-0.3", Reading::Point, 0},
        {"20", Reading::Point, 24},
        {"-5.7", Reading::Point, -11},
        {"1,5", Reading::Point, 2},
        {"5.", Reading::Point, kInvalid},
        {"7.4", Reading::Regional, 14},
        {"-7.6", Reading::Regional, -15},
        {"1,5", Reading::Regional, kInvalid},
        {"5-", Reading::Regional, kInvalid},
        {"-12.5", Reading::Regional, -24},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedGainHalves(QString::fromLatin1(c.text), c.reading), c.halves) << c.text;
}

TEST(PeqValues, EveryShortTextGivesNothingOrAGridPosition)
{
    // All texts of up to four characters over the characters that matter to
    // the rules: each reading gives no value or one inside its grid.
    const QString alphabet = QStringLiteral("09.,-kHzdB");
    // Builds every text of up to four characters breadth first: each round extends only the texts
    // the previous round added, which lie between from and to. That gives 1 + 10 + 100 + 1000 +
    // 10000 texts.
    std::vector<QString> texts{QString()};
    for (std::size_t from = 0, length = 0; length < 4; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (const QChar c : alphabet)
                texts.push_back(texts[i] + c);
        from = to;
    }
    // A reading that gives no value passes; a value passes only when it lies inside its grid.
    const auto within = [](std::optional<int> v, int lo, int hi) { return !v || (*v >= lo && *v <= hi); };
    for (const char *locale : {"C", "de_DE"}) {
        DefaultLocale scope{QLocale(QString::fromLatin1(locale))};
        for (const QString &t : texts) {
            for (const Reading r : {Reading::Point, Reading::Regional}) {
                ASSERT_TRUE(within(TypedFreqIndex(t, r), 0, FreqIndexMax)) << qPrintable(t);
                ASSERT_TRUE(within(TypedQIndex(t, r), QPositionMin, QPositionMax)) << qPrintable(t);
                ASSERT_TRUE(within(TypedGainHalves(t, r), -GainHalvesMax, GainHalvesMax)) << qPrintable(t);
            }
            ASSERT_TRUE(within(TypedGainTenths(t), -GainTenthsMax, GainTenthsMax)) << qPrintable(t);
        }
    }
}

// Numbers beyond what a double holds are clamped like any other large value
// (and read as 0 when too small), the same under both readings and locales.
TEST(PeqValues, NumbersBeyondTheConversionAreClamped)
{
    // 309 nines exceed the largest double (about 1.8e308), 308 nines stay just inside it, and tiny
    // lies below the smallest positive double.
    const QString huge(309, QLatin1Char('9'));
    const QString tiny = QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    const struct
    {
        QString text;
        int freq, q, halves;
    } cases[] = {
        {huge, FreqIndexMax, QPositionMax, GainHalvesMax},
        {QString(308, QLatin1Char('9')), FreqIndexMax, QPositionMax, GainHalvesMax},
        {huge + QStringLiteral(".5"), FreqIndexMax, QPositionMax, GainHalvesMax},
        {tiny, 0, 0, 0},
    };
    for (const char *locale : {"C", "de_DE"}) {
        DefaultLocale scope{QLocale(QString::fromLatin1(locale))};
        for (const auto &c : cases) {
            const QString t = c.text;
            for (const Reading r : {Reading::Point, Reading::Regional}) {
                // The German regional reading refuses "." (its group separator) anyway.
                if (r == Reading::Regional && QLocale().decimalPoint() != QLatin1String(".") && t.contains(QLatin1Char('.')))
                    continue;
                // Texts run to hundreds of characters, so the trace shows only their first 12.
                SCOPED_TRACE(std::string(locale) + (r == Reading::Point ? " point " : " regional ") + t.left(12).toStdString());
                EXPECT_EQ(TypedFreqIndex(t, r), c.freq);
                EXPECT_EQ(TypedQIndex(t, r), c.q);
                EXPECT_EQ(TypedGainHalves(t, r), c.halves);
                EXPECT_EQ(TypedGainHalves(QLatin1Char('-') + t, r), -c.halves);
            }
            // Tenths are five times finer than halves, so the clamp is ±120 tenths against ±24
            // halves, and 0 for tiny.
            EXPECT_EQ(TypedGainTenths(t), c.halves * 5);
            EXPECT_EQ(TypedGainTenths(QLatin1Char('-') + t), -c.halves * 5);
        }
    }
}

// Under German, "." is not the decimal separator, so "7.4" and "1.5" give nothing regionally,
// while whole numbers read as usual.
TEST(PeqValues, RegionalReadingFollowsTheDefaultLocale)
{
    DefaultLocale german{QLocale(QLocale::German)};
    EXPECT_EQ(TypedGainHalves("7.4", Reading::Regional), kInvalid);
    EXPECT_EQ(TypedGainHalves("7", Reading::Regional), 14);
    EXPECT_EQ(TypedQIndex("1.5", Reading::Regional), kInvalid);
    EXPECT_EQ(TypedFreqIndex("1000", Reading::Regional), 170);
    // The point reading of the other panels does not depend on the locale.
    EXPECT_EQ(TypedFreqIndex("1.5k", Reading::Point), 188);
}

TEST(PeqValues, WholeRowFrequencyPositions)
{
    const double r = std::pow(2.0, 1.0 / 30.0);
    const auto at = [&](double x) { return 1000.0 * std::pow(r, x); };
    const struct
    {
        double hz;
        int allpass;   // "%1.2f" rule
        int shortForm; // 3-digit rule
        int general;   // shortest-form rule
    } cases[] = {
        {1000.0, 0, 0, 0},
        {at(0.65), 1, 1, 1},
        {at(0.55), 0, 0, 0},
        {at(-0.7), -1, -1, -1},
        {at(17.5432), 17, 17, 17},
        {at(123.7), 124, 124, 124},
        {at(4.996), 5, 5, 5},
        {at(-4.996), -5, -5, -5},
        {at(9.96), 10, 10, 10},
        {at(1e-6), 0, 0, 0},
        {0.0, -170, -170, -170},
        {-1.0, -170, -170, -170},
        {1e9, 130, 130, 130},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EqParamFreqPosition(c.hz), c.allpass) << c.hz;
        EXPECT_EQ(ShortFreqPosition(c.hz), c.shortForm) << c.hz;
        EXPECT_EQ(GeneralFreqPosition(c.hz), c.general) << c.hz;
    }
    // Every grid frequency, also through single precision, comes back to its position.
    for (int p = FreqPositionMin; p <= FreqPositionMax; ++p) {
        // The round trip through float checks that frequencies held in single precision still come
        // back to their own positions.
        const double hz = double(float(PositionToFreq(p)));
        ASSERT_EQ(EqParamFreqPosition(hz), p);
        ASSERT_EQ(ShortFreqPosition(hz), p);
        ASSERT_EQ(GeneralFreqPosition(hz), p);
    }
}

TEST(PeqValues, WholeRowFrequencyWithARegionalComma)
{
    // The same checks with German as the default locale, where the decimal separator is a comma.
    DefaultLocale german{QLocale(QLocale::German)};
    const double r = std::pow(2.0, 1.0 / 30.0);
    // The same positions as with a ".": grid frequencies just below their
    // point must not be truncated to the point below.
    EXPECT_EQ(ShortFreqPosition(1000.0 * std::pow(r, 0.65)), 1);
    EXPECT_EQ(GeneralFreqPosition(1000.0 * std::pow(r, 17.7)), 18);
    EXPECT_EQ(GeneralFreqPosition(1000.0 * std::pow(r, -17.7)), -18);
    EXPECT_EQ(GeneralFreqPosition(1000.0 * std::pow(r, 17.3)), 17);
    for (int p = FreqPositionMin; p <= FreqPositionMax; ++p) {
        const double hz = double(float(PositionToFreq(p)));
        ASSERT_EQ(ShortFreqPosition(hz), p);
        ASSERT_EQ(GeneralFreqPosition(hz), p);
    }
}

// Gains round to the nearest tenth and clamp at ±12 dB, and NaN gives 0. 0.15 gives 1 because the
// double nearest 0.15 lies just below it.
TEST(PeqValues, WholeRowGainAndQ)
{
    const struct
    {
        double db;
        int tenths;
    } cases[] = {
        {-2.3, -23},
        {2.3, 23},
        {0.0, 0},
        {0.16, 2},
        {0.15, 1},
        {-0.16, -2},
        {12.0, 120},
        {50.0, 120},
        {-50.0, -120},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 120},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EqParamGainTenths(c.db), c.tenths) << c.db;
    // The main window's gains come back to their positions.
    for (int i = 0; i <= 240; ++i) {
        const double db = (i - 120) * 0.1;
        ASSERT_EQ(EqParamGainTenths(db), i - 120);
        ASSERT_EQ(GainTenths(db), i - 120);
    }
    // GainHalves cuts toward zero, so 5.7 dB is 11 halves, and clamps at -24. QPosition cuts 50.9
    // to 50 and clamps into 0..100, with NaN giving 0.
    EXPECT_EQ(GainHalves(5.7), 11);
    EXPECT_EQ(GainHalves(-99.0), -24);
    EXPECT_EQ(QPosition(50.9), 50);
    EXPECT_EQ(QPosition(-3.0), 0);
    EXPECT_EQ(QPosition(1e12), 100);
    EXPECT_EQ(QPosition(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(PeqValues, ShortTextsUseTheDefaultLocale)
{
    EXPECT_EQ(QTextShort(0), "0.40");
    EXPECT_EQ(QTextShort(20), "1.26");
    EXPECT_EQ(QTextShort(100), "128.00");
    // Zero gain is shown with no decimal.
    EXPECT_EQ(GainTextShort(0.0), "0dB");
    EXPECT_EQ(GainTextShort(-2.3), "-2.3dB");
    EXPECT_EQ(GainTextShort(5.7f), "5.7dB");
    // The German locale holds from here to the end of the test.
    DefaultLocale german{QLocale(QLocale::German)};
    EXPECT_EQ(QTextShort(0), "0,40");
    EXPECT_EQ(GainTextShort(-2.3), "-2,3dB");
    // The number formats keep their ".".
    EXPECT_EQ(QText(0), "0.40");
    EXPECT_EQ(FreqText(18), "1.52KHz");
    EXPECT_EQ(GainTextOneDecimal(-2.3), "-2.3dB");
}

} // namespace

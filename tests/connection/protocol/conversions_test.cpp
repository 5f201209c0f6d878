#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include <QLocale>

#include "connection/protocol/conversions.h"

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Conversions, FrequencyScale)
{
    EXPECT_EQ(FreqToIndex(1000.0), 170);
    EXPECT_DOUBLE_EQ(IndexToFreq(170), 1000.0);
    // Index 0 sits near 19.686 Hz and 300 near 20158.7 Hz, a ratio of 1024. That is ten octaves
    // over 300 indices, or 30 per octave, which puts 1000 Hz at 170.
    EXPECT_NEAR(IndexToFreq(0), 19.686, 0.001);
    EXPECT_NEAR(IndexToFreq(300), 20158.7, 0.1);
    for (int i = 0; i <= FreqIndexMax; ++i)
        ASSERT_EQ(FreqToIndex(IndexToFreq(i)), i) << i;

    // Halfway between two indices on the log scale: the lower one.
    for (int i : {0, 1, 169, 170, 298, 299}) {
        // The geometric mean is the midpoint on the log scale. Exactly there the lower index wins,
        // and 0.01 % above it the upper one does.
        const double mid = std::sqrt(IndexToFreq(i) * IndexToFreq(i + 1));
        EXPECT_EQ(FreqToIndex(mid), i) << i;
        EXPECT_EQ(FreqToIndex(mid * 1.0001), i + 1) << i;
    }
    // Below index 0 the position truncates toward zero.
    EXPECT_EQ(FreqToIndex(IndexToFreq(-1) * 1.01), 0);
    EXPECT_EQ(FreqToIndex(IndexToFreq(-2)), -2);
    EXPECT_EQ(FreqToIndex(IndexToFreq(400)), 400); // not clamped
}

TEST(Conversions, GainScale)
{
    struct Case
    {
        double db;
        int index;
    };
    // The expected indices are 120 plus tenths of a dB truncated toward zero. For example, 0.99 dB
    // is 9.9 tenths, giving 129, and -0.99 gives 111. Nothing clamps 20 dB, which gives 320.
    const Case cases[] = {{-0.05, 120}, {12.0, 240}, {-12.0, 0}, {-0.15, 119}, {0.15, 121}, {0.0, 120}, {0.99, 129}, {-0.99, 111}, {20.0, 320}};
    for (const Case &c : cases)
        EXPECT_EQ(GainToIndex(c.db), c.index) << c.db;
    for (int i = 0; i <= GainIndexMax; ++i) {
        EXPECT_NEAR(double(IndexToGain(i)), (i - 120) * 0.1, 1e-12) << i;
        EXPECT_EQ(GainToIndex(double(IndexToGain(i))), i) << i;
    }
}

TEST(Conversions, QScale)
{
    EXPECT_EQ(QToIndex(128.0), 100);
    EXPECT_EQ(QToIndex(0.4), 0);
    EXPECT_EQ(QToIndex(7.1), 50);
    EXPECT_EQ(QToIndex(3.0), 35);
    EXPECT_EQ(QfactorTable.front(), 0.4);
    EXPECT_EQ(QfactorTable.back(), 128.0);
    EXPECT_EQ(QfactorTable[10], 0.71);
    EXPECT_EQ(QfactorTable[35], 3.0);
    // Each table entry and each IndexToQ result maps back to its own index, and the table rises
    // strictly.
    for (int i = 0; i <= QIndexMax; ++i) {
        ASSERT_EQ(QToIndex(QfactorTable[size_t(i)]), i) << i;
        ASSERT_EQ(QToIndex(double(IndexToQ(i))), i) << i;
        if (i > 0) {
            ASSERT_LT(QfactorTable[size_t(i - 1)], QfactorTable[size_t(i)]) << i;
        }
    }

    EXPECT_EQ(IndexToQ(100), 128.0L);
    EXPECT_EQ(double(IndexToQ(0)), 0.4);
    EXPECT_EQ(double(IndexToQ(62)), 14.29);        // the table holds 14.0 here
    EXPECT_EQ(IndexToQ(100 + 256), IndexToQ(100)); // only the low byte counts
    // Two decimals kept.
    for (int i = 0; i <= QIndexMax; ++i) {
        const double q = double(IndexToQ(i));
        // Two decimals kept means q times 100 is within 1e-6 of a whole number; for example, 14.29
        // gives 1429.
        EXPECT_NEAR(q * 100.0, std::round(q * 100.0), 1e-6) << i;
    }
    // Outside the table's range the results are not clamped.
    EXPECT_GT(QToIndex(200.0), 100);
    EXPECT_LT(QToIndex(0.2), 0);
}

TEST(Conversions, Delay)
{
    struct Case
    {
        double value;
        int unit;
        int samples;
    };
    // At 48 samples per ms, 10 ms gives 480 and 680 ms gives 32640. The metre and foot cases fit
    // 344/48000 m per sample: 1 m is 139.5 samples and 1 ft (0.3048 m) is 42.5, both expected
    // truncated. Unknown units 3 and -1 give 0.
    const Case cases[] = {{10, DelayUnitMs, 480}, {1, DelayUnitMetre, 139}, {1, DelayUnitFeet, 42}, {0.5, DelayUnitMs, 24}, {680, DelayUnitMs, 32640}, {0, DelayUnitFeet, 0}, {-1, DelayUnitMs, -48}, {1, 3, 0}, {1, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(DelayToSamples(c.value, c.unit), c.samples) << c.value << " unit " << c.unit;
}

TEST(Conversions, MeaninglessInputsGiveNeutralValues)
{
    // NaN and infinities give each scale's neutral value: index 0, GainIndexZero for gain and no
    // delay.
    for (double v : {NaN, Inf, -Inf}) {
        EXPECT_EQ(FreqToIndex(v), 0);
        EXPECT_EQ(GainToIndex(v), GainIndexZero);
        EXPECT_EQ(QToIndex(v), 0);
        for (int unit : {0, 1, 2})
            EXPECT_EQ(DelayToSamples(v, unit), 0);
    }
    for (double v : {0.0, -0.0, -1.0, -1e300}) {
        EXPECT_EQ(FreqToIndex(v), 0) << v;
        EXPECT_EQ(QToIndex(v), 0) << v;
    }
    // Huge but finite values stay defined (clamped before the integer conversion).
    EXPECT_GT(GainToIndex(1e300), 0);
    EXPECT_LT(GainToIndex(-1e300), 0);
    EXPECT_GT(DelayToSamples(1e300, 0), 0);
    EXPECT_LT(DelayToSamples(-1e300, 2), 0);
    EXPECT_GT(FreqToIndex(1e308), FreqIndexMax);
    // The smallest subnormal is positive, but its place on the log scale lies far below index 0,
    // so it gives a negative index rather than 0.
    EXPECT_LT(FreqToIndex(5e-324), 0);
    EXPECT_GT(QToIndex(1e308), QIndexMax);
    EXPECT_LT(QToIndex(5e-324), 0);
}

TEST(Conversions, NumericText)
{
    struct Case
    {
        const char16_t *text;
        bool numeric;
    };
    // The cases accept ASCII digits mixed with points, commas and spaces in any order, and the
    // empty text. They refuse a minus sign, letters, a fullwidth digit and a superscript two.
    const Case cases[] = {{u"12,5", true}, {u"12a", false}, {u"", true}, {u"1..2", true}, {u"1 2", true}, {u"-1", false}, {u"1e3", false}, {u"\uFF11", false}, {u"12dB", false}, {u" 0.40 ", true}, {u"\u00B2", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsNumericText(QString::fromUtf16(c.text)), c.numeric) << QString::fromUtf16(c.text).toStdString();
}

TEST(Conversions, DeviceTexts)
{
    // Windows-1252: Latin-1 letters as they are, the 0x80..0x9F specials by
    // their own codes, anything else one "?".
    EXPECT_EQ(WideToAnsi(u"Kick"_qs), QByteArray("Kick"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf16(u"B\u00E4ss\u20AC")), QByteArray("B\xE4ss\x80"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf16(u"\u201Cx\u201D\u0178")), QByteArray("\x93x\x94\x9F"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf16(u"\u4E2D\u6587")), QByteArray("??"));
    EXPECT_EQ(WideToAnsi(QString::fromUtf16(u"a\U0001F3B8b")), QByteArray("a?b")); // one "?" per character
    EXPECT_EQ(WideToAnsi(QString::fromUtf16(u"a\xD800z")), QByteArray("a?z"));     // a lone surrogate
    EXPECT_EQ(WideToAnsi(QString()), QByteArray());

    struct Case
    {
        const char16_t *text;
        int width;
        uint8_t pad;
        std::string bytes;
    };
    // Each text is cut or padded with the pad byte to exactly width bytes, and a width of 0 or
    // less gives no bytes. Each character outside Windows-1252 becomes one "?", and format
    // characters pass through unchanged.
    const Case cases[] = {
        {u"Live", 14, ' ', "Live          "},
        {u"Default Preset 2", 14, ' ', "Default Preset"},
        {u"Vox", 8, 0, std::string("Vox\0\0\0\0\0", 8)},
        {u"Overheads", 8, 0, "Overhead"},
        {u"\U0001F3B8\U0001F3B8abcdefgh", 8, 0, "??abcdef"},
        {u"pw", 4, 0, std::string("pw\0\0", 4)},
        {u"%s%n", 4, 0, "%s%n"},
        {u"\u00DF\u00FC", 4, 0, std::string("\xDF\xFC\0\0", 4)},
        {u"", 3, ' ', "   "},
        {u"x", 0, ' ', ""},
        {u"x", -2, ' ', ""},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> got = ToDeviceText(QString::fromUtf16(c.text), c.width, c.pad);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.bytes) << QString::fromUtf16(c.text).toStdString();
    }

    // Back from the processor's bytes: every byte one character.
    const QByteArray all = [] {
        QByteArray a;
        for (int b = 0; b < 256; ++b)
            a.append(char(b));
        return a;
    }();
    const QString wide = AnsiToWide(all);
    ASSERT_EQ(wide.size(), 256);
    // 0x80 maps to the euro sign, while 0x81, which Windows-1252 leaves unassigned, stays U+0081,
    // so all 256 bytes survive the round trip.
    EXPECT_EQ(wide.at(0x80), QChar(0x20AC));
    EXPECT_EQ(wide.at(0x81), QChar(0x0081));
    EXPECT_EQ(wide.at(0xE4), QChar(0x00E4));
    EXPECT_EQ(WideToAnsi(wide), all); // every byte survives the round trip
    EXPECT_TRUE(AnsiToWide(nullptr, 5).isEmpty());
}

// A German user locale must not turn the decimal point of the number texts
// into a comma (Qt sets the C library locale from the environment).
TEST(Conversions, GermanLocaleKeepsThePoint)
{
    // Both the Qt default locale and the C library locale are saved here and restored at the end.
    // The checks in between use EXPECT, never ASSERT, so the restoring lines are always reached.
    const QLocale oldDefault;
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bool haveCLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // When the system has no German C locale, the path in ORBILON_TEST_LOCPATH is tried if it is
    // not empty. LOCPATH is then put back, or removed again if it was unset.
    if (!haveCLocale && ORBILON_TEST_LOCPATH[0] != '\0') {
        const QByteArray oldPath = qgetenv("LOCPATH");
        qputenv("LOCPATH", ORBILON_TEST_LOCPATH);
        haveCLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (oldPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldPath);
    }
    if (haveCLocale) {
        char probe[16];
        // This confirms the German C locale is in effect: 1.5 prints as 1,50.
        std::snprintf(probe, sizeof probe, "%4.2f", 1.5);
        EXPECT_STREQ(probe, "1,50") << "the German C locale is not in effect";
    } else {
        std::printf("note: no German C locale on this machine; only the Qt default locale is German\n");
    }

    for (int i = 0; i <= QIndexMax; ++i) {
        EXPECT_EQ(QToIndex(QfactorTable[size_t(i)]), i) << i;
        EXPECT_EQ(QToIndex(double(IndexToQ(i))), i) << i;
    }
    EXPECT_EQ(double(IndexToQ(62)), 14.29);
    EXPECT_EQ(double(IndexToQ(0)), 0.4);
    EXPECT_EQ(QToIndex(7.1), 50);

    std::setlocale(LC_ALL, oldC.c_str());
    QLocale::setDefault(oldDefault);
}

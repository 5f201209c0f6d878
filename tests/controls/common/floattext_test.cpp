/*
 * Checks FloatToStr and FloatToStrFixed, which turn doubles into text using the locale's decimal
 * separator. The general form keeps up to 15 significant digits by default. It switches to an E
 * exponent, with no plus sign and no zero padding, once the number needs one. The fixed form first
 * rounds to a count of significant digits and then pads to a count of decimals.
 */
#include "controls/common/floattext.h"

#include "support/defaultlocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct GeneralCase
{
    double value;
    const char *c;      // with "." as separator
    const char *german; // with "," as separator
};

// Plain notation holds while the decimal exponent is from -4 to 14. So 0.0001 stays plain while
// 0.00001 becomes 1E-5, and the 15-digit integer stays whole while the 16-digit one is rounded to
// 15 digits in E form. Negative zero prints as 0.
const GeneralCase kGeneral[] = {
    {0.0, "0", "0"},
    {-0.0, "0", "0"},
    {12.0, "12", "12"},
    {-2.3, "-2.3", "-2,3"},
    {0.5, "0.5", "0,5"},
    {5.5, "5.5", "5,5"},
    {-12.0, "-12", "-12"},
    {0.1 + 0.2, "0.3", "0,3"},
    {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
    {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
    {double(0.3f), "0.300000011920929", "0,300000011920929"},
    {123456789012345.0, "123456789012345", "123456789012345"},
    {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
    {1e20, "1E20", "1E20"},
    {0.0001, "0.0001", "0,0001"},
    {0.00001, "1E-5", "1E-5"},
    {-1.5e-7, "-1.5E-7", "-1,5E-7"},
    {17.25, "17.25", "17,25"},
    {100.0, "100", "100"},
};

TEST(FloatText, GeneralFormInBothSeparators)
{
    const QLocale german(QLocale::German);
    for (const auto &tc : kGeneral) {
        EXPECT_EQ(FloatToStr(tc.value, QLocale::c()), QString::fromLatin1(tc.c)) << tc.value;
        EXPECT_EQ(FloatToStr(tc.value, german), QString::fromLatin1(tc.german)) << tc.value;
    }
}

TEST(FloatText, GeneralFormOfNonFiniteValues)
{
    // Non-finite values come out as uppercase NAN and INF, with a sign only for negative infinity.
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), QLocale::c()), "NAN");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity(), QLocale::c()), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), QLocale::c()), "-INF");
}

TEST(FloatText, GeneralFormWithFewerDigits)
{
    // The third argument limits the significant digits: 1.23456 keeps three as 1.23, while 1234
    // needs four and so goes to E form.
    EXPECT_EQ(FloatToStr(1.23456, QLocale::c(), 3), "1.23");
    EXPECT_EQ(FloatToStr(1234.0, QLocale::c(), 3), "1.23E3");
}

struct FixedCase
{
    double value;
    int precision;
    int digits;
    const char *expected;
};

// Precision 3 rounds first and two decimals pad afterwards. So 17.5432 becomes 17.5 and then
// 17.50, and 123.7 becomes 124 and then 124.00. The value -0.001 rounds to zero and drops its
// sign, and 1234 does not fit in three digits, so it falls back to 1.23E3.
const FixedCase kFixed[] = {
    {0.4, 3, 2, "0.40"},
    {0.0, 3, 2, "0.00"},
    {1.26, 3, 2, "1.26"},
    {12.7, 3, 2, "12.70"},
    {128.0, 3, 2, "128.00"},
    {double(0.42f), 3, 2, "0.42"},
    {double(10.1f), 3, 2, "10.10"},
    {17.5432, 3, 2, "17.50"},
    {123.7, 3, 2, "124.00"},
    {9.996, 3, 2, "10.00"},
    {-0.7, 3, 2, "-0.70"},
    {-0.001, 3, 2, "0.00"},
    {0.123456, 3, 2, "0.12"},
    {0.006, 3, 2, "0.01"},
    {0.004, 3, 2, "0.00"},
    {4.9999, 3, 2, "5.00"},
    {1234.0, 3, 2, "1.23E3"},
};

TEST(FloatText, FixedFormRoundsToPrecisionAndDecimals)
{
    for (const auto &tc : kFixed)
        EXPECT_EQ(FloatToStrFixed(tc.value, tc.precision, tc.digits, QLocale::c()),
                  QString::fromLatin1(tc.expected))
            << tc.value;
    EXPECT_EQ(FloatToStrFixed(0.4, 3, 2, QLocale(QLocale::German)), "0,40");
}

TEST(FloatText, DefaultLocaleSuppliesTheSeparator)
{
    // The overloads without a locale use the default locale, which this object sets to German, so
    // the separator becomes a comma.
    DefaultLocale german{QLocale(QLocale::German)};
    EXPECT_EQ(FloatToStr(-2.5), "-2,5");
    EXPECT_EQ(FloatToStrFixed(1.26, 3, 2), "1,26");
}

} // namespace

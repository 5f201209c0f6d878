/*
 * Formats doubles as decimal text with a locale's decimal separator. decompose rounds a value to a
 * number of significant digits through std::to_chars and splits it into sign, digit string and
 * exponent. fixed and scientific lay those parts out. FloatToStr chooses between the two by the
 * exponent; FloatToStrFixed also fixes the number of decimals, re-rounding to fewer significant
 * digits when needed.
 */
#include "controls/common/floattext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// A finite, non-zero value decomposed as sign, significant digits d0 d1 d2 ...
// and the power of ten of d0, rounded to `precision` significant digits.
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading zeros; trailing zeros stripped
    int exponent = 0;   // value = d0.d1d2... * 10^exponent
};

Decimal decompose(double value, int precision)
{
    // Scientific format with precision - 1 fractional digits gives exactly precision significant
    // digits: 1234.5 at precision 3 prints "1.23e+03", giving digits "123" and exponent 3.
    precision = std::clamp(precision, 1, 17);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                   precision - 1);
    const std::string text(buf, res.ptr);
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    // The decimal point is skipped; only digits up to the 'e' are collected.
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            d.digits.push_back(text[i]);
    if (i < text.size()) {
        int e = 0;
        const char *first = text.data() + i + 1;
        // from_chars does not accept a leading plus sign, so it is stepped over first.
        if (*first == '+')
            ++first;
        std::from_chars(first, text.data() + text.size(), e);
        d.exponent = e;
    }
    // At least one digit always stays, so digits[0] exists for scientific.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

QString special(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    // Only non-finite values get here, so any value that is not NaN is an infinity.
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

QString scientific(const Decimal &d, const QString &sep)
{
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    out += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        out += sep + QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
    out += QLatin1Char('E');
    // The exponent is written bare, with no plus sign or padding, as in "1.23E5" or "1E-5".
    out += QString::number(d.exponent);
    return out;
}

// Fixed notation of a decomposed value: integer digits, then `minDecimals` or
// more decimals as the digits require.
QString fixed(const Decimal &d, const QString &sep, int minDecimals)
{
    std::string intPart;
    std::string frac;
    if (d.exponent >= 0) {
        // The first exponent + 1 digits form the integer part, padded with zeros: digits "12" at
        // exponent 4 give "12000", and digits "125" at exponent 0 give "1" and "25".
        const std::size_t n = std::size_t(d.exponent) + 1;
        intPart = d.digits.substr(0, std::min(n, d.digits.size()));
        intPart.resize(n, '0');
        if (d.digits.size() > n)
            frac = d.digits.substr(n);
    } else {
        intPart = "0";
        // A negative exponent puts -exponent - 1 zeros before the digits: digits "5" at exponent
        // -2 give "0.05".
        frac = std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
    }
    if (frac.size() < std::size_t(std::max(minDecimals, 0)))
        frac.resize(std::size_t(minDecimals), '0');
    // The sign is dropped when every shown digit is zero, so no "-0" appears.
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    QString out;
    if (d.negative && !allZero)
        out += QLatin1Char('-');
    out += QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
    if (!frac.empty())
        out += sep + QString::fromLatin1(frac.data(), qsizetype(frac.size()));
    return out;
}

} // namespace

QString FloatToStr(double value, const QLocale &locale, int precision)
{
    if (!std::isfinite(value))
        return special(value);
    // Zero of either sign prints as "0".
    if (value == 0)
        return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);
    const Decimal d = decompose(value, precision);
    const QString sep = locale.decimalPoint();
    // Scientific when the integer part needs more than precision digits or the value is below
    // 1e-4: at precision 3, 123456 gives "1.23E5"; 0.00012 stays "0.00012"; 0.00001 gives "1E-5".
    if (d.exponent >= precision || d.exponent < -4)
        return scientific(d, sep);
    return fixed(d, sep, 0);
}

QString FloatToStrFixed(double value, int precision, int digits, const QLocale &locale)
{
    if (!std::isfinite(value))
        return special(value);
    precision = std::clamp(precision, 1, 17);
    digits = std::clamp(digits, 0, 18);
    const QString sep = locale.decimalPoint();
    // Zero prints with the requested decimals, such as "0.00" for 2.
    if (value == 0)
        return fixed(Decimal{false, "0", 0}, sep, digits);
    Decimal d = decompose(value, precision);
    if (d.exponent >= precision)
        return scientific(d, sep);
    // Fewer significant digits when the decimals run out first.
    const int keep = d.exponent + 1 + digits;
    // keep counts the significant digits that end at the last allowed decimal: 3.14159 with 2
    // decimals has exponent 0 and keep 3, giving "3.14". Re-rounding may carry, so 9.996 gives
    // "10.00".
    if (keep < int(d.digits.size())) {
        if (keep <= 0) {
            // Everything lies beyond the last decimal: round at that place.
            const double scale = std::pow(10.0, digits);
            // With 2 decimals, 0.006 has keep 0 and rounds 0.6 up to 1, giving "0.01"; 0.0004
            // rounds to 0 and gives "0.00".
            const double r = std::round(std::fabs(value) * scale);
            if (r == 0)
                return fixed(Decimal{false, "0", 0}, sep, digits);
            d = decompose(std::copysign(r / scale, value), 1);
        } else {
            d = decompose(value, keep);
        }
    }
    return fixed(d, sep, digits);
}

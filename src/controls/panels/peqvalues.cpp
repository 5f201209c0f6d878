#include "controls/panels/peqvalues.h"

#include "connection/protocol/conversions.h"
#include "controls/common/floattext.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace peq {

namespace {

const double kLogStep = std::log(std::pow(2.0, 1.0 / 30.0));

// Truncates toward zero and clamps, all in floating point first so that no
// out-of-range value reaches the integer conversion; NaN gives the value of
// the range nearest to 0.
int truncClamped(double v, int lo, int hi)
{
    if (std::isnan(v))
        return std::clamp(0, lo, hi);
    v = std::clamp(std::trunc(v), double(lo), double(hi));
    return int(v);
}

// The log position of a frequency, bounded a little beyond the grid so that
// 0 Hz, negative and non-finite values stay finite numbers.
double logPosition(double hz)
{
    double x = std::log(hz * 0.001) / kLogStep;
    if (std::isnan(x))
        x = FreqPositionMin;
    return std::clamp(x, FreqPositionMin - 2.0, FreqPositionMax + 2.0);
}

int clampFreqPosition(int p)
{
    return std::clamp(p, FreqPositionMin, FreqPositionMax);
}

// Drops the last `count` characters when the text contains `unit` anywhere.
void dropIfContains(QString &text, const char *unit, int count)
{
    if (text.contains(QLatin1String(unit)))
        text.chop(count);
}

bool onlyOf(const QString &text, const char *allowed)
{
    const QLatin1String set(allowed);
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return set.contains(c); });
}

// A decimal number written with "." as the decimal point. A number too large
// for a double reads as infinity, which the callers clamp like any large
// value; one too small reads as 0.
double decimalValue(const std::string &s)
{
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)ptr;
    if (ec != std::errc::result_out_of_range)
        return v;
    const std::size_t point = std::min(s.find('.'), s.size());
    const bool large = std::any_of(s.begin(), s.begin() + std::ptrdiff_t(point),
                                   [](char c) { return c >= '1' && c <= '9'; });
    if (!large)
        return 0.0;
    return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
}

// The number at the start of the text with "." as the decimal point; reading
// stops at the first character that cannot continue it; no digits read as 0.
double readLeadingNumber(const QString &text)
{
    std::string s;
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        s.push_back(text[i++].toLatin1());
    bool digits = false;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        s.push_back(text[i++].toLatin1());
        digits = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        s.push_back('.');
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            s.push_back(text[i++].toLatin1());
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (s.back() == '.')
        s.pop_back();
    return decimalValue(s);
}

// A plain decimal number in the locale's terms (an optional "-", digits, and
// at most one decimal separator between digits) in the form decimalValue
// reads; nothing for any other text.
std::optional<std::string> plainNumber(const QString &text, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    std::string s;
    bool digits = false, separator = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && i == 0) {
            s.push_back('-');
            ++i;
        } else if (c.unicode() < 128 && c.isDigit()) {
            s.push_back(c.toLatin1());
            digits = true;
            ++i;
        } else if (!separator && digits && text.mid(i, point.size()) == point) {
            s.push_back('.');
            separator = true;
            i += point.size();
        } else {
            return std::nullopt;
        }
    }
    if (!digits || s.back() == '.')
        return std::nullopt;
    return s;
}

std::optional<double> readRegional(const QString &text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (ok && std::isfinite(v))
        return v;
    // A plain number the conversion refuses is out of range: read as the
    // point reading reads it, so that both clamp it alike.
    if (const std::optional<std::string> plain = plainNumber(text, locale)) {
        double dummy = 0.0;
        const auto res = std::from_chars(plain->data(), plain->data() + plain->size(), dummy);
        if (res.ec == std::errc::result_out_of_range)
            return decimalValue(*plain);
    }
    return std::nullopt;
}

std::optional<double> readNumber(const QString &text, Reading reading)
{
    if (reading == Reading::Point)
        return readLeadingNumber(text);
    return readRegional(text);
}

// The number of a frequency or Q box, after the validity rules these boxes share.
std::optional<double> readUnsigned(const QString &text, Reading reading)
{
    const char *allowed = reading == Reading::Point ? "0123456789.," : "0123456789.";
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("0") || !onlyOf(text, allowed) || text.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    return readNumber(text, reading);
}

// Strips "dB" and applies the validity rules of a gain box.
std::optional<QString> validGainText(QString text, Reading reading)
{
    for (const char *unit : {"DB", "Db", "dB", "db"})
        dropIfContains(text, unit, 2);
    const char *allowed = reading == Reading::Point ? "0123456789.,-" : "0123456789.-";
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(".") || !onlyOf(text, allowed) || text.count(QLatin1Char('.')) > 1 || text.count(QLatin1Char('-')) > 1 || text.endsWith(QLatin1Char('.')))
        return std::nullopt;
    return text;
}

// The integer part of a text of the log position: the characters before the
// decimal separator, sign kept ("-0" is 0), or, when that is no integer, the
// number itself truncated toward zero.
int integerPart(const QString &text, const QString &separator, double x)
{
    const qsizetype end = text.indexOf(separator);
    bool ok = false;
    const int p = (end >= 0 ? text.left(end) : text).toInt(&ok);
    if (ok)
        return clampFreqPosition(p);
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const double v = locale.toDouble(text, &ok);
    return truncClamped(ok ? v : x, FreqPositionMin, FreqPositionMax);
}

// The move-one-away-from-zero rule on a text of the log position: when the
// first text holds a decimal separator and the first digit after it is 6 to 9, x is moved
// and written again with `moved`; the position is the integer part of the
// text that stands last.
template <typename First, typename Moved>
int positionFromText(double x, const QString &separator, First first, Moved moved)
{
    // A log position this close to zero is written in scientific notation by
    // the general form; its digits are no decimals, the position is 0.
    if (std::fabs(x) < 1e-4)
        return 0;
    const QString text = first(x);
    // The decimal separator of the text, whatever the locale: a position must
    // not depend on the user's regional settings.
    const qsizetype dot = text.indexOf(separator);
    if (dot >= 0 && dot + separator.size() < text.size()) {
        const QChar d = text[dot + separator.size()];
        if (d >= QLatin1Char('6') && d <= QLatin1Char('9')) {
            x += x >= 0 ? 1.0 : -1.0;
            return integerPart(moved(x), separator, x);
        }
    }
    return integerPart(text, separator, x);
}

} // namespace

double PositionToFreq(int position)
{
    return IndexToFreq(position + FreqIndex1k);
}

QString FreqText(int position)
{
    const double f = PositionToFreq(position);
    if (f >= 1000.0)
        return QString::asprintf("%4.2fKHz", f / 1000.0);
    return QString::asprintf("%4.1fHz", f);
}

QString QText(int position)
{
    return QString::asprintf("%1.2f", QfactorTable[std::size_t(std::clamp(position, QPositionMin, QPositionMax))]);
}

QString QTextShort(int position)
{
    const float q = float(QfactorTable[std::size_t(std::clamp(position, QPositionMin, QPositionMax))]);
    return FloatToStrFixed(double(q), 3, 2);
}

QString GainTextOneDecimal(double db)
{
    return QString::asprintf("%1.1fdB", db);
}

QString GainTextShort(double db)
{
    return FloatToStr(db) + QLatin1String("dB");
}

QString GainTextShort(float db)
{
    // The shortest decimal text that reads back as this single-precision value.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, db);
    double widened = double(db);
    std::from_chars(buf, res.ptr, widened);
    return GainTextShort(widened);
}

std::optional<int> TypedFreqIndex(const QString &input, Reading reading)
{
    QString text = input;
    for (const char *unit : {"HZ", "Hz", "hZ", "hz"})
        dropIfContains(text, unit, 2);
    bool kilo = false;
    for (const char *unit : {"k", "K"}) {
        if (text.contains(QLatin1String(unit))) {
            text.chop(1);
            kilo = true;
        }
    }
    const std::optional<double> value = readUnsigned(text, reading);
    if (!value)
        return std::nullopt;
    return FreqValueToIndex(kilo ? *value * 1000.0 : *value);
}

std::optional<int> TypedQIndex(const QString &text, Reading reading)
{
    const std::optional<double> value = readUnsigned(text, reading);
    if (!value)
        return std::nullopt;
    // Clamp before the logarithm: a typed 0.0 is the lowest Q.
    const double q = std::clamp(*value, 0.4, 128.0);
    return std::clamp(QToIndex(q), QPositionMin, QPositionMax);
}

std::optional<int> TypedGainTenths(const QString &input)
{
    std::optional<QString> text = validGainText(input, Reading::Point);
    if (!text)
        return std::nullopt;
    // One decimal stays, without rounding.
    const qsizetype dot = text->indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text->truncate(dot + 2);
    const double value = std::clamp(readLeadingNumber(*text), -GainLimitDb, GainLimitDb);
    // Through single precision, so that every one-decimal text gives exactly its tenths.
    return truncClamped(double(float(value * 10.0)), -GainTenthsMax, GainTenthsMax);
}

std::optional<int> TypedGainHalves(const QString &input, Reading reading)
{
    const std::optional<QString> text = validGainText(input, reading);
    if (!text)
        return std::nullopt;
    const std::optional<double> value = readNumber(*text, reading);
    if (!value)
        return std::nullopt;
    const double db = std::clamp(*value, -GainLimitDb, GainLimitDb);
    return truncClamped(db * 2.0, -GainHalvesMax, GainHalvesMax);
}

int EqParamFreqPosition(double hz)
{
    const auto format = [](double x) { return QString::asprintf("%1.2f", x); };
    return positionFromText(logPosition(hz), QStringLiteral("."), format, format);
}

int ShortFreqPosition(double hz)
{
    return positionFromText(
        logPosition(hz), QLocale().decimalPoint(),
        [](double x) { return FloatToStrFixed(x, 3, 2); }, [](double x) { return FloatToStr(x); });
}

int GeneralFreqPosition(double hz)
{
    const auto format = [](double x) { return FloatToStr(x); };
    return positionFromText(logPosition(hz), QLocale().decimalPoint(), format, format);
}

int EqParamGainTenths(double db)
{
    // Bounded in floating point before any integer conversion.
    const double h = std::trunc(std::clamp(std::isnan(db) ? 0.0 : db, -1000.0, 1000.0) * 100.0);
    double q = std::trunc(h / 10.0);
    const double m = h - 10.0 * q;
    if (std::fabs(m) > 5.0)
        q += h >= 0 ? 1.0 : -1.0;
    return truncClamped(q, -GainTenthsMax, GainTenthsMax);
}

int GainTenths(double db)
{
    return truncClamped(db * 10.0, -GainTenthsMax, GainTenthsMax);
}

int GainHalves(double db)
{
    return truncClamped(db * 2.0, -GainHalvesMax, GainHalvesMax);
}

int QPosition(double qIndex)
{
    return truncClamped(qIndex, QPositionMin, QPositionMax);
}

} // namespace peq

int FreqValueToIndex(double value)
{
    // Bounded first: 0 Hz, values below the grid and NaN never reach the logarithm.
    if (!(value > IndexToFreq(0)))
        return 0;
    if (value >= IndexToFreq(FreqIndexMax))
        return FreqIndexMax;
    return std::clamp(FreqToIndex(value), 0, FreqIndexMax);
}

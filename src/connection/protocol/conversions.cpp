#include "connection/protocol/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

// Truncates toward zero after bringing the value into a range where the
// conversion to int is defined.
int TruncateToInt(double v)
{
    constexpr double limit = 1.0e9;
    if (v > limit)
        v = limit;
    else if (v < -limit)
        v = -limit;
    return int(v);
}

// Code points of the bytes 0x80..0x9F of Windows-1252. The five bytes that
// the code page leaves unassigned stand for the C1 control of the same value,
// as the system's own conversion does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

int FreqToIndex(double hz)
{
    if (!std::isfinite(hz) || !(hz > 0.0))
        return 0;
    const double a = std::log(hz * 0.001) / std::log(std::pow(2.0, 1.0 / 30.0)) + FreqIndex1k;
    const int n = TruncateToInt(a);
    return a - n > 0.5 ? n + 1 : n;
}

double IndexToFreq(int index)
{
    return std::pow(std::pow(2.0, 1.0 / 30.0), double(index) - FreqIndex1k) * 1000.0;
}

int GainToIndex(double db)
{
    if (!std::isfinite(db))
        return GainIndexZero;
    return TruncateToInt(db * 10.0) + GainIndexZero;
}

long double IndexToGain(int index)
{
    return (long double)(index - GainIndexZero) * 0.1L;
}

int QToIndex(double q)
{
    if (!std::isfinite(q) || !(q > 0.0))
        return 0;
    double v = std::log(128.0 / q) / std::log(1.0596);
    // Rounded by the first decimal digit of the position written with ten
    // decimals: a digit of 5 or more goes up. For every finite positive q the
    // position lies within a few ten thousands, so the text fits.
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 10);
    if (res.ec == std::errc()) {
        const std::string_view s(text, size_t(res.ptr - text));
        const size_t dot = s.find('.');
        if (dot != std::string_view::npos && dot + 1 < s.size() && s[dot + 1] > '4')
            v += 1.0;
    }
    return TruncateToInt(100.0 - TruncateToInt(v));
}

long double IndexToQ(int index)
{
    const int i = index & 0xFF;
    const double q = 128.0 / std::pow(1.0594, double(100 - i));
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, q, std::chars_format::fixed, 2);
    double back = q;
    if (res.ec == std::errc())
        std::from_chars(text, res.ptr, back);
    return back;
}

int DelayToSamples(double value, int unit)
{
    if (!std::isfinite(value))
        return 0;
    constexpr float perMs = 48.0f;
    constexpr float soundSpeed = 343.5f;
    switch (unit) {
    case DelayUnitMs:
        return TruncateToInt(value * perMs);
    case DelayUnitMetre:
        return TruncateToInt(value * perMs * 1000.0 / soundSpeed);
    case DelayUnitFeet:
        return TruncateToInt(value * perMs * 1000.0 / soundSpeed * 0.30480370641307);
    default:
        return 0;
    }
}

bool IsNumericText(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '.' || u == ',' || u == ' '))
            return false;
    }
    return true;
}

QByteArray WideToAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            out.append('?');
            continue;
        }
        out.append(ToCp1252(c.unicode()));
    }
    return out;
}

std::vector<uint8_t> ToDeviceText(const QString &text, int width, uint8_t pad)
{
    if (width <= 0)
        return {};
    // Every character is one byte in this code page, so cutting the bytes
    // never splits a character.
    const QByteArray bytes = WideToAnsi(text);
    std::vector<uint8_t> out(size_t(width), pad);
    const qsizetype n = std::min<qsizetype>(bytes.size(), width);
    for (qsizetype i = 0; i < n; ++i)
        out[size_t(i)] = uint8_t(bytes[i]);
    return out;
}

QString AnsiToWide(const uint8_t *bytes, int count)
{
    QString out;
    if (bytes == nullptr || count <= 0)
        return out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x80 && b < 0xA0)
            out.append(QChar(Cp1252High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QString AnsiToWide(const QByteArray &bytes)
{
    return AnsiToWide(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

QString DeviceNameToWide(const uint8_t *bytes, int count, int maxChars)
{
    QByteArray raw;
    for (int i = 0; bytes != nullptr && i < count && i < maxChars && bytes[i] != 0; ++i)
        raw.append(bytes[i] < 0x20 || bytes[i] == 0x7F ? ' ' : char(bytes[i]));
    return AnsiToWide(raw);
}

/*
 * Turns the text typed into a value box into a control position. Suffix stripping, a character
 * whitelist and LeadingNumber turn the text into a number. ReadDb, ReadMs and ReadRatio then apply
 * each unit's rounding and clamping. The *Typed functions compare that result with the control's
 * current position and return Keep or Move. DelayTyped also compares the typed number with the
 * text the box would show for the current sample count, so an unedited box stays put.
 */
#include "editor/mainwindow/typedvalues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "connection/protocol/conversions.h"
#include "editor/mainwindow/curvepoints.h"

namespace typed {

namespace {

constexpr std::string_view DbSuffixes[] = {"dB", "DB", "db", "Db"};
constexpr std::string_view MsSuffixes[] = {"ms", "Ms", "mS", "MS"};
constexpr std::string_view MetreSuffixes[] = {"m", "M"};
constexpr std::string_view FeetSuffixes[] = {"ft", "Ft", "fT", "FT"};

// For each suffix spelling found anywhere in the text, its length is cut off
// the end of the text.
template <size_t N>
std::string StripSuffix(std::string_view text, const std::string_view (&spellings)[N])
{
    // Each spelling is searched in the original text and cuts its own length off the end. For
    // example, "10ms" matches only "ms" and becomes "10", while "-3dBdb" matches "dB" and "db" and
    // loses four characters, leaving "-3".
    std::string s(text);
    for (std::string_view spelling : spellings)
        if (text.find(spelling) != std::string_view::npos)
            s.resize(s.size() >= spelling.size() ? s.size() - spelling.size() : 0);
    return s;
}

bool OnlyOf(std::string_view text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Truncation toward zero of a value known to be small.
int Truncate(double v)
{
    // The clamp keeps the int conversion in range for any double.
    return int(std::trunc(std::clamp(v, -1e6, 1e6)));
}

} // namespace

std::optional<double> LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    // Beyond 1e15 every value is far past any range: it saturates there.
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = std::min(value * 10 + (text[i] - '0'), 1e15);
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        // Each fractional digit adds at a tenfold smaller scale: "2.75" gives 2 + 0.7 + 0.05.
        for (++i; i < text.size() && IsDigit(text[i]); ++i, scale *= 0.1) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    // A lone sign or point reads as none, but "-.5" reads -0.5 because a fractional digit counts
    // as a digit.
    if (!digits)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> ReadDb(std::string_view typedText, double min, double max)
{
    std::string s = StripSuffix(typedText, DbSuffixes);
    // Only digits, point, comma, sign and blank pass, with at most one point and one minus.
    if (s.empty() || s == "-" || s == "." || !OnlyOf(s, "0123456789.,-+ ") ||
        std::count(s.begin(), s.end(), '.') > 1 || std::count(s.begin(), s.end(), '-') > 1)
        return std::nullopt;
    const size_t point = s.find('.');
    if (point != std::string::npos) {
        // A point must be followed by a digit, so "3." and "3.x" are refused.
        if (point + 1 >= s.size() || !IsDigit(s[point + 1]))
            return std::nullopt;
        const char first = s[point + 1];
        // The first decimal picks the rounding: "-12.3" becomes "-12" (truncated toward zero),
        // "-12.5" stays as typed, and "-12.78" is cut to "-12.7".
        if (first <= '4') {
            // Down to the whole number before the point.
            const auto whole = LeadingNumber(std::string_view(s).substr(0, point));
            if (!whole)
                return std::nullopt;
            s = std::to_string(Truncate(*whole));
        } else if (first >= '6') {
            s.resize(point + 2);
        }
    }
    const auto n = LeadingNumber(s);
    if (!n)
        return std::nullopt;
    // The clamp applies after rounding, so "-200" in -90..20 gives -90.
    return std::clamp(*n, min, max);
}

std::optional<int> ReadMs(std::string_view typedText, int min, int max)
{
    const std::string s = StripSuffix(typedText, MsSuffixes);
    if (s.empty() || !OnlyOf(s, "0123456789., "))
        return std::nullopt;
    // Only the part before the first point or comma is read, so "12.9" gives 12.
    const auto n = LeadingNumber(s.substr(0, s.find_first_of(".,")));
    if (!n)
        return std::nullopt;
    double ms = std::trunc(*n);
    // The result lies in min + 1 .. max + 1, one above the fader range, and TimeTyped subtracts
    // the one again. With min 0 and max 99, "0" gives 1 and "500" gives 100.
    if (ms <= min + 1)
        ms = min + 1;
    if (ms >= max + 1)
        ms = max + 1;
    return int(ms);
}

std::optional<int> ReadRatio(std::string_view typedText)
{
    const std::string s = StripSuffix(typedText, DbSuffixes);
    if (s.empty() || s == ":" || s == "." || !OnlyOf(s, "0123456789:., ") ||
        std::count(s.begin(), s.end(), '.') > 1 || std::count(s.begin(), s.end(), ':') > 1)
        return std::nullopt;
    std::string_view read = s;
    if (s.find(':') != std::string::npos) {
        // A colon is accepted only when the stripped text starts with '1', so a leading blank
        // before "1:" is refused.
        if (s[0] != '1')
            return std::nullopt;
        // What follows "1:" as typed, the unit with it.
        read = typedText.size() > 2 ? typedText.substr(2) : std::string_view();
    }
    const size_t point = read.find('.');
    // With a point, something must follow it; without one, the rest must not be empty, so "1:"
    // alone is refused.
    if (point != std::string_view::npos ? point + 1 >= read.size() : read.empty())
        return std::nullopt;
    const auto v = LeadingNumber(read);
    if (!v)
        return std::nullopt;
    // The first table row at or above the value is chosen; a value beyond every row falls to the
    // last index.
    for (size_t i = 0; i < CompRatioTable.size(); ++i)
        if (CompRatioTable[i] >= *v)
            return int(i);
    return int(CompRatioTable.size()) - 1;
}

Outcome ThresholdTyped(std::string_view text, int position)
{
    const auto db = ReadDb(text, -90.0, 20.0);
    // Threshold positions are half-dB steps, so the dB value is doubled. "-10.3dB" reads -10,
    // which is position -20, and the box keeps its value if the fader is already there.
    if (!db || *db * 2 == position)
        return Outcome::Keep();
    return Outcome::Move(Truncate(*db * 2));
}

Outcome KneeTyped(std::string_view text, int position)
{
    // Knee positions are whole dB: "6.2" reads 6, so a knee at 4 moves to 6.
    const auto db = ReadDb(text, 0.0, 12.0);
    if (!db || *db == position)
        return Outcome::Keep();
    return Outcome::Move(Truncate(*db));
}

Outcome TimeTyped(std::string_view text, int position, int min, int max)
{
    const auto ms = ReadMs(text, min, max);
    // ReadMs returns position + 1, so "10ms" asks for fader position 9.
    if (!ms || *ms - 1 == position)
        return Outcome::Keep();
    return Outcome::Move(*ms - 1);
}

Outcome RatioTyped(std::string_view text, int position)
{
    const auto index = ReadRatio(text);
    if (!index || *index == position)
        return Outcome::Keep();
    return Outcome::Move(*index);
}

std::optional<int> DelaySamples(std::string_view typedText, int unit)
{
    std::string s;
    switch (unit) {
    case DelayUnitMetre: s = StripSuffix(typedText, MetreSuffixes); break;
    case DelayUnitFeet: s = StripSuffix(typedText, FeetSuffixes); break;
    default: s = StripSuffix(typedText, MsSuffixes); break;
    }
    if (s.empty() || !OnlyOf(s, "0123456789., "))
        return std::nullopt;
    const auto v = LeadingNumber(s);
    if (!v)
        return std::nullopt;
    // The typed value is capped at 1e9 before conversion, and the converted count is clamped to
    // 0..32640.
    return std::clamp(DelayToSamples(std::min(*v, 1e9), unit), 0, 32640);
}

namespace {
// The value a delay box shows for a sample count, before its rounding to
// three decimals.
double ShownValue(int samples, int unit)
{
    // These are the formulas DelayText formats with; in ms, 48 samples show as 1 ms.
    if (unit == DelayUnitMetre)
        return samples * 343.5 / 48.0 * 0.001;
    if (unit == DelayUnitFeet)
        return samples * 343.5 / 48.0 * 3.2808 * 0.001;
    return samples / 48.0;
}
} // namespace

Outcome DelayTyped(std::string_view text, int unit, int samples)
{
    const auto wanted = DelaySamples(text, unit);
    if (!wanted)
        return Outcome::Keep();
    // The typed number is read with its unit still attached; LeadingNumber stops there. At 100
    // samples in ms the box shows 2.083, and "2.083 ms" differs from 2.0833 by under 0.0005, so
    // the box keeps its value.
    const auto typedValue = LeadingNumber(text);
    // Within half the last shown decimal: the text of this very position.
    if (typedValue && std::abs(*typedValue - ShownValue(samples, unit)) <= 0.0005 + 1e-9)
        return Outcome::Keep();
    return Outcome::Move(*wanted);
}

} // namespace typed

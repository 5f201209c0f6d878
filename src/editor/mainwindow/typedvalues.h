#pragma once

// What a value box makes of the text typed into it: the rules shared by the
// compressor, noise gate and delay boxes. Pure functions over 8-bit text; no
// widgets. A box whose text does not read as a value, or reads as the value
// its control already holds, is restored from its control.

#include <optional>
#include <string_view>

namespace typed {

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, digits with "." as the decimal point; reading stops at the first
// character that cannot continue the number ("1-2" reads 1, "1,5" reads 1).
// None when no digit comes before that character (" ", "+", ".", ",").
std::optional<double> LeadingNumber(std::string_view text);

// The result of a committed box: Restore, or move the control to Position
// (whose own text the box then shows).
struct Outcome
{
    bool Restore = true;
    int Position = 0;
    static Outcome Keep() { return {}; }
    static Outcome Move(int p) { return {false, p}; }
    bool operator==(const Outcome &) const = default;
};

// The dB rule: a unit suffix stripped, first-decimal rounding (0..4 down to
// the whole dB, 5 kept, 6..9 cut after that digit), the number clamped into
// min..max dB. None when the text is invalid.
std::optional<double> ReadDb(std::string_view text, double min, double max);
// The ms rule: a unit suffix stripped, the leading whole number, clamped into
// min + 1 .. max + 1 (min and max being the fader's range). None when invalid.
std::optional<int> ReadMs(std::string_view text, int min, int max);
// The ratio rule: the index of the first ratio row at or above the typed
// value; "1:" allowed only after a leading "1"; above the last ratio "Limit"
// (index 15). None when invalid.
std::optional<int> ReadRatio(std::string_view text);

// Threshold box (compressor: fader -180..40; gate: -180..0; the typed value
// is clamped to -90..+20 dB either way) at fader position `position`.
Outcome ThresholdTyped(std::string_view text, int position);
// Knee box (up-down 0..12) at up-down position `position`.
Outcome KneeTyped(std::string_view text, int position);
// Time box of a fader min..max (ms - 1) at `position`.
Outcome TimeTyped(std::string_view text, int position, int min, int max);
// Ratio box (up-down 0..15) at `position`.
Outcome RatioTyped(std::string_view text, int position);

// Delay box in the stored unit (0 ms, 1 m, 2 ft): the sample count 0..32640
// the text asks for, or none when it is invalid.
std::optional<int> DelaySamples(std::string_view text, int unit);
// Delay box at fader position `samples`: Move to the typed sample count, or
// Keep when the text is invalid or reads as the value the box shows for
// `samples` (to its three decimals), so that committing an unedited box
// never loses a sample to the truncation of the conversion.
Outcome DelayTyped(std::string_view text, int unit, int samples);

} // namespace typed

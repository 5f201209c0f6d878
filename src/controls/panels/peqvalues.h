#pragma once

#include "connection/protocol/conversions.h"

#include <QString>

#include <optional>

// The value rules of the equaliser band tables: every band row holds its
// frequency, Q and gain as integer positions on the processor's grids and
// derives its texts from them. The panels share these functions; none of them
// touches a widget.
//
//   frequency position -170..130: 1000 * 2^(p/30) Hz, device index p + 170
//   Q position 0..100: QfactorTable[p], the device Q index
//   gain position -120..120 in tenths of a dB (device index p + 120), or
//   -24..24 in half dB steps on the panels with the coarser grid

namespace peq {

inline constexpr int FreqPositionMin = -FreqIndex1k;
inline constexpr int FreqPositionMax = FreqIndexMax - FreqIndex1k;
inline constexpr int QPositionMin = 0;
inline constexpr int QPositionMax = QIndexMax;
inline constexpr int GainTenthsMax = GainIndexZero;
inline constexpr int GainHalvesMax = 24;
inline constexpr double GainLimitDb = 12.0;

// How a typed number is read.
enum class Reading {
    // Digits, "." and "," are accepted; the number at the start of the text is
    // read with "." as the decimal point and reading stops at the first
    // character that cannot continue it (so "1,5" reads as 1).
    Point,
    // Digits and "." are accepted (no ","); the whole text is read with the
    // decimal separator of the application's default locale and must be a number.
    Regional,
};

// Frequency in Hz of a frequency position.
double PositionToFreq(int position);
// "%4.2fKHz" of f / 1000 for f >= 1000 Hz, else "%4.1fHz" of f.
QString FreqText(int position);
// "%1.2f" of the table value.
QString QText(int position);
// The table value rounded to 3 significant digits and shown with 2 decimals,
// with the default locale's decimal separator.
QString QTextShort(int position);
// "%1.1fdB" of a gain in dB.
QString GainTextOneDecimal(double db);
// The general (shortest) form of a gain in dB with the default locale's
// separator, followed by "dB".
QString GainTextShort(double db);
// The same for a single-precision gain, shown as the single-precision number
// it is (5.7f gives "5.7dB", not the digits of its widened double).
QString GainTextShort(float db);

// A typed frequency: "Hz" and a "k" multiplier are stripped; an invalid text
// gives no value. The result is a device frequency index 0..300.
std::optional<int> TypedFreqIndex(const QString &text, Reading reading);
// A typed Q clamped to 0.4..128; the result is a Q index 0..100.
std::optional<int> TypedQIndex(const QString &text, Reading reading);
// A typed gain on the 0.1 dB grid: "dB" is stripped, one decimal is kept
// without rounding, the value is clamped to -12..12 dB. Result in tenths.
std::optional<int> TypedGainTenths(const QString &text);
// A typed gain on the 0.5 dB grid: clamped to -12..12 dB and cut toward zero
// to a multiple of 0.5 dB. Result in half dB steps.
std::optional<int> TypedGainHalves(const QString &text, Reading reading);

// Frequency position of a frequency handed to a whole-row setter: the log
// position is written with "%1.2f" and moved one away from zero when its first
// decimal is 6 to 9; the position is the integer part.
int EqParamFreqPosition(double hz);
// The same rule on the 3-significant-digit form of the log position with the
// default locale's separator (the result does not depend on the separator).
int ShortFreqPosition(double hz);
// The same rule on the general (shortest) form of the log position.
int GeneralFreqPosition(double hz);
// Gain of a whole-row setter in tenths: the hundredths are truncated and the
// tenths rounded away from zero when the remaining hundredths exceed 5.
int EqParamGainTenths(double db);
// db * 10 truncated toward zero, clamped to the grid.
int GainTenths(double db);
// db * 2 truncated toward zero, clamped to the grid.
int GainHalves(double db);
// A Q index truncated toward zero, clamped to 0..100.
int QPosition(double qIndex);

} // namespace peq

// A typed frequency in Hz as a device frequency index: the nearest grid index
// (an exact half goes down), 0 for 0 Hz and below the grid, 300 above it.
int FreqValueToIndex(double value);

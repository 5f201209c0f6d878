#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

// Conversions between the processor's parameter indices and physical values,
// and between the editor's texts and the processor's 8-bit texts.
//
// None of the index conversions clamps its result to the device range; the
// callers do. An input that has no meaning for a conversion (not a number,
// infinite, or not positive where a logarithm is taken) gives the neutral
// value named at the function instead of undefined behaviour.

// Q values of the Q indices 0..100.
inline constexpr std::array<double, 101> QfactorTable = {
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84,
    0.89, 0.94, 1.0, 1.06, 1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9,
    2.0, 2.1, 2.2, 2.4, 2.5, 2.7, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2,
    4.5, 4.8, 5.0, 5.3, 5.7, 6.0, 6.3, 6.7, 7.1, 7.6, 8.0, 8.5, 9.0, 9.5,
    10.1, 10.7, 11.3, 12.0, 12.7, 13.5, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0, 21.0,
    23.0, 24.0, 25.0, 27.0, 29.0, 30.0, 32.0, 34.0, 36.0, 38.0, 40.0, 43.0, 45.0, 48.0,
    51.0, 54.0, 57.0, 60.0, 64.0, 68.0, 72.0, 76.0, 81.0, 85.0, 91.0, 96.0, 102.0, 108.0,
    114.0, 121.0, 128.0};

inline constexpr int FreqIndexMax = 300; // 170 = 1 kHz, 1/30 octave per step
inline constexpr int FreqIndex1k = 170;
inline constexpr int GainIndexMax = 240;  // 0.1 dB per step
inline constexpr int GainIndexZero = 120; // 0 dB
inline constexpr int QIndexMax = 100;

// Delay units of the delay page and the parameter image.
inline constexpr int DelayUnitMs = 0;
inline constexpr int DelayUnitMetre = 1;
inline constexpr int DelayUnitFeet = 2;

// Channel gain: a fader position -280..120 to the device's gain step 0..400
// (280 = 0 dB), and back.
inline constexpr int GainStepZero = 280;
constexpr uint16_t GainPositionToStep(int position)
{
    return uint16_t(position + GainStepZero);
}
constexpr int GainStepToPosition(int step)
{
    return step - GainStepZero;
}

// Gate and compressor threshold: a fader position (0.5 dB steps, 0 = 0 dB,
// down to -180) to the stored threshold, and back.
inline constexpr int ThresholdOffset = 180;
constexpr uint16_t ThresholdPositionToValue(int position)
{
    return uint16_t(position + ThresholdOffset);
}
constexpr int ThresholdValueToPosition(int value)
{
    return value - ThresholdOffset;
}

// Frequency in Hz to the nearest index (an exact half goes down).
// Not positive or not finite: 0.
int FreqToIndex(double hz);
double IndexToFreq(int index);

// Equaliser gain in dB to its index: truncate(dB * 10) + 120.
// Not finite: 120 (0 dB).
int GainToIndex(double db);
long double IndexToGain(int index);

// Q to its index, rounded by the first decimal of the exact position.
// Not positive or not finite: 0.
int QToIndex(double q);
// Q of an index by the device's geometric scale, kept to two decimals; only
// the index's low byte counts.
long double IndexToQ(int index);

// Delay in the given unit (0 ms, 1 m, 2 ft) to samples at 48 per millisecond,
// truncated. Not finite, or another unit: 0.
int DelayToSamples(double value, int unit);

// True when every character is a digit, ".", "," or a blank (also for the
// empty text). The order of the characters is not checked.
bool IsNumericText(const QString &text);

// Text to the processor's 8-bit code page (Windows-1252); a character it
// cannot hold becomes "?". A character outside the basic plane (a surrogate
// pair) becomes one "?".
QByteArray WideToAnsi(const QString &text);

// The bytes of a fixed-width text field of the processor: `text` converted as
// by WideToAnsi, cut to `width` bytes and completed to `width` with `pad`
// (blanks for preset names, zero bytes for channel names and passwords).
std::vector<uint8_t> ToDeviceText(const QString &text, int width, uint8_t pad);

// The processor's 8-bit text back to a QString, every byte one character
// (a zero byte included).
QString AnsiToWide(const uint8_t *bytes, int count);
QString AnsiToWide(const QByteArray &bytes);

// A name the processor keeps in a fixed field, as the editor shows it: the
// bytes up to the first zero byte and at most `maxChars` of them, each
// control byte (below 0x20, and 0x7F) shown as a blank.
QString DeviceNameToWide(const uint8_t *bytes, int count, int maxChars);

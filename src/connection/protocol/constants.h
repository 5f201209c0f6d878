/*
 * Program-wide constants: the 48 kHz sample timing and the speed of sound used for delay displays,
 * the names shown for compressor ratios and equaliser band types, and the phase axis scale.
 */
#pragma once

#include <array>
#include <numbers>

// Constants shared by every unit of the editor.

inline constexpr const char *ProgramTitle = "the Velmora DSP Orbilon Editor";
inline constexpr const char *ProgramVersion = "V1.04";
inline constexpr const char *DefaultAddressText = "192.168.2.1";
inline constexpr float SamplesPerMs = 48.0f;  // 48 kHz
inline constexpr float SpeedOfSound = 344.0f; // m/s
// 1 / 48, about 0.0208 ms per sample.
inline constexpr double MsPerSample = 1.0 / double(SamplesPerMs);
// 344 / 48 * 0.001, about 0.00717 m (7.2 mm) of sound travel per sample.
inline constexpr double MetresPerSample = double(SpeedOfSound) / double(SamplesPerMs) * 0.001;

// Indexed by the compressor ratio index 0..15.
inline constexpr std::array<const char *, 16> RatioNames = {
    "1.0", "1.1", "1.3", "1.5", "1.7", "2.0", "2.5", "3.0",
    "3.5", "4.0", "5.0", "6.0", "8.0", "10", "20", "Limit"};

// Each name is padded to 12 characters.
inline constexpr std::array<const char *, 8> EqTypeNames = {
    " Peak       ", " Low Shelf  ", " High Shelf ", " Low Cut    ",
    " High Cut   ", " Allpass 1  ", " Allpass 2  ", "   BYPASS   "};

inline constexpr double PhaseAxisMax = 18.0;
// Works out to 18 / pi, about 5.73.
inline constexpr double PhaseScale = PhaseAxisMax / 180.0 * 180.0 * (1.0 / std::numbers::pi);

#pragma once

#include <array>
#include <cstdint>

// What the processor's level reply means: the level of each channel as meter
// segments, and the limiter lamps.

// Levels of the eight channels as meter segments, and the limiter bits.
struct LevelReading
{
    std::array<int, 8> Segments{};
    uint8_t LimiterBits = 0;
};

// The level value of three reply bytes b0, b1, b2: b1·2^24 + b0·2^16 + b2·2^8,
// and 0 when all three are 0xFF.
uint32_t LevelValue(uint8_t b0, uint8_t b1, uint8_t b2);
// Level in dB, 2^27 being 0 dB.
double LevelDb(uint32_t value);
// Segments lit on an input (0..9) or output (0..8) meter for a level in dB.
int LevelSegments(double db, bool output);
// Lamp of output o (0..3): its limiter bit, unless its compressor ratio is 1.0.
bool LimiterLamp(uint8_t limiterBits, int output, int ratioPosition);

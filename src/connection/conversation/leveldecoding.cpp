/*
 * Turns the processor's level reply into meter segments. Three bytes form a 32-bit value, the
 * value is taken in dB with 2^27 as 0 dB, and the code counts how many thresholds, each shifted
 * down by 28 dB, lie below that level.
 */
#include "connection/conversation/leveldecoding.h"

#include <cmath>

namespace {

constexpr std::array<double, 9> InputThresholds = {-40, -30, -20, -10, -5, 0, 5, 10, 11};
constexpr std::array<double, 8> OutputThresholds = {-40, -30, -10, -5, 0, 5, 10, 11};
// Every threshold is lowered by this offset, so input segments lie between -68 and -17 dB.
constexpr double ThresholdOffset = 28;

} // namespace

uint32_t LevelValue(uint8_t b0, uint8_t b1, uint8_t b2)
{
    if (b0 == 0xFF && b1 == 0xFF && b2 == 0xFF)
        return 0;
    // Example: b0 = 0, b1 = 0x08, b2 = 0 gives 2^27, which is 0 dB.
    return uint32_t(b1) << 24 | uint32_t(b0) << 16 | uint32_t(b2) << 8;
}

double LevelDb(uint32_t value)
{
    // The small addend keeps log10 finite for 0: about -283 dB, which lights nothing.
    return 20.0 * std::log10((double(value) + 0.000001) * std::ldexp(1.0, -27));
}

int LevelSegments(double db, bool output)
{
    int count = 0;
    auto countBelow = [&](const auto &table) {
        for (double t : table) {
            // Counting stops at the first threshold that the level does not exceed. Example: -20
            // dB on an input passes -68 up to -23 but not -18, giving 7 segments.
            if (!(t - ThresholdOffset < db))
                break;
            ++count;
        }
    };
    if (output)
        countBelow(OutputThresholds);
    else
        countBelow(InputThresholds);
    return count;
}

bool LimiterLamp(uint8_t limiterBits, int output, int ratioPosition)
{
    if (output < 0 || output > 3)
        return false;
    return (limiterBits >> output & 1) != 0 && ratioPosition != 0;
}

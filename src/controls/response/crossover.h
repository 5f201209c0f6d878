#pragma once

// The high and low cuts of an output: a Butterworth, Bessel or Linkwitz-Riley
// filter split into first- and second-order sections, whose responses add up
// to the cut's curve on the output's response graph.

#include <array>

class Plot;

// Slope codes 0 (bypass) to 20.
inline constexpr int SlopeCodeCount = 21;

// The section row of each slope code: 0 bypass, 1..8 Butterworth orders 1..8,
// 9..16 Bessel orders 1..8, 17..20 Linkwitz-Riley orders 2, 4, 6 and 8.
inline constexpr std::array<int, SlopeCodeCount> SlopeSectionMap = {
    0, 1, 9, 2, 10, 17, 3, 11, 4, 12, 18, 5, 13, 6, 14, 19, 7, 15, 8, 16, 20};

inline constexpr int FirstButterworthRow = 1;
inline constexpr int FirstBesselRow = 9;
inline constexpr int FirstLinkwitzRow = 17;
inline constexpr int LastSectionRow = 20;

// Butterworth sections by order (entry order - 1): the first float is 1.0 when
// the order has a first-order section (alpha 1), then alpha of up to four
// second-order sections with beta 1; 0 where the order has fewer.
inline constexpr std::array<std::array<float, 5>, 8> ButterworthTable = {{
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.4142f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.7654f, 1.8478f, 0.0f, 0.0f},
    {1.0f, 0.618f, 1.618f, 0.0f, 0.0f},
    {0.0f, 0.5176f, 1.4142f, 1.9319f, 0.0f},
    {1.0f, 0.445f, 1.247f, 1.8019f, 0.0f},
    {0.0f, 0.3902f, 1.1111f, 1.6629f, 1.9616f},
}};

// One section of a Bessel filter: 1/(1 + a s + b s^2) (b 0 for first order).
struct BesselSection
{
    float a;
    float b;
};

// Bessel sections by order (entry order - 1): the first-order section (a 0
// when the order is even), then up to four second-order sections, (0, 0)
// where the order has fewer.
inline constexpr std::array<std::array<BesselSection, 5>, 8> BesselTable = {{
    {{{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
    {{{0.0f, 0.0f}, {1.3617f, 0.618f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
    {{{0.756f, 0.0f}, {0.9996f, 0.4772f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
    {{{0.0f, 0.0f}, {1.3397f, 0.4889f}, {0.7743f, 0.389f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
    {{{0.6656f, 0.0f}, {1.1402f, 0.4128f}, {0.6216f, 0.3245f}, {0.0f, 0.0f}, {0.0f, 0.0f}}},
    {{{0.0f, 0.0f}, {1.2217f, 0.3887f}, {0.9686f, 0.3505f}, {0.5131f, 0.2756f}, {0.0f, 0.0f}}},
    {{{0.5937f, 0.0f}, {1.0944f, 0.3395f}, {0.8304f, 0.3011f}, {0.4332f, 0.2381f}, {0.0f, 0.0f}}},
    {{{0.0f, 0.0f}, {1.1112f, 0.3126f}, {0.9754f, 0.2979f}, {0.7202f, 0.2621f}, {0.3728f, 0.2087f}}},
}};

// The name of each slope code, 11 characters each.
inline constexpr std::array<const char *, SlopeCodeCount> SlopeNameTable = {
    "  BYPASS   ", "BUTTER-06dB", "BESSEL-06dB", "BUTTER-12dB", "BESSEL-12dB", "LINK/R-12dB",
    "BUTTER-18dB", "BESSEL-18dB", "BUTTER-24dB", "BESSEL-24dB", "LINK/R-24dB", "BUTTER-30dB",
    "BESSEL-30dB", "BUTTER-36dB", "BESSEL-36dB", "LINK/R-36dB", "BUTTER-42dB", "BESSEL-42dB",
    "BUTTER-48dB", "BESSEL-48dB", "LINK/R-48dB"};

// The Q stored in every section record and in the cut record.
inline constexpr double CutSectionQ = 0.05;
// The slot base that every caller passes: the low cut's slot.
inline constexpr int CutSlotBase = 10;

// Builds one cut of an output on that output's Plot: the sections in slots
// slotBase + 3 .. slotBase + 7, their sum in the cut slot (slotBase for a low
// cut, slotBase + 1 for a high cut), and the cut's handle. A slope code
// outside 0..20 leaves the sections flat and the cut slot as it was. The total
// curve is not redrawn.
void BuildCutSections(Plot &plot, bool lowCut, int slopeCode, double frequency, int slotBase = CutSlotBase);

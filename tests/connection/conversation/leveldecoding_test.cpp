/*
 * Checks the level helpers. LevelValue packs three reply bytes into one 32-bit value, with b1 in
 * the top byte, then b0, then b2, and a zero low byte. LevelDb turns that value into decibels, and
 * LevelSegments turns decibels into a segment count for an input or output meter. LimiterLamp is
 * checked separately.
 */
#include <gtest/gtest.h>

#include "connection/conversation/leveldecoding.h"

namespace {

TEST(Levels, DecodesValuesAndSegments)
{
    struct Case
    {
        uint8_t b0, b1, b2;
        int input, output;
    } cases[] = {
        {0xFF, 0xFF, 0xFF, 0, 0}, // "no level"
        {0x00, 0x00, 0x00, 0, 0},
        {0x00, 0x08, 0x00, 9, 8}, // 2^27 is 0 dB
        {0xFF, 0xFF, 0xFE, 9, 8}, // full scale
    };
    for (const Case &c : cases) {
        const double db = LevelDb(LevelValue(c.b0, c.b1, c.b2));
        EXPECT_EQ(LevelSegments(db, false), c.input) << int(c.b1);
        EXPECT_EQ(LevelSegments(db, true), c.output) << int(c.b1);
    }
    EXPECT_EQ(LevelValue(0x12, 0x34, 0x56), 0x34125600u);
    EXPECT_NEAR(LevelDb(1u << 27), 0.0, 1e-9);

    // The bounds are exclusive. Exactly -68 dB lights nothing and -67.9 dB lights one segment.
    // From -47.9 dB up, the output meter shows one segment fewer than the input, so -40 dB gives 3
    // and 2.
    struct DbCase
    {
        double db;
        int input, output;
    } dbCases[] = {{-40, 3, 2}, {-68, 0, 0}, {-67.9, 1, 1}, {-48, 2, 2}, {-47.9, 3, 2}, {-38, 3, 2}, {-37.9, 4, 3}, {-17, 8, 7}, {-16.9, 9, 8}, {-300, 0, 0}};
    for (const DbCase &c : dbCases) {
        EXPECT_EQ(LevelSegments(c.db, false), c.input) << c.db;
        EXPECT_EQ(LevelSegments(c.db, true), c.output) << c.db;
    }
}

TEST(Levels, LimiterLampNeedsARatioAboveOne)
{
    EXPECT_FALSE(LimiterLamp(0x01, 0, 0));
    EXPECT_TRUE(LimiterLamp(0x01, 0, 3));
    EXPECT_FALSE(LimiterLamp(0x01, 1, 3));
    EXPECT_TRUE(LimiterLamp(0x08, 3, 15));
    EXPECT_FALSE(LimiterLamp(0xFF, 4, 3));
}

} // namespace

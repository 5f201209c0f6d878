/*
 * Checks the protocol constants against their derivations and the fixed text tables: each
 * EqTypeNames entry is exactly twelve characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "connection/protocol/constants.h"

TEST(Constants, DerivedValues)
{
    EXPECT_DOUBLE_EQ(MsPerSample, 1.0 / 48.0);
    EXPECT_NEAR(MetresPerSample, 344.0 / 48.0 * 0.001, 1e-12);
    EXPECT_NEAR(PhaseScale, 18.0 / std::numbers::pi, 1e-12);
    for (const char *t : EqTypeNames)
        EXPECT_EQ(std::strlen(t), 12u) << t;
    EXPECT_STREQ(RatioNames[15], "Limit");
}

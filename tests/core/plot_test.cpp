/*
 * Checks that a plot built without a parent starts with every slot a high shelf whose response is
 * zero everywhere.
 */
#include <gtest/gtest.h>

#include "controls/plot.h"

TEST(PlotRecords, NewPlotIsFlat)
{
    Plot plot(nullptr);
    for (const auto &slot : plot.Slots) {
        EXPECT_EQ(slot->Type, FilterHighShelf);
        for (double v : slot->Response)
            ASSERT_NEAR(v, 0.0, 1e-12);
    }
}

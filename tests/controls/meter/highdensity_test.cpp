// The meter on a screen of any pixel ratio (run again at ratio 2): the dark
// line between two segments is one point thick, as many device pixels as the
// screen has per point. Read from the grabbed meter.

#include <gtest/gtest.h>

#include "controls/meter/lprogressbar.h"
#include "support/devicepixels.h"

using namespace devicepixels;

namespace {

TEST(HighDensityMeter, SegmentSeparatorsOnePointThick)
{
    LProgressBar meter;
    meter.ConfigureOutputLevel();
    meter.resize(14, 185);
    meter.SetPosition(8); // every segment lit
    meter.show();
    const QImage shot = Grab(meter);
    const int r = Ratio(shot);
    ASSERT_EQ(shot.size(), meter.size() * r);
    // Down the middle: lit segments with black lines between them.
    const int x = shot.width() / 2;
    const auto black = Runs(shot, x, false, [](QRgb c) { return qRed(c) < 30 && qGreen(c) < 30 && qBlue(c) < 30; });
    const auto lit = Runs(shot, x, false, [](QRgb c) { return qRed(c) > 100 || qGreen(c) > 100; });
    ASSERT_GE(lit.size(), 8u);
    int between = 0;
    for (const Span &b : black) {
        // Only the lines that separate two lit segments.
        if (b.from <= lit.front().from || b.from >= lit.back().from)
            continue;
        EXPECT_EQ(b.length, r) << "line at device row " << b.from;
        ++between;
    }
    EXPECT_EQ(between, 7);
}

} // namespace

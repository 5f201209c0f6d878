/*
 * Pure pixel arithmetic for dragging a delay handle: the grab test, the sample count asked for and
 * the dash count.
 */
#include "editor/mainwindow/delayline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool InDelayGrabZone(int x, int y, int imageLeft, int lineHeight)
{
    return std::abs(x - imageLeft + 25) <= 14 && std::abs(y - lineHeight / 2) <= 14;
}

int DelayDragSamples(int x, int lineWidth)
{
    const int span = lineWidth - 90;
    if (span <= 0)
        return 0;
    x = std::min(x, lineWidth - 75);
    // Example: width 390 gives span 300, and x = 165 gives 150 * 32640 / 300 = 16320 samples.
    return int(std::trunc(double(x - 15) * 32640.0 / span));
}

int DelayDragDashCount(int x, int lineWidth)
{
    x = std::min(x, lineWidth - 75);
    return std::clamp((x - 15) / 6, 0, 254);
}

/*
 * Maps axis values to pixels and lists tick values, answering empty, reversed or non-finite input
 * with a fixed result (the start pixel or no ticks) instead of NaN or an endless loop.
 */
#include "editor/kit/xyaxis.h"

#include <cmath>

namespace xyaxis {

double ToPixel(const Range &range, double from, double to, double v)
{
    const double span = range.max - range.min;
    if (!(span > 0.0) || !std::isfinite(v))
        return from;
    return from + (v - range.min) / span * (to - from);
}

std::vector<double> Ticks(const Range &range, double step)
{
    std::vector<double> ticks;
    if (!(step > 0.0) || !(range.max >= range.min) || !std::isfinite(range.min) ||
        !std::isfinite(range.max))
        return ticks;
    // The tiny allowance keeps an exact multiple from being lost to rounding error.
    const double first = std::ceil(range.min / step - 1e-9);
    const double last = std::floor(range.max / step + 1e-9);
    if (last - first > 1000.0)
        return ticks;
    for (double k = first; k <= last; k += 1.0)
        ticks.push_back(k * step == 0.0 ? 0.0 : k * step);
    return ticks;
}

} // namespace xyaxis

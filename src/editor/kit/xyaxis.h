#pragma once

#include <vector>

// Arithmetic of the transfer plot's axes, free of any widget.
namespace xyaxis {

struct Range
{
    double min = -100.0;
    double max = 20.0;
};

// Pixel of value v on an axis of the given range drawn from pixel `from`
// (the range's minimum) to pixel `to` (its maximum); either direction. An
// empty range maps everything to `from`.
double ToPixel(const Range &range, double from, double to, double v);

// The label values of an axis: every multiple of step inside the range, from
// the lowest up. No labels for a step of 0 or less, a reversed range, or
// more than 1000 labels.
std::vector<double> Ticks(const Range &range, double step);

} // namespace xyaxis

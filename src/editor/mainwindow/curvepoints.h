#pragma once

#include <QPointF>

#include <array>
#include <vector>

// The ratio of each compressor ratio position; the last row ("Limit") only
// serves the search of typed ratios: the curve treats it as infinite.
inline constexpr std::array<double, 16> CompRatioTable = {1.0, 1.1, 1.3, 1.5, 1.7, 2.0, 2.5, 3.0,
                                                          3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 20.0, 20.1};

// The static transfer curves of the compressor and the noise gate, in dB.
struct TransferCurve
{
    std::vector<QPointF> Points; // the curve
    QPointF Dot;                 // the marker beside the threshold
};

// Compressor: threshold fader position (0.5 dB steps), knee in dB, ratio
// up-down position and its maximum ("Limit").
TransferCurve CompTransfer(int thresholdPosition, int kneeDb, int ratioPosition, int ratioMax);
// Gate: threshold fader position (0.5 dB steps).
TransferCurve GateTransfer(int thresholdPosition);

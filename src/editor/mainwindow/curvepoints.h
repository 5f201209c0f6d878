#pragma once

#include <QPointF>

#include <vector>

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

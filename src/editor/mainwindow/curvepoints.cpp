/*
 * Turns compressor and gate control positions into the dB breakpoints of their static curves, plus
 * a marker beside the threshold.
 */
#include "editor/mainwindow/curvepoints.h"

#include <algorithm>

TransferCurve CompTransfer(int thresholdPosition, int kneeDb, int ratioPosition, int ratioMax)
{
    const double K = kneeDb;
    const double T = thresholdPosition * 0.5;
    double A = 0, B = 0;
    // At ratioMax, A and B stay 0, so the curve stays flat from the threshold up.
    if (ratioPosition < ratioMax) {
        const double R = CompRatioTable[size_t(std::clamp(ratioPosition, 0, int(CompRatioTable.size()) - 2))];
        A = (20 - T) / R;
        B = K / R;
    }
    return {{{20, T + A}, {T + K, T + B}, {T - K, T - K}, {-100, -100}}, {T + 0.2, T - 0.4}};
}

TransferCurve GateTransfer(int thresholdPosition)
{
    const double T = thresholdPosition * 0.5;
    return {{{20, 20}, {T, T}, {T, -100}}, {T + 0.2, T - 0.4}};
}

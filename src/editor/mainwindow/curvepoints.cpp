#include "editor/mainwindow/curvepoints.h"

#include <algorithm>
#include <array>

namespace {
// The ratio of each ratio position but the last ("Limit").
constexpr std::array<double, 15> RatioTable = {1.0, 1.1, 1.3, 1.5, 1.7, 2.0, 2.5, 3.0,
                                               3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 20.0};
} // namespace

TransferCurve CompTransfer(int thresholdPosition, int kneeDb, int ratioPosition, int ratioMax)
{
    const double K = kneeDb;
    const double T = thresholdPosition * 0.5;
    double A = 0, B = 0;
    if (ratioPosition < ratioMax) {
        const double R = RatioTable[size_t(std::clamp(ratioPosition, 0, int(RatioTable.size()) - 1))];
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

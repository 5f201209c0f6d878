#pragma once

// Test fixtures for the response calculator: a drawing surface that records
// every call, and an evaluation of each filter code that shares nothing with
// the calculator (the analogue prototype at the bilinear-transform frequency,
// in complex arithmetic).

#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "controls/response/plot.h"

class RecordingSurface : public PlotSurface
{
public:
    struct Curve
    {
        std::vector<double> y;
        int id;
        TColor colour;
        TMyPlotStyle style;
    };
    struct Block
    {
        double y, x;
        TColor colour;
        int pos;
        bool hidden;
        int kind;
    };
    struct BlockParameter
    {
        int pos;
        double frequency, gain, q;
        int type;
    };
    struct Param
    {
        int type;
        double gain, x;
        float frequency;
        double q;
        TColor colour;
    };
    struct Fill
    {
        int type;
        std::vector<double> curve;
    };

    void FFTDraw(const double *y, int n, int id, TColor colour, TMyPlotStyle style) override
    {
        calls.push_back("FFTDraw");
        curves.push_back({std::vector<double>(y, y + n), id, colour, style});
    }
    bool RemovePlot(int id) override
    {
        calls.push_back("RemovePlot");
        removed.push_back(id);
        return true;
    }
    void DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind) override
    {
        calls.push_back("DrawBlock");
        blocks.push_back({y, x, colour, pos, hidden, kind});
    }
    void SetBlockParameter(int pos, double frequency, double gain, double q, int type) override
    {
        calls.push_back("SetBlockParameter");
        blockParameters.push_back({pos, frequency, gain, q, type});
    }
    void DrawParam(int type, double gain, double x, float frequency, double q, TColor colour) override
    {
        calls.push_back("DrawParam");
        params.push_back({type, gain, x, frequency, q, colour});
    }
    void DrawCurveFill(int type, const double *curve, int n) override
    {
        calls.push_back("DrawCurveFill");
        fills.push_back({type, std::vector<double>(curve, curve + n)});
    }
    void SetCurveDisplay(bool show) override
    {
        calls.push_back(show ? "SetCurveDisplay(true)" : "SetCurveDisplay(false)");
    }

    void clear() { *this = RecordingSurface(); }

    std::vector<std::string> calls;
    std::vector<Curve> curves;
    std::vector<int> removed;
    std::vector<Block> blocks;
    std::vector<BlockParameter> blockParameters;
    std::vector<Param> params;
    std::vector<Fill> fills;
};

namespace reference {

inline constexpr double HalfTurn = 18.0; // phase units
inline constexpr double UnitsPerRadian = 18.0 / std::numbers::pi;

// Frequency of response point i, computed here on its own.
inline double pointFrequency(int i)
{
    return std::pow(48000.0, double(i) / 4096.0);
}

struct Params
{
    int type;
    double gain, freq, q;
    float a = 0, b = 0;
};

inline void PrintTo(const Params &p, std::ostream *os)
{
    *os << "code " << p.type << " gain " << p.gain << " f0 " << p.freq << " Q " << p.q << " a " << p.a << " b "
        << p.b;
}

// H of the filter at frequency f: the analogue prototype at
// s = j tan(pi f / 96000) / tan(pi f0 / 96000).
inline std::complex<double> response(const Params &p, double f)
{
    using C = std::complex<double>;
    const C s(0.0, std::tan(std::numbers::pi * f / 96000.0) / std::tan(std::numbers::pi * p.freq / 96000.0));
    const double V = std::pow(10.0, std::abs(p.gain) / 20.0);
    const double rv = std::sqrt(V);
    const double q = p.q;
    const double a = p.a, b = p.b;
    const C one(1.0, 0.0);
    auto boostOrCut = [&](C num, C den) { return p.gain >= 0 ? num / den : den / num; };
    switch (p.type) {
    case 1:
        return boostOrCut(s * s + V * s / q + one, s * s + s / q + one);
    case 2:
        return boostOrCut(s * s + rv * s / q + V, s * s + s / q + one);
    case 3:
        return boostOrCut(V * s * s + rv * s / q + one, s * s + s / q + one);
    case 4:
        return s * s / (s * s + s / q + one);
    case 5:
        return one / (s * s + s / q + one);
    case 6:
        return (2.0 * s / q) / (s * s + s / q + one);
    case 7:
        return (s - one) / (s + one);
    case 8:
        return one / (one + s);
    case 9:
        return -s / (one + s);
    case 10:
        return one;
    case 11:
        return one / (one + a * s);
    case 12:
        return one / (one + a * s + s * s);
    case 13:
        return one / (one + a * s + b * s * s);
    case 14:
        return one / (one + a / s);
    case 15:
        return one / (one + a / s + one / (s * s));
    case 16:
        return one / (one + a / s + b / (s * s));
    case 17:
        return (s * s - s / q + one) / (s * s + s / q + one);
    default:
        return one;
    }
}

inline double levelDb(std::complex<double> h)
{
    return 20.0 * std::log10(std::abs(h));
}

// The lower end of the window of phase units that the calculator reports for
// a code at frequency f: each kind shows its own continuous range.
inline double phaseWindow(const Params &p, double f)
{
    switch (p.type) {
    case 4:
    case 7:
    case 9:
    case 15:
    case 16:
        return 0.0;
    case 5:
    case 8:
    case 12:
    case 13:
        return -HalfTurn;
    case 17:
        return f > p.freq ? 0.0 : -HalfTurn;
    case 2:
        return p.gain > 0 ? -HalfTurn : p.gain < 0 ? 0.0
                                                   : -HalfTurn / 2;
    case 3:
        return p.gain > 0 ? 0.0 : p.gain < 0 ? -HalfTurn
                                             : -HalfTurn / 2;
    default:
        return -HalfTurn / 2;
    }
}

// The phase (units) brought into [lo, lo + 18).
inline double wrapPhase(double phase, double lo)
{
    return phase - HalfTurn * std::floor((phase - lo) / HalfTurn);
}

// True when a reported phase matches the expected one, allowing a half-turn
// where the expected value sits on the edge of its window.
inline bool phaseMatches(double got, double expected, double lo, double tol)
{
    if (std::abs(got - expected) <= tol)
        return true;
    const bool onEdge = std::abs(expected - lo) <= 1e-6 || std::abs(expected - (lo + HalfTurn)) <= 1e-6;
    return onEdge && std::abs(std::abs(got - expected) - HalfTurn) <= tol;
}

} // namespace reference

#include "controls/response/plot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "connection/protocol/constants.h"

namespace {

// Levels beyond this many dB are held at it: a zero of a section on the axis
// would otherwise give an infinite level, which no later stage can draw.
constexpr double LevelLimit = 400.0;

// What depends only on the axis: the frequency of each point and the cosine
// and sine of its angle and of twice its angle (radians per sample at 96 kHz).
struct AxisTable
{
    std::array<double, ResponsePoints> frequency;
    std::array<double, ResponsePoints> cos1, sin1, cos2, sin2;

    AxisTable()
    {
        const double top = std::log10(ResponseAxisTop);
        for (int i = 0; i < ResponsePoints; ++i) {
            const double f = std::pow(10.0, top * i / ResponsePoints);
            const double w = std::numbers::pi * f / (ResponseSampleRate / 2);
            frequency[i] = f;
            cos1[i] = std::cos(w);
            sin1[i] = std::sin(w);
            cos2[i] = std::cos(2 * w);
            sin2[i] = std::sin(2 * w);
        }
    }
};

const AxisTable &axis()
{
    static const AxisTable table;
    return table;
}

// The one coefficient block that CalcCoefficients writes and CalcResponse
// reads right after; a code without coefficients leaves it as it was.
BiquadCoefficients g_coefficients;

// log10 and atan without the maths library: the loops below run them 4096
// times per curve, and the library's versions were measured far slower in the
// GUI process than in a console one. Both are accurate to a few units in the
// last place and work on four points at a time, without branches.

// Four-point vectors stay inside this file (every helper is inlined), so the
// vector calling convention is of no concern.
#pragma GCC diagnostic ignored "-Wpsabi"
// No fused multiply-adds: the AVX2 build must round exactly as the plain one,
// so that a curve does not depend on the processor it was computed on.
#pragma GCC optimize("fp-contract=off")
using Vec = double __attribute__((vector_size(32)));
using VecBits = std::uint64_t __attribute__((vector_size(32)));
using VecMask = std::int64_t __attribute__((vector_size(32)));
constexpr int VecWidth = 4;

[[gnu::always_inline]] inline Vec splat(double x)
{
    return Vec{x, x, x, x};
}

[[gnu::always_inline]] inline Vec load(const double *p)
{
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store(double *p, Vec v)
{
    std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline Vec select(VecMask mask, Vec a, Vec b)
{
    return mask ? a : b;
}

// The series below, highest power first: ((c[0] z + c[1]) z + ...) + c[N-1].
template <std::size_t N>
[[gnu::always_inline]] inline Vec horner(Vec z, const std::array<double, N> &c)
{
    Vec s = splat(c[0]);
    for (std::size_t k = 1; k < N; ++k)
        s = s * z + c[k];
    return s;
}

// 1/23, 1/21, ..., 1/3: ln(m) = 2t + 2t^3 (1/3 + t^2/5 + ... + t^20/23).
constexpr std::array<double, 11> LogSeries = [] {
    std::array<double, 11> c{};
    for (int k = 0; k < 11; ++k)
        c[k] = 1.0 / (23 - 2 * k);
    return c;
}();

// -1/43, 1/41, ..., -1/3: atan(y) = y + y^3 (-1/3 + y^2/5 - ... - y^40/43).
constexpr std::array<double, 21> AtanSeries = [] {
    std::array<double, 21> c{};
    for (int k = 0; k < 21; ++k)
        c[k] = (k % 2 ? 1.0 : -1.0) / (43 - 2 * k);
    return c;
}();

// log10(x) for positive, finite, normal x.
[[gnu::always_inline]] inline Vec log10Positive(Vec x)
{
    const VecBits bits = (VecBits)x;
    // Split x = m * 2^e with m in [sqrt(1/2), sqrt(2)).
    const VecBits shifted = bits + (0x3ff0000000000000ull - 0x3fe6a09e667f3bcdull);
    // The exponent as a double without an integer conversion: the bits of
    // 2^52 + (e + 1023), less 2^52 + 1023.
    const Vec e = (Vec)((shifted >> 52) | 0x4330000000000000ull) - 4503599627371519.0;
    const Vec m = (Vec)((shifted & 0x000fffffffffffffull) + 0x3fe6a09e667f3bcdull);
    // ln(m) = 2 atanh(t), t = (m - 1) / (m + 1), |t| <= 0.1716.
    const Vec t = (m - 1.0) / (m + 1.0);
    const Vec t2 = t * t;
    const Vec lnM = 2.0 * t + 2.0 * t * t2 * horner(t2, LogSeries);
    return e * 0.30102999566398119521 + lnM * std::numbers::log10e;
}

// The level -20 log10(|A| / |B|) from the squared magnitudes, held within
// +-LevelLimit; 0/0 gives 0 dB.
[[gnu::always_inline]] inline Vec levelDb(Vec a2, Vec b2)
{
    Vec r = b2 / a2;
    r = select(r == r, r, splat(1.0));
    r = select(r < 1e-40, splat(1e-40), r);
    r = select(r > 1e40, splat(1e40), r);
    return 10.0 * log10Positive(r);
}

// The principal value of atan(x) in (-pi/2, pi/2); NaN (from 0/0) gives 0.
[[gnu::always_inline]] inline Vec principalAtan(Vec x)
{
    x = select(x == x, x, splat(0.0));
    const VecBits signBit = (VecBits)x & 0x8000000000000000ull;
    const Vec ax = (Vec)((VecBits)x & 0x7fffffffffffffffull);
    // Reduce to |y| <= tan(pi/8) with atan(ax) = base + atan(y).
    const VecMask big = ax > 2.414213562373095;  // tan(3 pi / 8)
    const VecMask mid = ax > 0.4142135623730950; // tan(pi / 8)
    const Vec num = select(big, splat(-1.0), select(mid, ax - 1.0, ax));
    const Vec den = select(big, ax, select(mid, ax + 1.0, splat(1.0)));
    const Vec y = num / den;
    const Vec base = select(big, splat(std::numbers::pi / 2), select(mid, splat(std::numbers::pi / 4), splat(0.0)));
    // atan(y) = y - y^3/3 + ... for |y| <= 0.4143.
    const Vec z = y * y;
    const Vec r = base + (y + y * z * horner(z, AtanSeries));
    return (Vec)((VecBits)r | signBit);
}

// The half-turn corrections of a phase: `belowZero` is added to a negative
// phase, `aboveZero` to a positive one, then `aboveCorner` where the point
// lies above `corner`.
struct PhaseFolds
{
    double belowZero = 0;
    double aboveZero = 0;
    double aboveCorner = 0;
    double corner = 0;
};

// A and B of the section at four points: A = a0 + a1 e^-jw + a2 e^-2jw.
struct SectionAt
{
    Vec reA, imA, reB, imB;
};

[[gnu::always_inline]] inline SectionAt sectionAt(const BiquadCoefficients &c, const AxisTable &t, int i)
{
    const Vec c1 = load(&t.cos1[i]), c2 = load(&t.cos2[i]);
    const Vec s1 = load(&t.sin1[i]), s2 = load(&t.sin2[i]);
    return {c.a0 + c.a1 * c1 + c.a2 * c2, -(c.a1 * s1 + c.a2 * s2),
            c.b0 + c.b1 * c1 + c.b2 * c2, -(c.b1 * s1 + c.b2 * s2)};
}

[[gnu::always_inline]] inline void evaluateMagnitude(const BiquadCoefficients &c, const AxisTable &t,
                                                     double *__restrict out)
{
    for (int i = 0; i < ResponsePoints; i += VecWidth) {
        const SectionAt v = sectionAt(c, t, i);
        store(&out[i], levelDb(v.reA * v.reA + v.imA * v.imA, v.reB * v.reB + v.imB * v.imB));
    }
}

[[gnu::always_inline]] inline void evaluatePhase(const BiquadCoefficients &c, const AxisTable &t,
                                                 const PhaseFolds &folds, double *__restrict out)
{
    for (int i = 0; i < ResponsePoints; i += VecWidth) {
        const SectionAt v = sectionAt(c, t, i);
        Vec p = -principalAtan((v.imA * v.reB - v.reA * v.imB) / (v.reA * v.reB + v.imA * v.imB)) * PhaseScale;
        p = select(p < 0.0, p + folds.belowZero, select(p > 0.0, p + folds.aboveZero, p));
        p = select(load(&t.frequency[i]) > folds.corner, p + folds.aboveCorner, p);
        store(&out[i], p);
    }
}

// The same loops built for processors with AVX2, chosen at run time.
[[gnu::target("avx2")]] void evaluateMagnitudeWide(const BiquadCoefficients &c, const AxisTable &t,
                                                   double *__restrict out)
{
    evaluateMagnitude(c, t, out);
}

[[gnu::target("avx2")]] void evaluatePhaseWide(const BiquadCoefficients &c, const AxisTable &t,
                                               const PhaseFolds &folds, double *__restrict out)
{
    evaluatePhase(c, t, folds, out);
}

void evaluateMagnitudeBase(const BiquadCoefficients &c, const AxisTable &t, double *__restrict out)
{
    evaluateMagnitude(c, t, out);
}

void evaluatePhaseBase(const BiquadCoefficients &c, const AxisTable &t, const PhaseFolds &folds,
                       double *__restrict out)
{
    evaluatePhase(c, t, folds, out);
}

bool wideSupported()
{
    // Also asked during static initialisation, possibly before the run-time
    // library has looked at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Whether CalcResponse takes the AVX2 loops; GUI thread only, like every
// calculation.
bool g_wide = wideSupported();

} // namespace

namespace {

constexpr int SumBlock = 256;
static_assert(ResponsePoints % SumBlock == 0);

// The sum of one block of points; `sum` is none of the curves.
[[gnu::always_inline]] inline void sumBlock(double *__restrict sum, const double *__restrict first,
                                            std::span<const double *const> rest, int from)
{
    for (int i = 0; i < SumBlock; ++i)
        sum[i] = first[from + i];
    for (const double *r : rest) {
        const double *__restrict add = r + from;
        for (int i = 0; i < SumBlock; ++i)
            sum[i] += add[i];
    }
}

[[gnu::target("avx2")]] void sumWide(double *out, const double *first, std::span<const double *const> rest)
{
    for (int from = 0; from < ResponsePoints; from += SumBlock)
        sumBlock(out + from, first, rest, from);
}

void sumBase(double *out, const double *first, std::span<const double *const> rest)
{
    for (int from = 0; from < ResponsePoints; from += SumBlock)
        sumBlock(out + from, first, rest, from);
}

} // namespace

void SumResponses(std::array<double, ResponsePoints> &out, const double *first, std::span<const double *const> rest)
{
    // Adding a curve into itself takes the plain way through.
    const bool alias = first == out.data() || std::find(rest.begin(), rest.end(), out.data()) != rest.end();
    if (alias) {
        std::array<double, ResponsePoints> sum;
        std::copy_n(first, ResponsePoints, sum.begin());
        for (const double *r : rest)
            for (int i = 0; i < ResponsePoints; ++i)
                sum[size_t(i)] += r[i];
        out = sum;
    } else if (g_wide) {
        sumWide(out.data(), first, rest);
    } else {
        sumBase(out.data(), first, rest);
    }
}

double ResponsePointFrequency(int i)
{
    return axis().frequency[std::clamp(i, 0, ResponsePoints - 1)];
}

double FrequencyToAxis(double frequency)
{
    if (!(frequency > 0))
        return 0.0;
    if (std::isinf(frequency))
        return ResponsePoints;
    return ResponsePoints * std::log10(frequency) / std::log10(ResponseAxisTop);
}

double AxisToFrequency(double x)
{
    x = (x == x) ? std::clamp(x, -4.0 * ResponsePoints, 4.0 * ResponsePoints) : 0.0;
    return std::pow(10.0, std::log10(ResponseAxisTop) * x / ResponsePoints);
}

bool AllowWideEvaluation(bool allow)
{
    g_wide = allow && wideSupported();
    return g_wide;
}

bool WideEvaluationInUse()
{
    return g_wide;
}

const BiquadCoefficients &CurrentBiquadCoefficients()
{
    return g_coefficients;
}

// ---------------------------------------------------------------------------

void FilterCurve::SetCurveParameter(double gain, double freq, double q, int type)
{
    Gain = gain;
    Frequency = freq;
    Q = q;
    Type = type;
    CalcResponse();
}

void FilterCurve::SetSectionParameter(double gain, double freq, double q, int type, float a, float b)
{
    SectionA = a;
    SectionB = b;
    SetCurveParameter(gain, freq, q, type);
}

bool FilterCurve::CalcCoefficients()
{
    if (Type <= FilterNone || Type > FilterLastCode)
        return false;

    const double G = Gain;
    const double Qv = Q;
    const double a = SectionA;
    const double b = SectionB;
    const double K = std::tan(std::numbers::pi * Frequency / ResponseSampleRate);
    const double K2 = K * K;
    double V = 1.0;
    if (Type >= FilterPeaking && Type <= FilterHighShelf)
        V = G >= 0 ? std::pow(10.0, G * 0.05) : std::pow(10.0, -G * 0.05);
    const double sV = std::sqrt(V);
    const double g = 1 + K / Qv + K2;

    BiquadCoefficients c;
    c.a0 = 1.0;
    switch (Type) {
    case FilterPeaking:
        if (G >= 0) {
            c.b0 = (1 + V * K / Qv + K2) / g;
            c.b1 = 2 * (K2 - 1) / g;
            c.b2 = (1 - V * K / Qv + K2) / g;
            c.a1 = 2 * (K2 - 1) / g;
            c.a2 = (1 - K / Qv + K2) / g;
        } else {
            const double d = 1 + V * K / Qv + K2;
            c.b0 = (1 + K / Qv + K2) / d;
            c.b1 = 2 * (K2 - 1) / d;
            c.b2 = (1 - K / Qv + K2) / d;
            c.a1 = 2 * (K2 - 1) / d;
            c.a2 = (1 - V * K / Qv + K2) / d;
        }
        break;
    case FilterLowShelf:
        if (G >= 0) {
            c.b0 = (1 + sV * K / Qv + V * K2) / g;
            c.b1 = 2 * (V * K2 - 1) / g;
            c.b2 = (1 - sV * K / Qv + V * K2) / g;
            c.a1 = 2 * (K2 - 1) / g;
            c.a2 = (1 - K / Qv + K2) / g;
        } else {
            const double d = 1 + sV * K / Qv + V * K2;
            c.b0 = (1 + K / Qv + K2) / d;
            c.b1 = 2 * (K2 - 1) / d;
            c.b2 = (1 - K / Qv + K2) / d;
            c.a1 = 2 * (V * K2 - 1) / d;
            c.a2 = (1 - sV * K / Qv + V * K2) / d;
        }
        break;
    case FilterHighShelf:
        if (G >= 0) {
            c.b0 = (V + sV * K / Qv + K2) / g;
            c.b1 = 2 * (K2 - V) / g;
            c.b2 = (V - sV * K / Qv + K2) / g;
            c.a1 = 2 * (K2 - 1) / g;
            c.a2 = (1 - K / Qv + K2) / g;
        } else {
            const double d = V + sV * K / Qv + K2;
            c.b0 = (1 + K / Qv + K2) / d;
            c.b1 = 2 * (K2 - 1) / d;
            c.b2 = (1 - K / Qv + K2) / d;
            c.a1 = 2 * (K2 - V) / d;
            c.a2 = (V - sV * K / Qv + K2) / d;
        }
        break;
    case FilterHighPass2:
        c.b0 = 1 / g;
        c.b1 = -2 / g;
        c.b2 = 1 / g;
        c.a1 = 2 * (K2 - 1) / g;
        c.a2 = (1 - K / Qv + K2) / g;
        break;
    case FilterLowPass2:
        c.b0 = K2 / g;
        c.b1 = 2 * K2 / g;
        c.b2 = K2 / g;
        c.a1 = 2 * (K2 - 1) / g;
        c.a2 = (1 - K / Qv + K2) / g;
        break;
    case FilterBandPass: {
        const double h = Qv + K + Qv * K2;
        c.b0 = 2 * K / h;
        c.b1 = 0;
        c.b2 = -2 * K / h;
        c.a1 = 2 * Qv * (K2 - 1) / h;
        c.a2 = (Qv - K + Qv * K2) / h;
        break;
    }
    case FilterAllPass1: {
        const double cc = (1 - K) / (1 + K);
        c.b0 = cc;
        c.b1 = -1;
        c.b2 = 0;
        c.a1 = -cc;
        c.a2 = 0;
        break;
    }
    case FilterLowPass1:
        c.b0 = K / (1 + K);
        c.b1 = K / (1 + K);
        c.b2 = 0;
        c.a1 = (K - 1) / (1 + K);
        c.a2 = 0;
        break;
    case FilterHighPass1:
        c.b0 = -1 / (1 + K);
        c.b1 = 1 / (1 + K);
        c.b2 = 0;
        c.a1 = (K - 1) / (1 + K);
        c.a2 = 0;
        break;
    case FilterFlat:
        c.b0 = 1;
        c.b1 = 0;
        c.b2 = 0;
        c.a1 = 0;
        c.a2 = 0;
        break;
    case FilterLowSection1: {
        const double m = K / a;
        c.b0 = m / (1 + m);
        c.b1 = m / (1 + m);
        c.b2 = 0;
        c.a1 = (m - 1) / (1 + m);
        c.a2 = 0;
        break;
    }
    case FilterLowSection2: {
        const double u = 1 + a * K + K2;
        c.b0 = K2 / u;
        c.b1 = 2 * K2 / u;
        c.b2 = K2 / u;
        c.a1 = 2 * (K2 - 1) / u;
        c.a2 = (1 - a * K + K2) / u;
        break;
    }
    case FilterLowSectionB: {
        const double u = 1 + (a / b) * K + K2 / b;
        c.b0 = (K2 / b) / u;
        c.b1 = (2 * K2 / b) / u;
        c.b2 = (K2 / b) / u;
        c.a1 = 2 * (K2 / b - 1) / u;
        c.a2 = (1 - (a / b) * K + K2 / b) / u;
        break;
    }
    case FilterHighSection1: {
        const double u = 1 + a * K;
        c.b0 = 1 / u;
        c.b1 = -1 / u;
        c.b2 = 0;
        c.a1 = (a * K - 1) / u;
        c.a2 = 0;
        break;
    }
    case FilterHighSection2: {
        const double u = 1 + a * K + K2;
        c.b0 = 1 / u;
        c.b1 = -2 / u;
        c.b2 = 1 / u;
        c.a1 = 2 * (K2 - 1) / u;
        c.a2 = (1 - a * K + K2) / u;
        break;
    }
    case FilterHighSectionB: {
        const double u = 1 + a * K + b * K2;
        c.b0 = 1 / u;
        c.b1 = -2 / u;
        c.b2 = 1 / u;
        c.a1 = 2 * (b * K2 - 1) / u;
        c.a2 = (1 - a * K + b * K2) / u;
        break;
    }
    case FilterAllPass2:
        c.b0 = (1 - K / Qv + K2) / g;
        c.b1 = 2 * (K2 - 1) / g;
        c.b2 = (1 + K / Qv + K2) / g;
        c.a1 = 2 * (K2 - 1) / g;
        c.a2 = (1 - K / Qv + K2) / g;
        break;
    default:
        return false;
    }
    g_coefficients = c;
    return true;
}

void FilterCurve::CalcResponse()
{
    CalcCoefficients();
    const BiquadCoefficients c = g_coefficients;
    const AxisTable &t = axis();

    if (!Phase) {
        if (g_wide)
            evaluateMagnitudeWide(c, t, Response.data());
        else
            evaluateMagnitudeBase(c, t, Response.data());
        return;
    }

    // The principal value of the phase of B/A, then the half-turn corrections
    // that give each kind its continuous range.
    const double T = std::numbers::pi * PhaseScale;
    PhaseFolds folds;
    folds.corner = std::numeric_limits<double>::infinity();
    switch (Type) {
    case FilterHighPass2:
    case FilterAllPass1:
    case FilterHighPass1:
    case FilterHighSection2:
    case FilterHighSectionB:
        folds.belowZero = T;
        break;
    case FilterLowPass2:
    case FilterLowPass1:
    case FilterLowSection2:
    case FilterLowSectionB:
        folds.aboveZero = -T;
        break;
    case FilterAllPass2:
        folds.aboveZero = -T;
        folds.aboveCorner = T;
        folds.corner = Frequency;
        break;
    case FilterLowShelf:
        if (Gain > 0)
            folds.aboveZero = -T;
        else if (Gain < 0)
            folds.belowZero = T;
        break;
    case FilterHighShelf:
        if (Gain > 0)
            folds.belowZero = T;
        else if (Gain < 0)
            folds.aboveZero = -T;
        break;
    default:
        break;
    }
    if (g_wide)
        evaluatePhaseWide(c, t, folds, Response.data());
    else
        evaluatePhaseBase(c, t, folds, Response.data());
}

// ---------------------------------------------------------------------------

namespace {

bool validSlot(int slot)
{
    return slot >= 0 && slot < PlotSlotCount;
}

// A vertical value for the graph: finite, within the level limit.
double finiteLevel(double y)
{
    return (y == y) ? std::clamp(y, -LevelLimit, LevelLimit) : 0.0;
}

} // namespace

Plot::Plot(PlotSurface *graph)
    : Graph(graph)
{
    for (auto &slot : Slots) {
        slot = std::make_unique<FilterCurve>();
        slot->SetCurveParameter(0, 1000, 0.4, FilterHighShelf);
    }
}

void Plot::PlaceBlock(int slot, float y, int kind)
{
    if (!validSlot(slot) || !Graph)
        return;
    const FilterCurve &r = *Slots[slot];
    Graph->DrawBlock(finiteLevel(double(y)), FrequencyToAxis(r.Frequency), BandColorTable[slot], slot, false,
                     kind);
    Graph->SetBlockParameter(slot, r.Frequency, r.Gain, r.Q, r.Type);
}

void Plot::DrawTotalCurve(int channel)
{
    std::array<double, ResponsePoints> &total = Slots[TotalSlot]->Response;
    std::array<const double *, SummedSlotCount - 1> rest{};
    for (int k = 1; k < SummedSlotCount; ++k)
        rest[size_t(k - 1)] = Slots[k]->Response.data();
    SumResponses(total, Slots[0]->Response.data(), rest);
    if (PhaseMode) {
        const double turn = 2 * PhaseAxisMax;
        for (double &s : total) {
            if (s > PhaseAxisMax) {
                s -= turn;
                if (s > PhaseAxisMax)
                    s -= turn;
            } else if (s < -PhaseAxisMax) {
                s += turn;
                if (s < -PhaseAxisMax)
                    s += turn;
            }
        }
    }
    if (Graph && channel >= 0 && channel < int(CurveColorTable.size()))
        Graph->FFTDraw(total.data(), ResponsePoints, TotalSlot, CurveColorTable[channel], TMyPlotStyle::Line);
}

void Plot::ShowCurve(int slot, TColor colour)
{
    if (!validSlot(slot) || !Graph)
        return;
    Graph->FFTDraw(Slots[slot]->Response.data(), ResponsePoints, slot, colour, TMyPlotStyle::Line);
}

void Plot::HideCurve(int id)
{
    if (Graph)
        Graph->RemovePlot(id);
}

void Plot::ShowSelection(int paramType, int slot, float gain, float q, bool show)
{
    if (slot < 0)
        slot = 0;
    if (slot >= PlotSlotCount || !Graph)
        return;
    if (!show) {
        Graph->SetCurveDisplay(false);
        return;
    }
    const FilterCurve &r = *Slots[slot];
    Graph->DrawParam(paramType, finiteLevel(double(gain)), FrequencyToAxis(r.Frequency), float(r.Frequency),
                     double(q), SelectionTextColor);
    Graph->DrawCurveFill(paramType, r.Response.data(), ResponsePoints);
    Graph->SetCurveDisplay(true);
}

void Plot::SetPhaseMode(bool phase)
{
    PhaseMode = phase;
    for (auto &slot : Slots)
        slot->Phase = phase;
}

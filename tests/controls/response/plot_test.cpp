/*
 * Tests the response calculator and the Plot that draws it, with RecordingSurface standing in for
 * the graph. FilterCurve results are checked three ways: against the separate analogue evaluation
 * in reference for every filter code, against exact figures at chosen points, and against the
 * maths library applied to the biquad coefficients the calculator last left in
 * CurrentBiquadCoefficients. LoopBuild switches the response loops between their AVX2 and plain
 * builds, so the same curves can be compared bit for bit. The Plot tests then check what reaches
 * the surface and in what order: blocks, totals, selections and hidden curves, including infinite,
 * undefined and out-of-range input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "controls/response/plot.h"
#include "controls/response/plot_fixtures.h"

using reference::Params;

namespace {

// Builds one curve at the given parameters, always through SetSectionParameter, so a and b reach
// the section codes.
FilterCurve curveOf(const Params &p, bool phase)
{
    FilterCurve c;
    // Phase must be set before SetSectionParameter, because that call computes Response in the
    // units Phase selects. Setting it afterwards leaves level values in place until CalcResponse
    // runs again, which is what the flat-start test does by hand.
    c.Phase = phase;
    c.SetSectionParameter(p.gain, p.freq, p.q, p.type, p.a, p.b);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// The axis

TEST(ResponseAxis, PointsAndMapping)
{
    // Point 0 is 48000^(0/4096) = 1 Hz, exactly.
    EXPECT_DOUBLE_EQ(ResponsePointFrequency(0), 1.0);
    // Point 4095 is 48000 / 48000^(1/4096), about 48000 / 1.002635, so the axis stops just short
    // of 48 kHz.
    EXPECT_NEAR(ResponsePointFrequency(4095), 47874.0, 1.0);
    // 2625/4096 × log10(48000) is about 3.00006, so point 2625 is the first point above 1 kHz. The
    // tests below read "at the centre" and "at the corner" there.
    EXPECT_NEAR(ResponsePointFrequency(2625), 1000.15, 0.01);
    for (int i : {0, 1, 100, 2048, 2625, 4095})
        EXPECT_NEAR(ResponsePointFrequency(i), reference::pointFrequency(i), 1e-9 * reference::pointFrequency(i));
    // 4096 × 3 / 4.68124 is about 2624.96, so 1 kHz falls between points 2624 and 2625.
    EXPECT_NEAR(FrequencyToAxis(1000.0), 4096.0 * 3.0 / std::log10(48000.0), 1e-9);
    EXPECT_NEAR(AxisToFrequency(FrequencyToAxis(1234.5)), 1234.5, 1e-9);
}

TEST(ResponseAxis, FrequenciesWithoutALogarithmStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Frequencies with no logarithm (zero, either signed zero, negatives, NaN) go to the left edge
    // of the axis, and infinity goes to the right edge at ResponsePoints.
    for (double f : {0.0, -0.0, -100.0, nan})
        EXPECT_EQ(FrequencyToAxis(f), 0.0) << f;
    EXPECT_EQ(FrequencyToAxis(inf), double(ResponsePoints));
    // The reverse mapping must give a finite frequency even for infinite or undefined axis
    // positions.
    for (double x : {inf, -inf, nan})
        EXPECT_TRUE(std::isfinite(AxisToFrequency(x))) << x;
}

// ---------------------------------------------------------------------------
// Every code against the independent evaluation, in both units

class EveryCode : public testing::TestWithParam<Params>
{
};

TEST_P(EveryCode, MagnitudeMatchesTransferFunction)
{
    const Params p = GetParam();
    const FilterCurve c = curveOf(p, false);
    // Every one of the ResponsePoints points is checked. The first mismatch stops the test and
    // names the point.
    for (int i = 0; i < ResponsePoints; ++i) {
        const double expected = reference::levelDb(reference::response(p, reference::pointFrequency(i)));
        // The direct sums lose a few digits where the numerator or the
        // denominator nearly cancels (far below a high pass).
        ASSERT_NEAR(c.Response[i], expected, 1e-5 + 1e-8 * std::abs(expected)) << "point " << i;
    }
}

TEST_P(EveryCode, PhaseMatchesTransferFunctionInItsWindow)
{
    const Params p = GetParam();
    const FilterCurve c = curveOf(p, true);
    for (int i = 0; i < ResponsePoints; ++i) {
        const double f = reference::pointFrequency(i);
        const double lo = reference::phaseWindow(p, f);
        // The reference phase is converted at 18 units per π radians and wrapped into the code's
        // window. Example: a low pass at its corner has arg −π/2, which is −9 units and already
        // lies in the window [−18, 0) used for code 5.
        const double expected =
            reference::wrapPhase(std::arg(reference::response(p, f)) * reference::UnitsPerRadian, lo);
        // The tolerance is 1e-7 units. phaseMatches also accepts a result one half-turn away when
        // the expected value sits on an edge of its window, where either end is a fair answer.
        ASSERT_TRUE(reference::phaseMatches(c.Response[i], expected, lo, 1e-7))
            << "point " << i << ": " << c.Response[i] << " expected " << expected;
    }
}

// Puts the response loops on their AVX2 or their plain build for one scope.
class LoopBuild
{
public:
    // AllowWideEvaluation returns the build now in effect, so asking for the plain build always
    // succeeds. Asking for the wide build returns false on a processor without AVX2, and available
    // then records that failure.
    explicit LoopBuild(bool wide)
        : available(AllowWideEvaluation(wide) == wide)
    {
    }
    // Restores the wide build on leaving the scope, so later tests start from the default. Where
    // AVX2 is missing this request yields the plain build again.
    ~LoopBuild() { AllowWideEvaluation(true); }
    const bool available; // false: this processor has no AVX2 build
};

TEST_P(EveryCode, PlainBuildGivesTheSameCurve)
{
    const Params p = GetParam();
    // This call both checks for the wide build and switches it on for the curve computed next.
    if (!AllowWideEvaluation(true))
        GTEST_SKIP() << "this processor has no AVX2 build to compare with";
    for (bool phase : {false, true}) {
        // The wide curve is computed before the LoopBuild is created. plain is destroyed at the
        // end of each pass, so the second pass's wide curve really uses the wide build.
        const FilterCurve wide = curveOf(p, phase);
        const LoopBuild plain(false);
        // EXPECT_EQ on the arrays demands identical doubles: both builds must give bit-equal
        // curves, not merely close ones.
        EXPECT_EQ(curveOf(p, phase).Response, wide.Response) << (phase ? "phase" : "level");
    }
}

// Boost and cut for codes 1–3, corners near both ends of the band, and several pairs of a and b
// for the section codes 11–16. Those codes get q = 0.05, which the reference does not use for
// them.
INSTANTIATE_TEST_SUITE_P(
    Codes, EveryCode,
    testing::Values(Params{1, 6, 1000, 1}, Params{1, -6, 1000, 1}, Params{1, 12, 60, 8}, Params{1, -15, 15000, 0.4},
                    Params{2, 9, 200, 0.7}, Params{2, -9, 200, 0.7}, Params{2, 3, 5000, 2},
                    Params{3, 9, 3000, 0.7}, Params{3, -9, 3000, 0.7}, Params{3, -3, 100, 1.5},
                    Params{4, 0, 1000, 0.7071}, Params{4, 0, 25, 3}, Params{5, 0, 1000, 0.7071},
                    Params{5, 0, 18000, 0.5}, Params{6, 0, 1000, 2}, Params{7, 0, 1000, 0.7},
                    Params{7, 0, 20000, 0.7}, Params{8, 0, 500, 0.7}, Params{9, 0, 500, 0.7},
                    Params{10, 0, 1000, 0.7}, Params{11, 0, 800, 0.05, 1.0f, 0},
                    Params{11, 0, 800, 0.05, 0.756f, 0}, Params{12, 0, 2000, 0.05, 1.4142f, 0},
                    Params{12, 0, 30, 0.05, 0.3902f, 0}, Params{13, 0, 2000, 0.05, 1.3617f, 0.618f},
                    Params{13, 0, 12000, 0.05, 0.3728f, 0.2087f}, Params{14, 0, 80, 0.05, 1.0f, 0},
                    Params{14, 0, 80, 0.05, 0.5937f, 0}, Params{15, 0, 80, 0.05, 1.8478f, 0},
                    Params{15, 0, 10000, 0.05, 0.5176f, 0}, Params{16, 0, 150, 0.05, 1.1402f, 0.4128f},
                    Params{16, 0, 40, 0.05, 0.4332f, 0.2381f}, Params{17, 0, 1000, 0.7},
                    Params{17, 0, 300, 4}),
    [](const testing::TestParamInfo<Params> &info) {
        // The index makes each name unique, since several cases share a code, e.g. code1_0 and
        // code1_1.
        return "code" + std::to_string(info.param.type) + "_" + std::to_string(info.index);
    });

// ---------------------------------------------------------------------------
// Known figures

struct Figure
{
    // Text printed when a figure fails, through PrintTo below.
    const char *what;
    Params p;
    bool phase;
    // Index of the response point to read, from 0 to ResponsePoints − 1.
    int point;
    double value;
    double tol;
};

// gtest finds this overload for Figure parameters and prints the description instead of the
// struct's raw bytes.
inline void PrintTo(const Figure &f, std::ostream *os)
{
    *os << f.what;
}

class KnownFigure : public testing::TestWithParam<Figure>
{
};

TEST_P(KnownFigure, Holds)
{
    const Figure &f = GetParam();
    // Every figure is read at a single point, in level or phase according to f.phase.
    EXPECT_NEAR(curveOf(f.p, f.phase).Response[f.point], f.value, f.tol) << f.what;
}

// Worked figures: at point 2625 (about 1000.15 Hz), a low pass with Q 0.7071 is −3.01 dB with
// phase −9, a quarter turn. At point 0 (1 Hz) a high pass sits at the top of its [0, 18) window.
// Near 48 kHz the warped s grows without bound, so the low pass approaches −18 and the high pass
// approaches 0, with looser tolerances there.
INSTANTIATE_TEST_SUITE_P(
    Curves, KnownFigure,
    testing::Values(
        Figure{"peak +6 dB at its centre", {1, 6, 1000, 1}, false, 2625, 6.0, 0.001},
        Figure{"low pass at its corner", {5, 0, 1000, 0.7071}, false, 2625, -3.01, 0.01},
        Figure{"low pass at 1 Hz", {5, 0, 1000, 0.7071}, false, 0, 0.0, 1e-6},
        Figure{"low pass phase at its corner", {5, 0, 1000, 0.7071}, true, 2625, -9.0, 0.01},
        Figure{"low pass phase at 1 Hz", {5, 0, 1000, 0.7071}, true, 0, 0.0, 0.01},
        Figure{"low pass phase at the top", {5, 0, 1000, 0.7071}, true, 4095, -18.0, 0.1},
        Figure{"high pass phase at 1 Hz", {4, 0, 1000, 0.7071}, true, 0, 18.0, 0.01},
        Figure{"high pass phase at its corner", {4, 0, 1000, 0.7071}, true, 2625, 9.0, 0.01},
        Figure{"high pass phase at the top", {4, 0, 1000, 0.7071}, true, 4095, 0.0, 0.1},
        Figure{"low shelf at 1 Hz", {2, 6, 1000, 0.7}, false, 0, 6.0, 0.001},
        Figure{"low shelf cut at 1 Hz", {2, -9, 1000, 0.7}, false, 0, -9.0, 0.001},
        Figure{"high shelf at the top", {3, 6, 1000, 0.7}, false, 4095, 6.0, 0.001},
        Figure{"high shelf cut at the top", {3, -9, 1000, 0.7}, false, 4095, -9.0, 0.001},
        Figure{"first-order all-pass phase at 1 Hz", {7, 0, 1000, 0.7}, true, 0, 18.0, 0.05},
        Figure{"first-order all-pass phase at its corner", {7, 0, 1000, 0.7}, true, 2625, 9.0, 0.01}),
    [](const testing::TestParamInfo<Figure> &info) { return "figure" + std::to_string(info.index); });

TEST(KnownFigures, PeakIsTheMaximumAndCutMirrorsBoost)
{
    const FilterCurve boost = curveOf({1, 6, 1000, 1}, false);
    // The boost's highest point must be exactly 2625, the first point above its 1 kHz centre.
    EXPECT_EQ(std::max_element(boost.Response.begin(), boost.Response.end()) - boost.Response.begin(), 2625);
    for (int code : {1, 2, 3}) {
        for (bool phase : {false, true}) {
            const FilterCurve up = curveOf({code, 7.5, 700, 1.3}, phase);
            // A cut is the inverse of the matching boost (boostOrCut in the reference), so both
            // level in dB and phase must change sign point by point, to 1e-9.
            const FilterCurve down = curveOf({code, -7.5, 700, 1.3}, phase);
            for (int i = 0; i < ResponsePoints; ++i)
                ASSERT_NEAR(down.Response[i], -up.Response[i], 1e-9) << "code " << code << " point " << i;
        }
    }
}

TEST(KnownFigures, ZeroGainAndAllPassAreFlatInLevel)
{
    // At 0 dB, V and its square root are 1, so codes 1–3 have equal numerator and denominator. The
    // all-passes (7, 17) and the flat code 10 have magnitude 1 for any setting.
    for (const Params &p : {Params{1, 0, 1000, 1}, Params{2, 0, 100, 0.7}, Params{3, 0, 8000, 2},
                            Params{7, 0, 1000, 0.7}, Params{17, 0, 1000, 0.7}, Params{17, 0, 40, 10},
                            Params{10, 0, 1000, 0.7}}) {
        const FilterCurve c = curveOf(p, false);
        for (int i = 0; i < ResponsePoints; ++i)
            ASSERT_NEAR(c.Response[i], 0.0, 1e-9) << "code " << p.type << " point " << i;
    }
    // Only the zero-gain shaping codes are flat in phase as well; the all-passes still turn the
    // phase.
    for (const Params &p : {Params{1, 0, 1000, 1}, Params{2, 0, 100, 0.7}, Params{3, 0, 8000, 2}}) {
        const FilterCurve c = curveOf(p, true);
        for (int i = 0; i < ResponsePoints; ++i)
            ASSERT_NEAR(c.Response[i], 0.0, 1e-9) << "code " << p.type << " point " << i;
    }
}

TEST(KnownFigures, SecondOrderAllPassPhaseJumpsAtItsFrequency)
{
    // The second-order all-pass falls from 0 towards −18 below f0. Its window then moves to [0,
    // 18), so the reported value jumps to +18 just above f0 and falls again towards 0.
    const FilterCurve c = curveOf({17, 0, 1000, 0.7}, true);
    const int below = 2624; // the last point below 1000 Hz
    // Confirms that 1 kHz lies between points 2624 and 2625, as worked out for FrequencyToAxis
    // above.
    ASSERT_LT(ResponsePointFrequency(below), 1000.0);
    ASSERT_GT(ResponsePointFrequency(below + 1), 1000.0);
    EXPECT_NEAR(c.Response[0], 0.0, 0.05);
    EXPECT_NEAR(c.Response[below], -18.0, 0.05);
    EXPECT_NEAR(c.Response[below + 1], 18.0, 0.05);
    EXPECT_NEAR(c.Response[4095], 0.0, 0.2);
    for (int i = 1; i <= below; ++i)
        ASSERT_LE(c.Response[i], c.Response[i - 1] + 1e-9) << i;
    // The second loop starts at below + 2, so the one allowed rise, at the jump, is never
    // compared.
    for (int i = below + 2; i < ResponsePoints; ++i)
        ASSERT_LE(c.Response[i], c.Response[i - 1] + 1e-9) << i;
}

// ---------------------------------------------------------------------------
// The loops' own logarithm and arctangent against the maths library, on the
// same coefficients, at the ends of every parameter range

namespace {

// One row of the extreme grid. a and b are floats, as SetSectionParameter takes them.
struct Extreme
{
    int code;
    double gain, freq, q;
    float a, b;
};

std::vector<Extreme> extremes()
{
    std::vector<Extreme> cases;
    // 0.5 Hz lies below the first point, and 47999 Hz lies just under 48 kHz, where the tangent
    // warp blows up.
    const double freqs[] = {0.5, 1.0, 20.0, 1000.0, 20000.0, 47000.0, 47999.0};
    for (int code = 1; code <= 17; ++code) {
        const bool shaped = code <= 3;
        const bool withQ = code <= 6 || code == 17;
        const bool section = code >= 11 && code <= 16;
        // Gains ±60 and ±0.01 are used only for codes 1–3, three values of Q only for codes that
        // use it, and three pairs of a and b only for 11–16. That gives 252 + 63 + 21 + 28 + 126 =
        // 490 cases.
        for (double f : freqs)
            for (double gain : shaped ? std::vector<double>{-60, -0.01, 0.01, 60} : std::vector<double>{0})
                for (double q : withQ ? std::vector<double>{0.05, 0.4, 128} : std::vector<double>{0.05})
                    for (auto [a, b] : section ? std::vector<std::pair<float, float>>{{1.0f, 0.5f}, {0.3728f, 0.2087f}, {1.9616f, 1.0f}}
                                               : std::vector<std::pair<float, float>>{{0, 0}})
                        cases.push_back({code, gain, f, q, a, b});
    }
    return cases;
}

// The distance of x from the nearest whole multiple of a half turn.
double offHalfTurns(double x)
{
    // Rounds to the nearest multiple of 18. Example: 17.9 gives 0.1, and −9 rounds to −18 and
    // gives 9.
    return std::abs(x - reference::HalfTurn * std::round(x / reference::HalfTurn));
}

} // namespace

TEST(Approximations, LevelAndPhaseMatchTheMathsLibrary)
{
    for (bool wide : {true, false}) {
        // A build this processor lacks is skipped instead of failing; the plain build is always
        // available.
        const LoopBuild build(wide);
        if (!build.available)
            continue;
        SCOPED_TRACE(wide ? "AVX2 build" : "plain build");
        for (const Extreme &e : extremes()) {
            FilterCurve level, phase;
            phase.Phase = true;
            level.SetSectionParameter(e.gain, e.freq, e.q, e.code, e.a, e.b);
            phase.SetSectionParameter(e.gain, e.freq, e.q, e.code, e.a, e.b);
            // Read right after the two calculations, so it holds the coefficients both curves were
            // made from. Any later calculation would replace them.
            const BiquadCoefficients c = CurrentBiquadCoefficients();
            for (int i = 0; i < ResponsePoints; ++i) {
                // A and B in the calculator's own order of operations.
                const double w = std::numbers::pi * ResponsePointFrequency(i) / 48000.0;
                const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2 * w), s2 = std::sin(2 * w);
                const double reA = c.a0 + c.a1 * c1 + c.a2 * c2, imA = -(c.a1 * s1 + c.a2 * s2);
                const double reB = c.b0 + c.b1 * c1 + c.b2 * c2, imB = -(c.b1 * s1 + c.b2 * s2);
                // |B|²/|A|², so 10·log10 of it is the level in dB without a square root.
                const double ratio = (reB * reB + imB * imB) / (reA * reA + imA * imA);
                // Only ratios between 1e-40 and 1e40 (±400 dB) are held to the library. Outside
                // them this test claims nothing about level.
                if (ratio > 1e-40 && ratio < 1e40) {
                    const double expected = 10 * std::log10(ratio);
                    // Tolerance is 1e-12 relative, with an absolute floor of 1e-12 near 0 dB.
                    ASSERT_NEAR(level.Response[i], expected, 1e-12 * std::max(1.0, std::abs(expected)))
                        << "code " << e.code << " gain " << e.gain << " f0 " << e.freq << " Q " << e.q << " point "
                        << i;
                }
                // B·conj(A) has real part reA·reB + imA·imB and imaginary part reA·imB − imA·reB,
                // so −atan(x) is arg(B/A) up to a multiple of π.
                const double x = (imA * reB - reA * imB) / (reA * reB + imA * imB);
                // False only for NaN, where numerator and denominator are both zero or both
                // infinite.
                if (x == x) {
                    const double expected = -std::atan(x) * reference::UnitsPerRadian;
                    // Up to the half-turn corrections of each code.
                    ASSERT_LE(offHalfTurns(phase.Response[i] - expected), 1e-12)
                        << "code " << e.code << " gain " << e.gain << " f0 " << e.freq << " Q " << e.q << " point "
                        << i << ": " << phase.Response[i] << " expected " << expected;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Coefficients

TEST(Coefficients, CodesWithoutCoefficientsKeepThePreviousOnes)
{
    // Codes with no coefficient row: 0, 18, 25 and −1.
    for (int code : {0, 18, 25, -1}) {
        FilterCurve before;
        // Fills the shared coefficients with a known low pass, to see whether the next calculation
        // touches them.
        before.SetCurveParameter(0, 1500, 0.9, FilterLowPass2);
        const BiquadCoefficients kept = CurrentBiquadCoefficients();

        FilterCurve none;
        none.Type = code;
        // A code with no row reports false and leaves the shared coefficients exactly as they
        // were.
        EXPECT_FALSE(none.CalcCoefficients()) << code;
        const BiquadCoefficients after = CurrentBiquadCoefficients();
        EXPECT_EQ(after.b0, kept.b0);
        EXPECT_EQ(after.a1, kept.a1);
        EXPECT_EQ(after.a2, kept.a2);

        // With the old coefficients still in place, the new curve copies the previous low pass
        // even though gain, frequency and Q differ. The response is built from whatever
        // coefficients are current.
        none.SetCurveParameter(3, 200, 2, code);
        EXPECT_EQ(none.Response, before.Response) << code;
    }
}

TEST(Coefficients, EveryCodeWithARowReportsIt)
{
    // Every code from 1 to 17 has a row. a0 comes out as exactly 1, so the coefficients are
    // normalised by a0.
    for (int code = 1; code <= 17; ++code) {
        FilterCurve c;
        c.Type = code;
        c.Frequency = 1000;
        c.Q = 0.7;
        c.SectionA = 1.0f;
        c.SectionB = 0.5f;
        EXPECT_TRUE(c.CalcCoefficients()) << code;
        EXPECT_EQ(CurrentBiquadCoefficients().a0, 1.0) << code;
    }
    FilterCurve flat;
    // The flat code's row is the identity: b0 = 1 and every other checked term 0.
    flat.Type = FilterFlat;
    flat.CalcCoefficients();
    const BiquadCoefficients &c = CurrentBiquadCoefficients();
    EXPECT_EQ(c.b0, 1.0);
    EXPECT_EQ(c.b1, 0.0);
    EXPECT_EQ(c.b2, 0.0);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.a2, 0.0);
}

// ---------------------------------------------------------------------------
// Values that have no level or phase

TEST(Degenerate, ZeroOverZeroPhaseIsZero)
{
    // A low pass at 0 Hz has a zero numerator: B = 0 at every point.
    FilterCurve c;
    // At 0 Hz the numerator is zero at every point, so each phase is 0 over 0. The calculator must
    // report 0 rather than NaN.
    c.Phase = true;
    c.SetCurveParameter(0, 0, 0.7, FilterLowPass2);
    for (int i = 0; i < ResponsePoints; ++i)
        ASSERT_EQ(c.Response[i], 0.0) << i;
}

TEST(Degenerate, ResponsesStayFiniteForAnyFrequency)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative, 48 and 96 kHz, infinite and undefined corners, for every code, in both
    // units, with gain 6 so the shaping codes are not flat.
    for (double f : {0.0, -250.0, 48000.0, 96000.0, inf, nan}) {
        for (int code = 1; code <= 17; ++code) {
            for (bool phase : {false, true}) {
                FilterCurve c;
                c.Phase = phase;
                c.SetSectionParameter(6, f, 0.7, code, 1.0f, 0.5f);
                for (int i = 0; i < ResponsePoints; ++i)
                    ASSERT_TRUE(std::isfinite(c.Response[i]))
                        << "f " << f << " code " << code << " phase " << phase << " point " << i;
            }
        }
    }
}

TEST(Degenerate, NoInfiniteOrUndefinedValueReachesTheGraph)
{
    RecordingSurface graph;
    // The plot draws onto graph, which records each call's arguments so they can be checked
    // afterwards.
    Plot plot(&graph);
    // A low pass at 0 Hz: no level at all, and no place on the axis.
    plot.Slot(0).SetCurveParameter(0, 0, 0.7, FilterLowPass2);
    plot.Slot(1).SetCurveParameter(0, -40, 0.7, FilterHighPass2);
    // An infinite gain for the block's height.
    plot.PlaceBlock(0, std::numeric_limits<float>::infinity(), BlockKindBand);
    plot.PlaceBlock(1, 0, BlockKindBand);
    plot.DrawTotalCurve(4);
    // An infinite gain for the selection, which is passed through as DrawParam's gain.
    plot.ShowSelection(3, 0, -std::numeric_limits<float>::infinity(), 0.7f, true);

    // Exactly two blocks, one total curve and one parameter marker must be drawn, each with finite
    // coordinates.
    ASSERT_EQ(graph.blocks.size(), 2u);
    for (const auto &b : graph.blocks) {
        EXPECT_TRUE(std::isfinite(b.x));
        EXPECT_TRUE(std::isfinite(b.y));
    }
    ASSERT_EQ(graph.curves.size(), 1u);
    for (double v : graph.curves[0].y)
        ASSERT_TRUE(std::isfinite(v));
    ASSERT_EQ(graph.params.size(), 1u);
    EXPECT_TRUE(std::isfinite(graph.params[0].x));
    EXPECT_TRUE(std::isfinite(graph.params[0].gain));
    // at(0) throws if no fill was recorded, so a missing fill also fails the test.
    for (double v : graph.fills.at(0).curve)
        ASSERT_TRUE(std::isfinite(v));
}

// ---------------------------------------------------------------------------
// Plot

TEST(PlotRecords, NewPlotStartsFlat)
{
    RecordingSurface graph;
    Plot plot(&graph);
    // A new plot starts in level mode.
    EXPECT_FALSE(plot.IsPhaseMode());
    // Each slot starts as a 0 dB high shelf at 1 kHz with Q 0.4, zero section values and level
    // units, and its curve is flat.
    for (int k = 0; k < PlotSlotCount; ++k) {
        const FilterCurve &slot = plot.Slot(k);
        EXPECT_EQ(slot.Gain, 0.0);
        EXPECT_EQ(slot.Frequency, 1000.0);
        EXPECT_EQ(slot.Q, 0.4);
        EXPECT_EQ(slot.Type, FilterHighShelf);
        EXPECT_FALSE(slot.Phase);
        EXPECT_EQ(slot.SectionA, 0.0f);
        EXPECT_EQ(slot.SectionB, 0.0f);
        for (double v : slot.Response)
            ASSERT_NEAR(v, 0.0, 1e-12);
        // A copy is used so the plot's own slot is left in level units. Setting Phase alone does
        // not recompute; CalcResponse does.
        FilterCurve copy = slot;
        copy.Phase = true;
        copy.CalcResponse();
        for (double v : copy.Response)
            ASSERT_NEAR(v, 0.0, 1e-12);
    }
    // Building the plot and reading its slots must not draw anything.
    EXPECT_TRUE(graph.calls.empty());

    plot.DrawTotalCurve(5);
    ASSERT_EQ(graph.curves.size(), 1u);
    const auto &total = graph.curves[0];
    // The total goes out under the TotalSlot id, in the colour CurveColorTable gives for the
    // channel passed in.
    EXPECT_EQ(total.id, TotalSlot);
    EXPECT_EQ(total.colour, CurveColorTable[5]);
    EXPECT_EQ(total.style, TMyPlotStyle::Line);
    ASSERT_EQ(total.y.size(), size_t(ResponsePoints));
    for (double v : total.y)
        ASSERT_NEAR(v, 0.0, 1e-12);
}

TEST(PlotRecords, ParametersAreStoredAsGiven)
{
    // SetCurveParameter keeps the section values set beforehand, while SetSectionParameter
    // replaces them.
    FilterCurve c;
    c.SectionA = 0.5f;
    c.SectionB = 0.25f;
    c.SetCurveParameter(-3, 440, 2.5, FilterPeaking);
    EXPECT_EQ(c.Gain, -3.0);
    EXPECT_EQ(c.Frequency, 440.0);
    EXPECT_EQ(c.Q, 2.5);
    EXPECT_EQ(c.Type, FilterPeaking);
    EXPECT_EQ(c.SectionA, 0.5f);  // kept
    EXPECT_EQ(c.SectionB, 0.25f); // kept
    c.SetSectionParameter(0, 90, 0.05, FilterHighSectionB, 1.25f, 0.75f);
    EXPECT_EQ(c.SectionA, 1.25f);
    EXPECT_EQ(c.SectionB, 0.75f);
    EXPECT_EQ(c.Type, FilterHighSectionB);
}

TEST(PlotTotal, SumsBandAndCutSlotsOnly)
{
    RecordingSurface graph;
    Plot plot(&graph);
    for (int k = 0; k < PlotSlotCount; ++k)
        plot.Slot(k).Response.fill(k < SummedSlotCount ? 0.5 * (k + 1) : 1000.0 + k);
    plot.DrawTotalCurve(7);
    // 0.5 × (1 + … + 12) = 39, the value expected with twelve summed slots.
    const double expected = 0.5 * (12 * 13 / 2);
    // The sum is stored in the TotalSlot record as well as drawn.
    for (double v : plot.Slot(TotalSlot).Response)
        ASSERT_EQ(v, expected);
    EXPECT_EQ(graph.curves.at(0).colour, 0xFF0000u); // output 4 draws blue
    EXPECT_EQ(graph.curves.at(0).y.front(), expected);
    // The total record's parameters stay as they were.
    EXPECT_EQ(plot.Slot(TotalSlot).Type, FilterHighShelf);
    EXPECT_EQ(plot.Slot(TotalSlot).Frequency, 1000.0);
}

// The sum adds whole curves in order at every point: values whose rounding
// depends on that order (large and small, signed zeros, infinities) come out
// as a plain loop over the curves gives them, on both loop builds, also where
// the sum is written over one of the curves.
TEST(PlotTotal, SumKeepsTheOrderOfAdditions)
{
    // A fixed seed keeps the random curves the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> any(-1e3, 1e3);
    // Special values go into about one point in five. They include ±1e16 against 1 and 0.1, where
    // the order of additions changes the rounded result.
    const double special[] = {1e16, -1e16, 1.0, 0.1, -0.0, 0.0, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::nan("")};
    std::vector<std::array<double, ResponsePoints>> curves(6);
    for (auto &c : curves)
        for (double &v : c)
            v = random() % 5 == 0 ? special[random() % std::size(special)] : any(random);
    // The reference result: curve 0, then curves 1 to 5 added to it in order at each point.
    std::array<double, ResponsePoints> expected = curves[0];
    for (std::size_t k = 1; k < curves.size(); ++k)
        for (int i = 0; i < ResponsePoints; ++i)
            expected[std::size_t(i)] += curves[k][std::size_t(i)];
    std::vector<const double *> rest;
    for (std::size_t k = 1; k < curves.size(); ++k)
        rest.push_back(curves[k].data());
    // Bit for bit, signed zeros included; a NaN may come out with either sign
    // (which operand's NaN an addition passes on is the processor's choice).
    auto same = [](const std::array<double, ResponsePoints> &a, const std::array<double, ResponsePoints> &b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
                return false;
        return true;
    };
    for (bool wide : {true, false}) {
        const LoopBuild build(wide);
        // Where AVX2 is missing, both passes run the plain build.
        std::array<double, ResponsePoints> out{};
        SumResponses(out, curves[0].data(), rest);
        EXPECT_TRUE(same(out, expected)) << (wide ? "wide" : "plain");
        std::array<double, ResponsePoints> into = curves[0];
        // The output array is also the first input here, so the sum must read each point before
        // overwriting it.
        SumResponses(into, into.data(), rest);
        EXPECT_TRUE(same(into, expected)) << (wide ? "wide" : "plain") << ", over the first curve";
    }
}

TEST(PlotTotal, FoldsAtMostTwiceAndOnlyInPhaseMode)
{
    struct Case
    {
        double sum;
        double phaseTotal;
    };
    // Each sum is split over slot 3 and the low-cut slot. In phase mode the total is moved by 36
    // units at most twice, and ±18 stay as they are. Examples: 20 → −16, 60 → −12, 100 → 28 (still
    // outside after two folds), −54.5 → 17.5. In level mode the plain sum is expected.
    const Case cases[] = {{20, -16}, {-40, -4}, {60, -12}, {100, 28}, {-100, -28}, {18, 18}, {-18, -18}, {18.5, -17.5}, {0, 0}, {-54.5, 17.5}};
    for (const Case &c : cases) {
        for (bool phase : {false, true}) {
            RecordingSurface graph;
            Plot plot(&graph);
            plot.SetPhaseMode(phase);
            plot.Slot(3).Response.fill(c.sum / 2);
            plot.Slot(LowCutSlot).Response.fill(c.sum / 2);
            plot.DrawTotalCurve(4);
            const double expected = phase ? c.phaseTotal : c.sum;
            // Point 100 stands for all the filled points; the drawn curve must carry the same
            // value.
            EXPECT_DOUBLE_EQ(plot.Slot(TotalSlot).Response[100], expected) << c.sum << " phase " << phase;
            EXPECT_DOUBLE_EQ(graph.curves.at(0).y[100], expected);
        }
    }
}

TEST(PlotPhase, SetPhaseModeRecomputesNothing)
{
    // Without a surface the plot still computes; these calls draw nothing.
    Plot plot(nullptr);
    plot.Slot(2).SetCurveParameter(6, 1000, 1, FilterPeaking);
    const auto inDb = plot.Slot(2).Response;
    // Switches Phase on every slot but leaves the stored curves in dB until each slot is
    // recalculated.
    plot.SetPhaseMode(true);
    EXPECT_TRUE(plot.IsPhaseMode());
    for (int k = 0; k < PlotSlotCount; ++k)
        EXPECT_TRUE(plot.Slot(k).Phase);
    EXPECT_EQ(plot.Slot(2).Response, inDb);
    // The same parameters again now give a phase curve, because the slot's Phase flag is already
    // set.
    plot.Slot(2).SetCurveParameter(6, 1000, 1, FilterPeaking);
    EXPECT_NE(plot.Slot(2).Response, inDb);
    EXPECT_NEAR(plot.Slot(2).Response[2625], 0.0, 0.01); // no phase shift at the centre
    plot.SetPhaseMode(false);
    for (int k = 0; k < PlotSlotCount; ++k)
        EXPECT_FALSE(plot.Slot(k).Phase);
}

TEST(PlotDrawing, PlaceBlockShowAndHide)
{
    RecordingSurface graph;
    Plot plot(&graph);
    plot.Slot(4).SetCurveParameter(-4.5, 2500, 3, FilterPeaking);
    // The block's height is the gain given here. Its x is the slot's 2500 Hz on the axis, 4096 ×
    // 3.39794 / 4.68124, about 2973.2.
    plot.PlaceBlock(4, -4.5f, BlockKindBand);
    ASSERT_EQ(graph.blocks.size(), 1u);
    const auto &b = graph.blocks[0];
    EXPECT_EQ(b.y, -4.5);
    EXPECT_DOUBLE_EQ(b.x, 4096.0 * std::log10(2500.0) / std::log10(48000.0));
    // 0x00FF00 is the band colour table's entry for slot 4.
    EXPECT_EQ(b.colour, 0x00FF00u);
    EXPECT_EQ(b.pos, 4);
    EXPECT_FALSE(b.hidden);
    EXPECT_EQ(b.kind, BlockKindBand);
    ASSERT_EQ(graph.blockParameters.size(), 1u);
    const auto &bp = graph.blockParameters[0];
    EXPECT_EQ(bp.pos, 4);
    EXPECT_EQ(bp.frequency, 2500.0);
    EXPECT_EQ(bp.gain, -4.5);
    EXPECT_EQ(bp.q, 3.0);
    EXPECT_EQ(bp.type, FilterPeaking);
    // The block is drawn before its parameters are sent to the surface.
    EXPECT_EQ(graph.calls, (std::vector<std::string>{"DrawBlock", "SetBlockParameter"}));

    // Resets every record, so the checks below see only the next calls.
    graph.clear();
    plot.ShowCurve(19, 0x123456);
    plot.HideCurve(19);
    ASSERT_EQ(graph.curves.size(), 1u);
    EXPECT_EQ(graph.curves[0].id, 19);
    EXPECT_EQ(graph.curves[0].colour, 0x123456u);
    EXPECT_EQ(graph.curves[0].style, TMyPlotStyle::Line);
    // Hiding removes the plot by the same id that showing drew it with.
    EXPECT_EQ(graph.removed, std::vector<int>{19});
}

TEST(PlotDrawing, ShowSelection)
{
    RecordingSurface graph;
    Plot plot(&graph);
    plot.Slot(0).SetCurveParameter(3, 150, 1.2, FilterLowShelf);
    // The high-cut slot holds a section low pass, to show that a selection reads that slot's own
    // record.
    plot.Slot(HighCutSlot).SetSectionParameter(0, 9000, 0.05, FilterLowSection2, 1.4142f, 0);

    struct Case
    {
        int slot;
        int type;
        int shownSlot;
    };
    // Slot −1 shows slot 0's record; in range, the given slot is shown.
    for (const Case &c : {Case{-1, 1, 0}, Case{0, 1, 0}, Case{HighCutSlot, 5, HighCutSlot}}) {
        graph.clear();
        plot.ShowSelection(c.type, c.slot, 2.5f, 0.8f, true);
        // Order: the parameter marker, then the filled curve, then the display is turned on.
        EXPECT_EQ(graph.calls,
                  (std::vector<std::string>{"DrawParam", "DrawCurveFill", "SetCurveDisplay(true)"}));
        const FilterCurve &r = plot.Slot(c.shownSlot);
        ASSERT_EQ(graph.params.size(), 1u);
        const auto &p = graph.params[0];
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.gain, 2.5); // the caller's gain and q
        EXPECT_EQ(p.q, double(0.8f));
        // DrawParam takes frequency as a float, so the record's frequency is narrowed before the
        // comparison.
        EXPECT_EQ(p.frequency, float(r.Frequency)); // the record's frequency
        EXPECT_DOUBLE_EQ(p.x, FrequencyToAxis(r.Frequency));
        // The marker colour is 0x00FFFF in every case, whichever slot is shown.
        EXPECT_EQ(p.colour, 0x00FFFFu);
        ASSERT_EQ(graph.fills.size(), 1u);
        EXPECT_EQ(graph.fills[0].type, c.type);
        // The fill carries the shown slot's whole Response.
        EXPECT_TRUE(std::equal(graph.fills[0].curve.begin(), graph.fills[0].curve.end(), r.Response.begin(),
                               r.Response.end()));
    }

    graph.clear();
    plot.ShowSelection(1, 2, 0, 1, false);
    // Hiding the selection makes only one call, whatever type and slot are given.
    EXPECT_EQ(graph.calls, std::vector<std::string>{"SetCurveDisplay(false)"});
}

TEST(PlotTables, ColoursAndTypes)
{
    // Seven types map to filter codes. The fourth and fifth entries are 5 and 4, in that order.
    EXPECT_EQ(PeqTypeToFilterType, (std::array<FilterType, 7>{1, 2, 3, 5, 4, 7, 17}));
    const TColor fourteen[14] = {0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0xF0CAA6,
                                 0x800080, 0x808000, 0x000080, 0xF0FBFF, 0x008080, 0x808080, 0x800000};
    // Forty-two band colours: the same fourteen repeated three times.
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(BandColorTable[i], fourteen[i % 14]) << i;
    EXPECT_EQ(BandColorTable[LowCutSlot], 0xF0FBFFu);  // cream
    EXPECT_EQ(BandColorTable[HighCutSlot], 0x008080u); // olive
    const std::array<TColor, 12> curves = {0x800080, 0x008080, 0x808000, 0x000080, 0x0000FF, 0x00FF00,
                                           0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xF0CAA6, 0xF0FBFF};
    EXPECT_EQ(CurveColorTable, curves);
}

TEST(PlotDrawing, SlotsAndChannelsOutsideTheirRangesDrawNothing)
{
    RecordingSurface graph;
    Plot plot(&graph);
    // Out-of-range slots, curve ids and total channels draw nothing. Channel 12 is one past the
    // twelve-entry CurveColorTable. Slot −1 is ignored by PlaceBlock, though ShowSelection maps it
    // to slot 0.
    plot.PlaceBlock(27, 0, BlockKindBand);
    plot.PlaceBlock(-1, 0, BlockKindBand);
    plot.ShowCurve(27, 0x0000FF);
    plot.ShowCurve(-3, 0x0000FF);
    plot.ShowSelection(1, 27, 0, 1, true);
    plot.DrawTotalCurve(12);
    plot.DrawTotalCurve(-1);
    EXPECT_TRUE(graph.calls.empty());
}

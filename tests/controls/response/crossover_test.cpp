/*
 * Checks that BuildCutSections fills the five section slots (13 to 17) and the cut record (slot 10
 * for a low cut, 11 for a high cut) as each slope code prescribes, and places one handle on the
 * recording surface. Layouts lists, for every code, the prototype section each slot should get and
 * the section whose type and a, b the cut record keeps, and codeOf turns a prototype's order and
 * the cut's side into a filter type. The parameterised tests run all 21 layouts on both sides and
 * compare records, handles, reference responses and single-section evaluations. Further tests
 * check cut-frequency levels, slopes, bypass, unknown codes, the total curve, unfolded phase and
 * the name and row tables.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstring>
#include <vector>

#include "controls/response/crossover.h"
#include "controls/response/plot.h"
#include "controls/response/plot_fixtures.h"

namespace {

// A section as the low-pass prototype: order 0 flat, 1 first order,
// 2 second order with beta 1, 3 second order with beta.
struct Sec
{
    int order;
    // a and b go to the record's SectionA and SectionB unchanged; in the table, b is nonzero only
    // for order 3.
    float a;
    float b;
};

// The flat prototype: codeOf gives type 10 for it on either side, and a section slot holding it is
// expected at 1000 Hz, not at the cut frequency.
constexpr Sec F{0, 0, 0};

// For codes 2 to 20, cut equals the last non-flat entry of sections; code 0 has none, and code 1
// has no sections, only a first-order cut.
struct Layout
{
    int code;
    // sections[k] is what section slot 13 + k must hold.
    Sec sections[5];
    Sec cut;
};

// What each slope code builds, section by section.
const Layout Layouts[] = {
    {0, {F, F, F, F, F}, F},
    {1, {F, F, F, F, F}, {1, 1.0f, 0}},
    {2, {{1, 1.0f, 0}, F, F, F, F}, {1, 1.0f, 0}},
    {3, {F, {2, 1.4142f, 0}, F, F, F}, {2, 1.4142f, 0}},
    {4, {F, {3, 1.3617f, 0.618f}, F, F, F}, {3, 1.3617f, 0.618f}},
    {5, {{1, 1.0f, 0}, {1, 1.0f, 0}, F, F, F}, {1, 1.0f, 0}},
    {6, {{1, 1.0f, 0}, {2, 1.0f, 0}, F, F, F}, {2, 1.0f, 0}},
    {7, {{1, 0.756f, 0}, {3, 0.9996f, 0.4772f}, F, F, F}, {3, 0.9996f, 0.4772f}},
    {8, {F, {2, 0.7654f, 0}, {2, 1.8478f, 0}, F, F}, {2, 1.8478f, 0}},
    {9, {F, {3, 1.3397f, 0.4889f}, {3, 0.7743f, 0.389f}, F, F}, {3, 0.7743f, 0.389f}},
    {10, {{2, 1.4142f, 0}, {2, 1.4142f, 0}, F, F, F}, {2, 1.4142f, 0}},
    {11, {{1, 1.0f, 0}, {2, 0.618f, 0}, {2, 1.618f, 0}, F, F}, {2, 1.618f, 0}},
    {12, {{1, 0.6656f, 0}, {3, 1.1402f, 0.4128f}, {3, 0.6216f, 0.3245f}, F, F}, {3, 0.6216f, 0.3245f}},
    {13, {F, {2, 0.5176f, 0}, {2, 1.4142f, 0}, {2, 1.9319f, 0}, F}, {2, 1.9319f, 0}},
    {14, {F, {3, 1.2217f, 0.3887f}, {3, 0.9686f, 0.3505f}, {3, 0.5131f, 0.2756f}, F}, {3, 0.5131f, 0.2756f}},
    {15, {{1, 1.0f, 0}, {1, 1.0f, 0}, {2, 1.0f, 0}, {2, 1.0f, 0}, F}, {2, 1.0f, 0}},
    {16, {{1, 1.0f, 0}, {2, 0.445f, 0}, {2, 1.247f, 0}, {2, 1.8019f, 0}, F}, {2, 1.8019f, 0}},
    {17, {{1, 0.5937f, 0}, {3, 1.0944f, 0.3395f}, {3, 0.8304f, 0.3011f}, {3, 0.4332f, 0.2381f}, F}, {3, 0.4332f, 0.2381f}},
    {18, {F, {2, 0.3902f, 0}, {2, 1.1111f, 0}, {2, 1.6629f, 0}, {2, 1.9616f, 0}}, {2, 1.9616f, 0}},
    {19, {F, {3, 1.1112f, 0.3126f}, {3, 0.9754f, 0.2979f}, {3, 0.7202f, 0.2621f}, {3, 0.3728f, 0.2087f}}, {3, 0.3728f, 0.2087f}},
    {20, {{2, 1.8478f, 0}, {2, 1.8478f, 0}, {2, 0.7654f, 0}, {2, 0.7654f, 0}, F}, {2, 0.7654f, 0}},
};

// Order 0 to 3 indexes the tables, so any other order reads past them. Sides swap the tables: a
// second-order section is type 15 on a low cut and 12 on a high cut.
int codeOf(const Sec &s, bool lowCut)
{
    static constexpr int high[4] = {10, 14, 15, 16};
    static constexpr int low[4] = {10, 11, 12, 13};
    return lowCut ? high[s.order] : low[s.order];
}

// Prototype section s at the given frequency, as reference::response expects it. Gain is 0 and Q
// is 0.05, the values the built records are checked to hold.
reference::Params paramsOf(const Sec &s, bool lowCut, double frequency)
{
    return {codeOf(s, lowCut), 0, frequency, 0.05, s.a, s.b};
}

// A frequency that lies exactly on response point 2625 (about 1000 Hz).
const double OnAxis = ResponsePointFrequency(2625);

// everyCut pairs each of the 21 layouts with both sides, giving 42 cases.
struct Case
{
    Layout layout;
    bool lowCut;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << (c.lowCut ? "low cut" : "high cut") << ", slope code " << c.layout.code;
}

std::vector<Case> everyCut()
{
    std::vector<Case> cases;
    for (const Layout &l : Layouts)
        for (bool low : {true, false})
            cases.push_back({l, low});
    return cases;
}

class EveryCut : public testing::TestWithParam<Case>
{
};

// Gives names such as low_code7, one per side and code, so gtest's parameter names stay unique.
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.lowCut ? "low" : "high") + "_code" + std::to_string(info.param.layout.code);
}

} // namespace

TEST_P(EveryCut, SectionsAndCutRecord)
{
    const Case &c = GetParam();
    // Records the blocks, block parameters and curves the plot sends it, so the handle can be
    // checked.
    RecordingSurface graph;
    Plot plot(&graph);
    const double f = 180.0;
    BuildCutSections(plot, c.lowCut, c.layout.code, f, 10);

    // Flat sections are expected at 1000 Hz, every other section at the cut frequency f.
    for (int k = 0; k < 5; ++k) {
        const Sec &s = c.layout.sections[k];
        const FilterCurve &r = plot.Slot(13 + k);
        SCOPED_TRACE("section " + std::to_string(k));
        EXPECT_EQ(r.Type, codeOf(s, c.lowCut));
        EXPECT_EQ(r.SectionA, s.a);
        EXPECT_EQ(r.SectionB, s.b);
        EXPECT_EQ(r.Gain, 0.0);
        EXPECT_EQ(r.Q, 0.05);
        EXPECT_EQ(r.Frequency, s.order ? f : 1000.0);
    }

    // A low cut lives in slot 10 and a high cut in 11; the handle's pos must name the same slot.
    const int cutSlot = c.lowCut ? 10 : 11;
    const FilterCurve &cut = plot.Slot(cutSlot);
    EXPECT_EQ(cut.Type, codeOf(c.layout.cut, c.lowCut));
    EXPECT_EQ(cut.SectionA, c.layout.cut.a);
    EXPECT_EQ(cut.SectionB, c.layout.cut.b);
    EXPECT_EQ(cut.Frequency, f);
    EXPECT_EQ(cut.Gain, 0.0);
    EXPECT_EQ(cut.Q, 0.05);

    // The other cut slot is left alone.
    const FilterCurve &other = plot.Slot(c.lowCut ? 11 : 10);
    EXPECT_EQ(other.Type, FilterHighShelf);
    EXPECT_EQ(other.Frequency, 1000.0);

    // The handle: on the 0 line at the cut frequency, in the slot's colour.
    ASSERT_EQ(graph.blocks.size(), 1u);
    // The handle sits at gain 0, with x the axis position of f.
    EXPECT_EQ(graph.blocks[0].y, 0.0);
    EXPECT_DOUBLE_EQ(graph.blocks[0].x, FrequencyToAxis(f));
    EXPECT_EQ(graph.blocks[0].colour, c.lowCut ? 0xF0FBFFu : 0x008080u);
    EXPECT_EQ(graph.blocks[0].pos, cutSlot);
    EXPECT_EQ(graph.blocks[0].kind, c.lowCut ? 3 : 2);
    EXPECT_FALSE(graph.blocks[0].hidden);
    ASSERT_EQ(graph.blockParameters.size(), 1u);
    EXPECT_EQ(graph.blockParameters[0].pos, cutSlot);
    EXPECT_EQ(graph.blockParameters[0].frequency, f);
    EXPECT_EQ(graph.blockParameters[0].gain, 0.0);
    EXPECT_EQ(graph.blockParameters[0].q, 0.05);
    EXPECT_EQ(graph.blockParameters[0].type, cut.Type);
    // The total is not redrawn.
    EXPECT_TRUE(graph.curves.empty());
}

// The cut record must equal the reference: the dB level of the product of all sections' complex
// responses, or, in phase mode, the sum of each section's phase wrapped in its own window.
TEST_P(EveryCut, CurveIsTheWholeFilterInBothUnits)
{
    const Case &c = GetParam();
    const double f = c.lowCut ? 90.0 : 2500.0;
    for (bool phase : {false, true}) {
        SCOPED_TRACE(phase ? "phase" : "level");
        // No surface, so only the records are evaluated.
        Plot plot(nullptr);
        plot.SetPhaseMode(phase);
        BuildCutSections(plot, c.lowCut, c.layout.code, f, 10);
        const FilterCurve &cut = plot.Slot(c.lowCut ? 10 : 11);

        for (int i = 0; i < ResponsePoints; ++i) {
            const double fi = reference::pointFrequency(i);
            std::complex<double> h = 1.0;
            double unfolded = 0;
            // Code 1 has no sections, so the reference uses the cut's single section.
            const bool direct = c.layout.code == 1;
            for (const Sec &s : direct ? std::vector<Sec>{c.layout.cut}
                                       : std::vector<Sec>(c.layout.sections, c.layout.sections + 5)) {
                const reference::Params p = paramsOf(s, c.lowCut, f);
                const auto hs = reference::response(p, fi);
                h *= hs;
                unfolded += reference::wrapPhase(std::arg(hs) * reference::UnitsPerRadian,
                                                 reference::phaseWindow(p, fi));
            }
            if (!phase) {
                const double expected = reference::levelDb(h);
                // The tolerance grows with the level. At -300 dB in the stop band it is 1e-5 +
                // 3e-5 = 4e-5 dB.
                ASSERT_NEAR(cut.Response[i], expected, 1e-5 + 1e-7 * std::abs(expected)) << "point " << i;
            } else {
                // The sum of the sections' own phases, not folded into +-18.
                ASSERT_NEAR(cut.Response[i], unfolded, 1e-6) << "point " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SlopeCodes, EveryCut, testing::ValuesIn(everyCut()), caseName);

// OnAxis falls exactly on point 2625, so Response[2625] is the level at the cut frequency itself.
TEST(CutSections, LevelAtTheCutFrequency)
{
    // Butterworth orders 1 to 8 are 3 dB down, Linkwitz-Riley 6 dB.
    struct Family
    {
        std::vector<int> codes;
        double level;
    };
    for (const Family &family : {Family{{1, 3, 6, 8, 11, 13, 16, 18}, -3.01}, Family{{5, 10, 15, 20}, -6.02}}) {
        for (int code : family.codes) {
            for (bool low : {true, false}) {
                Plot plot(nullptr);
                BuildCutSections(plot, low, code, OnAxis, 10);
                EXPECT_NEAR(plot.Slot(low ? 10 : 11).Response[2625], family.level, 0.01)
                    << SlopeNameTable[code] << (low ? " low cut" : " high cut");
            }
        }
    }
}

// 8000 Hz is three octaves above 1000 Hz. At 6 dB per octave per order, order 4 (code 8) must land
// between -78 and -66 dB.
TEST(CutSections, SlopeSteepensWithTheOrder)
{
    // Three octaves into the stop band a filter of order n is down by about
    // 18 n dB: check it falls between order n - 1 and order n + 1.
    const int butterworth[8] = {1, 3, 6, 8, 11, 13, 16, 18};
    for (int n = 1; n <= 8; ++n) {
        Plot plot(nullptr);
        BuildCutSections(plot, false, butterworth[n - 1], 1000.0, 10);
        // Axis values index response points, so the rounded axis position of 8000 Hz is a Response
        // index.
        const double at8k = plot.Slot(11).Response[int(std::lround(FrequencyToAxis(8000.0)))];
        EXPECT_LT(at8k, -18.0 * n + 6) << n;
        EXPECT_GT(at8k, -18.0 * n - 6) << n;
    }
}

// Bypass is built after an order-4 cut, so it must also zero the cut record and every section slot
// that cut filled.
TEST(CutSections, BypassIsFlat)
{
    for (bool phase : {false, true}) {
        RecordingSurface graph;
        Plot plot(&graph);
        plot.SetPhaseMode(phase);
        BuildCutSections(plot, true, 8, 200.0, 10);
        BuildCutSections(plot, true, 0, 250.0, 10);
        for (int slot : {10, 13, 14, 15, 16, 17})
            for (double v : plot.Slot(slot).Response)
                ASSERT_EQ(std::abs(v), 0.0) << slot;
        // The handle moves to the new frequency with the flat type.
        EXPECT_EQ(graph.blockParameters.back().type, FilterFlat);
        EXPECT_EQ(graph.blockParameters.back().frequency, 250.0);
        EXPECT_DOUBLE_EQ(graph.blocks.back().x, FrequencyToAxis(250.0));
    }
}

// For codes without a table row the cut record keeps its response, frequency and type from the
// code 8 build. The section slots still end up flat at 1000 Hz, although that build had filled two
// of them.
TEST(CutSections, CodeWithoutARowKeepsTheCut)
{
    for (int code : {21, 40, 255, -1}) {
        RecordingSurface graph;
        Plot plot(&graph);
        BuildCutSections(plot, false, 8, 3000.0, 10);
        const FilterCurve before = plot.Slot(11);
        BuildCutSections(plot, false, code, 500.0, 10);
        const FilterCurve &after = plot.Slot(11);
        EXPECT_EQ(after.Response, before.Response) << code;
        EXPECT_EQ(after.Frequency, 3000.0);
        EXPECT_EQ(after.Type, before.Type);
        for (int slot = 13; slot <= 17; ++slot) {
            EXPECT_EQ(plot.Slot(slot).Type, FilterFlat);
            EXPECT_EQ(plot.Slot(slot).Frequency, 1000.0);
        }
        // The handle is placed from the cut's current record.
        ASSERT_EQ(graph.blockParameters.size(), 2u);
        EXPECT_EQ(graph.blockParameters[1].frequency, 3000.0);
        EXPECT_EQ(graph.blockParameters[1].type, FilterLowSection2);
        EXPECT_DOUBLE_EQ(graph.blocks[1].x, FrequencyToAxis(3000.0));
    }
}

// A peaking band in slot 2 plus Linkwitz-Riley cuts at 100 Hz and 10 kHz. The total must be their
// sum at each sampled point.
TEST(CutSections, TotalAddsBothCutsAndBands)
{
    RecordingSurface graph;
    Plot plot(&graph);
    plot.Slot(2).SetCurveParameter(4, 1000, 1, FilterPeaking);
    BuildCutSections(plot, true, 10, 100.0, 10);
    BuildCutSections(plot, false, 10, 10000.0, 10);
    plot.DrawTotalCurve(6);
    const auto &total = plot.Slot(TotalSlot).Response;
    for (int i : {0, 1500, 2625, 4000})
        EXPECT_NEAR(total[i], plot.Slot(2).Response[i] + plot.Slot(10).Response[i] + plot.Slot(11).Response[i],
                    1e-9);
    EXPECT_EQ(graph.curves.back().colour, 0x00FFFFu); // output 3 draws yellow
}

// The cut's own record keeps its unfolded phase, below -60 at the last point, while the total
// built from it stays within plus or minus 18.
TEST(CutSections, PhaseOfACutIsNotFolded)
{
    Plot plot(nullptr);
    plot.SetPhaseMode(true);
    BuildCutSections(plot, false, 18, 1000.0, 10); // Butterworth order 8: -720 degrees at the top
    EXPECT_LT(plot.Slot(11).Response[4095], -60.0);
    plot.DrawTotalCurve(4);
    for (double v : plot.Slot(TotalSlot).Response)
        ASSERT_LE(std::abs(v), 18.0 + 1e-9);
}

// Checks SlopeSectionMap against rows for every code below SlopeCodeCount. Every name is 11
// characters, the bypass name padded with spaces.
TEST(CutTables, NamesAndRows)
{
    const int rows[21] = {0, 1, 9, 2, 10, 17, 3, 11, 4, 12, 18, 5, 13, 6, 14, 19, 7, 15, 8, 16, 20};
    for (int code = 0; code < SlopeCodeCount; ++code) {
        EXPECT_EQ(SlopeSectionMap[code], rows[code]) << code;
        EXPECT_EQ(std::strlen(SlopeNameTable[code]), 11u) << code;
    }
    EXPECT_STREQ(SlopeNameTable[0], "  BYPASS   ");
    EXPECT_STREQ(SlopeNameTable[5], "LINK/R-12dB");
    EXPECT_STREQ(SlopeNameTable[19], "BESSEL-48dB");
    EXPECT_STREQ(SlopeNameTable[20], "LINK/R-48dB");
}

namespace {

// A record evaluated on its own, as a cut built by evaluating every slot
// would hold it.
FilterCurve evaluated(bool phase, double freq, int type, float a, float b)
{
    // The record is evaluated at gain 0 with CutSectionQ. This also leaves
    // CurrentBiquadCoefficients holding this section's coefficients.
    FilterCurve f;
    f.Phase = phase;
    f.SetSectionParameter(0, freq, CutSectionQ, type, a, b);
    return f;
}

} // namespace

// Every section slot and the cut record hold bit for bit what evaluating
// each of them in full gives, although only the sections in use are
// evaluated; the coefficient block is the last section's as before.
TEST_P(EveryCut, CurvesBitIdenticalToFullEvaluation)
{
    const Case &c = GetParam();
    const double freq = 1234.5;
    for (bool phase : {false, true}) {
        Plot plot(nullptr);
        plot.SetPhaseMode(phase);
        // Leftovers of an earlier cut must not matter.
        BuildCutSections(plot, c.lowCut, 20, 200.0);
        BuildCutSections(plot, c.lowCut, c.layout.code, freq);

        // The cut record of codes 2 and up must equal the section curves added in slot order.
        std::array<double, ResponsePoints> sum{};
        for (int k = 0; k < SectionSlotCount; ++k) {
            const Sec &s = c.layout.sections[k];
            const FilterCurve want = s.order == 0 ? evaluated(phase, 1000, FilterFlat, 0, 0)
                                                  : evaluated(phase, freq, codeOf(s, c.lowCut), s.a, s.b);
            const FilterCurve &got = plot.Slot(CutSlotBase + 3 + k);
            EXPECT_EQ(got.Type, want.Type) << "section " << k;
            EXPECT_EQ(got.Frequency, want.Frequency) << "section " << k;
            EXPECT_EQ(0, std::memcmp(got.Response.data(), want.Response.data(), sizeof want.Response))
                << "section " << k << (phase ? " phase" : " magnitude");
            for (int i = 0; i < ResponsePoints; ++i)
                sum[size_t(i)] = k == 0 ? want.Response[size_t(i)] : sum[size_t(i)] + want.Response[size_t(i)];
        }
        const FilterCurve &cut = plot.Slot(c.lowCut ? LowCutSlot : HighCutSlot);
        const Sec &last = c.layout.cut;
        EXPECT_EQ(cut.Type, last.order == 0 ? int(FilterFlat) : codeOf(last, c.lowCut));
        EXPECT_EQ(cut.SectionA, last.a);
        EXPECT_EQ(cut.SectionB, last.b);
        if (c.layout.code >= 2) {
            EXPECT_EQ(0, std::memcmp(cut.Response.data(), sum.data(), sizeof sum));
            // Rebuilt only to read the coefficients it leaves; they must equal those left by
            // evaluating the last section alone.
            BuildCutSections(plot, c.lowCut, c.layout.code, freq);
            const BiquadCoefficients after = CurrentBiquadCoefficients();
            // Called only for its effect on the current coefficients.
            evaluated(phase, freq, codeOf(last, c.lowCut), last.a, last.b);
            const BiquadCoefficients want = CurrentBiquadCoefficients();
            EXPECT_EQ(0, std::memcmp(&after, &want, sizeof want));
        } else {
            // Code 0 is compared with a flat evaluation at freq, not 1000 Hz, and code 1 with its
            // single first-order section.
            const FilterCurve want = last.order == 0 ? evaluated(phase, freq, FilterFlat, 0, 0)
                                                     : evaluated(phase, freq, codeOf(last, c.lowCut), last.a, last.b);
            EXPECT_EQ(0, std::memcmp(cut.Response.data(), want.Response.data(), sizeof want.Response));
        }
    }
}

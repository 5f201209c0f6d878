#include "controls/response/crossover.h"

#include "controls/response/plot.h"

#include <array>

namespace {

struct Section
{
    int type;
    float a;
    float b;
};

// Sets a record's parameters without computing its response.
void SetParametersOnly(FilterCurve &f, double gain, double freq, double q, int type, float a, float b)
{
    f.SectionA = a;
    f.SectionB = b;
    f.Gain = gain;
    f.Frequency = freq;
    f.Q = q;
    f.Type = type;
}

// The response of a flat section in each unit, kept once it has been
// evaluated: every flat section has the same one.
struct FlatCache
{
    bool valid = false;
    bool wide = false;
    std::array<double, ResponsePoints> response{};
};
FlatCache g_flat[2];

// Makes a section slot flat; its response is evaluated once per unit and
// then copied. Evaluating leaves the shared coefficient block at the flat
// filter's, which the sections evaluated after it replace.
void MakeFlat(FilterCurve &f, bool evaluate)
{
    FlatCache &cache = g_flat[f.Phase ? 1 : 0];
    if (evaluate || !cache.valid || cache.wide != WideEvaluationInUse()) {
        f.SetSectionParameter(0, 1000, CutSectionQ, FilterFlat, 0, 0);
        cache.response = f.Response;
        cache.wide = WideEvaluationInUse();
        cache.valid = true;
        return;
    }
    SetParametersOnly(f, 0, 1000, CutSectionQ, FilterFlat, 0, 0);
    f.Response = cache.response;
}

} // namespace

void BuildCutSections(Plot &plot, bool lowCut, int slopeCode, double frequency, int slotBase)
{
    if (slotBase < 0 || slotBase + 7 >= PlotSlotCount)
        return;

    const int cutSlot = lowCut ? slotBase : slotBase + 1;
    const int kind = lowCut ? BlockKindHighPass : BlockKindLowPass;
    const int firstOrder = lowCut ? FilterHighSection1 : FilterLowSection1;
    const int secondOrder = lowCut ? FilterHighSection2 : FilterLowSection2;
    const int secondOrderB = lowCut ? FilterHighSectionB : FilterLowSectionB;
    const int firstSection = slotBase + 3;

    const int row = (slopeCode >= 0 && slopeCode < SlopeCodeCount) ? SlopeSectionMap[slopeCode] : -1;
    FilterCurve &cut = plot.Slot(cutSlot);

    // The sections the slope uses, in the order they are set; the others are
    // flat. Only the used sections are evaluated; a flat section is
    // evaluated once and copied.
    struct Use
    {
        int section;
        Section s;
    };
    std::array<Use, SectionSlotCount> uses{};
    int useCount = 0;
    std::array<bool, SectionSlotCount> used{};
    Section last{FilterFlat, 0, 0};
    auto set = [&](int section, Section s) {
        uses[size_t(useCount++)] = {section, s};
        used[size_t(section)] = true;
        last = s;
    };

    if (row > FirstButterworthRow) {
        if (row < FirstBesselRow) {
            const auto &order = ButterworthTable[row - FirstButterworthRow];
            if (order[0] == 1.0f)
                set(0, {firstOrder, 1.0f, 0});
            for (int i = 1; i < SectionSlotCount; ++i)
                if (order[i] != 0.0f)
                    set(i, {secondOrder, order[i], 0});
        } else if (row < FirstLinkwitzRow) {
            const auto &order = BesselTable[row - FirstBesselRow];
            if (order[0].a != 0.0f)
                set(0, {firstOrder, order[0].a, 0});
            for (int i = 1; i < SectionSlotCount; ++i)
                if (order[i].a != 0.0f)
                    set(i, {secondOrderB, order[i].a, order[i].b});
        } else {
            // Linkwitz-Riley: two copies of the Butterworth sections of half
            // the order; copy k in sections k and k + 2.
            for (int k = 0; k < 2; ++k) {
                switch (row) {
                case FirstLinkwitzRow:
                    set(k, {firstOrder, 1.0f, 0});
                    break;
                case FirstLinkwitzRow + 1:
                    set(k, {secondOrder, ButterworthTable[1][1], 0});
                    break;
                case FirstLinkwitzRow + 2:
                    set(k, {firstOrder, 1.0f, 0});
                    set(k + 2, {secondOrder, ButterworthTable[2][1], 0});
                    break;
                default:
                    set(k, {secondOrder, ButterworthTable[3][2], 0});
                    set(k + 2, {secondOrder, ButterworthTable[3][1], 0});
                    break;
                }
            }
        }
    }

    // A code without a row evaluates its flat sections last, as they set the
    // shared coefficient block.
    for (int k = 0; k < SectionSlotCount; ++k)
        if (!used[size_t(k)])
            MakeFlat(plot.Slot(firstSection + k), row < 0);
    // Linkwitz-Riley slopes use each section twice: the second copy takes the
    // first one's response (the same parameters give the same curve).
    for (int u = 0; u < useCount; ++u) {
        const Use &use = uses[size_t(u)];
        FilterCurve &f = plot.Slot(firstSection + use.section);
        const FilterCurve *twin = nullptr;
        for (int e = 0; e < u && !twin; ++e) {
            const Use &earlier = uses[size_t(e)];
            const FilterCurve &t = plot.Slot(firstSection + earlier.section);
            if (earlier.s.type == use.s.type && earlier.s.a == use.s.a && earlier.s.b == use.s.b &&
                t.Phase == f.Phase)
                twin = &t;
        }
        if (twin) {
            SetParametersOnly(f, 0, frequency, CutSectionQ, use.s.type, use.s.a, use.s.b);
            f.Response = twin->Response;
        } else {
            f.SetSectionParameter(0, frequency, CutSectionQ, use.s.type, use.s.a, use.s.b);
        }
    }

    if (row == 0) {
        cut.SetSectionParameter(0, frequency, CutSectionQ, FilterFlat, 0, 0);
    } else if (row == FirstButterworthRow) {
        cut.SetSectionParameter(0, frequency, CutSectionQ, firstOrder, 1.0f, 0);
    } else if (row > FirstButterworthRow) {
        // The cut record describes its last section (whose coefficients the
        // last evaluation left); its curve is the sum.
        SetParametersOnly(cut, 0, frequency, CutSectionQ, last.type, last.a, last.b);
        std::array<const double *, SectionSlotCount - 1> rest{};
        for (int k = 1; k < SectionSlotCount; ++k)
            rest[size_t(k - 1)] = plot.Slot(firstSection + k).Response.data();
        SumResponses(cut.Response, plot.Slot(firstSection).Response.data(), rest);
    }

    plot.PlaceBlock(cutSlot, 0, kind);
}

#include "controls/response/crossover.h"

#include "controls/response/plot.h"

namespace {

struct Section
{
    int type;
    float a;
    float b;
};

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

    for (int k = 0; k < SectionSlotCount; ++k)
        plot.Slots[firstSection + k]->SetSectionParameter(0, 1000, CutSectionQ, FilterFlat, 0, 0);

    const int row = (slopeCode >= 0 && slopeCode < SlopeCodeCount) ? SlopeSectionMap[slopeCode] : -1;
    FilterCurve &cut = *plot.Slots[cutSlot];

    if (row == 0) {
        cut.SetSectionParameter(0, frequency, CutSectionQ, FilterFlat, 0, 0);
    } else if (row == FirstButterworthRow) {
        cut.SetSectionParameter(0, frequency, CutSectionQ, firstOrder, 1.0f, 0);
    } else if (row > FirstButterworthRow) {
        Section last{FilterFlat, 0, 0};
        auto set = [&](int section, Section s) {
            plot.Slots[firstSection + section]->SetSectionParameter(0, frequency, CutSectionQ, s.type, s.a, s.b);
            last = s;
        };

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

        // The cut record describes its last section; its curve is the sum.
        cut.SetSectionParameter(0, frequency, CutSectionQ, last.type, last.a, last.b);
        auto &sum = cut.Response;
        sum = plot.Slots[firstSection]->Response;
        for (int k = 1; k < SectionSlotCount; ++k) {
            const auto &r = plot.Slots[firstSection + k]->Response;
            for (int i = 0; i < ResponsePoints; ++i)
                sum[i] += r[i];
        }
    }

    plot.PlaceBlock(cutSlot, 0, kind);
}

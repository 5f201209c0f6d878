// The low and high cuts, the overlay buttons and the magnitude/phase switch.

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include "controls/common/canvas.h"
#include "controls/response/crossover.h"
#include "edit_fixture.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/linkbuttons.h"
#include "editor/kit/tcombobox.h"
#include "screen_probe.h"
#include "support/children.h"

using namespace wintest;

namespace {

struct CutFrame
{
    int Channel, Freq, Slope;
};

class Crossover : public EditTest
{
protected:
    // The centre of the low cut's handle as output 1's graph draws it, in
    // device pixels: the largest patch of its colour.
    QPoint LowCutHandle()
    {
        const QImage shot = Graph(4)->grab().toImage();
        const QRect blob = screenprobe::LargestBlob(shot, canvas::toQColor(BandColorTable[LowCutSlot]), 10);
        EXPECT_FALSE(blob.isEmpty()) << "no low cut handle";
        return blob.center();
    }
    void Cuts(uint16_t hp, uint8_t hpSlope, uint16_t lp, uint8_t lpSlope)
    {
        Offline([&](LUnitControl &im) {
            CrossoverRecord k;
            k.HighPassFreq = hp;
            k.HighPassSlope = hpSlope;
            k.LowPassFreq = lp;
            k.LowPassSlope = lpSlope;
            im.SetHighPass(4, k);
            im.SetLowPass(4, k);
        });
        Refill();
        Settle();
    }
    // The cut frames of one code: channel, frequency index and slope.
    std::vector<CutFrame> CutsSent(uint8_t code, size_t from)
    {
        std::vector<CutFrame> out;
        for (const auto &s : FramesOf(code, from)) {
            const auto d = s.Data();
            if (d.size() >= 4)
                out.push_back({d[0], d[1] | d[2] << 8, d[3]});
        }
        return out;
    }
    TComboBox *List(bool low) { return Get<TComboBox>(low ? "rzcLowCutSlopOut1" : "rzcHighCutSlopOut1"); }
    TToggleButton *Bypass(bool low) { return Get<TToggleButton>(low ? "rzbLowCutBypassOut1" : "rzbHighCutBypassOut1"); }
    // A pick in the slope list, as the user makes it.
    void Choose(TComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->Chosen(index);
    }
};

TEST_F(Crossover, ThreeBarMovesSendThreeAndRedrawOnce)
{
    ShowPage(4);
    // Where output 1's graph draws the low cut's handle after a refill with
    // the cut at index 50: the place the moves must bring it to.
    Cuts(50, 10, 300, 10);
    const QPoint at50 = LowCutHandle();
    Cuts(20, 10, 300, 10);
    const QImage shownBefore = Graph(4)->grab().toImage();
    const QPoint before = LowCutHandle();
    ASSERT_NE(before, at50);
    const size_t from = Mark();
    TFader *bar = Bar("isLowCutFreqOut", 4);
    RedrawWatch drawn(0); // the fixture's redraw delay
    bar->SetPosition(30);
    bar->SetPosition(40);
    bar->SetPosition(50);
    const auto sent = CutsSent(MCS_HIGH_PASS, from);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].Freq, 50);
    EXPECT_EQ(sent[2].Slope, 10);
    EXPECT_EQ(TextOf(QStringLiteral("cvdLowCutFreqOut1")), EqFreqText(float(IndexToFreq(50))));
    // Nothing drawn inside the handlers.
    EXPECT_EQ(drawn.Count, 0);
    EXPECT_EQ(Graph(4)->grab().toImage(), shownBefore);
    Settle();
    EXPECT_EQ(drawn.Count, 1);
    EXPECT_EQ(LowCutHandle(), at50);
}

TEST_F(Crossover, BarEndsShowTheirTexts)
{
    Cuts(20, 10, 200, 10);
    Bar("isLowCutFreqOut", 4)->SetPosition(0);
    Bar("isHighCutFreqOut", 4)->SetPosition(300);
    EXPECT_EQ(TextOf(QStringLiteral("cvdLowCutFreqOut1")), QStringLiteral(" 19.7Hz"));
    EXPECT_EQ(TextOf(QStringLiteral("cvdHighCutFreqOut1")), QStringLiteral("20.16KHz"));
    const auto sent = CutsSent(MCS_LOW_PASS, 0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().Freq, 300);
}

TEST_F(Crossover, BypassSendsSlopeZeroAndTheChoiceWhenReleased)
{
    Cuts(60, 10, 300, 10);
    size_t from = Mark();
    Bypass(true)->click();
    auto sent = CutsSent(MCS_HIGH_PASS, from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Slope, 0);
    EXPECT_EQ(sent[0].Freq, 60);
    Choose(List(true), 2);
    sent = CutsSent(MCS_HIGH_PASS, from);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Slope, 0);
    Bypass(true)->click();
    sent = CutsSent(MCS_HIGH_PASS, from);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].Slope, 3);
}

struct SlopeCase
{
    const char *name;
    int entry, code;
};
void PrintTo(const SlopeCase &c, std::ostream *os)
{
    *os << c.name;
}
class SlopeEntries : public Crossover, public ::testing::WithParamInterface<SlopeCase>
{
};
TEST_P(SlopeEntries, EntryIsCodeMinusOne)
{
    Cuts(60, 1, 250, 1);
    const size_t from = Mark();
    Choose(List(false), GetParam().entry);
    const auto sent = CutsSent(MCS_LOW_PASS, from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Slope, GetParam().code);
    EXPECT_EQ(Image().GetCrossover(4).LowPassSlope, GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Entries, SlopeEntries,
                         ::testing::Values(SlopeCase{"BW6", 0, 1}, SlopeCase{"LK24", 9, 10}, SlopeCase{"BW24", 7, 8}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Crossover, SelectionByProgramSendsNothing)
{
    Cuts(60, 10, 250, 10);
    const size_t from = Mark();
    List(true)->setCurrentIndex(3);
    Settle();
    EXPECT_TRUE(CutsSent(MCS_HIGH_PASS, from).empty());
}

// A refill with a slope the list cannot show (11 to 20): the next frequency
// edit sends the stored slope, not bypass.
TEST_F(Crossover, UnlistedSlopeSurvivesAnUnrelatedEdit)
{
    for (uint8_t code : {11, 15, 20}) {
        Cuts(60, code, 250, code);
        const size_t from = Mark();
        Bar("isLowCutFreqOut", 4)->SetPosition(61);
        Bar("isHighCutFreqOut", 4)->SetPosition(249);
        const auto low = CutsSent(MCS_HIGH_PASS, from);
        const auto high = CutsSent(MCS_LOW_PASS, from);
        ASSERT_EQ(low.size(), 1u);
        ASSERT_EQ(high.size(), 1u);
        EXPECT_EQ(low[0].Slope, code);
        EXPECT_EQ(high[0].Slope, code);
    }
}

// Each of the cuts' four fields in the image shows on output 1's graph
// after a refill, and the same image shows the same graph again.
TEST_F(Crossover, RefillBuildsTheCutsFromTheImage)
{
    Cuts(100, 20, 200, 3);
    const QImage shown = Graph(4)->grab().toImage();
    struct Other
    {
        uint16_t hp;
        uint8_t hpSlope;
        uint16_t lp;
        uint8_t lpSlope;
    };
    for (const Other &o : {Other{90, 20, 200, 3}, Other{100, 10, 200, 3}, Other{100, 20, 210, 3}, Other{100, 20, 200, 10}}) {
        Cuts(o.hp, o.hpSlope, o.lp, o.lpSlope);
        EXPECT_NE(Graph(4)->grab().toImage(), shown) << o.hp << " " << int(o.hpSlope) << " " << o.lp << " " << int(o.lpSlope);
    }
    Cuts(100, 20, 200, 3);
    EXPECT_EQ(Graph(4)->grab().toImage(), shown);
}

class Views : public EditTest
{
};

TEST_F(Views, PhaseSwitchSetsTheAxisAndRecalculates)
{
    auto *phase = Get<QRadioButton>(QStringLiteral("rbShowPhaseOut1"));
    auto *mag = Get<QRadioButton>(QStringLiteral("rbShowGainOut1"));
    const QImage magnitude = Graph(4)->grab().toImage();
    phase->click();
    Settle();
    const QImage phaseView = Graph(4)->grab().toImage();
    EXPECT_NE(phaseView, magnitude);
    EXPECT_DOUBLE_EQ(Graph(4)->YLabelScale(), 10.0);
    EXPECT_EQ(Graph(4)->NumHorzGrid(), 7);
    EXPECT_EQ(Graph(4)->YLabel(), QString());
    phase->click(); // again: nothing changes
    Settle();
    EXPECT_EQ(Graph(4)->grab().toImage(), phaseView);
    mag->click();
    Settle();
    EXPECT_EQ(Graph(4)->grab().toImage(), magnitude);
    EXPECT_DOUBLE_EQ(Graph(4)->YLabelScale(), 1.0);
    EXPECT_EQ(Graph(4)->NumHorzGrid(), 11);
    EXPECT_EQ(Graph(4)->YLabel(), QStringLiteral("dB"));
}

// An overlay switched on shows the other output's total as it is now.
TEST_F(Views, OverlaySwitchedOnShowsFreshData)
{
    ShowPage(4);
    Offline([](LUnitControl &im) {
        PeqBandRecord b;
        b.FreqIndex = 170;
        b.GainIndex = 200;
        b.QIndex = 16;
        im.SetPeqBand(5, 0, b, false);
    });
    Refill();
    Settle();
    // Out2's band changes after the refill; Out1's page was not refreshed.
    Get<TToggleButton>(QStringLiteral("rzbEq1Out2"))->click();
    Bar("isEqGainOut", 5)->SetPosition(60);
    Settle();
    Get<TToggleButton>(QStringLiteral("vrbShow2Out1"))->click();
    Settle();
    const QImage shown = Graph(4)->grab().toImage();
    // A refill draws every curve anew from the image, which holds the edit:
    // Out1's graph shows the same.
    Refill();
    Settle();
    EXPECT_EQ(Graph(4)->grab().toImage(), shown);
}

TEST_F(Views, FollowerHidesItsOverlayButtons)
{
    // Out2 follows Out1, set in the link dialog.
    const auto setLink = [&](int row, int column) {
        w->findChild<QAction *>(QStringLiteral("Link"))->trigger();
        auto *dialog = Child<TfmLinkSel>(w.get(), QStringLiteral("fmLinkSel"));
        LinkButton(dialog, row, column)->click();
        Child<QPushButton>(dialog, QStringLiteral("bnSet"))->click();
    };
    setLink(5, 4);
    EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("vrbShow2Gain"))->isHidden());
    for (const char *name : {"vrbShow2Out1", "vrbShow2Out3", "vrbShow2Out4"}) {
        auto *b = Get<TToggleButton>(QLatin1String(name));
        EXPECT_TRUE(b->isHidden()) << name;
        EXPECT_FALSE(b->Down()) << name;
    }
    setLink(5, 5); // Out2 leads itself again
    EXPECT_FALSE(Get<TToggleButton>(QStringLiteral("vrbShow2Out1"))->isHidden());
    EXPECT_FALSE(Get<TToggleButton>(QStringLiteral("vrbShow2Out1"))->Down());
}

} // namespace

namespace {

// Each output graph keeps its own changed bits: an edit of Out4 reaches the
// overlay of Out1's graph when that page is shown again.
TEST_F(Views, PageSwitchCopiesTheOverlayThatChanged)
{
    w->show();
    Get<TPageButton>(QStringLiteral("rzbMenuOut1"))->click();
    Get<TToggleButton>(QStringLiteral("vrbShow4Out1"))->click();
    Get<TPageButton>(QStringLiteral("rzbMenuOut4"))->click();
    Get<TToggleButton>(QStringLiteral("rzbEq2Out4"))->click();
    Bar("isEqGainOut", 7)->SetPosition(20);
    Settle();
    // Out1's graph, off screen, still shows Out4 as it was.
    const QImage stale = Graph(4)->grab().toImage();
    Get<TPageButton>(QStringLiteral("rzbMenuOut1"))->click();
    Settle();
    const QImage shown = Graph(4)->grab().toImage();
    EXPECT_NE(shown, stale);
    // A refill draws every curve anew from the image, which holds the edit:
    // Out1's graph shows the same.
    Refill();
    Settle();
    EXPECT_EQ(Graph(4)->grab().toImage(), shown);
}

} // namespace

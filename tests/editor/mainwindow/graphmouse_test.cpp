// The mouse on the output graphs: the mapping, the hit test, the order of
// handles, the drag rules and the frames of each step.

#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>
#include <climits>
#include <cmath>

#include "edit_fixture.h"
#include "editor/kit/tcombobox.h"
#include "editor/mainwindow/editingtexts.h"

using namespace wintest;

namespace {

// An output graph's axes on a plot page w x h whose top-left corner is at
// (42, 7) in the graph.
plotmath::AxisMapping Page(int w = 1000, int h = 360)
{
    plotmath::AxisMapping m;
    m.xMin = 966;
    m.xMax = 3840;
    m.yMin = -18;
    m.yMax = 18;
    m.pageLeft = 42;
    m.pageTop = 7;
    m.width = w;
    m.height = h;
    return m;
}

struct HitCase
{
    const char *name;
    int dx;      // pointer column minus the handle's
    double dB;   // the pointer's value on the dB axis (grows upward)
    double gain; // the band's gain (a cut: 0)
    bool hit;
};
void PrintTo(const HitCase &c, std::ostream *os)
{
    *os << c.name;
}

class HitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(HitTest, Distance)
{
    const HitCase &c = GetParam();
    const plotmath::AxisMapping m = Page();
    const int handleX = 400;
    // Row whose value is c.dB (downward axis: -dB), a little inside it.
    const double u = -c.dB;
    const int y = m.pageTop + int(std::floor((u - m.yMin) / (m.yMax - m.yMin) * m.height)) + 1;
    EXPECT_EQ(HandleHit(m, m.pageLeft + handleX + c.dx, y, 1.0, handleX, -c.gain), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"On", 0, 0.0, 0.0, true}, HitCase{"FourRight", 4, 0.0, 0.0, true},
                      HitCase{"FourLeft", -4, 0.0, 0.0, true}, HitCase{"FiveRight", 5, 0.0, 0.0, false},
                      HitCase{"FiveLeft", -5, 0.0, 0.0, false}, HitCase{"HalfDbAbove", 0, 0.5, 0.0, true},
                      HitCase{"OneAndAHalfDbAbove", 0, 1.5, 0.0, false}, HitCase{"OneAndAHalfDbBelow", 0, -1.5, 0.0, true},
                      HitCase{"TwoAndAHalfDbBelow", 0, -2.5, 0.0, false}, HitCase{"BandAtPlus6", 0, 6.5, 6.0, true},
                      HitCase{"BandAtMinus6OneBelow", 0, -6.5, -6.0, true},
                      HitCase{"BandAtMinus6FarAbove", 0, -3.5, -6.0, false}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(GraphMapping, NoAreaMapsNothingAndNeverDivides)
{
    for (const plotmath::AxisMapping &m : {Page(0, 360), Page(1000, 0), Page(0, 0)}) {
        EXPECT_FALSE(HandleHit(m, 50, 50, 1.0, 8, 0.0));
        EXPECT_TRUE(std::isfinite(DragGain(m, 100, 0.0)));
        EXPECT_TRUE(std::isfinite(DragFrequency(m, 100)));
    }
}

struct DragCase
{
    const char *name;
    int x, y;
    double gain; // the band's gain before the step
    double wantGain;
    double wantHz; // <= 0: not checked
};
void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class DragRules : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(DragRules, GainAndFrequency)
{
    const DragCase &c = GetParam();
    const plotmath::AxisMapping m = Page(1000, 3600); // 100 px per dB
    EXPECT_NEAR(DragGain(m, c.y, -c.gain), c.wantGain, 1e-9);
    if (c.wantHz > 0) {
        EXPECT_NEAR(DragFrequency(m, c.x), c.wantHz, 0.05);
    }
}

// Row y spans the dB values 18 - (y - 7) / 100 down to 18 - (y + 1 - 7) / 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragRules,
    ::testing::Values(DragCase{"FollowsAboveZero", 500, 7 + 1500, 0.0, 3.0, -1},
                      DragCase{"CutTowardZeroUp", 500, 7 + 1473, 0.0, 3.2, -1},
                      DragCase{"CutTowardZeroDown", 500, 7 + 2127, 0.0, -3.2, -1},
                      DragCase{"OneDbLowerBelowZero", 500, 7 + 2300, -6.0, -6.0, -1},
                      DragCase{"AtZeroFollows", 500, 7 + 2300, 0.0, -5.0, -1},
                      DragCase{"ClampTop", 500, -10000, 0.0, 12.0, -1},
                      DragCase{"ClampBottom", 500, 100000, -3.0, -12.0, -1},
                      DragCase{"FarLeft", INT_MIN, 1807, 0.0, 0.0, 19.686},
                      DragCase{"FarRight", INT_MAX, 1807, 0.0, 0.0, 20158.737}),
    [](const auto &i) { return std::string(i.param.name); });

// The drag's gain at the sizes users see. Row k of a page H rows high spans
// the dB values hi = 18 - 36k/H (its top edge) down to lo = 18 - 36(k+1)/H,
// one dB lower for a band below 0 dB. The step takes a whole dB the row holds,
// else the tenth nearest the row's middle, else (a row narrower than a tenth
// that holds none) its middle cut toward zero. The rows marked "whole dB
// first" also hold a tenth nearer their middle than the whole dB, so the
// order of the two tries decides them.
struct RowCase
{
    const char *name;
    int height;  // the plot page's rows
    int row;     // the pointer's row below the page's top edge
    double gain; // the band's gain before the step
    double wantGain;
};
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class DragRowRule : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(DragRowRule, RoundestGainOfThePointersRow)
{
    const RowCase &c = GetParam();
    plotmath::AxisMapping m = Page(1009, c.height);
    m.pageLeft = 51;
    m.pageTop = 10;
    EXPECT_NEAR(DragGain(m, m.pageTop + c.row, -c.gain), c.wantGain, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DragRowRule,
    ::testing::Values(
        // The design size (1124 x 727): a page of 229 rows here, 36/229 =
        // 0.1572 dB a row.
        // Row 89: 18 - 3204/229 = 4.0087 down to 18 - 3240/229 = 3.8515,
        // middle 3.9301; holds 3.9 and 4.0, 3.9 the nearer: whole dB first.
        RowCase{"DesignWholeDbAtTheTop", 229, 89, 0.0, 4.0},
        // Row 139: -3.8515 down to -4.0087, middle -3.9301; holds -3.9 and
        // -4.0: whole dB first.
        RowCase{"DesignWholeDbAtTheBottom", 229, 139, 0.0, -4.0},
        // The same row for a band at -6 dB, one dB lower: -4.8515 down to
        // -5.0087, middle -4.9301; holds -4.9 and -5.0: whole dB first.
        RowCase{"DesignBandBelowZeroWholeDb", 229, 139, -6.0, -5.0},
        // Row 95: 18 - 3420/229 = 3.0655 down to 18 - 3456/229 = 2.9083;
        // holds 3.0 alone.
        RowCase{"DesignWholeDbAlone", 229, 95, 0.0, 3.0},
        // Row 114: 0.0786 down to -0.0786; holds 0.0 alone.
        RowCase{"DesignZero", 229, 114, 0.0, 0.0},
        // Row 90: 3.8515 down to 3.6943, middle 3.7729; holds 3.7 and 3.8,
        // no whole dB: 3.8, the nearer.
        RowCase{"DesignTwoTenthsTheNearer", 229, 90, 0.0, 3.8},
        // Row 91: 3.6943 down to 18 - 3312/229 = 3.5371; holds 3.6 alone.
        RowCase{"DesignOneTenth", 229, 91, 0.0, 3.6},
        // Row 0: 18 down to 17.84, held at +12: 12.0.
        RowCase{"DesignAboveTheTopStopsAt12", 229, 0, 0.0, 12.0},
        // A small graph: 130 rows, 36/130 = 0.2769 dB a row.
        // Row 54: 18 - 1944/130 = 3.0462 down to 18 - 1980/130 = 2.7692,
        // middle 2.9077; holds 2.8, 2.9 and 3.0, 2.9 the nearest: whole dB
        // first.
        RowCase{"SmallWholeDbAtTheTop", 130, 54, 0.0, 3.0},
        // Row 72: 18 - 2592/130 = -1.9385 down to 18 - 2628/130 = -2.2154,
        // middle -2.0769; holds -2.0, -2.1 and -2.2, -2.1 the nearest: whole
        // dB first.
        RowCase{"SmallWholeDbBelowZero", 130, 72, 0.0, -2.0},
        // Row 55: 2.7692 down to 18 - 2016/130 = 2.4923, middle 2.6308;
        // holds 2.5, 2.6 and 2.7, no whole dB: 2.6, the nearest.
        RowCase{"SmallThreeTenthsTheNearest", 130, 55, 0.0, 2.6},
        // The large window (1424 x 1000): 502 rows, 36/502 = 0.0717 dB a row.
        // Row 209: 18 - 7524/502 = 3.0120 down to 18 - 7560/502 = 2.9402;
        // holds 3.0.
        RowCase{"LargeWholeDb", 502, 209, 0.0, 3.0},
        // Row 212: 18 - 7632/502 = 2.7968 down to 18 - 7668/502 = 2.7251;
        // holds no tenth: its middle 2.7610 cut toward zero, 2.7.
        RowCase{"LargeNoTenthCutTowardZero", 502, 212, 0.0, 2.7},
        // Row 289: -2.7251 down to -2.7968, middle -2.7610: -2.7.
        RowCase{"LargeNoTenthBelowZeroCutTowardZero", 502, 289, 0.0, -2.7}),
    [](const auto &i) { return std::string(i.param.name); });

class GraphMouse : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SpreadBands(4, {120, 120, 120, 120, 120, 120, 120});
        PlaceCuts(4, 20);
        Refill();
        ShowPage(4);
        g = Graph(4);
        ASSERT_GT(g->GetPlotWidth(), 0);
    }
    // The graph pixel of a handle at 0 dB.
    QPoint At(int slot, int dx = 0)
    {
        const int h = g->GetPlotHeight();
        const QRect page = g->PlotRect();
        return {page.left() + g->GetBlockPos(slot).x() + dx, page.top() + h / 2 + 1};
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(g, b, Qt::NoModifier, p); }
    void Move(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &e);
    }
    void Release(QPoint p) { QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, p); }
    // How a box's lettering reads off a grab of it.
    static screenprobe::TextReading Lettering(QWidget *box)
    {
        return screenprobe::ReadText(box->grab().toImage(), box->rect().adjusted(3, 3, -3, -3));
    }
    static bool Green(QRgb c) { return qGreen(c) >= 60 && qGreen(c) - std::max(qRed(c), qBlue(c)) >= 50; }
    LMyFFTDrawPhase *g = nullptr;
};

TEST_F(GraphMouse, PressFourPixelsBesideABandHoldsIt)
{
    Press(At(3, 4));
    EXPECT_EQ(Peq(4)->GetNowIndex(), 3);
    EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->Down());
    const QPoint beside = At(3, 4);
    EXPECT_EQ(DraggedFrom(4, beside), 3);
    Release(beside);
    Settle();
    Press(At(3, 5));
    EXPECT_EQ(DraggedFrom(4, At(3, 5)), -1);
}

TEST_F(GraphMouse, RightButtonHoldsNothingAndEndsADrag)
{
    const QPoint band = At(2);
    Press(band);
    ASSERT_EQ(DraggedFrom(4, band), 2);
    Press(band, Qt::RightButton);
    const size_t from = Mark();
    Move(At(2, 30));
    Settle();
    EXPECT_TRUE(Peqs(from).empty());
    // Both buttons let go, as the hand does: QTest keeps a button it pressed
    // held for the tests that follow in this process.
    QTest::mouseRelease(g, Qt::RightButton, Qt::NoModifier, At(2, 30));
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, At(2, 30));
}

TEST_F(GraphMouse, OverlappingBandsTheLowerIsHeld)
{
    Offline([](LUnitControl &im) {
        PeqBandRecord b = im.GetPeqBand(4, 4);
        im.SetPeqBand(4, 5, b, false);
    });
    Refill();
    Settle();
    Press(At(4));
    EXPECT_EQ(Peq(4)->GetNowIndex(), 4);
    EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("rzbEq5Out1"))->Down());
    EXPECT_EQ(DraggedFrom(4, At(4)), 4);
}

TEST_F(GraphMouse, HighCutWinsOverABandBelowIt)
{
    Offline([](LUnitControl &im) {
        PeqBandRecord b = im.GetPeqBand(4, 6);
        b.FreqIndex = 290;
        im.SetPeqBand(4, 6, b, false);
    });
    Refill();
    Settle();
    Press(At(HighCutSlot));
    EXPECT_EQ(Peq(4)->GetNowIndex(), 0); // band 1 stays selected
    EXPECT_EQ(DraggedFrom(4, At(HighCutSlot)), HighCutSlot);
}

TEST_F(GraphMouse, EachBandStepSendsOneBandAndTheRedrawWaits)
{
    Press(At(1));
    const size_t from = Mark();
    const int h = g->GetPlotHeight();
    RedrawWatch drawn(0);             // the fixture's redraw delay
    Move(At(1) + QPoint(20, -h / 6)); // about +6 dB
    Move(At(1) + QPoint(40, -h / 4)); // about +9 dB
    const auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Band, 1);
    EXPECT_GT(sent[1].Gain, sent[0].Gain);
    EXPECT_GT(sent[1].Freq, sent[0].Freq);
    EXPECT_EQ(drawn.Count, 0);
    const QImage shownBefore = g->grab().toImage();
    Settle();
    // One redraw, of output 1's graph: the curve follows the band.
    ASSERT_EQ(drawn.Count, 1);
    EXPECT_NE(g->grab().toImage(), shownBefore);
    EXPECT_EQ(Bar("isEqGainOut", 4)->Position(), sent[1].Gain);
    EXPECT_EQ(Image().GetPeqBand(4, 1).GainIndex, sent[1].Gain);
    Release(At(1));
    EXPECT_EQ(DraggedFrom(4, At(1)), -1);
}

TEST_F(GraphMouse, DragFarOffStopsAtTheLimits)
{
    Press(At(3));
    const size_t from = Mark();
    Move(QPoint(-100000, 100000));
    Move(QPoint(100000, -100000));
    const auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Freq, 0);
    EXPECT_EQ(sent[0].Gain, 0);
    EXPECT_EQ(sent[1].Freq, 300);
    EXPECT_EQ(sent[1].Gain, 240);
}

TEST_F(GraphMouse, LowCutStepSendsTwiceWhenTheBarMovesOnceWhenNot)
{
    Press(At(LowCutSlot));
    size_t from = Mark();
    Move(At(LowCutSlot, 60));
    // Only the low cut moves: two high-pass frames and nothing else.
    EXPECT_EQ(FramesSince(from).size(), 2u);
    auto frames = FramesOf(MCS_HIGH_PASS, from);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_TRUE(Green(Lettering(Get<TValueBox>(QStringLiteral("cvdLowCutFreqOut1"))).Ink));
    const int bar = Bar("isLowCutFreqOut", 4)->Position();
    EXPECT_GT(bar, 20);
    from = Mark();
    Move(At(LowCutSlot, 60) + QPoint(0, 5)); // same column: same frequency
    frames = FramesOf(MCS_HIGH_PASS, from);
    ASSERT_EQ(frames.size(), 1u);
    // The stored slope goes out with the frequency.
    EXPECT_EQ(Image().GetCrossover(4).HighPassSlope, 10);
    Release(At(LowCutSlot, 60));
    EXPECT_EQ(Get<TValueBox>(QStringLiteral("cvdLowCutFreqOut1"))->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(Peq(4)->GetNowIndex(), 0); // still the selected band
}

// While a cut is dragged its frequency box letters in green, and the green
// of the drawn figures reads on the box's dark ground.
TEST_F(GraphMouse, DraggedCutsFrequencyReadsInGreen)
{
    for (const auto &[slot, box] : {std::pair{LowCutSlot, "cvdLowCutFreqOut1"}, std::pair{HighCutSlot, "cvdHighCutFreqOut1"}}) {
        auto *b = Get<TValueBox>(QLatin1String(box));
        EXPECT_FALSE(Green(Lettering(b).Ink)) << box;
        Press(At(slot));
        Move(At(slot, slot == LowCutSlot ? 60 : -60));
        const screenprobe::TextReading r = Lettering(b);
        EXPECT_TRUE(Green(r.Ink)) << box << ": " << QColor(r.Ink).name().toStdString();
        EXPECT_GE(r.Ratio, 4.5) << box << ": " << QColor(r.Ink).name().toStdString() << " on "
                                << QColor(r.Ground).name().toStdString();
        Release(At(slot, slot == LowCutSlot ? 60 : -60));
        EXPECT_FALSE(Green(Lettering(b).Ink)) << box;
        Settle();
    }
}

TEST_F(GraphMouse, PhaseViewDragsTheSameWay)
{
    Get<QRadioButton>(QStringLiteral("rbShowPhaseOut1"))->click();
    Settle();
    // The graph shows the phase axis: 7 grid lines and no dB label.
    ASSERT_EQ(g->NumHorzGrid(), 7);
    ASSERT_EQ(g->YLabel(), QString());
    Press(At(2));
    const size_t from = Mark();
    Move(At(2) + QPoint(0, -g->GetPlotHeight() / 6));
    const auto sent = Peqs(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Band, 2);
    EXPECT_NEAR(sent[0].Gain, 180, 5); // about +6 dB on the same axis
}

TEST_F(GraphMouse, CursorIsACrossOverAHandle)
{
    Move(At(5));
    EXPECT_EQ(g->cursor().shape(), Qt::CrossCursor);
    Move(At(5, 40));
    EXPECT_EQ(g->cursor().shape(), Qt::ArrowCursor);
}

} // namespace

/*
 * Checks the start settings the pages give their controls: fader ranges and directions, up-down
 * ranges, slope lists, bypass and latching buttons, band tables, button groups, graph scales, the
 * transfer plot's mapping, design rectangles and the gain scale. Most tests share the PagesFixture
 * main area, which is built once per suite. A test that clicks a control therefore clicks it back,
 * so later tests see the start state. The RangeCase, GeometryCase and ScaleCase tables each expand
 * into one gtest case per entry, and GainScalePositions needs no widgets at all.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <utility>
#include <vector>

#include "controls/common/theme.h"
#include "controls/meter/lprogressbar.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/kit/txyplot.h"
#include "editor/pages/channelstrip.h"
#include "pagesfixture.h"
#include "controls/panels/peqrows.h"

namespace {

// One row of four faders. inputs chooses the suffixes InA to InD, otherwise Out1 to Out4. min, max
// and position are the range and start position, and vertical is the orientation.
struct RangeCase
{
    std::string prefix; // a family over inputs ("In") or outputs ("Out")
    bool inputs;
    int min, max, position;
    bool vertical;
};

// Prints a case as its prefix in gtest's failure messages.
void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.prefix;
}

class FaderRanges : public PagesFixture, public ::testing::WithParamInterface<RangeCase>
{};

TEST_P(FaderRanges, RangeStartAndDirection)
{
    const RangeCase &c = GetParam();
    // Builds the same names as Suffix in the names test: i = 1 gives InB or Out2.
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromStdString(c.prefix) +
                             (c.inputs ? QStringLiteral("In") + QChar(u'A' + i)
                                       : QStringLiteral("Out") + QChar(u'1' + i));
        auto *f = Find<TFader>(name);
        ASSERT_TRUE(f) << name.toStdString();
        EXPECT_EQ(f->Min(), c.min) << name.toStdString();
        EXPECT_EQ(f->Max(), c.max) << name.toStdString();
        EXPECT_EQ(f->Position(), c.position) << name.toStdString();
        EXPECT_EQ(f->Orientation(), c.vertical ? Qt::Vertical : Qt::Horizontal);
    }
}

// isGainBackup appears once for inputs and once for outputs, and the generator's In/Out suffix
// keeps their test names distinct. The gain faders' -280 to 120 range is the one GainPositionOfDb
// clamps to below.
INSTANTIATE_TEST_SUITE_P(
    Table, FaderRanges,
    ::testing::Values(RangeCase{"isGainBackup", true, -280, 120, 0, true},
                      RangeCase{"isGainBackup", false, -280, 120, 0, true},
                      RangeCase{"isGain", false, -280, 120, 0, true},
                      RangeCase{"isGateThreshold", true, -180, 0, -180, true},
                      RangeCase{"isGateAttack", true, 0, 998, 0, true},
                      RangeCase{"isGateHold", true, 9, 998, 9, true},
                      RangeCase{"isGateRelease", true, 0, 2999, 0, true},
                      RangeCase{"isCompThreshold", false, -180, 40, 0, true},
                      RangeCase{"isCompAttack", false, 0, 998, 0, true},
                      RangeCase{"isCompRelease", false, 9, 2999, 9, true},
                      RangeCase{"isDelay", false, 0, 32640, 0, true},
                      RangeCase{"isLowCutFreq", false, 0, 300, 0, false},
                      RangeCase{"isHighCutFreq", false, 0, 300, 300, false},
                      RangeCase{"isEqFreq", false, 0, 300, 0, true},
                      RangeCase{"isEqGain", false, 0, 240, 120, true},
                      RangeCase{"isEqBw", false, 0, 100, 0, true}),
    [](const auto &info) {
        return info.param.prefix + (info.param.inputs ? "In" : "Out");
    });

TEST_F(PagesFixture, UpDownRanges)
{
    for (int n = 1; n <= 4; ++n) {
        auto *ratio = Find<TUpDown>(QStringLiteral("udCompRatioOut%1").arg(n));
        auto *knee = Find<TUpDown>(QStringLiteral("udCompKneeOut%1").arg(n));
        ASSERT_TRUE(ratio && knee);
        EXPECT_EQ(ratio->Min(), 0);
        EXPECT_EQ(ratio->Max(), 15);
        EXPECT_EQ(knee->Min(), 0);
        EXPECT_EQ(knee->Max(), 12);
    }
}

TEST_F(PagesFixture, SlopeListsBypassButtonsAndBandTables)
{
    // Ten slopes, and every list starts at index 9, "LK -24".
    const QStringList slopes = {"BW -6", "BL -6", "BW -12", "BL -12", "LK -12",
                                "BW -18", "BL -18", "BW -24", "BL -24", "LK -24"};
    for (int n = 1; n <= 4; ++n) {
        for (const char *cut : {"Low", "High"}) {
            auto *list = Find<TComboBox>(QStringLiteral("rzc%1CutSlopOut%2").arg(cut).arg(n));
            ASSERT_TRUE(list);
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            EXPECT_EQ(items, slopes);
            EXPECT_EQ(list->currentIndex(), 9);
            // The wheel over the list changes nothing.
            for (int delta : {120, -120}) {
                // The arguments are position, global position, pixel delta (none), angle delta
                // (one wheel notch of 120 up or down), no buttons, no modifiers, no scroll phase
                // and not inverted. sendEvent delivers the event straight to the list.
                QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(list, &wheel);
                EXPECT_EQ(list->currentIndex(), 9) << delta;
            }
            auto *bypass = Find<TToggleButton>(QStringLiteral("rzb%1CutBypassOut%2").arg(cut).arg(n));
            ASSERT_TRUE(bypass);
            // AllowAllUp lets a bypass button be raised with no other button down.
            EXPECT_TRUE(bypass->AllowAllUp());
            EXPECT_FALSE(bypass->Down());
        }
        // The two bypass buttons of one output do not raise each other.
        auto *low = Find<TToggleButton>(QStringLiteral("rzbLowCutBypassOut%1").arg(n));
        auto *high = Find<TToggleButton>(QStringLiteral("rzbHighCutBypassOut%1").arg(n));
        // Clicking both and finding both down shows they are not in one exclusive group. The two
        // clicks after that restore the up state for later tests.
        low->click();
        high->click();
        EXPECT_TRUE(low->Down());
        EXPECT_TRUE(high->Down());
        low->click();
        high->click();

        auto *table = Find<TMyPEQAllpass>(QStringLiteral("peqPeqOut%1").arg(n));
        ASSERT_TRUE(table);
        // Seven bands, matching the seven band buttons of each output.
        EXPECT_EQ(table->GetChannelNumber(), 7);
        EXPECT_FALSE(table->GetUpdownVisable());
        // The colours are compared as unsigned 0xRRGGBB values: white for edit boxes and silver
        // for bypassed rows.
        EXPECT_EQ(table->GetEditBackColor(), 0xFFFFFFu);
        EXPECT_EQ(table->GetBypassBackColor(), 0xC0C0C0u);
        // Dark text on the white row boxes, whatever the dark ground around.
        ASSERT_TRUE(FreqBox(table, 0) && TypeList(table, 0));
        for (QWidget *w : {static_cast<QWidget *>(FreqBox(table, 0)),
                           static_cast<QWidget *>(TypeList(table, 0))}) {
            const QPalette p = w->palette();
            // Lightness runs from 0 to 255, so a gap above 150 needs dark text on a light base.
            EXPECT_GT(p.color(QPalette::Base).lightness() - p.color(QPalette::Text).lightness(), 150)
                << w->metaObject()->className();
        }

        auto *shown = Find<TPowerButton>(QStringLiteral("vrbEqShowAllOut%1").arg(n));
        auto *bypass = Find<TPowerButton>(QStringLiteral("vrbEqBypassOut%1").arg(n));
        auto *reset = Find<TPowerButton>(QStringLiteral("vrbEqResetOut%1").arg(n));
        ASSERT_TRUE(shown && bypass && reset);
        // Show-all latches: a click puts it down and the next raises it.
        // Bypass and reset are push buttons (the state lives in the image):
        // a click leaves them as they are.
        for (auto [button, latches] : {std::pair{shown, true}, {bypass, false}, {reset, false}}) {
            const bool before = button->Down();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(button->Down(), latches ? !before : before) << button->objectName().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(button->Down(), before) << button->objectName().toStdString();
        }

        EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("rbShowGainOut%1").arg(n))->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(QStringLiteral("rbShowPhaseOut%1").arg(n))->isChecked());
    }
}

// The three unit buttons share group 1 with ms down, and on the gain page only output 1 is shown.
TEST_F(PagesFixture, StartStatesOfButtonGroupsAndInputSwitches)
{
    EXPECT_TRUE(Find<TToggleButton>("rzbUnit0")->Down());
    EXPECT_FALSE(Find<TToggleButton>("rzbUnit1")->Down());
    EXPECT_FALSE(Find<TToggleButton>("rzbUnit2")->Down());
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(Find<TToggleButton>(QStringLiteral("rzbUnit%1").arg(u))->GroupIndex(), 1);
    EXPECT_TRUE(Find<TPowerButton>("vrbShow1Gain")->Down());
    for (int k = 2; k <= 4; ++k)
        EXPECT_FALSE(Find<TPowerButton>(QStringLiteral("vrbShow%1Gain").arg(k))->Down());
    for (int i = 0; i < 4; ++i) {
        const QString letter = QString(QChar(u'A' + i));
        auto *a = Find<QRadioButton>("rzrSwitchAIn" + letter);
        auto *b = Find<QRadioButton>("rzrSwitchBIn" + letter);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->text(), "In" + letter);
        EXPECT_EQ(b->text(), "DIn" + letter);
        EXPECT_TRUE(a->isHidden());
        EXPECT_TRUE(b->isHidden());
        // The pair of one input is exclusive; other inputs' pairs are not touched.
        EXPECT_EQ(a->parent(), b->parent());
    }
    EXPECT_NE(Find<QRadioButton>("rzrSwitchAInA")->parent(),
              Find<QRadioButton>("rzrSwitchAInB")->parent());
}

TEST_F(PagesFixture, GraphsAsTheWindowSetsThem)
{
    for (const QString &name : {QStringLiteral("fftDrawOut1"), QStringLiteral("fftDrawOut4"),
                                QStringLiteral("fftDrawGainOut")}) {
        auto *g = Find<LMyFFTDrawPhase>(name);
        ASSERT_TRUE(g);
        EXPECT_DOUBLE_EQ(g->YMax(), 18.0);
        // These graphs are checked for a top of 18 dB and 11 horizontal grid lines.
        EXPECT_EQ(g->NumHorzGrid(), 11);
    }
    auto *comp = Find<TXYPlot>("ipComp");
    ASSERT_TRUE(comp);
    EXPECT_EQ(comp->Points().size(), 4u);
    {
        // Both axes run from -100 to 20 dB: a dot at (-40, -70) dB stands at
        // 60/120 of the framed plotting area from its left and 30/120 from its
        // bottom, the frame found in the grabbed picture.
        const QColor mark(255, 0, 255);
        comp->SetDotColor(mark);
        comp->SetDot(QPointF(-40, -70));
        const QImage shot = comp->grab().toImage();
        const QRgb frame = theme::Frame.rgb();
        // Scans the row at one third of the height (across) or the column at one third of the
        // width for pixels exactly in the frame colour, ignoring alpha. It returns the first such
        // pixel and one past the last, a half-open span. When none is found the start stays -1,
        // which the assertions below catch.
        auto span = [&](bool across) {
            const int n = across ? shot.width() : shot.height();
            int first = -1, last = -1;
            for (int i = 0; i < n; ++i) {
                const QRgb c = (across ? shot.pixel(i, shot.height() / 3) : shot.pixel(shot.width() / 3, i)) &
                               0xFFFFFF;
                if (c == (frame & 0xFFFFFF)) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            return std::pair{first, last + 1};
        };
        const auto [left, right] = span(true);
        const auto [top, bottom] = span(false);
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        double sx = 0, sy = 0;
        int count = 0;
        // Averages the pixel centres, hence + 0.5, of every pixel exactly in the mark colour,
        // which gives the dot's centre in image pixels.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if ((shot.pixel(x, y) & 0xFFFFFF) == (mark.rgb() & 0xFFFFFF))
                    sx += x + 0.5, sy += y + 0.5, ++count;
        ASSERT_GT(count, 0);
        // The span and the centroid are both measured in image pixels, so the 1.5-pixel tolerance
        // scales with the device pixel ratio.
        const double tolerance = 1.5 * shot.devicePixelRatio();
        // -40 dB is 60 above the -100 dB start of a 120 dB axis: a frame from x = 40 to 840 puts
        // the dot at x = 440.
        EXPECT_NEAR(sx / count, left + (right - left) * 60.0 / 120.0, tolerance);
        EXPECT_NEAR(sy / count, bottom - (bottom - top) * 30.0 / 120.0, tolerance);
    }
    EXPECT_EQ(Find<TXYPlot>("ipGate")->Points().size(), 3u);
}

TEST_F(PagesFixture, FixedControlsAboveAnOutputGraphStayLeftOfTheMovingRow)
{
    // A wider window moves the overlay row right by half the extra width and
    // the equaliser buttons by all of it; what stays must not be run over.
    for (int n = 1; n <= 4; ++n) {
        auto *group = Find<QGroupBox>(QStringLiteral("rzgFftOut%1").arg(n));
        ASSERT_TRUE(group);
        // Only direct children are checked. The overlay row, the equaliser buttons and the graph
        // are skipped, since they move or stretch with the width.
        for (QWidget *w : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QString name = w->objectName();
            if (name.startsWith("rzgFftShowCh") || name.startsWith("vrbEq") ||
                name.startsWith("fftDraw"))
                continue;
            // 420 is where the design table places the overlay row rzgFftShowCh of each output.
            EXPECT_LE(w->geometry().right(), 420) << name.toStdString();
        }
    }
}

TEST_F(PagesFixture, TransferPlotsGrowTowardsTheChannelMetersWithoutCoveringAMeter)
{
    // The plot grows by the extra width and the channel meters move by it:
    // the plot ends left of the first channel meter, and the large meter
    // (which stays) lies left of the plot.
    for (const char *page : {"Comp", "Gate"}) {
        const bool comp = page == std::string("Comp");
        // One returns null for an absent or duplicated name, and qobject_cast passes that null on,
        // so the assertion covers both cases.
        auto *plot = qobject_cast<QWidget *>(One(comp ? "ipComp" : "ipGate"));
        auto *large = qobject_cast<QWidget *>(One(comp ? "plLevelCompOut" : "plLevelGateIn"));
        auto *first = qobject_cast<QWidget *>(One(comp ? "plLevelCompOut1" : "plLevelGateInA"));
        ASSERT_TRUE(plot && large && first);
        // Strict comparisons require at least one free pixel column between the plot and each
        // meter.
        EXPECT_LT(plot->geometry().right(), first->geometry().left()) << page;
        EXPECT_LT(large->geometry().right(), plot->geometry().left()) << page;
    }
}

// ---- design geometry ----

struct GeometryCase
{
    std::string name;
    // Any field of -1 is skipped. left and top are in the parent's coordinates, as geometry()
    // gives them.
    int left, top, width, height; // -1: not fixed by the design
};

void PrintTo(const GeometryCase &c, std::ostream *os)
{
    *os << c.name;
}

class DesignGeometry : public PagesFixture, public ::testing::WithParamInterface<GeometryCase>
{};

TEST_P(DesignGeometry, AsDesigned)
{
    const GeometryCase &c = GetParam();
    auto *w = qobject_cast<QWidget *>(One(QString::fromStdString(c.name)));
    ASSERT_TRUE(w) << c.name;
    const QRect r = w->geometry();
    const int want[] = {c.left, c.top, c.width, c.height};
    const int have[] = {r.left(), r.top(), r.width(), r.height()};
    const char *what[] = {"left", "top", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        if (want[i] >= 0) {
            EXPECT_EQ(have[i], want[i]) << c.name << " " << what[i];
        }
    }
}

// Lists the design rectangles of the widgets whose geometry is fixed by the design. Each page's
// graph group sits at (0, 0, 1112, 284) and its parameter group at (20, 292, 1070, 282).
std::vector<GeometryCase> GeometryCases()
{
    std::vector<GeometryCase> v;
    for (const char *page : {"Out1", "Out2", "Out3", "Out4", "Comp", "Delay", "Gain", "Matrix",
                             "Gate"}) {
        v.push_back({std::string("rzgFft") + page, 0, 0, 1112, 284});
        v.push_back({std::string("rzgParam") + page, 20, 292, 1070, 282});
    }
    v.push_back({"fftDrawGainOut", 19, -1, 1061, 255});
    v.push_back({"rzgFftShowChOut", 174, -1, 898, -1});
    v.push_back({"lbFftGainOut", 80, -1, -1, -1});
    v.push_back({"ipComp", -1, -1, 800, 230});
    v.push_back({"ipGate", -1, -1, 800, 230});
    v.push_back({"lbCompName", -1, -1, 800, -1});
    v.push_back({"lbGateName", -1, -1, 800, -1});
    v.push_back({"plFftDelayOut", -1, -1, 1055, 234});
    v.push_back({"lbFftDelayOut", -1, -1, 1055, -1});
    v.push_back({"pbMatrix", 390, 41, 120, 210});
    v.push_back({"plLevelCompOut", -1, -1, -1, 247});
    v.push_back({"plLevelGateIn", -1, -1, -1, 247});
    v.push_back({"pbLevelCompOut", -1, 55, -1, 185});
    v.push_back({"pbLimitCompOut", -1, -1, -1, 22});
    v.push_back({"pbLevelGateIn", -1, 32, -1, 208});
    const char *comp[] = {"lbLimitCompOut", "lbClipCompOut", "lb12CompOut", "lb5CompOut", "lb0CompOut",
                          "lbN5CompOut", "lbN15CompOut", "lbN30CompOut", "lbN60CompOut"};
    // The tops pair with the names above them by index. There are nine of each, which the loop
    // below relies on.
    const int compTops[] = {35, 58, 81, 105, 128, 151, 175, 198, 222};
    const char *gate[] = {"lbClipGateIn", "lb12GateIn", "lb5GateIn", "lb0GateIn", "lbN5GateIn",
                          "lbN15GateIn", "lbN20GateIn", "lbN30GateIn", "lbN60GateIn"};
    const int gateTops[] = {36, 59, 82, 105, 129, 152, 175, 198, 222};
    for (int i = 0; i < 9; ++i) {
        v.push_back({comp[i], -1, compTops[i], -1, -1});
        v.push_back({gate[i], -1, gateTops[i], -1, -1});
    }
    for (int k = 0; k < 4; ++k) {
        const std::string out = "Out" + std::to_string(k + 1);
        const std::string in = std::string("In") + char('A' + k);
        // Each output's delay row lies 55 pixels below the one before: output 3 (k = 2) has its
        // handle at top 129, its line at 118 and its time label at 126.
        const int delayBase = 55 * k;
        // Matrix rows are 61 pixels apart, starting at 35: 35, 96, 157 and 218.
        const int rowTop = 61 * k + 35;
        v.push_back({"fftDraw" + out, -1, -1, 1070, 255});
        v.push_back({"rzgFftShowCh" + out, 420, -1, -1, -1});
        v.push_back({"vrbEqBypass" + out, 776, -1, -1, -1});
        v.push_back({"vrbEqReset" + out, 857, -1, -1, -1});
        v.push_back({"vrbEqShowAll" + out, 934, -1, -1, -1});
        // The output meters stand 53 pixels apart from 871, at 871, 924, 977 and 1030. The input
        // meters on the gate page use the same lefts.
        v.push_back({"plLevelComp" + out, 871 + 53 * k, -1, -1, 247});
        v.push_back({"plLevelGate" + in, 871 + 53 * k, -1, -1, 247});
        v.push_back({"pbLevelComp" + out, -1, 55, -1, 185});
        v.push_back({"pbLimitComp" + out, -1, -1, -1, 22});
        v.push_back({"pbLevelGate" + in, -1, 32, -1, 208});
        v.push_back({"imDelay" + out, 40, delayBase + 19, 30, 30});
        v.push_back({"lbDelayLine" + out, 45, delayBase + 8, 1005, 50});
        v.push_back({"lbDelayShow" + out, -1, delayBase + 24, -1, -1});
        v.push_back({"lbFftDelayTime" + out, 70, delayBase + 19 + 7, -1, -1});
        v.push_back({"plMatrix" + in, -1, rowTop, 340, -1});
        v.push_back({"plMatrix" + out, 510, rowTop, 560, -1});
        v.push_back({"lbMatrixName" + in, 0, -1, 70, -1});
        v.push_back({"lbMatrixChName" + in, 0, -1, 70, -1});
        v.push_back({"spMatrixName" + in, 0, -1, 58, -1});
        const char *inBlocks[] = {"Gain", "Gate", "Phase", "Mute"};
        const int inLefts[] = {80, 146, 213, 280};
        for (int b = 0; b < 4; ++b) {
            v.push_back({std::string("lbMatrix") + inBlocks[b] + in, inLefts[b], -1, 60, -1});
            v.push_back({std::string("spMatrix") + inBlocks[b] + in, inLefts[b], -1, 60, -1});
        }
        const char *outBlocks[] = {"Xover", "Peq", "Gain", "Comp", "Phase", "Delay", "Mute"};
        const int outLefts[] = {2, 68, 134, 201, 267, 333, 400};
        for (int b = 0; b < 7; ++b)
            v.push_back({std::string("lbMatrix") + outBlocks[b] + out, outLefts[b], -1, 60, -1});
        v.push_back({"spMatrixXover" + out, 2, -1, 60, -1});
        v.push_back({"spMatrixMute" + out, 400, -1, 60, -1});
        v.push_back({"lbMatrixName" + out, 470, -1, 80, -1});
        v.push_back({"lbMatrixChName" + out, 470, -1, 80, -1});
        v.push_back({"spMatrixName" + out, 480, -1, 64, -1});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, DesignGeometry, ::testing::ValuesIn(GeometryCases()),
                         [](const auto &info) { return info.param.name; });

// ---- the gain scale beside the faders ----

struct ScaleCase
{
    std::string name;
    double db;
    int position;
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class GainScalePositions : public ::testing::TestWithParam<ScaleCase>
{};

TEST_P(GainScalePositions, InverseOfTheGainText)
{
    EXPECT_EQ(GainPositionOfDb(GetParam().db), GetParam().position);
}

// The steps are 10 per dB from -20 to 12 dB, so 12 gives 120 and -20 gives -200. Below -20 they
// are 2 per dB, so -25 gives -210 and -60 gives -280. Values outside the range clamp to -280 or
// 120, and NaN gives the bottom, -280.
INSTANTIATE_TEST_SUITE_P(
    Table, GainScalePositions,
    ::testing::Values(ScaleCase{"Top", 12, 120}, ScaleCase{"Zero", 0, 0},
                      ScaleCase{"Minus20", -20, -200}, ScaleCase{"Minus25", -25, -210},
                      ScaleCase{"Minus60", -60, -280}, ScaleCase{"BelowClamps", -90, -280},
                      ScaleCase{"AboveClamps", 30, 120}, ScaleCase{"NotANumber", std::nan(""), -280}),
    [](const auto &info) { return info.param.name; });

} // namespace

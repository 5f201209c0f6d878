/*
 * Checks that each control pointer the pages hand over in PageControls is the very widget that the
 * named form holds under its expected object name. It also checks that the channel lookups give
 * null outside their channels. Builder functions turn each page's part of PageControls into
 * name-and-pointer tables, and the test compares each pointer with what the fixture's One finds by
 * that name. Slots that a page does not have are checked to be null inside the builders rather
 * than listed.
 */
#include <QLabel>
#include <QRadioButton>

#include <utility>
#include <vector>

#include "controls/meter/lprogressbar.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tpaintbox.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/kit/txyplot.h"
#include "editor/pages/channelstrip.h"
#include "pagesfixture.h"

namespace {

// Each control the pages hand over, with the name the named form gives it.
using Expected = std::vector<std::pair<QString, const QObject *>>;

// In appends a letter and Out a digit, so In("lbGate", 2) gives "lbGateInC" and Out("isGain", 0)
// gives "isGainOut1".
QString In(const char *prefix, int i)
{
    return QLatin1String(prefix) + "In" + QChar(u'A' + i);
}
QString Out(const char *prefix, int i)
{
    return QLatin1String(prefix) + "Out" + QChar(u'1' + i);
}

// Each of the four output pages is named with its own suffix, Out1 to Out4, and has seven band
// buttons, rzbEq1OutN to rzbEq7OutN.
Expected OutputPages(const PageControls &p)
{
    Expected e;
    for (int i = 0; i < 4; ++i) {
        const OutputPageControls &o = p.Outputs[size_t(i)];
        const QString page = QStringLiteral("Out%1").arg(i + 1);
        e.insert(e.end(), {{"rzgFft" + page, o.GraphGroup}, {"rzgParam" + page, o.ParamGroup}, {Out("lbFftChannel", i), o.ChannelName}, {Out("lbFftParam", i), o.ParamHint}, {Out("rbShowGain", i), o.ShowGain}, {Out("rbShowPhase", i), o.ShowPhase}, {Out("vrbEqBypass", i), o.EqBypass}, {Out("vrbEqReset", i), o.EqReset}, {Out("vrbEqShowAll", i), o.EqShowAll}, {Out("fftDraw", i), o.Graph}, {Out("peqPeq", i), o.Bands}, {Out("isGain", i), o.Strip->Fader()}, {Out("cvdGain", i), o.Strip->Box()}, {Out("rzbMute", i), o.Strip->Mute()}, {Out("rzbPhase", i), o.Strip->Phase()}, {Out("pbLevel", i), o.Strip->Level()}, {Out("pbLimit", i), o.Strip->Limit()}, {Out("lbGainName", i), o.Strip->Title()}, {Out("rzbLowCutBypass", i), o.LowCut.Bypass}, {Out("isLowCutFreq", i), o.LowCut.Freq.Fader}, {Out("cvdLowCutFreq", i), o.LowCut.Freq.Box}, {Out("rzcLowCutSlop", i), o.LowCut.Slope}, {Out("rzbHighCutBypass", i), o.HighCut.Bypass}, {Out("isHighCutFreq", i), o.HighCut.Freq.Fader}, {Out("cvdHighCutFreq", i), o.HighCut.Freq.Box}, {Out("rzcHighCutSlop", i), o.HighCut.Slope}, {Out("isEqFreq", i), o.EqFreq.Fader}, {Out("cvdEqFreq", i), o.EqFreq.Box}, {Out("isEqBw", i), o.EqBw.Fader}, {Out("cvdEqBw", i), o.EqBw.Box}, {Out("isEqGain", i), o.EqGain.Fader}, {Out("cvdEqGain", i), o.EqGain.Box}});
        for (int b = 0; b < 7; ++b)
            e.push_back({QStringLiteral("rzbEq%1Out%2").arg(b + 1).arg(i + 1), o.BandButtons[size_t(b)]});
        // Each output page has overlay switches for the other three outputs only, so its own slot
        // must be null and three names are listed per page.
        for (int k = 0; k < 4; ++k) {
            if (k == i)
                EXPECT_EQ(o.ShowOutput[size_t(k)], nullptr) << "own overlay switch on Out" << i + 1;
            else
                e.push_back({QStringLiteral("vrbShow%1Out%2").arg(k + 1).arg(i + 1), o.ShowOutput[size_t(k)]});
        }
    }
    return e;
}

// On the gain page, strips 0 to 3 are the inputs, which carry switch buttons A and B, and strips 4
// to 7 are the outputs, which carry a limit meter instead. The delay page has one line per output
// plus three unit buttons, rzbUnit0 to rzbUnit2.
Expected GainAndDelayPages(const PageControls &p)
{
    Expected e{{"rzgFftGain", p.Gain.GraphGroup}, {"rzgParamGain", p.Gain.ParamGroup}, {"fftDrawGainOut", p.Gain.Overview}, {"rzgFftDelay", p.Delay.GraphGroup}, {"rzgParamDelay", p.Delay.ParamGroup}};
    for (int i = 0; i < 4; ++i) {
        e.push_back({QStringLiteral("vrbShow%1Gain").arg(i + 1), p.Gain.ShowOutput[size_t(i)]});
        const TChannelStrip *in = p.Gain.Strips[size_t(i)];
        const TChannelStrip *out = p.Gain.Strips[size_t(4 + i)];
        e.insert(e.end(), {{In("isGainBackup", i), in->Fader()}, {In("cvdGainBackup", i), in->Box()}, {In("rzbMuteBackup", i), in->Mute()}, {In("rzbPhaseBackup", i), in->Phase()}, {In("pbLevelBackup", i), in->Level()}, {In("lbGainBackup", i), in->Title()}, {In("rzrSwitchA", i), in->SwitchA()}, {In("rzrSwitchB", i), in->SwitchB()}, {Out("isGainBackup", i), out->Fader()}, {Out("cvdGainBackup", i), out->Box()}, {Out("rzbMuteBackup", i), out->Mute()}, {Out("rzbPhaseBackup", i), out->Phase()}, {Out("pbLevelBackup", i), out->Level()}, {Out("pbLimitBackup", i), out->Limit()}});
        const DelayLineControls &d = p.Delay.Lines[size_t(i)];
        e.insert(e.end(), {{Out("lbDelayLine", i), d.Line}, {Out("imDelay", i), d.Handle}, {Out("lbFftDelayTime", i), d.Time}, {Out("isDelay", i), d.Delay.Fader}, {Out("cvdDelay", i), d.Delay.Box}});
    }
    for (int u = 0; u < 3; ++u)
        e.push_back({QStringLiteral("rzbUnit%1").arg(u), p.Delay.Units[size_t(u)]});
    return e;
}

// The compressor has one column per output and the gate one per input. The gate has no limit
// meters, the compressor no hold fader, and the gate columns no ratio up-down; each of these slots
// is checked to be null.
Expected DynamicsPages(const PageControls &p)
{
    const DynamicsPageControls &c = p.Comp, &g = p.Gate;
    Expected e{{"rzgFftComp", c.GraphGroup}, {"rzgParamComp", c.ParamGroup}, {"ipComp", c.Plot}, {"lbCompName", c.Heading}, {"lbHeadCompOut", c.MeterHead}, {"pbLevelCompOut", c.Level}, {"pbLimitCompOut", c.Limit}, {"rzgFftGate", g.GraphGroup}, {"rzgParamGate", g.ParamGroup}, {"ipGate", g.Plot}, {"lbGateName", g.Heading}, {"lbHeadGateIn", g.MeterHead}, {"pbLevelGateIn", g.Level}};
    EXPECT_EQ(g.Limit, nullptr);
    for (int i = 0; i < 4; ++i) {
        const DynamicsColumn &o = c.Columns[size_t(i)];
        e.insert(e.end(), {{Out("lbComp", i), o.Name},
                           {Out("isCompThreshold", i), o.Threshold.Fader},
                           {Out("cvdCompThreshold", i), o.Threshold.Box},
                           {Out("isCompAttack", i), o.Attack.Fader},
                           {Out("cvdCompAttack", i), o.Attack.Box},
                           {Out("isCompRelease", i), o.Release.Fader},
                           {Out("cvdCompRelease", i), o.Release.Box},
                           {Out("cvdCompRatio", i), o.Ratio.Box},
                           {Out("udCompRatio", i), o.Ratio.UpDown},
                           {Out("cvdCompKnee", i), o.Knee.Box},
                           {Out("udCompKnee", i), o.Knee.UpDown},
                           {Out("pbLevelComp", i), o.Level},
                           {Out("pbLimitComp", i), o.Limit}});
        EXPECT_EQ(o.Hold.Fader, nullptr);
        const DynamicsColumn &n = g.Columns[size_t(i)];
        e.insert(e.end(), {{In("lbGate", i), n.Name},
                           {In("isGateThreshold", i), n.Threshold.Fader},
                           {In("cvdGateThreshold", i), n.Threshold.Box},
                           {In("isGateAttack", i), n.Attack.Fader},
                           {In("cvdGateAttack", i), n.Attack.Box},
                           {In("isGateHold", i), n.Hold.Fader},
                           {In("cvdGateHold", i), n.Hold.Box},
                           {In("isGateRelease", i), n.Release.Fader},
                           {In("cvdGateRelease", i), n.Release.Box},
                           {In("pbLevelGate", i), n.Level}});
        EXPECT_EQ(n.Limit, nullptr);
        EXPECT_EQ(n.Ratio.UpDown, nullptr);
    }
    return e;
}

// Matrix rows 0 to 3 are inputs, which lack a crossover label, and rows 4 to 7 are outputs, which
// lack a gate label.
Expected MatrixPage(const PageControls &p)
{
    const MatrixPageControls &m = p.Matrix;
    Expected e{{"rzgFftMatrix", m.GraphGroup}, {"rzgParamMatrix", m.ParamGroup}, {"pbMatrix", m.Lines}};
    for (int i = 0; i < 4; ++i) {
        const MatrixRowControls &in = m.Rows[size_t(i)];
        const MatrixRowControls &out = m.Rows[size_t(4 + i)];
        e.insert(e.end(), {{In("lbMatrixChName", i), in.UserName}, {In("lbMatrixGain", i), in.Gain}, {In("lbMatrixGate", i), in.Gate}, {In("lbMatrixPhase", i), in.Phase}, {In("lbMatrixMute", i), in.Mute}, {Out("lbMatrixChName", i), out.UserName}, {Out("lbMatrixXover", i), out.Xover}, {Out("lbMatrixPeq", i), out.Peq}, {Out("lbMatrixGain", i), out.Gain}, {Out("lbMatrixComp", i), out.Comp}, {Out("lbMatrixPhase", i), out.Phase}, {Out("lbMatrixDelay", i), out.Delay}, {Out("lbMatrixMute", i), out.Mute}});
        EXPECT_EQ(in.Xover, nullptr);
        EXPECT_EQ(out.Gate, nullptr);
        // Routes[i][j] is named with input letter j and output number i + 1, so Routes[1][2] is
        // "rzbCMatrixOut2".
        for (int j = 0; j < 4; ++j)
            e.push_back({QStringLiteral("rzb%1MatrixOut%2").arg(QChar(u'A' + j)).arg(i + 1),
                         m.Routes[size_t(i)][size_t(j)]});
    }
    return e;
}

TEST_F(PagesFixture, EveryControlHandedOverIsTheNamedOne)
{
    for (const auto &table : {OutputPages(controls_), GainAndDelayPages(controls_),
                              DynamicsPages(controls_), MatrixPage(controls_)})
        for (const auto &[name, control] : table) {
            // ASSERT rather than EXPECT, so that a null pointer ends the test before objectName()
            // would be called on it; the message on a mismatch names the control that was actually
            // handed over.
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_EQ(control, One(name)) << name.toStdString() << " is handed over as "
                                          << control->objectName().toStdString();
        }
}

// GainStrip and MatrixRow take channels 0 to 7. Output, CompColumn and DelayLine take only output
// channels 4 to 7, and GateColumn takes only input channels 0 to 3.
TEST_F(PagesFixture, ChannelLookupsGiveNothingOutsideTheirChannels)
{
    for (int c : {-1, 8, 100}) {
        EXPECT_EQ(controls_.GainStrip(c), nullptr) << c;
        EXPECT_EQ(controls_.MatrixRow(c), nullptr) << c;
    }
    for (int c : {-1, 0, 3, 8}) {
        EXPECT_EQ(controls_.Output(c), nullptr) << c;
        EXPECT_EQ(controls_.CompColumn(c), nullptr) << c;
        EXPECT_EQ(controls_.DelayLine(c), nullptr) << c;
    }
    for (int c : {-1, 4, 7})
        EXPECT_EQ(controls_.GateColumn(c), nullptr) << c;
    // Outputs start at channel 4, so channel 6 gives Outputs[2]; input channels equal their gate
    // column index, so 2 gives Columns[2].
    EXPECT_EQ(controls_.Output(6), &controls_.Outputs[2]);
    EXPECT_EQ(controls_.GateColumn(2), &controls_.Gate.Columns[2]);
}

} // namespace

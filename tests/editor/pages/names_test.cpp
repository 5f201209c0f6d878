/*
 * Checks that building every page into the main area yields each expected named control exactly
 * once, and of the expected class. Cases() builds a table of NameCase entries. Each entry is
 * either a family, which Suffix expands into four names (InA to InD or Out1 to Out4), or a single
 * name. A parameterised test looks each name up under the PagesFixture main widget, which is built
 * once for the suite, and checks its class with HasKind. Further tests check rows of channel
 * buttons (captions, shared parent, order along an axis), the group indices of matrix and band
 * buttons, the overlay buttons of each output and that no object name repeats anywhere.
 */
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

#include <functional>
#include <string>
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
#include "pagesfixture.h"

namespace {

// The kinds a control may have; Qt's own classes are checked by their exact
// class, since a label is also a frame.
enum class Kind {
    // Each enumerator's position indexes the table in KindName, so adding or reordering one needs
    // the same change there.
    Fader,
    ValueBox,
    UpDown,
    Toggle,
    Power,
    Combo,
    XYPlot,
    Graph,
    BandTable,
    Meter,
    Label,
    Image,
    Radio,
    Frame,
    Group,
    PaintBox
};

// Maps a kind to the class name it must have. Label and Image both give "QLabel", and HasKind
// tells them apart by the pixmap.
const char *KindName(Kind k)
{
    static const char *names[] = {"TFader", "TValueBox", "TUpDown", "TToggleButton", "TPowerButton",
                                  "TComboBox", "TXYPlot", "LMyFFTDrawPhase", "TMyPEQAllpass",
                                  "LProgressBar", "QLabel", "QLabel", "QRadioButton", "QFrame",
                                  "QGroupBox", "TPaintBox"};
    return names[int(k)];
}

// Compares the exact class name rather than using qobject_cast, so a subclass never passes for its
// base: a QLabel is not accepted where a QFrame is expected. A null object never matches.
bool HasKind(const QObject *o, Kind k)
{
    if (!o)
        return false;
    // className() is that of the most derived class, which is what makes the comparison exact.
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    if (k == Kind::Image) {
        const auto *l = qobject_cast<const QLabel *>(o);
        // An Image must be exactly a QLabel with a non-null pixmap. A Label kind checks only the
        // class, so a label with a pixmap also passes as a Label.
        return cls == "QLabel" && l && !l->pixmap().isNull();
    }
    return cls == QLatin1String(KindName(k));
}

// Inputs expands to four names ending InA to InD, Outputs to four ending Out1 to Out4, and Single
// to the name as written.
enum class Family { Inputs,
                    Outputs,
                    Single };

struct NameCase
{
    std::string name; // prefix for families, the whole name for single controls
    Family family;
    Kind kind;
};

// Lets gtest print a case as its name in failure messages instead of dumping its bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

// i runs from 0 to 3 and is added to the first letter or digit: (Inputs, 2) gives "InC" and
// (Outputs, 2) gives "Out3".
QString Suffix(Family f, int i)
{
    return f == Family::Inputs ? QStringLiteral("In") + QChar(u'A' + i)
                               : QStringLiteral("Out") + QChar(u'1' + i);
}

std::vector<NameCase> Cases()
{
    std::vector<NameCase> v;
    // The three lambdas differ only in the family they store. Each appends one case per name, with
    // the kind given.
    auto out = [&](std::initializer_list<const char *> names, Kind k) {
        for (const char *n : names)
            v.push_back({n, Family::Outputs, k});
    };
    auto in = [&](std::initializer_list<const char *> names, Kind k) {
        for (const char *n : names)
            v.push_back({n, Family::Inputs, k});
    };
    auto one = [&](std::initializer_list<const char *> names, Kind k) {
        for (const char *n : names)
            v.push_back({n, Family::Single, k});
    };
    // A prefix may appear in both families with different kinds or names: cvdGainBackup is listed
    // for outputs here and for inputs below, which yields eight distinct controls.
    out({"cvdCompAttack", "cvdCompKnee", "cvdCompRatio", "cvdCompRelease", "cvdCompThreshold",
         "cvdDelay", "cvdEqBw", "cvdEqFreq", "cvdEqGain", "cvdGainBackup", "cvdGain",
         "cvdHighCutFreq", "cvdLowCutFreq"},
        Kind::ValueBox);
    out({"fftDraw"}, Kind::Graph);
    out({"imDelay"}, Kind::Image);
    out({"isCompAttack", "isCompRelease", "isCompThreshold", "isDelay", "isEqBw", "isEqFreq",
         "isEqGain", "isGainBackup", "isGain", "isHighCutFreq", "isLowCutFreq"},
        Kind::Fader);
    out({"lbCompAttack", "lbCompKnee", "lbComp", "lbCompRatio", "lbCompRelease", "lbCompThreshold",
         "lbDelayLine", "lbDelayShow", "lbEqBw", "lbEqFreq", "lbEqGain", "lbEq", "lbEqParam",
         "lbFftChannel", "lbFftDelayTime", "lbFftParam", "lbGainName", "lbGain", "lbHighCutFreq",
         "lbHighCutSlop", "lbLowCutFreq", "lbLowCutSlop", "lbMatrixChName", "lbMatrixComp",
         "lbMatrixDelay", "lbMatrixGain", "lbMatrixMute", "lbMatrixName", "lbMatrixPeq",
         "lbMatrixPhase", "lbMatrixXover"},
        Kind::Label);
    out({"pbLevelBackup", "pbLevelComp", "pbLevel", "pbLimitBackup", "pbLimitComp", "pbLimit"},
        Kind::Meter);
    out({"peqPeq"}, Kind::BandTable);
    out({"plLevelComp", "plMatrix", "spMatrixMute", "spMatrixName", "spMatrixXover"}, Kind::Frame);
    out({"rzbHighCutBypass", "rzbLowCutBypass", "rzbMuteBackup", "rzbMute", "rzbPhaseBackup",
         "rzbPhase"},
        Kind::Toggle);
    out({"rzcHighCutSlop", "rzcLowCutSlop"}, Kind::Combo);
    out({"rzgFftShowCh"}, Kind::Group);
    out({"udCompKnee", "udCompRatio"}, Kind::UpDown);
    out({"vrbEqBypass", "vrbEqReset", "vrbEqShowAll"}, Kind::Power);
    out({"rbShowGain", "rbShowPhase"}, Kind::Radio);

    in({"cvdGainBackup", "cvdGateAttack", "cvdGateHold", "cvdGateRelease", "cvdGateThreshold"},
       Kind::ValueBox);
    in({"isGainBackup", "isGateAttack", "isGateHold", "isGateRelease", "isGateThreshold"},
       Kind::Fader);
    in({"lbGateAttack", "lbGateHold", "lbGateRelease", "lbGateThreshold", "lbGate",
        "lbMatrixChName", "lbMatrixGain", "lbMatrixGate", "lbMatrixMute", "lbMatrixName",
        "lbMatrixPhase", "lbGainBackup"},
       Kind::Label);
    in({"pbLevelBackup", "pbLevelGate"}, Kind::Meter);
    in({"plLevelGate", "plMatrix", "spMatrixGain", "spMatrixGate", "spMatrixMute", "spMatrixName",
        "spMatrixPhase"},
       Kind::Frame);
    in({"rzbMuteBackup", "rzbPhaseBackup"}, Kind::Toggle);
    in({"rzrSwitchA", "rzrSwitchB"}, Kind::Radio);

    one({"fftDrawGainOut"}, Kind::Graph);
    one({"ipComp", "ipGate"}, Kind::XYPlot);
    one({"lbCompName", "lbDelayOutput", "lbDelayUnit", "lbFftDelayOut", "lbFftGainOut",
         "lbGainInput", "lbGainOutput", "lbGateName", "lbHeadCompOut", "lbHeadGateIn",
         "lbLimitCompOut", "lbClipCompOut", "lb12CompOut", "lb5CompOut", "lb0CompOut",
         "lbN5CompOut", "lbN15CompOut", "lbN30CompOut", "lbN60CompOut", "lbClipGateIn",
         "lb12GateIn", "lb5GateIn", "lb0GateIn", "lbN5GateIn", "lbN15GateIn", "lbN20GateIn",
         "lbN30GateIn", "lbN60GateIn"},
        Kind::Label);
    one({"pbLevelCompOut", "pbLevelGateIn", "pbLimitCompOut"}, Kind::Meter);
    one({"pbMatrix"}, Kind::PaintBox);
    one({"plFftDelayOut", "plLevelCompOut", "plLevelGateIn"}, Kind::Frame);
    one({"rzgFftShowChOut"}, Kind::Group);
    one({"rzbUnit0", "rzbUnit1", "rzbUnit2"}, Kind::Toggle);
    one({"vrbShow1Gain", "vrbShow2Gain", "vrbShow3Gain", "vrbShow4Gain"}, Kind::Power);
    // Each of the nine pages contributes a graph group rzgFft<page> and a parameter group
    // rzgParam<page>.
    for (const char *page : {"Out1", "Out2", "Out3", "Out4", "Comp", "Delay", "Gain", "Matrix",
                             "Gate"}) {
        v.push_back({std::string("rzgFft") + page, Family::Single, Kind::Group});
        v.push_back({std::string("rzgParam") + page, Family::Single, Kind::Group});
    }
    return v;
}

// Combines the shared page fixture with a NameCase parameter, so every case searches the same main
// area.
class PageNames : public PagesFixture, public ::testing::WithParamInterface<NameCase>
{};

TEST_P(PageNames, EveryMemberFoundOnceWithItsKind)
{
    const NameCase &c = GetParam();
    // A family stands for four controls and a single case for one.
    const int count = c.family == Family::Single ? 1 : 4;
    for (int i = 0; i < count; ++i) {
        const QString name = c.family == Family::Single
                                 ? QString::fromStdString(c.name)
                                 : QString::fromStdString(c.name) + Suffix(c.family, i);
        // findChildren searches all descendants, so one assertion on the count catches both a
        // missing name and a duplicated one.
        const auto all = main_->findChildren<QObject *>(name);
        ASSERT_EQ(all.size(), 1) << name.toStdString() << " found " << all.size() << " times";
        EXPECT_TRUE(HasKind(all.front(), c.kind))
            << name.toStdString() << " is a " << all.front()->metaObject()->className()
            << ", not a " << KindName(c.kind);
    }
}

// The generator appends _In or _Out because one prefix can appear in both families. Without it,
// cvdGainBackup would yield two identical test names, which gtest rejects.
INSTANTIATE_TEST_SUITE_P(Table, PageNames, ::testing::ValuesIn(Cases()),
                         [](const auto &info) {
                             const NameCase &c = info.param;
                             const char *fam = c.family == Family::Inputs    ? "_In"
                                               : c.family == Family::Outputs ? "_Out"
                                                                             : "";
                             return c.name + fam;
                         });

// A row of buttons that stand for an input, a band, a unit or another
// output: the user tells them apart by their captions, laid out in order
// (down a column or along a row) under one parent.
struct ButtonRow
{
    // names and captions are parallel lists: captions[i] is the caption the button names[i] must
    // show.
    QStringList names;
    QStringList captions;
    // The axis along which each button must lie wholly beyond the one before it.
    Qt::Orientation along;
};

// Adds the unit and gain-page rows, then three rows for each output n: four matrix buttons
// captioned InA to InD, seven band buttons captioned 1 to 7, and overlay buttons for every other
// output. For n = 2 the overlay row is vrbShow1Out2, vrbShow3Out2 and vrbShow4Out2, captioned
// Out1, Out3 and Out4.
std::vector<ButtonRow> ButtonRows()
{
    std::vector<ButtonRow> rows;
    rows.push_back({{"rzbUnit0", "rzbUnit1", "rzbUnit2"}, {"ms", "m", "ft"}, Qt::Vertical});
    rows.push_back({{"vrbShow1Gain", "vrbShow2Gain", "vrbShow3Gain", "vrbShow4Gain"},
                    {"Out1", "Out2", "Out3", "Out4"},
                    Qt::Horizontal});
    for (int n = 1; n <= 4; ++n) {
        ButtonRow matrix{{}, {}, Qt::Vertical};
        for (int j = 0; j < 4; ++j) {
            // The chained arg() calls fill %1 with the input letter and %2 with the output: j = 1,
            // n = 3 gives rzbBMatrixOut3.
            matrix.names << QStringLiteral("rzb%1MatrixOut%2").arg(QChar(u'A' + j)).arg(n);
            matrix.captions << QStringLiteral("In") + QChar(u'A' + j);
        }
        rows.push_back(matrix);
        ButtonRow bands{{}, {}, Qt::Vertical};
        for (int band = 1; band <= 7; ++band) {
            bands.names << QStringLiteral("rzbEq%1Out%2").arg(band).arg(n);
            bands.captions << QString::number(band);
        }
        rows.push_back(bands);
        ButtonRow others{{}, {}, Qt::Horizontal};
        for (int k = 1; k <= 4; ++k) {
            // An output has no overlay button for itself, so each overlay row holds three buttons.
            if (k == n)
                continue;
            others.names << QStringLiteral("vrbShow%1Out%2").arg(k).arg(n);
            others.captions << QStringLiteral("Out%1").arg(k);
        }
        rows.push_back(others);
    }
    return rows;
}

TEST_F(PagesFixture, ButtonsThatStandForAnotherChannelShowItsCaptionInOrder)
{
    for (const ButtonRow &row : ButtonRows()) {
        const TToggleButton *previous = nullptr;
        for (qsizetype i = 0; i < row.names.size(); ++i) {
            const std::string name = row.names[i].toStdString();
            // Find yields null for an absent name, a duplicated name or an object that
            // qobject_cast cannot turn into a TToggleButton, so this assertion covers all three.
            auto *b = Find<TToggleButton>(row.names[i]);
            ASSERT_TRUE(b) << name;
            EXPECT_EQ(b->Caption(), row.captions[i]) << name;
            if (previous) {
                EXPECT_EQ(b->parentWidget(), previous->parentWidget()) << name;
                // QRect::bottom() is top + height - 1, so a button that starts on the next pixel
                // row passes, while any overlap fails. The same holds for left and right in a
                // horizontal row.
                if (row.along == Qt::Vertical)
                    EXPECT_GT(b->geometry().top(), previous->geometry().bottom()) << name;
                else
                    EXPECT_GT(b->geometry().left(), previous->geometry().right()) << name;
            }
            previous = b;
        }
    }
}

// Checks group indices for every output n. Matrix buttons use group 0, and band buttons of output
// n share group n + 4, so the bands of Out3 form group 7.
TEST_F(PagesFixture, MatrixAndBandButtonsToggleAsTheyShould)
{
    for (int n = 1; n <= 4; ++n) {
        for (int j = 0; j < 4; ++j) {
            const QString name = QStringLiteral("rzb%1MatrixOut%2").arg(QChar(u'A' + j)).arg(n);
            auto *b = Find<TToggleButton>(name);
            ASSERT_TRUE(b) << name.toStdString();
            EXPECT_EQ(b->GroupIndex(), 0) << name.toStdString(); // each toggles by itself
        }
        for (int band = 1; band <= 7; ++band) {
            const QString name = QStringLiteral("rzbEq%1Out%2").arg(band).arg(n);
            auto *b = Find<TToggleButton>(name);
            ASSERT_TRUE(b) << name.toStdString();
            EXPECT_EQ(b->GroupIndex(), n + 4) << name.toStdString(); // one group per output
            EXPECT_FALSE(b->AllowAllUp());
        }
        // The overlay buttons offer every other output, none of them shown yet.
        for (int k = 1; k <= 4; ++k) {
            const QString name = QStringLiteral("vrbShow%1Out%2").arg(k).arg(n);
            const auto all = main_->findChildren<QObject *>(name);
            // The output's own overlay button must not exist at all, not merely be hidden.
            if (k == n) {
                EXPECT_TRUE(all.isEmpty()) << name.toStdString();
                continue;
            }
            ASSERT_EQ(all.size(), 1) << name.toStdString();
            EXPECT_TRUE(HasKind(all.front(), Kind::Power));
            EXPECT_FALSE(qobject_cast<TPowerButton *>(all.front())->Down());
        }
    }
}

// Walks every descendant and reports each name seen before. Empty names and names starting with
// "qt_" are skipped, since neither is one the pages set.
TEST_F(PagesFixture, EveryNamedControlLivesInsideTheMainAreaOnce)
{
    // A duplicate name anywhere would make the main window's lookups fail.
    QStringList seen;
    for (QObject *o : main_->findChildren<QObject *>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith("qt_"))
            continue;
        EXPECT_FALSE(seen.contains(name)) << "twice: " << name.toStdString();
        seen << name;
    }
}

} // namespace

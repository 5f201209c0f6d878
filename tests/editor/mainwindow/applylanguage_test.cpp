/*
 * Checks that ApplyLanguage rewrites the captions of a TestForm from the language tables. Each
 * test first sets a language name, then applies it to the form together with a LanguageState.
 * Samples are compared with the text their key finds in that language's table, while Literals are
 * compared with exact strings. The tests also check that band rows keep their types, that toggle
 * down states are left alone, that online captions follow the state, and that missing or
 * mismatched controls are skipped. TearDown restores English and empties the band table's shared
 * names, so each test starts the same way.
 */
#include "support/languagetesting.h"
#include "testform.h"

#include "editor/language/language.h"
#include "editor/mainwindow/applylanguage.h"
#include "controls/panels/peqrows.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace langtest;

namespace {

// One named control per line and the key of its caption, a sample of every
// step of the switch in its order.
struct Sample
{
    const char *control;
    const char *key;
};

// Several controls share one key, such as SID_MUTE or SID_OUT, so each shared caption is checked
// on more than one control.
const Sample Samples[] = {
    {"File", "SID_FILE"},
    {"Open", "SID_OPEN"},
    {"FactoryDefault", "SID_RETRUN_FACTORY"},
    {"Exit", "SID_EXIT"},
    {"BlockDiagram", "SID_BLOCK"},
    {"Connect", "SID_CONNECT"},
    {"ConnectHelp", "SID_CONNECT_HELP"},
    {"WorkingStatus", "SID_WORK_STATUS"},
    {"U01", "SID_U01"},
    {"SettingID", "SID_SET_ID"},
    {"NetworkSetup", "SID_SET_NETWORK"},
    {"ChNameList", "SID_CH_NAME_LIST"},
    {"LanguageSel", "SID_LANGUAGE"},
    {"ChineseSimplified", "SID_CHINESE_SIMPLIFIED"},
    {"ChineseTraditional", "SID_CHINESE_TRODITIONAL"},
    {"English", "SID_ENGLISH"},
    {"German", "SID_GERMAN"},
    {"Rs232Code", "SID_RS232_CODE"},
    {"About", "SID_ABOUT"},
    {"lPreset", "SID_PRESET"},
    {"bRecall", "SID_BT_RECALL"},
    {"rzbMuteBackupInA", "SID_MUTE"},
    {"rzbMuteBackupInD", "SID_MUTE"},
    {"rzbMuteBackupOut4", "SID_MUTE"},
    {"lbGainInput", "SID_IN"},
    {"lbDelayOutput", "SID_OUT"},
    {"lbDelayUnit", "SID_DELAY_UNIT"},
    {"lbFftDelayOut", "SID_OUT_DELAY"},
    {"rzbUnit2", "SID_UNIT_FT"},
    {"lbFftGainOut", "SID_OUT"},
    {"lbGateThresholdInB", "SID_COMP_THRESHOLD"},
    {"lbGateHoldInD", "SID_GATE_HOLD"},
    {"lbFftParamOut1", "SID_PARAM_KEY"},
    {"lbGainOut2", "SID_GAIN"},
    {"rzbMuteOut3", "SID_MUTE"},
    {"lbEqBwOut4", "SID_EQ_BW"},
    {"lbEqOut2", "SID_EQ_PARAM_TITLE"},
    {"lbLowCutFreqOut3", "SID_HPF"},
    {"rzbLowCutBypassOut1", "SID_HLP_BYPASS"},
    {"lbHighCutFreqOut4", "SID_LPF"},
    {"lbHighCutSlopOut2", "SID_HLP_SLOP"},
    {"vrbEqShowAllOut1", "SID_SHOW_ALL_EQ"},
    {"vrbEqResetOut4", "SID_RESET_EQ"},
    {"vrbEqBypassOut3", "SID_BYPASS_EQ"},
    {"lbCompRatioOut1", "SID_COMP_RATIO"},
    {"lbCompKneeOut4", "SID_COMP_KNEE"},
};

// A caption expected verbatim, with one column for English and one for German.
struct Literal
{
    const char *control;
    const char *english;
    const char *german;
};

// Captions that must read so exactly.
const Literal Literals[] = {
    {"Exit", "Exit", "Verlassen"},
    {"Connected", "Connect", "Verbinden"},
    {"rzbMenuLink", "OffLine", "Offline"},
    {"ChineseTraditional", "Troditional Chinese", "//---------------------- Menu ------------------------"},
    {"lbHighCutFreqOut4", "LowPass", "Tiefpass"},
    {"rzbPhaseBackupInB", "Inverse", "Invertieren"},
    {"rzbPhaseBackupInA", "Normal", "Normal"},
    {"rzbPhaseOut3", "Inverse", "Invertieren"},
    {"rzbPhaseBackupOut3", "Inverse", "Invertieren"},
    {"rzbPhaseOut2", "Normal", "Normal"},
    {"lbGateName", "In C  Gate", "In C  Gate"},
    {"lbCompName", "Out 3  Compressor", "Out 3  Kompressor"},
    {"MemoShow", "Memo Show", "Memo Show"},
    {"HidData", "HidData", "HidData"},
};

class ApplyLanguageTest : public testing::Test
{
protected:
    void TearDown() override
    {
        SetLanguageName(QStringLiteral("English"));
        // The band table's names outlive any one panel, as the later-created table test shows, so
        // they are emptied here so that the next test starts from the built-in names.
        TMyPEQAllpass::SetLanguageTexts({}, {});
    }

    void switchTo(const char *language)
    {
        SetLanguageName(QLatin1String(language));
        // The name is set first so that ApplyLanguage works from the language just chosen.
        ApplyLanguage(&form, state);
    }

    void expectCaptions(const char *language)
    {
        const QStringList &table = LanguageTable(QLatin1String(language));
        for (const Sample &s : Samples) {
            const QString caption = form.caption(QLatin1String(s.control));
            // Each message names the language and the control, so a failure in the loop shows
            // which caption went wrong.
            EXPECT_EQ(caption, LookUpText(table, QLatin1String(s.key))) << language << " " << s.control;
        }
        // Only German has its own column; every other language is compared with the English one.
        const bool german = QLatin1String(language) == QLatin1String("German");
        for (const Literal &l : Literals)
            EXPECT_EQ(form.caption(QLatin1String(l.control)), QString::fromUtf8(german ? l.german : l.english))
                << language << " " << l.control;
    }

    TestForm form;
    // Starts offline; OnlineCaptionsFollowTheLinkState sets online to true before switching.
    LanguageState state{false, 2, 6};
};

} // namespace

TEST_F(ApplyLanguageTest, SwitchingRewritesEveryStepAndKeepsRowTypesAndPolarity)
{
    // Three phase toggles are pressed down, so the test can check that the switch leaves their
    // state alone.
    form.toggle(QStringLiteral("rzbPhaseBackupInB"))->SetDown(true);
    form.toggle(QStringLiteral("rzbPhaseOut3"))->SetDown(true);
    form.toggle(QStringLiteral("rzbPhaseBackupOut3"))->SetDown(true);
    // Each row gets the type (row + out) % 7, so rows and panels all differ: Out1 row 0 gets 1,
    // and Out4 row 3 gets 0. A switch that reset or shifted the types would show up.
    for (int out = 1; out <= 4; ++out)
        for (int row = 0; row < 7; ++row)
            form.panel(out)->SetTypeValue(row, (row + out) % 7);

    // Switching back to English checks that a second switch restores the first language, not only
    // that one switch works.
    for (const char *language : {"English", "German", "English"}) {
        SCOPED_TRACE(language);
        switchTo(language);
        expectCaptions(language);
        const QStringList &table = LanguageTable(QLatin1String(language));
        for (int out = 1; out <= 4; ++out) {
            TMyPEQAllpass *panel = form.panel(out);
            for (int row = 0; row < 7; ++row) {
                const int type = (row + out) % 7;
                EXPECT_EQ(panel->GetTypeValue(row), type) << "Out" << out << " row " << row;
                // The shown item must be the caption of the kept type, for example SID_EQ_TYPE1
                // for Out1 row 0.
                EXPECT_EQ(TypeList(panel, row)->currentText(),
                          LookUpText(table, QStringLiteral("SID_EQ_TYPE%1").arg(type)));
                EXPECT_EQ(BypassButton(panel, row)->text(), LookUpText(table, QStringLiteral("SID_EQ_BYPASS")));
            }
            // Seven items after every switch means the texts were replaced in place rather than
            // appended.
            EXPECT_EQ(TypeList(panel, 0)->count(), 7);
        }
        // The down state is the program's; the switch only writes captions.
        EXPECT_TRUE(form.toggle(QStringLiteral("rzbPhaseBackupInB"))->Down());
        // rzbPhaseOut2 was never pressed and must stay up.
        EXPECT_FALSE(form.toggle(QStringLiteral("rzbPhaseOut2"))->Down());
    }
}

TEST_F(ApplyLanguageTest, NoCaptionOfTheFormStaysButTheDiagnosticItems)
{
    switchTo("German");
    QStringList left;
    for (QObject *o : form.findChildren<QObject *>()) {
        // Unnamed objects and Qt's internal qt_ ones are skipped because they have no caption to
        // translate.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A caption still equal to DesignText was not reached by the switch.
        if (form.caption(o->objectName()) == DesignText)
            left << o->objectName();
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ApplyLanguageTest, OnlineCaptionsFollowTheLinkState)
{
    state.online = true;
    switchTo("German");
    EXPECT_EQ(form.caption(QStringLiteral("Connected")), "Trennen");
    EXPECT_EQ(form.caption(QStringLiteral("rzbMenuLink")), "Online");
    switchTo("English");
    EXPECT_EQ(form.caption(QStringLiteral("Connected")), "Disconnect");
    // Online, the English link caption is OnLine, where offline it is OffLine.
    EXPECT_EQ(form.caption(QStringLiteral("rzbMenuLink")), "OnLine");
    // The menu itself always reads the connect text.
    EXPECT_EQ(form.caption(QStringLiteral("Connect")), "Connect");
}

TEST_F(ApplyLanguageTest, ChineseCaptionsComeFromTheSimplifiedTable)
{
    form.toggle(QStringLiteral("rzbPhaseOut3"))->SetDown(true);
    // ChineseGB is the name under which the simplified table is applied.
    switchTo("ChineseGB");
    EXPECT_EQ(form.caption(QStringLiteral("rzbPhaseOut3")), u8("反相"));
    EXPECT_EQ(form.caption(QStringLiteral("lbCompName")), u8("Out 3  压缩器"));
    EXPECT_EQ(form.caption(QStringLiteral("German")),
              QStringLiteral("//---------------------- Menu ------------------------"));
    // Index 5 of the type list must take the table's caption too.
    EXPECT_EQ(TypeList(form.panel(1), 0)->itemText(5), u8("移相1阶"));
}

// A control the window lacks, or one of another kind, is passed over: the
// captions after it are written all the same.
TEST_F(ApplyLanguageTest, AMissingOrOtherKindOfControlIsPassedOver)
{
    // Labels, a toggle, a whole band panel and a menu action are removed. A plain QWidget then
    // takes lbGateName's name, so one lookup finds a control of the wrong kind.
    delete form.findChild<QLabel *>(QStringLiteral("lPreset"));
    delete form.findChild<QLabel *>(QStringLiteral("lbGateThresholdInA"));
    delete form.toggle(QStringLiteral("rzbPhaseOut1"));
    delete form.panel(2);
    delete form.findChild<QLabel *>(QStringLiteral("lbGateName"));
    auto *plain = new QWidget(form.centralWidget());
    plain->setObjectName(QStringLiteral("lbGateName"));
    delete form.findChild<QAction *>(QStringLiteral("Open"));
    switchTo("German");
    // Each check below reads a caption that comes after one of the removed or mismatched controls.
    EXPECT_EQ(form.caption(QStringLiteral("bStore")), "Speichern");
    EXPECT_EQ(form.caption(QStringLiteral("lbGateThresholdInB")), "Schwelle");
    EXPECT_EQ(form.caption(QStringLiteral("rzbPhaseOut2")), "Normal");
    EXPECT_EQ(TypeList(form.panel(3), 0)->itemText(3), "Tiefpass");
    EXPECT_EQ(form.caption(QStringLiteral("lbCompName")), "Out 3  Kompressor");
    EXPECT_EQ(form.caption(QStringLiteral("Save")), GetLangText(QStringLiteral("SID_SAVE")));
    // Calling it with no form at all must also return without failing.
    ApplyLanguage(nullptr, state);
}

// A band table created after the switch starts with the window's names, not
// its built-in ones.
TEST_F(ApplyLanguageTest, ABandTableCreatedLaterKeepsTheLanguagesNames)
{
    switchTo("German");
    TMyPEQAllpass later;
    later.SetTypeValue(0, 3);
    // Showing, processing events, resizing and processing again checks that the names survive
    // being shown and laid out.
    later.show();
    QApplication::processEvents();
    later.resize(600, 380);
    QApplication::processEvents();
    // Only the names with a German caption differ from the built-in ones; index 3 is the type set
    // just above.
    const char *german[] = {"Peak", "Low Shelf", "High Shelf", "Tiefpass", "Hochpass", "Allpass1", "Allpass2"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TypeList(&later, 0)->itemText(i), QLatin1String(german[i]));
    EXPECT_EQ(TypeList(&later, 0)->currentText(), "Tiefpass");
    EXPECT_EQ(BypassButton(&later, 0)->text(), "Bypass");

    switchTo("English");
    TMyPEQAllpass english;
    // A panel made after switching back to English takes the English names.
    EXPECT_EQ(TypeList(&english, 0)->itemText(3), "Low Pass");
    // The table made before keeps the names it had until it is switched too.
    EXPECT_EQ(TypeList(&later, 0)->itemText(3), "Tiefpass");
}

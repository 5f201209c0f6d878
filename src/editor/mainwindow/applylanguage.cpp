/*
 * Writes the current language's captions into the main window, finding each control by its object
 * name. ApplyLanguage walks fixed lists of name and key pairs, adding an input letter or output
 * digit to the names the four strips share, and passes each to setMenuCaption or
 * setControlCaption, which try widget kinds in turn and report whether one matched.
 * State-dependent captions come from the caption helpers, fed by the LanguageState passed in, and
 * the output band tables get their type and bypass texts through TMyPEQAllpass. Every text is read
 * with GetLangText during the call, so the result follows whatever language SetLanguageName last
 * chose.
 */
#include "editor/mainwindow/applylanguage.h"

#include "controls/panels/mypeqallpass.h"
#include "editor/kit/buttons.h"
#include "editor/language/captions.h"
#include "editor/language/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using NameKey = std::pair<const char *, const char *>;

// Suffixes of the four input strips' object names, as in "rzbMuteBackupIn" + "B".
const QString InputLetters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                QStringLiteral("D")};
// Suffixes of the four output strips' object names, as in "rzbPhaseOut" + "2".
const QString OutputDigits[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4")};

// A menu is found before an action of the same name: a submenu's caption is
// its title.
bool setMenuCaption(QWidget *fmMain, const QString &name, const QString &text)
{
    // findChild searches every descendant and returns its first match, so when two objects share a
    // name only that one is changed.
    if (auto *menu = fmMain->findChild<QMenu *>(name)) {
        menu->setTitle(text);
        return true;
    }
    if (auto *action = fmMain->findChild<QAction *>(name)) {
        action->setText(text);
        return true;
    }
    // False means no menu or action has the name; the callers here discard the result.
    return false;
}

// A label, a button or a group box of the window.
bool setControlCaption(QWidget *fmMain, const QString &name, const QString &text)
{
    // One lookup by name, then the control's kind picks the setter; a null control fails every
    // qobject_cast and gives false.
    QWidget *control = fmMain->findChild<QWidget *>(name);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(text);
        return true;
    }
    // The custom toggle and page buttons are tried before the generic button case, so their
    // SetCaption is used rather than setText.
    if (auto *toggle = qobject_cast<TToggleButton *>(control)) {
        toggle->SetCaption(text);
        return true;
    }
    if (auto *page = qobject_cast<TPageButton *>(control)) {
        page->SetCaption(text);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(text);
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        group->setTitle(text);
        return true;
    }
    return false;
}

// A polarity button's caption by its down state (a checked Qt button counts
// as down).
void setPhaseCaption(QWidget *fmMain, const QString &name)
{
    // The custom toggle is tried first; a Qt button's checked state is read only when no
    // TToggleButton has the name.
    if (auto *toggle = fmMain->findChild<TToggleButton *>(name))
        toggle->SetCaption(PhaseCaption(toggle->Down()));
    else if (auto *button = fmMain->findChild<QAbstractButton *>(name))
        button->setText(PhaseCaption(button->isChecked()));
}

void applyMenu(QWidget *fmMain, std::initializer_list<NameKey> items)
{
    // Each name and key is read as a Latin-1 C string, so both must be plain Latin-1 text.
    for (const auto &[name, key] : items)
        setMenuCaption(fmMain, QLatin1String(name), GetLangText(QLatin1String(key)));
}

void applyControls(QWidget *fmMain, std::initializer_list<NameKey> controls, const QString &suffix = {})
{
    // The suffix goes onto the object name only; the key is the same for all four strips, so
    // "lbGainOut" + "2" gets "SID_GAIN".
    for (const auto &[name, key] : controls)
        setControlCaption(fmMain, QLatin1String(name) + suffix, GetLangText(QLatin1String(key)));
}

// The type names and bypass caption of the band tables in the current
// language.
std::pair<std::vector<QString>, QString> bandTableTexts()
{
    std::vector<QString> names;
    names.reserve(7);
    // Keys "SID_EQ_TYPE0" to "SID_EQ_TYPE6"; a name's position in the vector is the type index it
    // is given for.
    for (int i = 0; i < 7; ++i)
        names.push_back(GetLangText(QStringLiteral("SID_EQ_TYPE%1").arg(i)));
    return {names, GetLangText(QStringLiteral("SID_EQ_BYPASS"))};
}

void applyBandTable(QWidget *fmMain, const QString &name, const std::vector<QString> &types,
                    const QString &bypass)
{
    auto *panel = fmMain->findChild<TMyPEQAllpass *>(name);
    // A missing band table is passed over like any other missing control.
    if (!panel)
        return;
    for (int i = 0; i < int(types.size()); ++i)
        panel->SetEqTypeString(types[std::size_t(i)], i);
    panel->SetBypassString(bypass);
    panel->ChangeLanguage();
}

} // namespace

void ApplyLanguage(QWidget *fmMain, const LanguageState &state)
{
    // A null window is ignored.
    if (!fmMain)
        return;

    // 1. File menu.
    applyMenu(fmMain, {{"File", "SID_FILE"},
                       {"Open", "SID_OPEN"},
                       {"Save", "SID_SAVE"},
                       {"Upload", "SID_UPLOAD"},
                       {"Download", "SID_DOWNLOAD"},
                       {"FactoryDefault", "SID_RETRUN_FACTORY"},
                       {"Exit", "SID_EXIT"},
                       {"BlockDiagram", "SID_BLOCK"}});
    // 2. The connect item follows the link state.
    setMenuCaption(fmMain, QStringLiteral("Connected"), ConnectedCaption(state.online));
    // 3. Connection, device and channel menus.
    applyMenu(fmMain, {{"Connect", "SID_CONNECT"},
                       {"ConnectHelp", "SID_CONNECT_HELP"},
                       {"Lock", "SID_LOCK"},
                       {"LockSetup", "SID_LOCK_SETUP"},
                       {"WorkingStatus", "SID_WORK_STATUS"},
                       {"Memorize", "SID_MEMORIZE"},
                       {"Forget", "SID_FORGET"},
                       {"U01", "SID_U01"},
                       {"SettingID", "SID_SET_ID"},
                       {"NetworkSetup", "SID_SET_NETWORK"},
                       {"TestTone", "SID_TEST_TONE"},
                       {"Link", "SID_LINK"},
                       {"Copy", "SID_COPY"},
                       {"ChNameList", "SID_CH_NAME_LIST"}});
    // 4. Language and help menus.
    applyMenu(fmMain, {{"LanguageSel", "SID_LANGUAGE"},
                       {"ChineseSimplified", "SID_CHINESE_SIMPLIFIED"},
                       {"ChineseTraditional", "SID_CHINESE_TRODITIONAL"},
                       {"English", "SID_ENGLISH"},
                       {"German", "SID_GERMAN"},
                       {"Help", "SID_HELP"},
                       {"Rs232Code", "SID_RS232_CODE"},
                       {"About", "SID_ABOUT"}});
    // 5. The link button.
    setControlCaption(fmMain, QStringLiteral("rzbMenuLink"), LinkCaption(state.online));
    // 6. The preset bar.
    applyControls(fmMain, {{"lPreset", "SID_PRESET"},
                           {"lAddress", "SID_ADDRESS"},
                           {"bStore", "SID_BT_STORE"},
                           {"bRecall", "SID_BT_RECALL"}});
    // 7. The input strips of the gain page.
    for (const QString &c : InputLetters) {
        // One pass per input strip, e.g. "rzbMuteBackupInA" and then "rzbPhaseBackupInA".
        applyControls(fmMain, {{"rzbMuteBackupIn", "SID_MUTE"}}, c);
        // The polarity caption comes from the button's present down state, not from a fixed key.
        setPhaseCaption(fmMain, QStringLiteral("rzbPhaseBackupIn") + c);
    }
    // 8. The output strips of the gain page.
    for (const QString &c : OutputDigits) {
        // Output strips follow the same pattern with the digits 1 to 4.
        applyControls(fmMain, {{"rzbMuteBackupOut", "SID_MUTE"}}, c);
        setPhaseCaption(fmMain, QStringLiteral("rzbPhaseBackupOut") + c);
    }
    // 9. Headings of the gain and delay pages and the delay unit buttons.
    applyControls(fmMain, {{"lbGainInput", "SID_IN"},
                           {"lbGainOutput", "SID_OUT"},
                           {"lbDelayOutput", "SID_OUT"},
                           {"lbDelayUnit", "SID_DELAY_UNIT"},
                           {"lbFftDelayOut", "SID_OUT_DELAY"},
                           {"rzbUnit0", "SID_UNIT_MS"},
                           {"rzbUnit1", "SID_UNIT_M"},
                           {"rzbUnit2", "SID_UNIT_FT"},
                           {"lbFftGainOut", "SID_OUT"}});
    // 10. The gate heading.
    setControlCaption(fmMain, QStringLiteral("lbGateName"), GateHeading(state.selectedInput));
    // 11. The gate columns; threshold, attack and release share the
    // compressor's texts.
    for (const QString &c : InputLetters)
        applyControls(fmMain, {{"lbGateThresholdIn", "SID_COMP_THRESHOLD"}, {"lbGateAttackIn", "SID_COMP_ATTACK"}, {"lbGateReleaseIn", "SID_COMP_RELEASE"}, {"lbGateHoldIn", "SID_GATE_HOLD"}},
                      c);
    // 12. Each output's page and compressor column, one output after the other.
    const auto [types, bypass] = bandTableTexts();
    // The band texts were read once before this loop, so all four band tables get the same strings
    // without looking them up again for each output.
    for (const QString &c : OutputDigits) {
        // Every output's page labels and its mute button take the same keys; only the digit suffix
        // differs.
        applyControls(fmMain, {{"lbFftParamOut", "SID_PARAM_KEY"}, {"lbGainOut", "SID_GAIN"}, {"rzbMuteOut", "SID_MUTE"}},
                      c);
        // Polarity again follows each button's own down state.
        setPhaseCaption(fmMain, QStringLiteral("rzbPhaseOut") + c);
        // Several labels share a key: both frequency labels read "SID_EQ_FREQ", both bandwidth and
        // Q labels "SID_EQ_BW", and both cut filters' slope labels "SID_HLP_SLOP".
        applyControls(fmMain, {{"lbEqParamOut", "SID_EQ_PARAM"}, {"lbEqFreqOut", "SID_EQ_FREQ"}, {"lbEqBwOut", "SID_EQ_BW"}, {"lbEqGainOut", "SID_EQ_GAIN"}, {"lbEqOut", "SID_EQ_PARAM_TITLE"}, {"lbPeqFreqOut", "SID_EQ_FREQ"}, {"lbPeqQOut", "SID_EQ_BW"}, {"lbPeqGainOut", "SID_EQ_GAIN"}, {"lbPeqTypeOut", "SID_EQ_TYPE"}, {"lbPeqBypassOut", "SID_EQ_BYPASS"}, {"lbLowCutFreqOut", "SID_HPF"}, {"lbLowCutSlopOut", "SID_HLP_SLOP"}, {"rzbLowCutBypassOut", "SID_HLP_BYPASS"}, {"lbHighCutFreqOut", "SID_LPF"}, {"lbHighCutSlopOut", "SID_HLP_SLOP"}, {"rzbHighCutBypassOut", "SID_HLP_BYPASS"}, {"vrbEqShowAllOut", "SID_SHOW_ALL_EQ"}, {"vrbEqResetOut", "SID_RESET_EQ"}, {"vrbEqBypassOut", "SID_BYPASS_EQ"}, {"lbCompRatioOut", "SID_COMP_RATIO"}, {"lbCompThresholdOut", "SID_COMP_THRESHOLD"}, {"lbCompAttackOut", "SID_COMP_ATTACK"}, {"lbCompReleaseOut", "SID_COMP_RELEASE"}, {"lbCompKneeOut", "SID_COMP_KNEE"}},
                      c);
        // The band table's object name takes the same digit, as in "peqPeqOut3".
        applyBandTable(fmMain, QStringLiteral("peqPeqOut") + c, types, bypass);
    }
    // Band tables created from now on start with this language's names.
    TMyPEQAllpass::SetLanguageTexts(types, bypass);
    // 13. The compressor heading.
    setControlCaption(fmMain, QStringLiteral("lbCompName"), CompHeading(state.selectedOutput));
}

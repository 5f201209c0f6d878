// Every text the dialogs look up is in every language's table, and the
// about and information boxes speak the chosen language (the product name
// and version stay as they are).

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "connection/protocol/constants.h"
#include "editor/dialogs/fabout.h"
#include "editor/dialogs/finformation.h"
#include "editor/language/language.h"
#include "support/children.h"

namespace {

// These are the languages that every test here runs over; the parameterised suite also names its
// instances after them.
const char *const Languages[] = {"English", "German", "ChineseGB"};

// These are the keys the dialogs look up. Each one must be present, and have a non-blank text, in
// every language's table.
const char *const DialogKeys[] = {
    // information, about, confirmations
    "SID_INFO_TITLE", "SID_ABOUT", "SID_EXIT_OK", "SID_EXIT_CANCEL", "SID_EXIT_QUIT", "SID_FACTORY_DEFAULT",
    "SID_PEQRST", "SID_PEQRST_RESET", "SID_PEQRST_OK", "SID_PEQRST_CANCEL", "SID_PROCESS", "SID_INFO_CON_FIRST",
    // ID and address
    "SID_SET_NETWORK", "SID_MANU_NETWORK", "SID_AUTO_NETWORK", "SID_INPUT_ID", "SID_IP_ADDRESS", "SID_IP_NUMBER",
    "SID_SET", "SID_EXIT", "SID_ID_NUMBER_ERROR", "SID_IP_ADDRESS_ERROR",
    // presets
    "SID_SAVE_PRESET", "SID_RECALL_PRESET", "SID_CANCEL", "SID_PST_NUM", "SID_PST_NAME",
    // lock
    "SID_LOCK_TITLE", "SID_LOCK_PASSWORD", "SID_UNLOCK_TITLE", "SID_UNLOCK_PASSWORD",
    // working status
    "SID_MEMORIZE", "SID_FORGET", "SID_U01"};

TEST(DialogLanguages, EveryKeyIsInEveryTable)
{
    for (const char *language : Languages) {
        // A table is a flat list in which each key is followed directly by its text, so the text
        // is found at the index after the key.
        const QStringList &table = LanguageTable(QLatin1String(language));
        for (const char *key : DialogKeys) {
            const qsizetype at = table.indexOf(QLatin1String(key));
            ASSERT_GE(at, 0) << language << " " << key;
            // The key must not be the table's last entry, or there would be no text after it to
            // read.
            ASSERT_LT(at + 1, table.size()) << language << " " << key;
            // A text made only of whitespace counts as missing.
            EXPECT_FALSE(table.at(at + 1).trimmed().isEmpty()) << language << " " << key;
        }
    }
}

class AboutAndInformation : public ::testing::TestWithParam<const char *>
{
protected:
    // Each case switches the language, so English is set back afterwards to keep that choice from
    // reaching tests run later.
    void TearDown() override { SetLanguageName(QStringLiteral("English")); }
};

TEST_P(AboutAndInformation, SpeakTheLanguage)
{
    SetLanguageName(QLatin1String(GetParam()));
    TfmAbout about;
    about.show();
    // The about box's title must follow the chosen table, while the product name and the version
    // are fixed strings whatever the language.
    EXPECT_EQ(about.windowTitle(), LookUpText(LanguageTable(QLatin1String(GetParam())), QStringLiteral("SID_ABOUT")));
    EXPECT_EQ(Child<QLabel>(&about, QStringLiteral("ProductName"))->text(), QStringLiteral("Product Name : ") + QLatin1String(ProgramTitle));
    EXPECT_EQ(Child<QLabel>(&about, QStringLiteral("Version"))->text(), QStringLiteral("Version : V1.04"));
    about.hide();

    TfmInformation info;
    Child<QLabel>(&info, QStringLiteral("lbMessage"))->setText(QStringLiteral("stale"));
    info.show();
    // GetLangText reads the language chosen by SetLanguageName above, so the title and the button
    // follow the parameter.
    EXPECT_EQ(info.windowTitle(), GetLangText(QStringLiteral("SID_INFO_TITLE")));
    EXPECT_EQ(Child<QPushButton>(&info, QStringLiteral("btnOK"))->text(), GetLangText(QStringLiteral("SID_EXIT_OK")));
    info.hide();
}

// The lambda names each instance after its language, for example .../German.
INSTANTIATE_TEST_SUITE_P(Languages, AboutAndInformation, ::testing::ValuesIn(Languages),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

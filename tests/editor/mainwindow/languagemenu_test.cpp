/*
 * Tests LanguageMenu against a TestForm that carries the language items, with the window's wiring
 * copied into the fixture: each languageChanged runs ApplyLanguage on the form, and a spy counts
 * the signals. Tests trigger items by object name, then read the current language name, which
 * items are ticked and the captions the form shows. Picking the ticked item emits nothing. The
 * hidden Simplified Chinese item still switches the language, while the Traditional one does
 * nothing when triggered. The destructor puts the shared language state back to English so the
 * next test does not inherit it.
 */
#include "support/languagetesting.h"
#include "testform.h"

#include "editor/language/language.h"
#include "editor/mainwindow/applylanguage.h"
#include "editor/mainwindow/languagemenu.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace langtest;

namespace {

class LanguageMenuTest : public testing::Test
{
protected:
    LanguageMenuTest()
    {
        // The window's wiring: every change of language rewrites its captions.
        QObject::connect(&menu, &LanguageMenu::languageChanged, &form,
                         [this] { ApplyLanguage(&form, LanguageState{}); });
        // The spy is built before this body runs, so the tests' counts of zero and one show that
        // starting in English emits no languageChanged; the first captions come from the direct
        // ApplyLanguage call below.
        menu.StartInEnglish();
        ApplyLanguage(&form, LanguageState{});
    }
    ~LanguageMenuTest() override
    {
        // The language name and the table texts are global, not owned by the fixture, so both must
        // be reset here.
        SetLanguageName(QStringLiteral("English"));
        TMyPEQAllpass::SetLanguageTexts({}, {});
    }

    QAction *item(const char *name) const { return form.findChild<QAction *>(QLatin1String(name)); }
    // The four items are checked in a fixed order, so a single-name list proves that exactly one
    // item is ticked.
    QStringList ticked() const
    {
        QStringList names;
        for (const char *name : {"ChineseSimplified", "ChineseTraditional", "English", "German"})
            if (item(name)->isChecked())
                names << QLatin1String(name);
        return names;
    }

    // Member order matters: menu takes &form, and the spy needs menu, so each is declared after
    // what it uses.
    TestForm form;
    LanguageMenu menu{&form};
    QSignalSpy changes{&menu, &LanguageMenu::languageChanged};
};

} // namespace

TEST_F(LanguageMenuTest, StartsInEnglishWithOnlyEnglishAndGermanShown)
{
    EXPECT_EQ(GetLanguageName(), "English");
    EXPECT_EQ(ticked(), QStringList{"English"});
    EXPECT_FALSE(item("ChineseSimplified")->isVisible());
    EXPECT_FALSE(item("ChineseTraditional")->isVisible());
    EXPECT_TRUE(item("English")->isVisible());
    EXPECT_TRUE(item("German")->isVisible());
    EXPECT_EQ(form.caption(QStringLiteral("File")), "File");
}

TEST_F(LanguageMenuTest, PickingAnotherLanguageTicksItAndRewritesTheCaptions)
{
    item("German")->trigger();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(GetLanguageName(), "German");
    EXPECT_EQ(ticked(), QStringList{"German"});
    EXPECT_EQ(form.caption(QStringLiteral("File")), "Datei");
    EXPECT_EQ(form.caption(QStringLiteral("English")), "Englisch");

    item("English")->trigger();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(GetLanguageName(), "English");
    EXPECT_EQ(ticked(), QStringList{"English"});
    EXPECT_EQ(form.caption(QStringLiteral("File")), "File");
}

TEST_F(LanguageMenuTest, PickingTheTickedLanguageRewritesNothing)
{
    // A caption set by hand shows whether captions were rewritten; it survives only if picking
    // English again applies nothing.
    form.findChild<QLabel *>(QStringLiteral("lPreset"))->setText(QStringLiteral("mine"));
    item("English")->trigger();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ticked(), QStringList{"English"});
    EXPECT_EQ(form.caption(QStringLiteral("lPreset")), "mine");

    item("German")->trigger();
    // The second trigger of the already ticked German adds no signal, so the count stays at one.
    item("German")->trigger();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ticked(), QStringList{"German"});
}

TEST_F(LanguageMenuTest, TheSimplifiedChineseHandlerSwitchesToItsTable)
{
    // The item is hidden, and still wired to its handler.
    item("ChineseSimplified")->trigger();
    EXPECT_EQ(GetLanguageName(), "ChineseGB");
    EXPECT_EQ(ticked(), QStringList{"ChineseSimplified"});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.caption(QStringLiteral("Connect")), u8("连接机器"));
    // The German item has no text in that table and shows its first line.
    EXPECT_EQ(form.caption(QStringLiteral("German")), MenuLine);
}

TEST_F(LanguageMenuTest, TheTraditionalItemHasNoHandler)
{
    item("German")->trigger();
    // The language, the signal count and the captions all stay as German left them.
    item("ChineseTraditional")->trigger();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(GetLanguageName(), "German");
    EXPECT_EQ(form.caption(QStringLiteral("File")), "Datei");
}

TEST_F(LanguageMenuTest, TheTraditionalLanguageReadsTheEnglishTable)
{
    item("German")->trigger();
    // Index 1 names ChineseBIG5, which has no table of its own, so ApplyLanguage falls back to
    // English captions.
    SetLanguageName(LanguageMenu::LanguageOfItem(1));
    ApplyLanguage(&form, LanguageState{});
    EXPECT_EQ(GetLanguageName(), "ChineseBIG5");
    EXPECT_EQ(form.caption(QStringLiteral("File")), "File");
    EXPECT_EQ(form.caption(QStringLiteral("rzbMenuLink")), "OffLine");
}

TEST(LanguageMenu, AWindowWithoutTheItemsIsNoFault)
{
    QWidget bare;
    // The menu finds no items under a bare widget and must neither fail nor create them.
    LanguageMenu menu(&bare);
    menu.StartInEnglish();
    // Nothing is made up in place of the missing items: no item anywhere
    // under the window, none in a menu group, and English is current.
    EXPECT_TRUE(bare.findChildren<QAction *>().isEmpty());
    for (const QActionGroup *group : bare.findChildren<QActionGroup *>())
        EXPECT_TRUE(group->actions().isEmpty());
    EXPECT_EQ(GetLanguageName(), "English");
    EXPECT_EQ(LanguageMenu::LanguageOfItem(0), "ChineseGB");
    EXPECT_EQ(LanguageMenu::LanguageOfItem(3), "German");
    // Indices 0 to 3 name the four items' languages, and anything past them gives an empty name.
    EXPECT_EQ(LanguageMenu::LanguageOfItem(4), "");
}

// The language menu on the real window: every caption follows the table, a
// band row keeps its type, a polarity button keeps its down state, and the
// pictures in each language show text, not boxes.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include "controls/panels/mypeqallpass.h"
#include "editor/language/language.h"
#include "window_fixture.h"
#include "controls/panels/peqrows.h"

using namespace wintest;

namespace {

// Every helper looks controls up by object name among the window's children, so each name in the
// tables must match a child's objectName exactly.
class WindowLanguage : public WindowTest
{
protected:
    void TearDown() override
    {
        // The language is the program's; leave the next test in English.
        if (auto *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
    }

    void Choose(const char *item)
    {
        // A missing item records a fatal failure, and ASSERT returns only from Choose itself; the
        // calling test carries on to its next check.
        QAction *action = w->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    QString MenuTitle(const char *name)
    {
        // A menu is tried first so that "File" gives the menu's title; items such as "Connect" or
        // "English" are found as actions instead.
        if (auto *menu = w->findChild<QMenu *>(QLatin1String(name)))
            return menu->title();
        if (QAction *action = w->findChild<QAction *>(QLatin1String(name)))
            return action->text();
        // The empty string returned here makes the caller's comparison fail too, next to this
        // message.
        ADD_FAILURE() << "no menu " << name;
        return {};
    }
    QString Caption(const char *name)
    {
        // A TToggleButton is matched before the plain button so that its own Caption() is read;
        // anything that is not a button goes to TextOf.
        if (auto *b = w->findChild<TToggleButton *>(QLatin1String(name)))
            return b->Caption();
        if (auto *b = w->findChild<QAbstractButton *>(QLatin1String(name)))
            return b->text();
        return TextOf(QLatin1String(name));
    }
};

// A row type and a toggle state are set before switching, so the test can check that neither
// switch resets them.
TEST_F(WindowLanguage, MenuSwitchesEveryCaptionAndBack)
{
    auto *table = Get<TMyPEQAllpass>(QStringLiteral("peqPeqOut2"));
    table->SetTypeValue(2, 4); // a High Pass row
    auto *phase = Get<TToggleButton>(QStringLiteral("rzbPhaseBackupInB"));
    phase->click(); // inverted by the user
    ASSERT_TRUE(phase->Down());

    // A null German entry means the expected text comes from the language table under "SID_" plus
    // the upper-cased control name, e.g. "File" gives "SID_FILE".
    const struct
    {
        const char *control;
        const char *english;
        const char *german;
    } captions[] = {
        {"File", "File", nullptr},
        {"Connect", "Connect", "Verbinden"},
        {"English", "English", "Englisch"},
        {"German", "German", "Deutsch"},
        {"rzbUnit0", "ms", "ms"},
        {"rzbPhaseBackupInB", "Inverse", "Invertieren"},
        {"rzbPhaseBackupInA", "Normal", "Normal"},
    };

    Choose("German");
    EXPECT_EQ(GetLanguageName(), QStringLiteral("German"));
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("German"))->isChecked());
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("English"))->isChecked());
    for (const auto &c : captions) {
        const QString expected = c.german ? QString::fromUtf8(c.german)
                                          : GetLangText(QStringLiteral("SID_") + QString::fromLatin1(c.control).toUpper());
        // Names starting "rz" are read as button captions and the rest as menu titles, e.g.
        // "rzbUnit0" through Caption and "Connect" through MenuTitle.
        const QString shown = (QLatin1String(c.control).startsWith(QLatin1String("rz")))
                                  ? Caption(c.control)
                                  : MenuTitle(c.control);
        EXPECT_EQ(shown, expected) << c.control;
    }
    EXPECT_EQ(MenuTitle("File"), GetLangText(QStringLiteral("SID_FILE")));
    // This guards against a table that echoes the English word, which would let the "File" row
    // pass without a real switch.
    EXPECT_NE(MenuTitle("File"), QStringLiteral("File")) << "the German table names the file menu";
    // The row keeps type index 4 while its shown text follows the table.
    EXPECT_EQ(TypeList(table, 2)->currentIndex(), 4);
    EXPECT_EQ(TypeList(table, 2)->currentText(), GetLangText(QStringLiteral("SID_EQ_TYPE4")));
    EXPECT_TRUE(phase->Down());

    Choose("English");
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("English"))->isChecked());
    for (const auto &c : captions) {
        const QString shown = (QLatin1String(c.control).startsWith(QLatin1String("rz")))
                                  ? Caption(c.control)
                                  : MenuTitle(c.control);
        EXPECT_EQ(shown, QString::fromUtf8(c.english)) << c.control;
    }
    EXPECT_EQ(TypeList(table, 2)->currentIndex(), 4);
    EXPECT_EQ(TypeList(table, 2)->currentText(), QStringLiteral("High Pass"));
    EXPECT_TRUE(phase->Down());
}

// The Gain page and an output page in each language, saved and checked for
// inked captions on their buttons.
struct LanguageCase
{
    const char *name;
    const char *item; // the language menu's item
    const char *page;
};
// gtest prints a case as e.g. "German Out1" in failure messages instead of dumping its bytes.
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.name << " " << c.page;
}

class LanguagePicture : public WindowLanguage, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(LanguagePicture, ShowsTheTexts)
{
    const LanguageCase &c = GetParam();
    Choose(c.item);
    ASSERT_EQ(GetLanguageName(), QLatin1String(c.name));
    w->show();
    Get<TPageButton>(QStringLiteral("rzbMenu") + QLatin1String(c.page))->click();
    // Pending events run so that the page switch is painted before the window is grabbed.
    QTest::qWait(0);
    const QImage shot = w->grab().toImage();
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    ASSERT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/language-%1-%2.png")
                              .arg(QLatin1String(c.name), QLatin1String(c.page))));
    // The link button carries its caption in the language: some of its
    // pixels differ from its face.
    auto *link = Get<QWidget>(QStringLiteral("rzbMenuLink"));
    // The grab is of the whole window, so the link's rectangle is mapped into window coordinates.
    const QRect r(link->mapTo(w.get(), QPoint(0, 0)), link->size());
    // The face colour is sampled 2 pixels inside the left edge at mid-height, where no caption is
    // expected.
    const QColor face = shot.pixelColor(r.left() + 2, r.center().y());
    int inked = 0;
    // The scan stays 3 pixels inside each edge to skip the border. A pixel counts as inked when
    // its summed RGB distance from the face exceeds 120, e.g. black text on a (200,200,200) face
    // gives 600.
    for (int y = r.top() + 3; y < r.bottom() - 3; ++y)
        for (int x = r.left() + 3; x < r.right() - 3; ++x) {
            const QColor p = shot.pixelColor(x, y);
            if (std::abs(p.red() - face.red()) + std::abs(p.green() - face.green()) +
                    std::abs(p.blue() - face.blue()) >
                120)
                ++inked;
        }
    EXPECT_GT(inked, 20) << "no caption on the link button";
}

// Six cases: three languages, each on the Gain page and the first output page.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguagePicture,
    ::testing::Values(LanguageCase{"English", "English", "Gain"}, LanguageCase{"English", "English", "Out1"},
                      LanguageCase{"German", "German", "Gain"}, LanguageCase{"German", "German", "Out1"},
                      LanguageCase{"ChineseGB", "ChineseSimplified", "Gain"},
                      LanguageCase{"ChineseGB", "ChineseSimplified", "Out1"}),
    [](const ::testing::TestParamInfo<LanguageCase> &i) {
        // Test names come out as e.g. "German_Out1" or "ChineseGB_Gain", each unique and made only
        // of letters, digits and underscores, as gtest needs.
        return std::string(i.param.name) + "_" + i.param.page;
    });

} // namespace

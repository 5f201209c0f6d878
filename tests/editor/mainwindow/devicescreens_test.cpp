// Pictures of the device dialogs in English and German, each checked for
// what a user sees: the caption and the prompt in the chosen language, and
// the prompt and the buttons drawn.

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "editor/dialogs/flock.h"
#include "editor/dialogs/fnetworksetup.h"
#include "editor/dialogs/fpresets.h"
#include "editor/language/language.h"
#include "editor/mainwindow/menucommands.h"
#include "window_fixture.h"
#include "support/children.h"

using namespace wintest;

namespace {

// The dialog a case opens; the switch in SpeaksTheLanguage maps each value to the action that
// opens it and to the names of its prompt and first button.
enum class Which { NetworkSetup,
                   StoreList,
                   RecallList,
                   StoreName,
                   LockSetup,
                   Unlock };

// One picture. Name serves as the test name, the screenshot's file name and the printed case.
// CaptionKey and PromptKey are looked up with GetLangText in the chosen language and compared with
// the dialog's title and prompt.
struct ScreenCase
{
    const char *Name;
    Which Dialog;
    const char *Language;
    const char *CaptionKey;
    const char *PromptKey;
};

// Lets the test framework print a failing case by its name rather than as raw bytes.
void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.Name;
}

class DeviceScreens : public WindowTest, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    // Restores English after every case, so a German case does not leave the language set for the
    // tests that follow.
    void TearDown() override { SetLanguageName(QStringLiteral("English")); }
};

// Pixels of `area` that stand out from the colour at its top-left corner.
int Ink(const QImage &image, const QRect &area)
{
    // Clipping keeps the loops inside the image when a widget rectangle reaches past the grab; an
    // area wholly outside it counts 0.
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    // The ground is the grey of the clipped area's top-left pixel, and a pixel counts when its
    // grey differs by more than 60. With ground 240, a pixel of 100 counts (140), one of 200 does
    // not (40).
    const int ground = qGray(image.pixel(r.topLeft()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - ground) > 60)
                ++n;
    return n;
}

TEST_P(DeviceScreens, SpeaksTheLanguage)
{
    const ScreenCase &c = GetParam();
    // Set before the dialog is opened, so the dialog shows the chosen language's texts.
    SetLanguageName(QLatin1String(c.Language));
    QDialog *d = nullptr;
    QLabel *prompt = nullptr;
    QWidget *button = nullptr;
    // The dialog, its prompt and its first button, by their names.
    auto pick = [&](const char *dialog, const char *promptName, const char *buttonName) {
        d = Child<QDialog>(w.get(), QLatin1String(dialog));
        prompt = Child<QLabel>(d, QLatin1String(promptName));
        button = Child<QPushButton>(d, QLatin1String(buttonName));
    };
    switch (c.Dialog) {
    case Which::NetworkSetup:
        w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
        pick("fmNetworkSetup", "lbMessage", "bnSet");
        break;
    case Which::StoreList:
    case Which::RecallList: {
        // Store and recall share the preset list dialog; only the button that opens it and the
        // dialog's name differ.
        const bool store = c.Dialog == Which::StoreList;
        Get<QPushButton>(store ? QStringLiteral("bStore") : QStringLiteral("bRecall"))->click();
        pick(store ? "fmStorePreset" : "fmRecallPreset", "lPresetSelect", "bnCancel");
        // Column 1 of the preset table must carry the preset-name text of the chosen language.
        EXPECT_EQ(Child<QTableWidget>(d, QStringLiteral("vledPresetName"))->horizontalHeaderItem(1)->text(),
                  GetLangText(QStringLiteral("SID_PST_NAME")));
        break;
    }
    case Which::StoreName:
        Get<QPushButton>(QStringLiteral("bStore"))->click();
        // Choosing row 4 of the store list opens the name dialog, whose title must then read "U05
        // : ".
        ChooseRow(Child<QTableWidget>(Child<QDialog>(w.get(), QStringLiteral("fmStorePreset")),
                                      QStringLiteral("vledPresetName")),
                  4);
        pick("fmStoreName", "lblPresetName", "btnOK");
        EXPECT_EQ(Child<QLabel>(d, QStringLiteral("lTitle"))->text(), QStringLiteral("U05 : "));
        break;
    case Which::LockSetup:
        w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
        pick("fmLockSetup", "lblLockPassword", "btnOK");
        break;
    case Which::Unlock:
        w->findChild<MenuCommands *>()->ShowUnlockPrompt();
        pick("fmLockPassWord", "lblLockPassword", "btnOK");
        break;
    }
    const QString promptText = prompt->text();
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), GetLangText(QLatin1String(c.CaptionKey)));
    EXPECT_EQ(promptText, GetLangText(QLatin1String(c.PromptKey)));

    const QImage shot = d->grab().toImage();
    // The screenshot directory is created if it is missing; a failed save fails the case.
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    ASSERT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/dialog-%1.png").arg(QLatin1String(c.Name))));
    // The prompt and the button carry lettering.
    EXPECT_GT(Ink(shot, prompt->geometry().translated(prompt->parentWidget()->mapTo(d, QPoint()))), 20);
    // The 4-pixel inset leaves the button's edge out, so only its lettering is counted.
    EXPECT_GT(Ink(shot, button->geometry().adjusted(4, 4, -4, -4)), 20);
    if (c.Dialog == Which::Unlock) {
        // The password shows as stars, never in clear.
        auto *box = Child<QLineEdit>(Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord")), QStringLiteral("edName"));
        // Each character typed must show as one star.
        EXPECT_EQ(box->displayText(), QString(box->text().size(), u'*'));
        EXPECT_GT(Ink(shot, box->geometry().adjusted(4, 4, -4, -4)), 10);
    }
    // Hidden so the dialog does not stay open into the next case.
    d->hide();
}

// Each dialog is pictured once in English and once in German. The preset dialogs use one key for
// both their caption and their prompt.
const ScreenCase Cases[] = {
    {"network-setup-en", Which::NetworkSetup, "English", "SID_SET_NETWORK", "SID_IP_NUMBER"},
    {"network-setup-de", Which::NetworkSetup, "German", "SID_SET_NETWORK", "SID_IP_NUMBER"},
    {"store-list-en", Which::StoreList, "English", "SID_SAVE_PRESET", "SID_SAVE_PRESET"},
    {"store-list-de", Which::StoreList, "German", "SID_SAVE_PRESET", "SID_SAVE_PRESET"},
    {"recall-list-en", Which::RecallList, "English", "SID_RECALL_PRESET", "SID_RECALL_PRESET"},
    {"recall-list-de", Which::RecallList, "German", "SID_RECALL_PRESET", "SID_RECALL_PRESET"},
    {"store-name-en", Which::StoreName, "English", "SID_PST_NAME", "SID_PST_NAME"},
    {"store-name-de", Which::StoreName, "German", "SID_PST_NAME", "SID_PST_NAME"},
    {"lock-setup-en", Which::LockSetup, "English", "SID_LOCK_TITLE", "SID_LOCK_PASSWORD"},
    {"lock-setup-de", Which::LockSetup, "German", "SID_LOCK_TITLE", "SID_LOCK_PASSWORD"},
    {"unlock-en", Which::Unlock, "English", "SID_UNLOCK_TITLE", "SID_UNLOCK_PASSWORD"},
    {"unlock-de", Which::Unlock, "German", "SID_UNLOCK_TITLE", "SID_UNLOCK_PASSWORD"},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DeviceScreens, ::testing::ValuesIn(Cases), [](const auto &info) {
    // Test names may hold only letters, digits and underscores, so each '-' in a case name becomes
    // '_'.
    std::string n = info.param.Name;
    for (char &ch : n)
        if (ch == '-')
            ch = '_';
    return n;
});

} // namespace

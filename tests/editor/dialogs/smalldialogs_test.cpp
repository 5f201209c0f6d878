/*
 * Drives the program's small dialogs through their public calls and real key and mouse input, then
 * checks what they return, show and paint. Each modal check passes WhenShown the answer to give
 * before it makes the blocking call (Confirm, ShowInformation, ShowModal) that shows the dialog.
 * Children are found by the object names the dialogs give them. MessageOf and CancelOf map a
 * dialog to its message label and its second button. The parameterised suites cross the three
 * confirmations with the ways of answering, and the message dialogs with their language keys.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <map>
#include <memory>
#include <ostream>

#include "connection/protocol/constants.h"
#include "editor/dialogs/fabout.h"
#include "editor/dialogs/fexit.h"
#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/finformation.h"
#include "editor/dialogs/fpeqrst.h"
#include "editor/dialogs/fprocess.h"
#include "editor/language/language.h"
#include "editor/dialogs/dialogtesting.h"
#include "support/children.h"

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using dialogtest::DarkPixels;
using dialogtest::Screenshot;
using dialogtest::WhenShown;

// The message label of a message dialog, by the name each dialog gives it.
QLabel *MessageOf(const QDialog *d)
{
    // Keyed by the dialog's object name, because Exit and PeqRst give their labels other names
    // than the shared lbMessage. An unknown name records a non-fatal gtest failure and returns
    // null.
    static const std::map<QString, QString> names = {{QStringLiteral("fmExit"), QStringLiteral("lbExit")},
                                                     {QStringLiteral("fmFactory"), QStringLiteral("lbMessage")},
                                                     {QStringLiteral("fmInformation"), QStringLiteral("lbMessage")},
                                                     {QStringLiteral("fmPeqRst"), QStringLiteral("lbReset")}};
    const auto name = names.find(d->objectName());
    if (name == names.end()) {
        ADD_FAILURE() << "no message label known for " << d->objectName().toStdString();
        return nullptr;
    }
    return Child<QLabel>(d, name->second);
}

// The dialog's Cancel button: its button other than OK; null for none.
QPushButton *CancelOf(const QDialog *d)
{
    // Takes the first push button, in findChildren order, whose name is not btnOK. This needs a
    // dialog to hold at most one other push button. Any name is accepted because Factory calls its
    // Cancel bnCancel and Exit calls it btnCancel. A dialog with only OK gives null.
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->objectName() != QLatin1String("btnOK"))
            return b;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The three confirmations answer OK, Cancel, Esc, the close box and Enter.

enum class Answer { Ok,
                    Cancel,
                    Escape,
                    CloseBox,
                    Enter };

// Name is the test's name suffix and its printed form. How is the input given, and Confirmed is
// what Confirm must return for it.
struct AnswerCase
{
    const char *Name;
    Answer How;
    bool Confirmed;
};

// gtest finds this overload by argument-dependent lookup, so a failing parameter prints as its
// name instead of raw bytes.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.Name;
}

// Feeds one answer to a dialog that is already shown. Cancel dereferences CancelOf unchecked, so
// it needs a dialog with a second button. Escape and Return go as key clicks, leaving QDialog's
// own handling to reject or to press the default button.
void Give(MessageDialog &d, Answer how)
{
    switch (how) {
    case Answer::Ok:
        Child<QPushButton>(&d, QStringLiteral("btnOK"))->click();
        break;
    case Answer::Cancel:
        CancelOf(&d)->click();
        break;
    case Answer::Escape:
        QTest::keyClick(&d, Qt::Key_Escape);
        break;
    case Answer::CloseBox:
        d.close();
        break;
    case Answer::Enter:
        QTest::keyClick(&d, Qt::Key_Return);
        break;
    }
}

// 0 gives Factory, 1 gives PeqRst and any other value gives Exit, so the loop below with which =
// 0..2 covers each once.
std::unique_ptr<MessageDialog> MakeConfirmation(int which)
{
    switch (which) {
    case 0:
        return std::make_unique<TfmFactory>();
    case 1:
        return std::make_unique<TfmPeqRst>();
    default:
        return std::make_unique<TfmExit>();
    }
}

class ConfirmAnswers : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(ConfirmAnswers, GiveTheirResultAndClose)
{
    // Each dialog is answered while Confirm blocks, and it must be hidden once Confirm returns.
    // With the Escape parameter, for example, all three must return false.
    for (int which = 0; which < 3; ++which) {
        auto d = MakeConfirmation(which);
        SCOPED_TRACE(d->objectName().toStdString());
        MessageDialog *dialog = d.get();
        // GetParam is static in gtest's WithParamInterface, so the lambda can call it without
        // capturing the fixture.
        WhenShown(dialog, [dialog] { Give(*dialog, GetParam().How); });
        EXPECT_EQ(dialog->Confirm(), GetParam().Confirmed);
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The last argument names each instance by its Name, as in
// Answers/ConfirmAnswers.GiveTheirResultAndClose/Escape.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmAnswers,
    testing::Values(AnswerCase{"Ok", Answer::Ok, true}, AnswerCase{"Cancel", Answer::Cancel, false},
                    AnswerCase{"Escape", Answer::Escape, false},
                    AnswerCase{"CloseBox", Answer::CloseBox, false},
                    AnswerCase{"Enter", Answer::Enter, true}),
    [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.Name); });

TEST(TfmExit, AsksAgainAfterCancel)
{
    // One object is reused, so after a Cancel the next Confirm must show and block again rather
    // than return the earlier answer.
    TfmExit exit;
    WhenShown(&exit, [&] { Child<QPushButton>(&exit, QStringLiteral("btnCancel"))->click(); });
    EXPECT_FALSE(exit.Confirm());
    WhenShown(&exit, [&] { Child<QPushButton>(&exit, QStringLiteral("btnOK"))->click(); });
    EXPECT_TRUE(exit.Confirm());
}

// Which output the OK resets is seen through the window (equaliser tests).
TEST(TfmPeqRst, IsHiddenWhenTheResetRuns)
{
    TfmPeqRst reset;
    reset.SetChannel(6); // the Out3 page's button
    WhenShown(&reset, [&] { Child<QPushButton>(&reset, QStringLiteral("btnOK"))->click(); });
    ASSERT_TRUE(reset.Confirm());
    EXPECT_FALSE(reset.isVisible());
}

TEST(OneButtonDialogs, CloseOnOkEnterEscAndTheCloseBox)
{
    // Cancel is left out because neither box below has a second button. The About box gets the
    // same four inputs by hand rather than through Give.
    for (Answer how : {Answer::Ok, Answer::Enter, Answer::Escape, Answer::CloseBox}) {
        TfmInformation info;
        WhenShown(&info, [&] { Give(info, how); });
        info.ShowInformation("SID_INFO_ERROR_FILE");
        // int(how) names the failing answer: 0 Ok, 2 Escape, 3 CloseBox, 4 Enter.
        EXPECT_FALSE(info.isVisible()) << int(how);

        TfmAbout about;
        WhenShown(&about, [&] {
            if (how == Answer::CloseBox)
                about.close();
            else if (how == Answer::Ok)
                Child<QPushButton>(&about, QStringLiteral("btnOK"))->click();
            else
                QTest::keyClick(&about, how == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape);
        });
        about.ShowModal();
        EXPECT_FALSE(about.isVisible()) << int(how);
    }
}

// ---------------------------------------------------------------------------
// Texts: read from the language at every show, over whatever was there.

struct TextCase
{
    // Make builds a fresh dialog for each case, and the other fields are language keys. A null
    // Message skips the label check, and a null Cancel requires that no second button exists.
    const char *Name;
    std::function<std::unique_ptr<MessageDialog>()> Make;
    const char *Caption, *Message, *Ok, *Cancel;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.Name;
}

class DialogTexts : public testing::TestWithParam<TextCase>
{
};

TEST_P(DialogTexts, AreTheLanguageTextsOfTheirKeys)
{
    const TextCase &c = GetParam();
    auto d = c.Make();
    // Stale texts are planted before show(), so the checks pass only if showing rewrites them from
    // the language.
    MessageOf(d.get())->setText("stale");
    Child<QPushButton>(d.get(), QStringLiteral("btnOK"))->setText("stale");
    d->show();
    EXPECT_EQ(d->windowTitle(), GetLangText(c.Caption));
    // Information has a null Message key because its text comes from the key given to
    // ShowInformation.
    if (c.Message) {
        EXPECT_EQ(MessageOf(d.get())->text(), GetLangText(c.Message));
    }
    EXPECT_EQ(Child<QPushButton>(d.get(), QStringLiteral("btnOK"))->text(), GetLangText(c.Ok));
    if (c.Cancel) {
        // ASSERT ends the test here, so the next line never dereferences a null button.
        ASSERT_NE(CancelOf(d.get()), nullptr);
        EXPECT_EQ(CancelOf(d.get())->text(), GetLangText(c.Cancel));
    } else {
        EXPECT_EQ(CancelOf(d.get()), nullptr);
    }
    // OK being the default button is what lets Enter confirm in the answer tests above.
    EXPECT_TRUE(Child<QPushButton>(d.get(), QStringLiteral("btnOK"))->isDefault());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogTexts,
    testing::Values(
        TextCase{"Factory", [] { return std::make_unique<TfmFactory>(); }, "SID_INFO_TITLE",
                 "SID_FACTORY_DEFAULT", "SID_EXIT_OK", "SID_EXIT_CANCEL"},
        TextCase{"PeqRst", [] { return std::make_unique<TfmPeqRst>(); }, "SID_PEQRST", "SID_PEQRST_RESET",
                 "SID_PEQRST_OK", "SID_PEQRST_CANCEL"},
        TextCase{"Exit", [] { return std::make_unique<TfmExit>(); }, "SID_INFO_TITLE", "SID_EXIT_QUIT",
                 "SID_EXIT_OK", "SID_EXIT_CANCEL"},
        TextCase{"Information", [] { return std::make_unique<TfmInformation>(); }, "SID_INFO_TITLE", nullptr,
                 "SID_EXIT_OK", nullptr}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.Name); });

TEST(MessageDialogs, KeepTheirDesignSizesAndObjectNames)
{
    // Each temporary is built and never shown, so these are the sizes the dialogs start with.
    EXPECT_EQ(TfmFactory().size(), QSize(431, 174));
    EXPECT_EQ(TfmPeqRst().size(), QSize(272, 174));
    EXPECT_EQ(TfmExit().size(), QSize(265, 174));
    EXPECT_EQ(TfmInformation().size(), QSize(265, 174));
    EXPECT_EQ(TfmAbout().size(), QSize(429, 119));
    EXPECT_EQ(TfmProcess().size(), QSize(454, 95));
    TfmFactory factory;
    EXPECT_EQ(factory.objectName(), "fmFactory");
    // Each pair checks that the support Child lookup and Qt's findChild agree on the same name.
    EXPECT_EQ(factory.findChild<QLabel *>("lbMessage"), Child<QLabel>(&factory, QStringLiteral("lbMessage")));
    EXPECT_EQ(factory.findChild<QPushButton *>("bnCancel"), Child<QPushButton>(&factory, QStringLiteral("bnCancel")));
    TfmExit exit;
    EXPECT_FALSE(exit.testAttribute(Qt::WA_QuitOnClose)); // the main window alone ends the program
    EXPECT_EQ(exit.findChild<QLabel *>("lbExit"), Child<QLabel>(&exit, QStringLiteral("lbExit")));
    EXPECT_EQ(exit.findChild<QPushButton *>("btnCancel"), Child<QPushButton>(&exit, QStringLiteral("btnCancel")));
}

// ---------------------------------------------------------------------------
// Information box

TEST(TfmInformation, ShowsTheKeysTextUntilOk)
{
    TfmInformation info;
    WhenShown(&info, [&] {
        // Checked inside the callback, the one moment the box is open with this key's text.
        EXPECT_EQ(Child<QLabel>(&info, QStringLiteral("lbMessage"))->text(), GetLangText("SID_INFO_CON_FIRST"));
        Child<QPushButton>(&info, QStringLiteral("btnOK"))->click();
    });
    info.ShowInformation("SID_INFO_CON_FIRST");
    EXPECT_FALSE(info.isVisible());
    // The box keeps the key: shown again, it looks the text up anew.
    QLabel *message = Child<QLabel>(&info, QStringLiteral("lbMessage"));
    message->setText(QStringLiteral("stale"));
    // A plain show(), without ShowInformation, must refill the label from the kept key.
    info.show();
    EXPECT_EQ(message->text(), GetLangText("SID_INFO_CON_FIRST"));
    info.hide();
}

TEST(TfmInformation, ASecondMessageWhileOpenReplacesTheFirst)
{
    TfmInformation info;
    // Set from inside the nested call. If that call had blocked until the box closed, it would
    // read false.
    bool returnedAtOnce = false;
    WhenShown(&info, [&] {
        info.ShowInformation("SID_INFO_ERROR_FILE"); // would nest a second loop
        returnedAtOnce = info.isVisible();
        EXPECT_EQ(Child<QLabel>(&info, QStringLiteral("lbMessage"))->text(), GetLangText("SID_INFO_ERROR_FILE"));
        QTest::keyClick(&info, Qt::Key_Escape);
    });
    // The outer call blocks until the Escape sent from the callback closes the box.
    info.ShowInformation("SID_INFO_CON_FIRST");
    EXPECT_TRUE(returnedAtOnce);
    EXPECT_FALSE(info.isVisible());
}

// ---------------------------------------------------------------------------
// About box

TEST(TfmAbout, ShowsNameAndVersionWithTheLanguagesCaption)
{
    TfmAbout about;
    WhenShown(&about, [&] {
        EXPECT_EQ(about.windowTitle(), GetLangText("SID_ABOUT"));
        about.close(); // its close box
    });
    about.ShowModal();
    EXPECT_FALSE(about.isVisible());
    // Read after the box has closed: the labels keep their texts while hidden.
    EXPECT_EQ(Child<QLabel>(&about, QStringLiteral("ProductName"))->text(), QStringLiteral("Product Name : ") + QLatin1String(ProgramTitle));
    EXPECT_EQ(Child<QLabel>(&about, QStringLiteral("Version"))->text(), "Version : V1.04");
}

// ---------------------------------------------------------------------------
// Progress window

TEST(TfmProcess, BarFollowsMaximumAndPositionWithinRange)
{
    TfmProcess process;
    EXPECT_EQ(Child<QStatusBar>(&process, QStringLiteral("StatusBar"))->currentMessage(), "download now");
    // Positions are clamped to 0..maximum. With maximum 9, 12 shows 9 and -3 shows 0, and a
    // maximum of -5 is stored as 0.
    process.SetMaximum(9);
    struct
    {
        int Set, Shown;
    } cases[] = {{0, 0}, {4, 4}, {9, 9}, {12, 9}, {-3, 0}};
    for (auto c : cases) {
        process.SetPosition(c.Set);
        EXPECT_EQ(Child<QProgressBar>(&process, QStringLiteral("ProgressBar"))->value(), c.Shown) << "position " << c.Set;
    }
    process.SetMaximum(-5);
    EXPECT_EQ(Child<QProgressBar>(&process, QStringLiteral("ProgressBar"))->maximum(), 0);
}

TEST(TfmProcess, ShowsModalOrNotWithoutALoopAndCloses)
{
    TfmProcess process;
    process.SetStatusKey("SID_DOWNLOAD_PRESET");
    process.ShowProcess(true); // returns at once
    EXPECT_TRUE(process.isVisible());
    EXPECT_TRUE(process.isModal());
    EXPECT_EQ(process.windowTitle(), GetLangText("SID_PROCESS"));
    EXPECT_EQ(Child<QStatusBar>(&process, QStringLiteral("StatusBar"))->currentMessage(), GetLangText("SID_DOWNLOAD_PRESET"));
    QTest::keyClick(&process, Qt::Key_Escape); // no way out but the transfer's end
    EXPECT_TRUE(process.isVisible());
    process.CloseProcess();
    EXPECT_FALSE(process.isVisible());

    // An empty key leaves the status bar message empty.
    process.SetStatusKey(QString());
    // false makes it non-modal, so the earlier modal call does not carry over.
    process.ShowProcess(false);
    EXPECT_FALSE(process.isModal());
    EXPECT_TRUE(Child<QStatusBar>(&process, QStringLiteral("StatusBar"))->currentMessage().isEmpty());
    process.CloseProcess();
    process.CloseProcess(); // twice is harmless
    EXPECT_FALSE(process.isVisible());
}

// ---------------------------------------------------------------------------
// Screenshots

TEST(DialogScreenshots, ShowTheirMessageIconAndButtons)
{
    const std::pair<const char *, std::function<std::unique_ptr<MessageDialog>()>> dialogs[] = {
        {"dialog_factory", [] { return std::make_unique<TfmFactory>(); }},
        {"dialog_peqrst", [] { return std::make_unique<TfmPeqRst>(); }},
        {"dialog_exit", [] { return std::make_unique<TfmExit>(); }},
        {"dialog_information",
         [] {
             auto d = std::make_unique<TfmInformation>();
             // Set by hand because the box is shown without ShowInformation, which otherwise fills
             // the label.
             Child<QLabel>(d.get(), QStringLiteral("lbMessage"))->setText(GetLangText("SID_INFO_CON_FIRST"));
             return d;
         }},
    };
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        auto d = make();
        d->show();
        const QImage shot = Screenshot(d.get(), name);
        // The message label, icon and buttons checked below are placed by their geometry. Children
        // of GroupBox1 are moved by the box's top-left into dialog coordinates.
        const QRect box = Child<QGroupBox>(d.get(), QStringLiteral("GroupBox1"))->geometry();
        // The message box is a dark panel, as dark as the main window's ground.
        const QColor ground(shot.pixel(box.left() + 4, box.bottom() - 4));
        // qGray runs from 0 to 255, so below 70 is a dark panel.
        EXPECT_LT(qGray(ground.rgb()), 70);
        // The message, the icon and the button captions are drawn.
        EXPECT_GT(DarkPixels(shot, MessageOf(d.get())->geometry().translated(box.topLeft())), 20);
        // The icon's centre pixel must differ from the panel ground, or no icon was drawn.
        EXPECT_NE(QColor(shot.pixel(Child<QLabel>(d.get(), QStringLiteral("Image1"))->geometry().translated(box.topLeft()).center())), ground);
        // adjusted(6, 6, -6, -6) trims the button's edges, so only the caption's pixels count, not
        // its frame.
        EXPECT_GT(DarkPixels(shot, Child<QPushButton>(d.get(), QStringLiteral("btnOK"))->geometry().adjusted(6, 6, -6, -6)), 10);
        if (CancelOf(d.get())) {
            EXPECT_GT(DarkPixels(shot, CancelOf(d.get())->geometry().adjusted(6, 6, -6, -6)), 10);
        }
        // Every control lies inside the window.
        for (QWidget *w : {static_cast<QWidget *>(Child<QGroupBox>(d.get(), QStringLiteral("GroupBox1"))), static_cast<QWidget *>(Child<QPushButton>(d.get(), QStringLiteral("btnOK")))})
            EXPECT_TRUE(d->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

TEST(DialogScreenshots, AboutAndProgress)
{
    TfmAbout about;
    about.show();
    const QImage a = Screenshot(&about, "dialog_about");
    // Both labels must show drawn text: over 30 and over 20 dark pixels.
    EXPECT_GT(DarkPixels(a, Child<QLabel>(&about, QStringLiteral("ProductName"))->geometry()), 30);
    EXPECT_GT(DarkPixels(a, Child<QLabel>(&about, QStringLiteral("Version"))->geometry()), 20);

    TfmProcess process;
    process.SetMaximum(10);
    // Position 5 of 10 puts the fill's edge at the bar's middle. The pixels at a quarter and at
    // three quarters of its width then fall on the filled and the empty part.
    process.SetPosition(5);
    process.ShowProcess(false);
    const QImage p = Screenshot(&process, "dialog_process");
    const QRect bar = Child<QProgressBar>(&process, QStringLiteral("ProgressBar"))->geometry();
    // Filled on the left half, empty on the right half.
    const QColor filled(p.pixel(bar.left() + bar.width() / 4, bar.center().y()));
    const QColor empty(p.pixel(bar.left() + bar.width() * 3 / 4, bar.center().y()));
    // The fill counts as green when its green exceeds its red by more than 60.
    EXPECT_GT(filled.green() - filled.red(), 60);
    EXPECT_LT(qGray(empty.rgb()), 50); // the dark well of the theme
    EXPECT_GT(DarkPixels(p, Child<QStatusBar>(&process, QStringLiteral("StatusBar"))->geometry()), 10);
}

} // namespace

/*
 * Tests that the application object catches exceptions thrown from slots and timer callbacks,
 * passes their text to a replaceable reporter and keeps the event loop running. The fixture
 * installs a reporter that only records messages, then puts back the message-box reporter after
 * each test. The last two tests use the real modal box and check the program's names and icon.
 * Every test here needs the running application to be an EditorApplication.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "editor/startup/editorapplication.h"

namespace {

// Records the messages instead of showing boxes; restores the box at the end.
class ExceptionBox : public testing::Test
{
protected:
    void SetUp() override
    {
        // qobject_cast yields null when the running application is not an EditorApplication, and
        // the assertion then ends the test before any reporter is set.
        App = qobject_cast<EditorApplication *>(QCoreApplication::instance());
        ASSERT_NE(App, nullptr);
        App->SetExceptionReporter([this](const QString &m) { Messages << m; });
    }
    void TearDown() override
    {
        // App stays null only when the SetUp assertion failed, and then there is no reporter to
        // restore.
        if (App)
            App->SetExceptionReporter(EditorApplication::MessageBoxReporter());
    }
    EditorApplication *App = nullptr;
    QStringList Messages;
};

TEST_F(ExceptionBox, ExceptionInASlotIsShownAndTheLoopGoesOn)
{
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("READ ERROR: disk gone"); });
    // This 1 ms timer is due after the throwing 0 ms one, so seeing later set proves the loop kept
    // dispatching after the exception.
    QTimer::singleShot(1, [&] { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later && !Messages.isEmpty(); }, 2000));
    // Exactly one message means the exception was reported once and not repeated.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "READ ERROR: disk gone");
}

TEST_F(ExceptionBox, ForeignExceptionFromAClickIsShownWithAGeneralText)
{
    QPushButton button("go");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        // An int carries no what() text, so the reporter receives the general text checked below.
        throw 42;
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messages.size() == 1; }, 2000));
    QTest::mouseClick(&button, Qt::LeftButton); // the button still works
    ASSERT_TRUE(QTest::qWaitFor([&] { return Messages.size() == 2; }, 2000));
    // Two clicks show that the slot ran again after its first throw.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Messages[0], EditorApplication::UnknownExceptionText());
}

TEST_F(ExceptionBox, AnExceptionWhileTheBoxIsUpOpensNoSecondBox)
{
    int shown = 0;
    App->SetExceptionReporter([&](const QString &) {
        // The first box's own loop delivers another throwing event.
        if (++shown == 1) {
            QTimer::singleShot(0, [] { throw std::logic_error("again"); });
            QTest::qWait(5);
        }
    });
    QTimer::singleShot(0, [] { throw std::logic_error("first"); });
    // The "again" exception is thrown while the first report is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 2000));
    // The box is gone: the next exception shows one again.
    QTimer::singleShot(0, [] { throw std::logic_error("third"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 1; }, 2000));
    // A count of exactly two means "first" and "third" were reported and "again" opened nothing.
    EXPECT_EQ(shown, 2);
}

TEST(EditorApplication, ShowsTheExceptionInAMessageBox)
{
    QString shownText;
    bool later = false;
    // The box is modal: read and close it from inside its loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The modal box blocks in its own loop, so this 1 ms timer polls for it from inside that
        // loop and clicks Ok.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(1);
    QTimer::singleShot(0, [] { throw std::runtime_error("Check Time Out!"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownText.isEmpty(); }, 3000));
    poll.stop();
    EXPECT_EQ(shownText, "Check Time Out!");
    // A fresh timer firing after the box closed shows the loop survived the report.
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 2000));
}

TEST(EditorApplication, NamesTheProgram)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "orbilon-editor");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "the Velmora DSP Orbilon Editor V1.04");
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

} // namespace

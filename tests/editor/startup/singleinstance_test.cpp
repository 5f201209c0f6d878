#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QUuid>
#include <QWidget>

#include "editor/startup/singleinstance.h"

namespace {

// A server name of this test alone, so that a running editor is never asked.
QString UniqueName()
{
    return QStringLiteral("orbilon-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstance, SecondStartAsksTheFirstToComeForwardAndStops)
{
    const QString name = UniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.TryBecomePrimary());
    EXPECT_TRUE(first.IsPrimary());
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    // The second start blocks on its request, so the first answers from a
    // nested loop: run the second from the event loop.
    bool secondResult = true;
    bool secondDone = false;
    QTimer::singleShot(0, [&] {
        SingleInstance second(name);
        secondResult = second.TryBecomePrimary();
        EXPECT_FALSE(second.IsPrimary());
        secondDone = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDone && raised.count() > 0; }, 5000));
    EXPECT_FALSE(secondResult);
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, TakesOverTheSocketOfAnEditorThatIsGone)
{
    const QString name = UniqueName();
    {
        SingleInstance gone(name);
        ASSERT_TRUE(gone.TryBecomePrimary());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.TryBecomePrimary());

    // A stale socket file left behind (an editor that crashed) is no hindrance.
    const QString stale = UniqueName();
    QLocalServer left;
    left.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(left.listen(stale));
    const QString path = left.fullServerName();
    left.close(); // removes the file; put one back as a crash would leave it
    QFile(path).open(QIODevice::WriteOnly);
    SingleInstance after(stale);
    EXPECT_TRUE(after.TryBecomePrimary());
}

TEST(SingleInstance, DefaultNameIsPerUser)
{
    const QString n = SingleInstance::DefaultServerName();
    EXPECT_TRUE(n.startsWith("orbilon-editor-"));
    EXPECT_GT(n.size(), QString("orbilon-editor-").size());
}

TEST(RaiseWindow, RestoresAMinimisedWindow)
{
    QWidget window;
    window.resize(200, 100);
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    RaiseWindow(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    QWidget maximised;
    maximised.showMaximized();
    maximised.setWindowState(maximised.windowState() | Qt::WindowMinimized);
    RaiseWindow(&maximised);
    EXPECT_FALSE(maximised.isMinimized());
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
    RaiseWindow(nullptr); // harmless
}

} // namespace

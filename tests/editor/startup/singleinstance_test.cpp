#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <unistd.h>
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
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    // The second start blocks on its request, so the first answers from a
    // nested loop: run the second from the event loop.
    bool secondResult = true;
    bool secondDone = false;
    QTimer::singleShot(0, [&] {
        SingleInstance second(name);
        secondResult = second.TryBecomePrimary();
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
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(SingleInstance::DefaultServerName(), runtime.filePath("orbilon-editor"));
    // Without a runtime folder: a name with the user's ID.
    qputenv("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(SingleInstance::DefaultServerName(), QString("orbilon-editor-%1").arg(getuid()));
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);

    // A guard in the runtime folder works like one in the temporary folder.
    SingleInstance first(runtime.filePath("orbilon-editor"));
    EXPECT_TRUE(first.TryBecomePrimary());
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

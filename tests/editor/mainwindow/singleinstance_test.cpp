// One editor per user: a second start hands over to the first.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "editor/mainwindow/appstart.h"

namespace {

// Each instance names its channel with a fresh UUID, so runs never meet each other or a real
// editor, since only instances sharing a name find one another.
TEST(SingleInstance, SecondStartAsksTheFirstToComeForward)
{
    const QString name = QStringLiteral("orbilon-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(name);
    ASSERT_TRUE(first.TryBecomePrimary());
    // The spy is attached before the second start, so a request sent during that start is still
    // counted.
    QSignalSpy raised(&first, &SingleInstance::RaiseRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.TryBecomePrimary());
    // The request reaches the first instance through the event loop, so the test waits up to three
    // seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));
}

TEST(SingleInstance, FirstStartAfterACrashTakesOver)
{
    const QString name = QStringLiteral("orbilon-test-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // This primary is destroyed at the closing brace; a later start under the same name must
        // still be able to claim it.
        SingleInstance gone(name);
        ASSERT_TRUE(gone.TryBecomePrimary());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.TryBecomePrimary());
}

TEST(SingleInstance, NameIsPerUser)
{
    EXPECT_TRUE(SingleInstanceName().startsWith(QLatin1String("orbilon-editor-")));
}

} // namespace

/*
 * Checks that the widget tests run on Qt's offscreen platform.
 */
#include <QApplication>
#include <gtest/gtest.h>

TEST(WidgetRunner, RunsOffscreen)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

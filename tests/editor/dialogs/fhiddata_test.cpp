/*
 * Tests the traffic window fed by a TrafficLog and the message-list memo window. The log pushes
 * lines into the window's list only while the window is visible. The list holds at most MaxLines
 * entries, drops the oldest first and keeps the newest line selected. Each window's clear button
 * empties its text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/dialogs/fhiddata.h"
#include "editor/dialogs/fmemo.h"
#include "connection/links/trafficlog.h"
#include "connection/links/linktestsupport.h"
#include "support/children.h"

using linktest::MakeFrame;

namespace {

TEST(TfmHidData, ShowsLinesOnlyWhileVisibleNewestSelected)
{
    TrafficLog log;
    TfmHidData window(&log);
    QListWidget *list = Child<QListWidget>(&window, QStringLiteral("hbHidData"));
    EXPECT_EQ(window.windowTitle(), "Hid Data");
    const LinkFrame poll = MakeFrame(1, 0x12);

    // While the window is hidden, the log adds nothing to its list.
    log.AddBytes("UDP R ", poll); // hidden: nothing
    EXPECT_EQ(list->count(), 0);

    window.show();
    log.AddBytes("COM W ", poll);
    log.AddBytes("UDP R ", poll);
    ASSERT_EQ(list->count(), 2);
    // Each line is the log's prefix followed by the frame's bytes in hex, with a blank after every
    // byte, the last one included.
    EXPECT_EQ(list->item(0)->text(), "COM W 10 02 00 01 01 12 10 03 13 ");
    // The newest row, index 1, becomes the current one.
    EXPECT_EQ(list->currentRow(), 1);

    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    window.grab().save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/hiddata.png"));

    // Clearing empties the list, and lines logged afterwards still arrive from row 0.
    Child<QPushButton>(&window, QStringLiteral("bnClear"))->click();
    EXPECT_EQ(list->count(), 0);
    log.AddBytes("NET W ", poll);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "NET W 10 02 00 01 01 12 10 03 13 ");

    window.hide();
    log.AddBytes("UDP R ", poll);
    EXPECT_EQ(list->count(), 1);
}

TEST(TfmHidData, ListDropsItsOldestLines)
{
    TrafficLog log;
    TfmHidData window(&log);
    QListWidget *list = Child<QListWidget>(&window, QStringLiteral("hbHidData"));
    window.show(); // the log builds lines while the window is visible
    // After MaxLines + 3 lines, the first three ("0", "1", "2") have fallen out, so row 0 holds
    // "3" and the current item is the last one added.
    for (int i = 0; i < TfmHidData::MaxLines + 3; ++i)
        log.Add(QString::number(i));
    ASSERT_EQ(list->count(), TfmHidData::MaxLines);
    EXPECT_EQ(list->item(0)->text(), "3");
    EXPECT_EQ(list->currentItem()->text(), QString::number(TfmHidData::MaxLines + 2));
}

TEST(TfmMemo, StartsWithItsTextAndClears)
{
    TfmMemo memo;
    EXPECT_EQ(memo.windowTitle(), "Message List");
    // The memo starts with the placeholder text "Memo".
    EXPECT_EQ(memo.Memo->toPlainText(), "Memo");
    EXPECT_EQ(Child<QPushButton>(&memo, QStringLiteral("bnClearMemo"))->text(), "Clear");
    Child<QPushButton>(&memo, QStringLiteral("bnClearMemo"))->click();
    EXPECT_TRUE(memo.Memo->toPlainText().isEmpty());
}

} // namespace

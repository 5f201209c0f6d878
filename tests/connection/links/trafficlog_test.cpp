/*
 * Checks how traffic lines are formed. A line is the prefix followed by each shown byte as two hex
 * digits and a space, with password bytes masked. The test also covers how many bytes of a frame
 * are shown and that TrafficLog emits lines only while enabled.
 */
#include <gtest/gtest.h>

#include "connection/links/trafficlog.h"
#include "linktestsupport.h"

using linktest::MakeFrame;

namespace {

TEST(TrafficLine, Formats)
{
    struct Case
    {
        const char *name;
        QString prefix;
        LinkFrame bytes;
        std::size_t shown;
        const char *expected;
    };
    const LinkFrame poll = MakeFrame(1, 0x12);
    const LinkFrame setLock = MakeFrame(1, 0x2F, {'a', 'b', 'c', 'd'});
    const LinkFrame submit = MakeFrame(1, 0x2D, {0, 'a', 'b', 'c', 'd'});
    const LinkFrame submitReply = MakeFrame(1, 0x2D, {0, 1}, 1);
    // Shown counts follow the LEN byte: five header bytes, then LEN bytes, then 10 03 and the
    // checksum. So the poll (LEN 1) shows 9 bytes and the lock frame (LEN 5) shows 13. In the
    // masked cases the password bytes and the checksum print as **, while the submit reply's data
    // is printed.
    const Case cases[] = {
        {"serial write", "COM W ", poll, 9, "COM W 10 02 00 01 01 12 10 03 13 "},
        {"usb write", UsbTrafficPrefix(true, 0), poll, 9, "USB W 00  10 02 00 01 01 12 10 03 13 "},
        {"usb read", UsbTrafficPrefix(false, 0), poll, 9, "USB R 00  10 02 00 01 01 12 10 03 13 "},
        {"lock password masked", "NET W ", setLock, 13, "NET W 10 02 00 01 05 2F ** ** ** ** 10 03 ** "},
        {"submitted password masked", "COM W ", submit, 14, "COM W 10 02 00 01 06 2D 00 ** ** ** ** 10 03 ** "},
        {"submit reply shown", "COM R ", submitReply, 11,
         "COM R 10 02 01 01 03 2D 00 01 10 03 2E "},
        {"no bytes", "UDP R ", {}, 0, "UDP R "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownFrameBytes(c.bytes.data(), c.bytes.size()), c.shown);
        EXPECT_EQ(TrafficLine(c.prefix, c.bytes.data(), c.shown), QString::fromLatin1(c.expected));
    }
}

TEST(TrafficLine, ShownBytesStopAtTheFrameLength)
{
    LinkFrame padded = MakeFrame(1, 0x12);
    padded.resize(64, 0);
    EXPECT_EQ(ShownFrameBytes(padded.data(), padded.size()), 9u);
    const LinkFrame shortOne{0x10, 0x02, 0x00};
    EXPECT_EQ(ShownFrameBytes(shortOne.data(), shortOne.size()), 3u);
    // LEN 0x20 promises more bytes than the buffer holds, so the six that are present are shown.
    const LinkFrame promisesMore{0x10, 0x02, 0x00, 0x01, 0x20, 0x12};
    EXPECT_EQ(ShownFrameBytes(promisesMore.data(), promisesMore.size()), 6u);
}

TEST(TrafficLog, AddsLinesOnlyWhileEnabled)
{
    TrafficLog log;
    QStringList lines;
    QObject::connect(&log, &TrafficLog::LineAdded, [&](const QString &l) { lines << l; });
    const LinkFrame poll = MakeFrame(1, 0x12);
    log.AddBytes("UDP R ", poll);
    EXPECT_TRUE(lines.isEmpty());
    // Before SetEnabled(true), AddBytes emitted nothing.
    log.SetEnabled(true);
    log.AddBytes("UDP R ", poll);
    EXPECT_EQ(lines, QStringList{"UDP R 10 02 00 01 01 12 10 03 13 "});
}

} // namespace

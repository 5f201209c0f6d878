#include <gtest/gtest.h>

#include <algorithm>

#include "connection/links/lcomm.h"
#include "connection/links/trafficlog.h"
#include "linktestsupport.h"
#include "ptypeer.h"

using namespace linktest;

namespace {

TEST(SerialLink, IdleLinkDoesNotResendItsAnsweredCommand)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    // Room for the peer's answer on a loaded machine: only a time-out after
    // the answer counts here.
    link.SetTimeout(1000);
    link.SetUncountedResends(1);
    link.SetPollInterval(60000);
    const LinkFrame command = Request(MCS_FACTORY_DEFAULT);
    link.Transmit(command, true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 1; }));
    Settle(1500); // a reply time-out goes by after the answer
    EXPECT_TRUE(rec.statuses.empty());
    // A resend would reach the peer before this next command does. The
    // granted resend is kept for the next outstanding reply: unanswered, with
    // no counted retry, the next command goes out once more before the
    // give-up.
    peer.SetAnswer(false);
    link.SetRetries(0);
    link.SetTimeout(50);
    const LinkFrame next = Request(MCS_GET_MODEL);
    link.Transmit(next, true);
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    Settle(100); // what was written reaches the peer
    EXPECT_EQ(peer.Requests(), (std::vector<LinkFrame>{command, next, next}));
    EXPECT_EQ(rec.statuses, (std::vector<std::pair<int, int>>{{int(LinkStatusNoReply), 1}}));
}

TEST(SerialLink, IdlePollGoesOutWithTheLinksTimeout)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    link.SetPollInterval(30);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.SetPollUnitId(1);
    ASSERT_TRUE(WaitUntil([&] { return !peer.Requests().empty(); }));
    EXPECT_EQ(peer.Requests()[0], LCmd::Pack(LCmd(1, MCS_POLL), true));
    link.SetPollPaused(true);
    // Idle once every poll has its answer.
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == peer.Requests().size(); }));
    const std::size_t seen = peer.Requests().size();
    Settle(150); // the poll timer is due five times
    // A poll would reach the peer before this command does.
    const LinkFrame marker = Request(MCS_GET_MODEL);
    link.Transmit(marker, true);
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() > seen; }));
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == peer.Requests().size(); }));
    EXPECT_EQ(peer.Requests().size(), seen + 1);
    EXPECT_EQ(peer.Requests().back(), marker);
}

TEST(SerialLink, OpenRefusals)
{
    PtyPeer peer;
    LCommProc link;
    EXPECT_FALSE(link.Open(QStringLiteral("/dev/no-such-port")));
    EXPECT_FALSE(link.LastError().isEmpty());
    EXPECT_FALSE(link.Open(peer.Path(), 256000));
    EXPECT_FALSE(link.Open(QStringLiteral("/dev/null"))); // not a terminal
    ASSERT_TRUE(link.Open(peer.Path()));
    EXPECT_FALSE(link.Open(peer.Path())); // already open: keeps its port
    EXPECT_TRUE(link.IsOpen());
    LCommProc other;
    EXPECT_FALSE(other.Open(peer.Path())); // in use
    link.Close();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(other.Open(peer.Path()));
}

TEST(SerialLink, FramesAreHandedOnOnlyAtFullSpeed)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path(), 9600));
    link.Transmit(Request(MCS_CONNECT), true);
    link.Transmit(Request(MCS_GET_MODEL), true);
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 2; }));
    Settle(100); // the peer's answer to the second arrives
    EXPECT_TRUE(rec.frames.empty());
}

TEST(SerialLink, FramesToAClosedLinkVanish)
{
    PtyPeer peer;
    LCommProc link;
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Close();
    link.Transmit(Request(MCS_CONNECT), true);
    // Open again: what went to the closed link would reach the peer before this.
    ASSERT_TRUE(link.Open(peer.Path()));
    const LinkFrame marker = Request(MCS_GET_MODEL);
    link.Transmit(marker, true);
    ASSERT_TRUE(WaitUntil([&] { return !peer.Requests().empty(); }));
    EXPECT_EQ(peer.Requests(), std::vector<LinkFrame>{marker});
}

TEST(SerialLink, LostPortEndsTheWorkerWithStatusSix)
{
    PtyPeer peer({.answer = false});
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 1; }));
    peer.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    EXPECT_EQ(rec.statuses[0].first, int(LinkStatusWaitFailed));
    EXPECT_FALSE(link.IsOpen());
    link.Transmit(Request(MCS_CONNECT), true); // vanishes
}

TEST(SerialLink, TrafficLinesForFirstSendsAndReplies)
{
    PtyPeer peer({.answer = false});
    TrafficLog log;
    log.SetEnabled(true);
    QStringList lines;
    // Lines written by the worker reach the list on this thread.
    QObject::connect(&log, &TrafficLog::LineAdded, &log, [&](const QString &l) { lines << l; });
    LCommProc link;
    link.SetTrafficLog(&log);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.SetTimeout(20);
    link.SetRetries(5);
    link.Transmit(LCmd::Pack(LCmd(1, MCS_POLL), true), false);
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() >= 2; })); // with a resend or more
    peer.Write(LCmd::Pack(LCmd(1, MCS_ACK), true));
    ASSERT_TRUE(WaitUntil([&] { return lines.size() == 2; }));
    Settle(100); // reply time-outs go by: a resend after the answer would add a line
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "COM W 10 02 00 01 01 12 10 03 13 ");
    EXPECT_EQ(lines[1], "COM R 10 02 00 01 01 01 10 03 00 ");
}

// Requests written to the port that the far end has not taken yet: an abort
// drops them, a close delivers them. The far end reads nothing until the
// link has ended. On a pseudo-terminal its own input buffer (some 4 KB)
// keeps what has reached it already; the rest waits in the port's output
// queue, which the abort must empty. Emptying the port's input queue instead
// (the far end's answers) would leave every request to arrive.
TEST(SerialLink, AbortDropsWhatThePortHasNotDeliveredAndCloseDeliversIt)
{
    constexpr int Count = 40; // 40 frames of 259 bytes: beyond the far end's buffer
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "close");
        PtyPeer peer({.answer = false, .listen = false});
        LCommProc link;
        Recorder rec;
        rec.Attach(link);
        link.SetPollInterval(60000);
        ASSERT_TRUE(link.Open(peer.Path()));
        link.SetTimeout(5000); // no resend while the answers come
        std::vector<LinkFrame> requests;
        for (int i = 0; i < Count; ++i) {
            requests.push_back(Request(MCS_GET_MODEL, std::vector<std::uint8_t>(254, std::uint8_t(i))));
            link.Transmit(requests.back(), true);
        }
        // The answers, written ahead: each lets the next request out.
        for (int i = 0; i < Count; ++i)
            peer.Write(LCmd::Pack(LCmd(1, MCS_ACK), true));
        // The last answer came after the last request was written.
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == std::size_t(Count); }));
        if (abort)
            link.Abort();
        else
            link.Close();
        peer.ReadNow();
        const std::vector<LinkFrame> &arrived = peer.Requests();
        if (!abort) {
            EXPECT_EQ(arrived, requests);
            continue;
        }
        ASSERT_LT(arrived.size(), requests.size()) << "the abort delivered every request";
        EXPECT_TRUE(std::equal(arrived.begin(), arrived.end(), requests.begin())) << "not the first requests, in order";
    }
}

} // namespace

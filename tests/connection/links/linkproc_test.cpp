#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/links/lcomm.h"
#include "connection/links/linkproc.h"
#include "linktestsupport.h"
#include "ptypeer.h"

using namespace linktest;

// The shared link worker: closing it, from its own frame hand-off, while a
// frame waits for the GUI thread, and when its worker does not end. A serial
// port over a pseudo-terminal, or a port of the test's own, carries it.

namespace {

TEST(LinkClose, InsideTheFrameHandlerDoesNotHang)
{
    PtyPeer peer;
    auto *link = new LCommProc;
    Recorder rec;
    rec.Attach(*link);
    rec.onFrame = [&](const LinkFrame &) {
        link->Close();
        link->deleteLater();
    };
    QPointer<LCommProc> guard(link);
    ASSERT_TRUE(link->Open(peer.Path()));
    link->Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(rec.frames.size(), 1u);
}

TEST(LinkClose, WhileAFrameWaitsForTheGuiThreadDropsIt)
{
    PtyPeer peer({.answer = false});
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 1; }));
    // The answer, and without running the event loop the worker hands it over
    // and waits for this thread: it has read the port and assembled the frame
    // well within this pause.
    peer.Write(MakeFrame(1, MCS_CONNECT, {}, 1));
    QThread::msleep(200);
    link.Close();
    Settle(30); // runs the hand-off posted before the close
    EXPECT_TRUE(rec.frames.empty());
}

// A worker that does not end.

class ProbeLink : public LinkProc
{
public:
    ProbeLink()
        : LinkProc(SerialLinkProfile, nullptr) {}
    bool Open(const LinkTarget &) override { return false; }
    bool OpenWith(std::unique_ptr<LinkPort> port) { return OpenPort(std::move(port)); }
};

struct Gate
{
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    bool entered = false;
    bool left = false;
};

class StuckPort : public LinkPort
{
public:
    explicit StuckPort(std::shared_ptr<Gate> gate)
        : gate_(std::move(gate)) {}
    ~StuckPort() override
    {
        std::lock_guard g(gate_->m);
        gate_->left = true;
        gate_->cv.notify_all();
    }
    void Write(const LinkFrame &, bool) override
    {
        std::unique_lock lk(gate_->m);
        gate_->entered = true;
        gate_->cv.notify_all();
        gate_->cv.wait_for(lk, std::chrono::seconds(10), [this] { return gate_->open; });
    }

private:
    std::shared_ptr<Gate> gate_;
};

class RecordingPort : public LinkPort
{
public:
    explicit RecordingPort(std::shared_ptr<std::vector<LinkFrame>> written)
        : written_(std::move(written)) {}
    void Write(const LinkFrame &frame, bool) override { written_->push_back(frame); }

private:
    std::shared_ptr<std::vector<LinkFrame>> written_;
};

// Records every write with the thread it ran on; takes writes on the link's
// own thread when told so.
class ThreadPort : public LinkPort
{
public:
    struct Entry
    {
        LinkFrame frame;
        bool now = false; // through WriteNow
        bool resend = false;
        std::thread::id thread;
    };
    ThreadPort(std::shared_ptr<std::vector<Entry>> written, std::shared_ptr<std::mutex> m, bool takesNow,
               std::shared_ptr<std::atomic<int>> waits = nullptr)
        : written_(std::move(written)),
          m_(std::move(m)),
          takesNow_(takesNow),
          waits_(std::move(waits)) {}
    // The worker asks for the descriptor as it starts each wait, holding the
    // link's lock until it sleeps: a frame handed over after this count has
    // grown finds the worker asleep.
    int PollFd() const override
    {
        if (waits_)
            ++*waits_;
        return -1;
    }
    void Write(const LinkFrame &frame, bool resend) override
    {
        std::lock_guard g(*m_);
        written_->push_back({frame, false, resend, std::this_thread::get_id()});
    }
    bool WriteNow(const LinkFrame &frame) override
    {
        if (!takesNow_)
            return false;
        std::lock_guard g(*m_);
        written_->push_back({frame, true, false, std::this_thread::get_id()});
        return true;
    }
    // Records how the link ended on the port (the link's thread, the worker
    // having ended).
    void SetEnds(std::shared_ptr<std::vector<std::string>> ends) { ends_ = std::move(ends); }
    void Flush(int) override
    {
        if (ends_)
            ends_->push_back("flush");
    }
    void Discard() override
    {
        if (ends_)
            ends_->push_back("discard");
    }

private:
    std::shared_ptr<std::vector<ThreadPort::Entry>> written_;
    std::shared_ptr<std::mutex> m_;
    bool takesNow_;
    std::shared_ptr<std::atomic<int>> waits_;
    std::shared_ptr<std::vector<std::string>> ends_;
};

TEST(LinkWrite, AFrameForAnIdleLinkLeavesFromTheCallerWhileTheWorkerSleepsAndIsStillResent)
{
    // MCS_POLL to unit 1, written out by hand.
    const LinkFrame poll{0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x13};
    struct Case
    {
        const char *name;
        bool takesNow; // the port takes the frame on the caller's thread
    };
    for (const Case &c : {Case{"port takes it at once", true}, Case{"port cannot", false}}) {
        SCOPED_TRACE(c.name);
        auto written = std::make_shared<std::vector<ThreadPort::Entry>>();
        auto m = std::make_shared<std::mutex>();
        const auto count = [&] {
            std::lock_guard g(*m);
            return written->size();
        };
        // The worker writes under the port's lock, also while this thread
        // looks: the first write is copied out under it.
        const auto first = [&] {
            std::lock_guard g(*m);
            return written->front();
        };
        auto waits = std::make_shared<std::atomic<int>>(0);
        ProbeLink link;
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.OpenWith(std::make_unique<ThreadPort>(written, m, c.takesNow, waits)));
        link.SetRetries(1);
        link.SetTimeout(60000);
        ASSERT_TRUE(WaitUntil([&] { return *waits > 0; }));
        link.SetTimeout(20); // read at the worker's next wait
        link.Transmit(poll, false);
        if (c.takesNow) {
            // Written before Transmit returned, on this thread.
            ASSERT_GE(count(), 1u);
            EXPECT_TRUE(first().now);
            EXPECT_EQ(first().thread, std::this_thread::get_id());
        } else {
            ASSERT_TRUE(WaitUntil([&] { return count() == 1u; }));
            EXPECT_FALSE(first().now);
            EXPECT_NE(first().thread, std::this_thread::get_id());
        }
        // No answer: one resend by the worker, then the give-up; the frame
        // is written nowhere else.
        ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
        link.Close();
        std::lock_guard g(*m);
        ASSERT_EQ(written->size(), 2u);
        EXPECT_EQ(written->at(0).frame, poll);
        EXPECT_FALSE(written->at(0).resend);
        EXPECT_EQ(written->at(1).frame, poll);
        EXPECT_TRUE(written->at(1).resend);
        EXPECT_NE(written->at(1).thread, std::this_thread::get_id());
        EXPECT_EQ(rec.statuses, (std::vector<std::pair<int, int>>{{int(LinkStatusNoReply), 1}}));
    }
}

TEST(LinkClose, FrameHandedOverJustBeforeCloseIsWritten)
{
    const LinkFrame bye = LCmd::Pack(LCmd(1, MCS_DISCONNECT), true);
    for (int round = 0; round < 20; ++round) {
        auto written = std::make_shared<std::vector<LinkFrame>>();
        ProbeLink link;
        ASSERT_TRUE(link.OpenWith(std::make_unique<RecordingPort>(written)));
        link.Transmit(bye, true);
        link.Close();
        ASSERT_EQ(*written, std::vector<LinkFrame>{bye}) << "round " << round;
    }
    // On a serial port too.
    PtyPeer peer({.answer = false});
    LCommProc link;
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Transmit(bye, true);
    link.Close();
    ASSERT_TRUE(WaitUntil([&] { return !peer.Requests().empty(); }, 2000));
    EXPECT_EQ(peer.Requests()[0], bye);
}

// Gives up on one request, hands over the goodbye, then ends the link.
void GiveUpThenEnd(const LinkFrame &levels, const LinkFrame &bye, bool abort,
                   const std::shared_ptr<std::vector<std::string>> &ends)
{
    auto written = std::make_shared<std::vector<ThreadPort::Entry>>();
    auto m = std::make_shared<std::mutex>();
    const auto frames = [&] {
        std::lock_guard g(*m);
        std::vector<LinkFrame> out;
        for (const ThreadPort::Entry &e : *written)
            out.push_back(e.frame);
        return out;
    };
    ProbeLink link;
    Recorder rec;
    rec.Attach(link);
    auto port = std::make_unique<ThreadPort>(written, m, false);
    port->SetEnds(ends);
    ASSERT_TRUE(link.OpenWith(std::move(port)));
    link.SetRetries(0);
    link.SetTimeout(5);
    link.Transmit(levels, true);
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    link.Transmit(bye, true);
    Settle(50); // reply time-outs go by: the goodbye stays in the queue
    EXPECT_EQ(frames(), std::vector<LinkFrame>{levels});
    if (abort)
        link.Abort();
    else
        link.Close();
    EXPECT_EQ(frames(), abort ? std::vector<LinkFrame>{levels} : (std::vector<LinkFrame>{levels, bye}));
}

TEST(LinkClose, FrameQueuedAfterAGiveUpIsWrittenAtCloseAndDroppedAtAbort)
{
    // A link that gave up on its request stays busy: a goodbye handed over
    // then waits in the queue. A close still writes it; an abort (the link
    // failed, or a new one replaces it) drops it, and has the port discard
    // what it holds instead of flushing it.
    const LinkFrame levels = LCmd::Pack(LCmd(1, MCS_GET_LEVELS), true);
    const LinkFrame bye = LCmd::Pack(LCmd(1, MCS_DISCONNECT), true);
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "close");
        auto ends = std::make_shared<std::vector<std::string>>();
        GiveUpThenEnd(levels, bye, abort, ends);
        EXPECT_EQ(*ends, std::vector<std::string>{abort ? "discard" : "flush"});
    }
}

TEST(LinkClose, StuckWorkerPostsStatusFiveAndKeepsWhatItUses)
{
    auto gate = std::make_shared<Gate>();
    auto link = std::make_unique<ProbeLink>();
    Recorder rec;
    rec.Attach(*link);
    link->SetCloseTimeout(50);
    ASSERT_TRUE(link->OpenWith(std::make_unique<StuckPort>(gate)));
    link->Transmit(Request(MCS_CONNECT), true);
    {
        std::unique_lock lk(gate->m);
        ASSERT_TRUE(gate->cv.wait_for(lk, std::chrono::seconds(5), [&] { return gate->entered; }));
    }
    link->Close();
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    EXPECT_EQ(rec.statuses[0].first, int(LinkStatusStopTimeout));
    link.reset(); // the worker still holds its port
    {
        std::lock_guard g(gate->m);
        EXPECT_FALSE(gate->left);
        gate->open = true;
        gate->cv.notify_all();
    }
    std::unique_lock lk(gate->m);
    EXPECT_TRUE(gate->cv.wait_for(lk, std::chrono::seconds(5), [&] { return gate->left; }));
}

} // namespace

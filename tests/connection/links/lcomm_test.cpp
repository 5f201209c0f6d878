#include <gtest/gtest.h>

#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "connection/links/lcomm.h"
#include "connection/links/trafficlog.h"
#include "linktestsupport.h"
#include "simprocessor.h"

using namespace linktest;

namespace {

// The processor's end of a pseudo-terminal, answering on the GUI thread.
struct PeerOptions {
    bool answer = true;
    bool junk = false;
    bool split = false;
};

class PtyPeer {
public:
    using Options = PeerOptions;

    explicit PtyPeer(Options options = {}) : options_(options)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }
    ~PtyPeer() { CloseMaster(); }

    QString Path() const { return path_; }
    const std::vector<LinkFrame> &Requests() const { return requests_; }
    procsim::SimProcessor &Sim() { return sim_; }
    void SetAnswer(bool answer) { options_.answer = answer; }

    void Write(const LinkFrame &bytes)
    {
        [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

    void CloseMaster()
    {
        notifier_.reset();
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    void Read()
    {
        std::uint8_t buf[512];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0) {
            for (const LinkFrame &frame : assembler_.Feed(buf, std::size_t(n))) {
                requests_.push_back(frame);
                if (options_.answer)
                    Answer(sim_.Handle(frame));
            }
        }
        if (n == 0 || (n < 0 && errno == EIO))
            notifier_->setEnabled(false);
    }

    void Answer(const LinkFrame &reply)
    {
        if (reply.empty())
            return;
        if (options_.junk)
            Write({0x55, 0x10, 0x00, 0x03, 0x10, 0x10});
        if (!options_.split) {
            Write(reply);
            return;
        }
        const LinkFrame first(reply.begin(), reply.begin() + 3);
        const LinkFrame rest(reply.begin() + 3, reply.end());
        Write(first);
        QTimer::singleShot(20, [this, rest] { Write(rest); });
    }

    Options options_;
    int master_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    procsim::StreamAssembler assembler_;
    procsim::SimProcessor sim_;
    std::vector<LinkFrame> requests_;
};

LinkFrame Request(std::uint8_t code, std::vector<std::uint8_t> payload = {})
{
    return LCmd::Pack([&] {
        LCmd r(1, code);
        r.Data = payload;
        return r;
    }(), true);
}

TEST(SerialLink, ConnectModelAndQueuedRequestsAreAnsweredInOrder)
{
    for (const PtyPeer::Options options : {PtyPeer::Options{}, PtyPeer::Options{true, true, true}}) {
        PtyPeer peer(options);
        ASSERT_FALSE(peer.Path().isEmpty());
        LCommProc link;
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open(peer.Path())) << link.LastError().toStdString();
        link.Transmit(Request(MCS_CONNECT), true);
        link.Transmit(Request(MCS_GET_MODEL), true);
        link.Transmit(Request(MCS_GET_PRESET_NUMBER), true);
        EXPECT_TRUE(link.Busy());
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 3; }));
        const int codes[] = {MCS_CONNECT, MCS_GET_MODEL, MCS_GET_PRESET_NUMBER};
        for (int i = 0; i < 3; ++i) {
            const LCmd reply(rec.frames[std::size_t(i)], true);
            EXPECT_EQ(reply.Code, codes[i]);
        }
        EXPECT_EQ(rec.requests[1], Request(MCS_GET_MODEL));
        const LCmd model(rec.frames[1], true);
        EXPECT_EQ(std::string(model.Data.begin(), model.Data.end()).substr(0, 12), "ORBILON V010");
        ASSERT_TRUE(WaitUntil([&] { return !link.Busy(); }));
        EXPECT_EQ(peer.Requests().size(), 3u);
        EXPECT_TRUE(rec.statuses.empty());
    }
}

TEST(SerialLink, FramesSentFromTheHandlerAreQueuedBehindIt)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    bool busyInHandler = false;
    rec.onFrame = [&](const LinkFrame &f) {
        if (LCmd(f, true).Code == MCS_CONNECT) {
            busyInHandler = link.Busy();
            link.Transmit(Request(MCS_GET_MODEL), true);
            EXPECT_EQ(link.QueuedFrames(), 1u);
        }
    };
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 2; }));
    EXPECT_TRUE(busyInHandler);
    EXPECT_EQ(LCmd(rec.frames[1], true).Code, MCS_GET_MODEL);
}

TEST(SerialLink, SilentPeerGetsTheResendsThenStatusZeroAndNothingMore)
{
    PtyPeer peer({.answer = false});
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.SetTimeout(20);
    link.SetRetries(2);
    link.SetPollInterval(60000);
    const LinkFrame store = LCmd::Pack(LCmd(9, MCS_STORE_PRESET), true);
    link.Transmit(store, true);
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    EXPECT_EQ(rec.statuses[0], std::make_pair(int(LinkStatusNoReply), 9));
    Settle(200); // ten more time-outs
    ASSERT_EQ(peer.Requests().size(), 3u);
    for (const LinkFrame &f : peer.Requests())
        EXPECT_EQ(f, store);
    EXPECT_EQ(rec.statuses.size(), 1u);
}

TEST(SerialLink, IdleLinkDoesNotResendItsAnsweredCommand)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.SetTimeout(10);
    link.SetUncountedResends(1);
    link.SetPollInterval(60000);
    link.Transmit(Request(MCS_FACTORY_DEFAULT), true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 1; }));
    Settle(200);
    EXPECT_EQ(peer.Requests().size(), 1u);
    EXPECT_TRUE(rec.statuses.empty());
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
    EXPECT_EQ(link.Timeout(), 2000);
    link.SetPollPaused(true);
    ASSERT_TRUE(WaitUntil([&] { return !link.Busy(); }));
    const std::size_t seen = peer.Requests().size();
    Settle(150);
    EXPECT_EQ(peer.Requests().size(), seen);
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
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 2 && !link.Busy(); }));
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
    Settle(50);
    EXPECT_TRUE(peer.Requests().empty());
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

TEST(SerialLink, CloseInsideTheFrameHandlerDoesNotHang)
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

TEST(SerialLink, CloseWhileAFrameWaitsForTheGuiThreadDropsIt)
{
    PtyPeer peer;
    LCommProc link;
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open(peer.Path()));
    link.Transmit(Request(MCS_CONNECT), true);
    // Let the peer answer, but do not run the hand-off: the worker waits.
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 1; }));
    QThread::msleep(30);
    link.Close();
    Settle(30);
    EXPECT_TRUE(rec.frames.empty());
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
    ASSERT_TRUE(WaitUntil([&] { return peer.Requests().size() == 2; })); // with one resend
    peer.Write(LCmd::Pack(LCmd(1, MCS_ACK), true));
    ASSERT_TRUE(WaitUntil([&] { return lines.size() == 2; }));
    Settle(30);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "COM W 10 02 00 01 01 12 10 03 13 ");
    EXPECT_EQ(lines[1], "COM R 10 02 00 01 01 01 10 03 00 ");
}

// ---- a worker that does not end ----

class ProbeLink : public LinkProc {
public:
    ProbeLink() : LinkProc(SerialLinkProfile, nullptr) {}
    bool OpenWith(std::unique_ptr<LinkPort> port) { return OpenPort(std::move(port)); }
};

struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    bool entered = false;
    bool left = false;
};

class StuckPort : public LinkPort {
public:
    explicit StuckPort(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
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

class RecordingPort : public LinkPort {
public:
    explicit RecordingPort(std::shared_ptr<std::vector<LinkFrame>> written) : written_(std::move(written)) {}
    void Write(const LinkFrame &frame, bool) override { written_->push_back(frame); }

private:
    std::shared_ptr<std::vector<LinkFrame>> written_;
};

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

#ifdef ORBILON_PROCSIM_PATH
TEST(SerialLink, TalksToTheSimulatedProcessorProgram)
{
    struct Variant {
        QStringList args;
    } const variants[] = {{{}}, {{"--junk", "--split"}}, {{"--silent-after", "1"}}};
    for (const Variant &v : variants) {
        QProcess sim;
        sim.start(QStringLiteral(ORBILON_PROCSIM_PATH), QStringList{"--serial"} + v.args);
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] { return sim.canReadLine(); }));
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        LCommProc link;
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open(path)) << link.LastError().toStdString();
        link.SetTimeout(100);
        link.SetRetries(1);
        link.SetPollInterval(60000);
        link.Transmit(Request(MCS_CONNECT), true);
        link.Transmit(Request(MCS_GET_MODEL), true);
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() + rec.statuses.size() >= 2; }));
        if (v.args.contains("--silent-after")) {
            ASSERT_EQ(rec.frames.size(), 1u);
            ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
            EXPECT_EQ(rec.statuses[0].first, int(LinkStatusNoReply));
        } else {
            ASSERT_EQ(rec.frames.size(), 2u);
            EXPECT_EQ(LCmd(rec.frames[1], true).Code, MCS_GET_MODEL);
        }
        link.Close();
        sim.kill();
        sim.waitForFinished(5000);
        if (v.args.contains("--silent-after")) {
            // Two frames seen: the answered one, then the model request twice.
            const QStringList logged =
                QString::fromLocal8Bit(sim.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
            EXPECT_EQ(logged.size(), 3);
        }
    }
}
#endif

} // namespace

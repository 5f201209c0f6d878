#include "connection/links/linkproc.h"

#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "connection/links/linkslog.h"
#include "connection/links/trafficlog.h"
#include "connection/protocol/protocollog.h"

namespace {
// Bytes received but not yet taken by the worker; more is dropped.
constexpr std::size_t ReceiveBacklogLimit = 64 * 1024;

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A request given up after its resends. An unanswered MCS_CONNECT is a connect
// attempt that found no processor on this port, which every search meets.
void LogGiveUp(const QString &where, const LinkEngine &engine, const LinkEngine::TimeoutAction &action)
{
    const QString line = QStringLiteral("%1: no reply to command %2 for unit %3 after %4 resend(s), time-out %5 ms; "
                                        "the request is given up")
                             .arg(where, ByteText(action.Code))
                             .arg(action.UnitByte)
                             .arg(engine.RetryLimit())
                             .arg(engine.Timeout());
    if (action.Code == MCS_CONNECT)
        qCInfo(lcLinks).noquote() << line;
    else
        qCWarning(lcLinks).noquote() << line;
}
} // namespace

// Everything the worker uses. The worker holds its own reference, so a worker
// that outlives Close (or the link object) never touches freed memory.
struct LinkProc::Shared
{
    explicit Shared(const LinkProfile &profile)
        : engine(profile) {}
    ~Shared()
    {
        port.reset();
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void Wake() const
    {
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t r = ::write(wakeFd, &one, sizeof one);
        }
    }

    // Both with m held.
    void PostStatus(int code, int param)
    {
        if (!owner)
            return;
        LinkProc *o = owner;
        QMetaObject::invokeMethod(
            o, [o, code, param] { emit o->LinkStatus(code, param); }, Qt::QueuedConnection);
    }
    // Port calls run without the lock: a slow or stuck port must not block
    // the GUI thread's Transmit or Close.
    void Write(std::unique_lock<std::mutex> &lk, const LinkFrame &frame, bool resend)
    {
        LinkPort *p = port.get();
        lk.unlock();
        p->Write(frame, resend);
        lk.lock();
    }
    // The closing writes: they and the port's Flush share one budget.
    void WriteUnsent(std::unique_lock<std::mutex> &lk)
    {
        const int budget = std::max(1, std::min(engine.Timeout(), flushLimit));
        flushDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget);
        for (const LinkFrame &frame : engine.TakeUnsent()) {
            if (std::chrono::steady_clock::now() >= flushDeadline)
                break;
            Write(lk, frame, false);
        }
    }
    // Transmit on the link's own thread, with a frame to write and the link
    // idle before: while the worker sleeps in its wait, waking it only to
    // write would put its wake-up between the edit and the wire, so the frame
    // goes out from here when the port takes it at once. The worker is woken
    // all the same and starts its wait again, so that the reply time-out
    // runs from this write. False: the worker writes the frame.
    bool WriteFromOwner(std::unique_lock<std::mutex> &lk)
    {
        if (!waiting || ownerWriting || !engine.PendingSend())
            return false;
        const LinkFrame frame = engine.PendingFrame();
        LinkPort *p = port.get();
        // The worker takes no step until this write is done.
        ownerWriting = true;
        lk.unlock();
        const bool written = p->WriteNow(frame);
        lk.lock();
        ownerWriting = false;
        if (written) {
            (void)engine.TakePendingSend();
            ownerWrote = true;
        }
        cv.notify_all();
        return written;
    }
    void HandOff(std::unique_lock<std::mutex> &lk, std::shared_ptr<Shared> self,
                 const LinkFrame &frame, std::uint32_t roundTrip, const LinkFrame &request);
    // Received bytes through the assembler, or one whole frame.
    void Consume(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                 const LinkFrame &bytes);
    void ConsumeFrame(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                      const LinkFrame &frame);
    // Hands on a frame that has ended the wait, then writes the next one.
    // False when the link was closed meanwhile.
    bool Deliver(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                 const LinkFrame &frame);

    // Received and not yet taken by the worker, in order: bytes for the
    // assembler, or whole frames.
    struct RxChunk
    {
        LinkFrame bytes;
        bool whole = false;
    };

    std::mutex m;
    std::condition_variable cv;
    LinkEngine engine;
    std::unique_ptr<LinkPort> port;
    int wakeFd = -1;
    bool running = false; // open: from Open until the worker ends or Close
    bool stop = false;
    bool discard = false; // the link is ended at once: nothing more is written
    bool finished = false;
    bool waiting = false;      // the worker sleeps in its wait
    bool ownerWriting = false; // the link's own thread writes a frame
    bool ownerWrote = false;   // it wrote one since the worker's wait began
    std::deque<RxChunk> rxPending;
    std::size_t rxPendingBytes = 0;
    std::uint64_t handoffSeq = 0;
    bool handoffDone = false;
    int flushLimit = 2500; // ms: the longest a close may spend writing
    std::chrono::steady_clock::time_point flushDeadline;
    LinkProc *owner = nullptr; // cleared when the link object goes
    TrafficLog *log = nullptr;
    QString where = QStringLiteral("link"); // its kind and port or address, for the log
};

void LinkProc::Shared::HandOff(std::unique_lock<std::mutex> &lk, std::shared_ptr<Shared> self,
                               const LinkFrame &frame, std::uint32_t roundTrip, const LinkFrame &request)
{
    if (!owner)
        return;
    const std::uint64_t seq = ++handoffSeq;
    handoffDone = false;
    LinkProc *o = owner;
    QMetaObject::invokeMethod(
        o,
        [self = std::move(self), o, frame, roundTrip, request, seq] {
            {
                std::lock_guard g(self->m);
                if (self->stop || self->handoffSeq != seq || self->handoffDone)
                    return; // closed meanwhile: the worker no longer waits
            }
            emit o->FrameReceived(frame, roundTrip, request);
            std::lock_guard g(self->m);
            if (self->handoffSeq == seq)
                self->handoffDone = true;
            self->cv.notify_all();
        },
        Qt::QueuedConnection);
    // The lock is released while the GUI thread handles the frame, so that
    // Transmit from the handler can queue, and Close can cancel the wait.
    cv.wait(lk, [this] { return handoffDone || stop; });
}

void LinkProc::Shared::Consume(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                               const LinkFrame &bytes)
{
    std::vector<LinkFrame> frames;
    for (std::uint8_t b : bytes) {
        frames.clear();
        engine.OnBytes(&b, 1, frames);
        for (const LinkFrame &frame : frames) {
            if (!Deliver(lk, self, frame))
                return;
        }
    }
}

void LinkProc::Shared::ConsumeFrame(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                                    const LinkFrame &frame)
{
    engine.OnFrame();
    Deliver(lk, self, frame);
}

bool LinkProc::Shared::Deliver(std::unique_lock<std::mutex> &lk, const std::shared_ptr<Shared> &self,
                               const LinkFrame &frame)
{
    const std::int64_t now = NowMs();
    const std::uint32_t roundTrip = engine.RoundTripMs(now);
    const LinkFrame request = engine.AnsweredRequest();
    LinkPort *p = port.get();
    lk.unlock();
    p->OnFrameAssembled(frame);
    lk.lock();
    if (stop)
        return false;
    if (p->DeliverFrames())
        HandOff(lk, self, frame, roundTrip, request);
    if (stop)
        return false;
    if (engine.SendNext(NowMs())) {
        if (auto next = engine.TakePendingSend())
            Write(lk, *next, false);
    }
    return true;
}

void LinkProc::WorkerMain(const std::shared_ptr<Shared> &s)
{
    std::unique_lock lk(s->m);
    LinkFrame chunk;
    while (!s->stop) {
        if (auto frame = s->engine.TakePendingSend()) {
            s->Write(lk, *frame, false);
            continue;
        }
        if (!s->rxPending.empty()) {
            std::deque<Shared::RxChunk> received;
            received.swap(s->rxPending);
            s->rxPendingBytes = 0;
            for (const Shared::RxChunk &c : received) {
                if (s->stop)
                    break;
                if (c.whole)
                    s->ConsumeFrame(lk, s, c.bytes);
                else
                    s->Consume(lk, s, c.bytes);
            }
            continue;
        }
        // The reply time-out is read at every wait.
        const int timeout = std::max(1, s->engine.Timeout());
        const int fd = s->port->PollFd();
        pollfd fds[2] = {{s->wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
        s->waiting = true;
        s->ownerWrote = false;
        lk.unlock();
        const int r = ::poll(fds, fd >= 0 ? 2 : 1, timeout);
        const int err = errno;
        lk.lock();
        s->cv.wait(lk, [&s] { return !s->ownerWriting; });
        s->waiting = false;
        if (s->stop)
            break;
        // A frame written by the link's own thread during this wait has its
        // reply time-out from its write on: the wait starts again.
        if (r == 0 && std::exchange(s->ownerWrote, false))
            continue;
        if (r < 0) {
            if (err == EINTR)
                continue;
            if (s->port->ReportsFailures()) {
                qCWarning(lcLinks).noquote() << QStringLiteral("%1: waiting on the port failed (%2); the link stops")
                                                    .arg(s->where, QString::fromLocal8Bit(std::strerror(err)));
                s->PostStatus(LinkStatusArmFailed, 0);
            }
            break;
        }
        if (r == 0) {
            const LinkEngine::TimeoutAction action = s->engine.OnTimeout();
            if (action.What == LinkEngine::TimeoutAction::Resend)
                s->Write(lk, action.Frame, true);
            else if (action.What == LinkEngine::TimeoutAction::GiveUp) {
                LogGiveUp(s->where, s->engine, action);
                s->PostStatus(LinkStatusNoReply, action.UnitByte);
            }
            continue;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(s->wakeFd, &count, sizeof count);
        }
        if (fd >= 0 && fds[1].revents) {
            chunk.clear();
            LinkPort *p = s->port.get();
            lk.unlock();
            const bool ok = p->ReadAvailable(chunk) && !(fds[1].revents & (POLLERR | POLLNVAL));
            lk.lock();
            if (!chunk.empty())
                s->Consume(lk, s, chunk);
            chunk.clear();
            if (!ok || (fds[1].revents & POLLHUP)) {
                if (s->port->ReportsFailures() && !s->stop) {
                    QString why = s->port->FailureText();
                    if (why.isEmpty())
                        why = (fds[1].revents & POLLHUP) ? QStringLiteral("hang-up") : QStringLiteral("port error");
                    qCWarning(lcLinks).noquote()
                        << QStringLiteral("%1: the port failed (%2); the link stops").arg(s->where, why);
                    s->PostStatus(LinkStatusWaitFailed, s->engine.TxUnitByte());
                }
                break;
            }
        }
    }
    // Closed: what was handed over still goes out, in order (the closing
    // MCS_DISCONNECT among it, whatever was queued before it), within one
    // reply time-out; Close then flushes the port.
    if (s->stop && !s->discard)
        s->WriteUnsent(lk);
    // A port that failed is let go at once, so that an unplugged adapter can
    // come back; after Close the link flushes it and lets go of it itself.
    if (!s->stop)
        s->port.reset();
    s->running = false;
    s->finished = true;
    s->cv.notify_all();
}

LinkProc::LinkProc(const LinkProfile &profile, QObject *parent)
    : QObject(parent),
      m_shared(std::make_shared<Shared>(profile))
{
    m_shared->owner = this;
    m_pollTimer.setSingleShot(false);
    connect(&m_pollTimer, &QTimer::timeout, this, &LinkProc::OnPollTimer);
}

LinkProc::~LinkProc()
{
    Close();
    std::lock_guard g(m_shared->m);
    m_shared->owner = nullptr;
}

bool LinkProc::OpenPort(std::unique_ptr<LinkPort> port)
{
    if (m_worker.joinable() || !port)
        return false;
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return false;
    {
        std::lock_guard g(m_shared->m);
        if (m_shared->wakeFd >= 0)
            ::close(m_shared->wakeFd);
        m_shared->wakeFd = fd;
        m_shared->port = std::move(port);
        m_shared->stop = false;
        m_shared->discard = false;
        m_shared->finished = false;
        m_shared->rxPending.clear();
        m_shared->rxPendingBytes = 0;
        m_shared->running = true;
    }
    try {
        m_worker = std::thread(&LinkProc::WorkerMain, m_shared);
    } catch (const std::system_error &) {
        std::lock_guard g(m_shared->m);
        m_shared->running = false;
        m_shared->port.reset();
        return false;
    }
    m_pollTimer.start(m_pollInterval);
    return true;
}

void LinkProc::Close()
{
    m_pollTimer.stop();
    std::unique_lock lk(m_shared->m);
    if (!m_worker.joinable()) {
        m_shared->engine.ClearQueue();
        m_shared->running = false;
        m_shared->discard = false;
        return;
    }
    m_shared->flushLimit = m_closeTimeout / 2;
    m_shared->stop = true;
    m_shared->Wake();
    m_shared->cv.notify_all();
    const bool ended = m_shared->cv.wait_for(lk, std::chrono::milliseconds(m_closeTimeout),
                                             [this] { return m_shared->finished; });
    if (ended) {
        lk.unlock();
        m_worker.join();
        std::unique_ptr<LinkPort> port;
        std::chrono::steady_clock::time_point deadline;
        bool discard = false;
        {
            std::lock_guard g(m_shared->m);
            // A worker that had ended on its own (a failed port) wrote
            // nothing and has let go of its port.
            m_shared->engine.ClearQueue();
            port = std::move(m_shared->port);
            deadline = m_shared->flushDeadline;
            discard = std::exchange(m_shared->discard, false);
            m_shared->running = false;
        }
        if (port && discard) {
            port->Discard();
        } else if (port) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            port->Flush(int(std::max<std::int64_t>(0, left.count())));
        }
        return;
    }
    // The worker is stuck: leave it what it uses and let it end on its own.
    qCWarning(lcLinks).noquote() << QStringLiteral("%1: the link's worker did not end within %2 ms of closing; "
                                                   "it is left to end on its own")
                                        .arg(m_shared->where)
                                        .arg(m_closeTimeout);
    m_shared->owner = nullptr;
    m_shared->running = false;
    lk.unlock();
    m_worker.detach();
    auto fresh = std::make_shared<Shared>(m_shared->engine.Profile());
    fresh->owner = this;
    fresh->log = m_shared->log;
    fresh->where = m_shared->where;
    m_shared = std::move(fresh);
    QMetaObject::invokeMethod(
        this, [this] { emit LinkStatus(LinkStatusStopTimeout, 0); }, Qt::QueuedConnection);
}

void LinkProc::Abort()
{
    {
        std::lock_guard g(m_shared->m);
        m_shared->discard = true;
    }
    Close();
}

bool LinkProc::IsOpen() const
{
    std::lock_guard g(m_shared->m);
    return m_shared->running;
}

void LinkProc::Transmit(const LinkFrame &frame, bool noMerge)
{
    std::unique_lock lk(m_shared->m);
    if (!m_shared->running)
        return;
    if (m_shared->engine.Transmit(frame, noMerge, NowMs())) {
        m_shared->WriteFromOwner(lk);
        m_shared->Wake();
    }
    lk.unlock();
    // The idle poll comes PollInterval after the last frame handed over.
    m_pollTimer.start(m_pollInterval);
}

void LinkProc::Receive(const std::uint8_t *data, std::size_t n)
{
    std::lock_guard g(m_shared->m);
    if (!m_shared->running || n == 0)
        return;
    const std::size_t room = ReceiveBacklogLimit - std::min(ReceiveBacklogLimit, m_shared->rxPendingBytes);
    n = std::min(n, room);
    if (n == 0)
        return;
    if (m_shared->rxPending.empty() || m_shared->rxPending.back().whole)
        m_shared->rxPending.push_back({});
    LinkFrame &bytes = m_shared->rxPending.back().bytes;
    bytes.insert(bytes.end(), data, data + n);
    m_shared->rxPendingBytes += n;
    m_shared->Wake();
}

void LinkProc::ReceiveFrame(const LinkFrame &frame)
{
    std::lock_guard g(m_shared->m);
    if (!m_shared->running || frame.empty() ||
        m_shared->rxPendingBytes + frame.size() > ReceiveBacklogLimit)
        return;
    m_shared->rxPending.push_back({frame, true});
    m_shared->rxPendingBytes += frame.size();
    m_shared->Wake();
}

void LinkProc::OnPollTimer()
{
    std::optional<LinkFrame> poll;
    {
        std::lock_guard g(m_shared->m);
        if (!m_shared->running)
            return;
        poll = m_shared->engine.OnPollTimer();
    }
    if (poll)
        Transmit(*poll, false);
}

void LinkProc::SetTimeout(int ms)
{
    std::lock_guard g(m_shared->m);
    m_shared->engine.SetTimeout(ms);
}

void LinkProc::SetRetries(int count)
{
    std::lock_guard g(m_shared->m);
    m_shared->engine.SetRetries(count);
}

void LinkProc::SetUncountedResends(int count)
{
    std::lock_guard g(m_shared->m);
    m_shared->engine.SetUncountedResends(count);
}

void LinkProc::SetPollPaused(bool paused)
{
    std::lock_guard g(m_shared->m);
    m_shared->engine.SetPollPaused(paused);
}

void LinkProc::SetPollUnitId(int unit)
{
    std::lock_guard g(m_shared->m);
    m_shared->engine.SetPollUnitId(unit);
}

void LinkProc::SetPollInterval(int ms)
{
    m_pollInterval = ms;
    if (m_pollTimer.isActive())
        m_pollTimer.start(m_pollInterval);
}

void LinkProc::SetTrafficLog(TrafficLog *log)
{
    std::lock_guard g(m_shared->m);
    m_shared->log = log;
}

void LinkProc::SetWhere(const QString &where)
{
    std::lock_guard g(m_shared->m);
    m_shared->where = where;
}

QString LinkProc::Where() const
{
    std::lock_guard g(m_shared->m);
    return m_shared->where;
}

TrafficLog *LinkProc::Log() const
{
    std::lock_guard g(m_shared->m);
    return m_shared->log;
}

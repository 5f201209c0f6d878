// Link figures: the send queue under a fader drag, and one request and its
// reply through a serial link's worker and the hand-off to the GUI thread.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "bench.h"
#include "pty.h"
#include "connection/links/lcomm.h"
#include "connection/links/linkengine.h"

namespace {

// A connect frame is handed over first; each timed call then hands the engine the same gain frame,
// so the figure covers repeated identical frames after that first one.
void MergeBurst()
{
    LinkEngine engine(UsbLinkProfile);
    const LinkFrame first = LCmd::Pack(LCmd(1, MCS_CONNECT), true);
    engine.Transmit(first, false, 0);
    LCmd gain(1, MCS_GAIN);
    gain.Data = {4, 0x18, 0x01};
    const LinkFrame frame = LCmd::Pack(gain, true);
    bench::report("link_queue_merge_transmit", bench::meanMicros([&] { engine.Transmit(frame, false, 0); }), "us");
}

// Answers every frame it reads with an acknowledgement.
void AckPeer(int master, std::atomic<bool> &stop)
{
    // The acknowledgement is packed once, outside the loop, so every reply costs only a write.
    const LinkFrame ack = LCmd::Pack(LCmd(1, MCS_ACK), true);
    std::uint8_t buf[256];
    std::size_t seen = 0;
    while (!stop.load()) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            continue;
        // Bytes are counted across reads because a request can arrive split; the remainder carries
        // over, for example 20 bytes give two acknowledgements with 2 bytes left.
        seen += std::size_t(n);
        while (seen >= 9) { // every request here is 9 bytes
            seen -= 9;
            [[maybe_unused]] ssize_t w = ::write(master, ack.data(), ack.size());
        }
    }
}

void SerialRoundTrip()
{
    const int master = bench::OpenRawPtyMaster();
    if (master < 0)
        return;
    std::atomic<bool> stop{false};
    std::thread peer(AckPeer, master, std::ref(stop));
    {
        LCommProc link;
        int received = 0;
        // The counter increments on the link's thread, and the wait below processes events until
        // it changes.
        QObject::connect(&link, &LinkProc::FrameReceived, &link, [&] { ++received; });
        if (link.Open(QString::fromLocal8Bit(::ptsname(master)))) {
            // A one-minute poll interval keeps the link's own polls out of the timed round trips.
            link.SetPollInterval(60000);
            const LinkFrame poll = LCmd::Pack(LCmd(1, MCS_POLL), true);
            const double us = bench::meanMicros([&] {
                const int before = received;
                link.Transmit(poll, true);
                // A reply that never comes makes that call last the full two seconds, which raises
                // the mean.
                QDeadlineTimer deadline(2000);
                while (received == before && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
            });
            bench::report("link_serial_pty_round_trip", us, "us");
            link.Close();
        }
    }
    // Stops the peer only after the link is closed; its 50 ms poll timeout lets it notice the flag
    // soon after.
    stop.store(true);
    peer.join();
    ::close(master);
}

const bench::Register merge("link queue merge", MergeBurst);
const bench::Register roundTrip("link serial round trip", SerialRoundTrip);

} // namespace

/*
 * Connects a SimProcessor to a pseudo-terminal, to UDP and TCP on the chosen address, and to the
 * optional multicast and broadcast discovery sockets. Incoming bytes are cut into frames by
 * StreamAssembler: one assembler per pseudo-terminal or TCP peer, and a new one for each datagram.
 * TakeFrames then chooses which copy of each frame reaches the processor and logs it. Each reply
 * goes to an Outlet for its peer, where Send applies the configured delay, noise and splitting as
 * timed pieces and Flush writes the pieces that are due. The server owns every outlet in outlets_:
 * TCP outlets are dropped on disconnect, while UDP outlets stay, keyed by peer address and port.
 */
#include "simserver.h"

#include "simcodes.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace procsim {

namespace {

constexpr int SplitGapMs = 20;       // pause between the two pieces of a split reply
constexpr qint64 MaxDatagram = 1024; // longer datagrams are cut
// A datagram that starts with this text on the broadcast socket gets a discovery reply.
const QByteArray DiscoveryText("Discovery: Who is out there?");

// The received frame as a log line; the password bytes of a lock or unlock
// request are masked.
std::string LogLine(const Bytes &frame)
{
    std::string line = HexLine(frame);
    // Frames shorter than 9 bytes are logged unmasked.
    if (frame.size() < 9)
        return line;
    std::size_t first = 0;
    // The four password bytes start at byte 6 of a lock frame and at byte 7 of a submit frame,
    // where a kind byte comes before them.
    if (frame[wire::CodeAt] == op::SetLock)
        first = 6;
    else if (frame[wire::CodeAt] == op::PassSubmit)
        first = 7;
    else
        return line;
    for (std::size_t i = first; i < first + 4 && i + 3 < frame.size(); ++i) {
        // Each byte takes three characters of the hex line, so the two digits of byte i sit at 3 *
        // i and 3 * i + 1.
        line[3 * i] = '*';
        line[3 * i + 1] = '*';
    }
    return line;
}

void LogFrame(const Bytes &frame)
{
    const std::string line = LogLine(frame) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool IsDiscovery(const Bytes &frame)
{
    return frame.size() > wire::CodeAt && frame[wire::CodeAt] == op::Discover;
}

QString Errno(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SimServer::SimServer(SimProcessor &processor, const ServeSettings &settings, QObject *parent)
    : QObject(parent),
      processor_(processor),
      settings_(settings)
{
    clock_.start();
}

SimServer::~SimServer()
{
    // The notifier is deleted before the descriptor it watches is closed.
    delete ptyNotifier_;
    if (ptySlave_ >= 0)
        ::close(ptySlave_);
    if (ptyMaster_ >= 0)
        ::close(ptyMaster_);
}

bool SimServer::OpenPty(QString *path, QString *error)
{
    ptyMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (ptyMaster_ < 0) {
        *error = Errno("posix_openpt");
        return false;
    }
    if (::grantpt(ptyMaster_) != 0 || ::unlockpt(ptyMaster_) != 0) {
        *error = Errno("grantpt/unlockpt");
        return false;
    }
    const char *name = ::ptsname(ptyMaster_);
    if (!name) {
        *error = Errno("ptsname");
        return false;
    }
    *path = QString::fromLocal8Bit(name);
    // Keep the other side open ourselves, so that the terminal and its raw
    // settings outlive the editor's closing and reopening of the port.
    ptySlave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (ptySlave_ < 0) {
        *error = Errno("open");
        return false;
    }
    // The slave side is switched to raw mode at 115200 baud. The master is made non-blocking, so
    // that ReadPty can drain it until a read fails without stalling the event loop.
    termios tio{};
    if (::tcgetattr(ptySlave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(ptySlave_, TCSANOW, &tio);
    }
    ::fcntl(ptyMaster_, F_SETFL, ::fcntl(ptyMaster_, F_GETFL) | O_NONBLOCK);

    const int fd = ptyMaster_;
    ptyOutlet_ = &NewOutlet(
        [fd](const Bytes &bytes) {
            std::size_t done = 0;
            // A partial write is retried up to 100 times while the error is EINTR or EAGAIN; any
            // other error ends the attempt, and the remaining bytes are not sent.
            for (int tries = 0; done < bytes.size() && tries < 100; ++tries) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n > 0)
                    done += std::size_t(n);
                else if (n < 0 && errno != EINTR && errno != EAGAIN)
                    break;
            }
        },
        false);
    ptyNotifier_ = new QSocketNotifier(ptyMaster_, QSocketNotifier::Read, this);
    connect(ptyNotifier_, &QSocketNotifier::activated, this, [this] { ReadPty(); });
    return true;
}

void SimServer::ReadPty()
{
    std::uint8_t buffer[512];
    // Up to 64 reads of 512 bytes are made per activation. The assembler keeps its state between
    // reads, so a frame that arrives across two reads is still joined.
    for (int rounds = 0; rounds < 64; ++rounds) {
        const ssize_t n = ::read(ptyMaster_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        TakeFrames(ptyAssembler_.Feed(buffer, std::size_t(n)), Path::Pty, *ptyOutlet_);
    }
}

bool SimServer::OpenNet(const QHostAddress &address, QString *error)
{
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    udp_ = new QUdpSocket(this);
    // The main UDP socket is bound first: every UDP reply, including answers to multicast and
    // broadcast requests, leaves through udp_.
    if (!udp_->bind(address, UdpPort, shared)) {
        *error = QStringLiteral("UDP %1:%2: %3").arg(address.toString()).arg(UdpPort).arg(udp_->errorString());
        return false;
    }
    connect(udp_, &QUdpSocket::readyRead, this, [this] { ReadUdp(udp_); });

    tcpServer_ = new QTcpServer(this);
    if (!tcpServer_->listen(address, TcpPort)) {
        *error = QStringLiteral("TCP %1:%2: %3").arg(address.toString()).arg(TcpPort).arg(tcpServer_->errorString());
        return false;
    }
    connect(tcpServer_, &QTcpServer::newConnection, this, &SimServer::AcceptTcp);

    // Discovery: the group datagram, and the text to port 30303 of the
    // subnet's broadcast address. Both are optional: where the interface
    // cannot take them, the processor is still reached by its address.
    QNetworkInterface carrier;
    // The interface that carries the address is used for the multicast join; if none has it, the
    // default interface is used.
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            if (entry.ip() == address)
                carrier = iface;
    const QHostAddress group(QString::fromLatin1(DiscoveryGroup));
    multicast_ = new QUdpSocket(this);
    if (multicast_->bind(group, UdpPort, shared) &&
        (carrier.isValid() ? multicast_->joinMulticastGroup(group, carrier) : multicast_->joinMulticastGroup(group)))
        connect(multicast_, &QUdpSocket::readyRead, this, [this] { ReadUdp(multicast_); });
    else {
        delete multicast_;
        multicast_ = nullptr;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
        const QHostAddress broadcast((address.toIPv4Address() & 0xFFFFFF00u) | 0xFFu);
        broadcastText_ = new QUdpSocket(this);
        if (broadcastText_->bind(broadcast, DiscoveryTextPort, shared))
            connect(broadcastText_, &QUdpSocket::readyRead, this, [this] { ReadUdp(broadcastText_); });
        else {
            delete broadcastText_;
            broadcastText_ = nullptr;
        }
    }
    return true;
}

void SimServer::ReadUdp(QUdpSocket *socket)
{
    // At most 64 datagrams are handled per readyRead signal; each is read with a limit of
    // MaxDatagram bytes.
    for (int rounds = 0; rounds < 64 && socket->hasPendingDatagrams(); ++rounds) {
        const QNetworkDatagram datagram = socket->receiveDatagram(MaxDatagram);
        if (!datagram.isValid())
            break;
        AnswerDatagram(socket, datagram.senderAddress(), quint16(datagram.senderPort()), datagram.data());
    }
}

void SimServer::AnswerDatagram(QUdpSocket *from, const QHostAddress &peer, quint16 port, const QByteArray &data)
{
    // Replies leave from the processor's own address and port, whichever
    // socket took the request.
    auto outlet = [this, peer, port]() -> Outlet & {
        // One outlet is kept for each sender address and port, so replies to the same peer share
        // one queue and stay in order.
        Outlet *&known = udpOutlets_[{peer.toString(), port}];
        if (!known) {
            QUdpSocket *udp = udp_;
            known = &NewOutlet(
                [udp, peer, port](const Bytes &bytes) {
                    udp->writeDatagram(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), peer,
                                       port);
                },
                true);
        }
        return *known;
    };
    if (from == broadcastText_) {
        if (data.startsWith(DiscoveryText)) {
            // The text request is turned into a discovery frame and passed through Handle, so it
            // counts toward silentAfter_ like any other frame. It is not logged.
            const Bytes discover = PackRequest(op::DiscoverUnit, op::Discover);
            Outlet &o = outlet();
            Send(o, processor_.Handle(discover));
        }
        return;
    }
    // Each datagram is cut into frames on its own, so a frame split across two datagrams is not
    // joined.
    StreamAssembler assembler;
    const std::vector<Bytes> frames =
        assembler.Feed(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    if (!frames.empty())
        TakeFrames(frames, Path::Udp, outlet());
}

void SimServer::AcceptTcp()
{
    while (QTcpSocket *socket = tcpServer_->nextPendingConnection()) {
        TcpPeer &peer = tcpPeers_[socket];
        // Each TCP connection has its own assembler and outlet in tcpPeers_, and both are removed
        // when the connection closes.
        peer.outlet = &NewOutlet(
            [socket](const Bytes &bytes) {
                socket->write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
            },
            false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadTcp(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            auto it = tcpPeers_.find(socket);
            if (it != tcpPeers_.end()) {
                DropOutlet(it->second.outlet);
                tcpPeers_.erase(it);
            }
            socket->deleteLater();
        });
    }
}

void SimServer::ReadTcp(QTcpSocket *socket)
{
    auto it = tcpPeers_.find(socket);
    if (it == tcpPeers_.end())
        return;
    const QByteArray data = socket->readAll();
    TakeFrames(it->second.assembler.Feed(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                         std::size_t(data.size())),
               Path::Tcp, *it->second.outlet);
}

void SimServer::TakeFrames(const std::vector<Bytes> &frames, Path path, Outlet &outlet)
{
    for (const Bytes &frame : frames) {
        // On the network every frame comes twice, by UDP and by TCP: only the
        // chosen copy reaches the processor. Discovery datagrams are always
        // answered.
        const bool wanted = path == Path::Pty || (path == Path::Udp && IsDiscovery(frame)) ||
                            (path == Path::Tcp) == settings_.answerTcp;
        if (!wanted)
            continue;
        LogFrame(frame);
        Send(outlet, processor_.Handle(frame));
    }
}

SimServer::Outlet &SimServer::NewOutlet(Writer write, bool datagrams)
{
    // Outlets live behind unique_ptr, so the raw pointer captured by the timer and held by peers
    // stays valid as outlets_ grows.
    auto outlet = std::make_unique<Outlet>();
    outlet->write = std::move(write);
    outlet->datagrams = datagrams;
    outlet->timer = new QTimer(this);
    outlet->timer->setSingleShot(true);
    Outlet *raw = outlet.get();
    connect(outlet->timer, &QTimer::timeout, this, [this, raw] { Flush(*raw); });
    outlets_.push_back(std::move(outlet));
    return *raw;
}

void SimServer::DropOutlet(Outlet *outlet)
{
    for (auto it = outlets_.begin(); it != outlets_.end(); ++it) {
        if (it->get() == outlet) {
            // The timer is stopped before the outlet is erased, so its timeout can no longer run
            // Flush on the freed outlet.
            outlet->timer->stop();
            outlet->timer->deleteLater();
            outlets_.erase(it);
            return;
        }
    }
}

void SimServer::Send(Outlet &outlet, const Bytes &reply)
{
    if (reply.empty())
        return;
    const qint64 now = clock_.elapsed();
    // A reply is never due before the last piece already queued: with a delay of 50, now = 1000
    // and the last piece due at 1080, the reply is due at 1080, which keeps replies in order.
    const qint64 at = std::max(now + settings_.replyDelayMs, outlet.due.empty() ? 0 : outlet.due.back().first);
    Bytes bytes;
    if (settings_.junk) {
        // A datagram must hold one frame alone: the noise goes ahead of it
        // in a datagram of its own.
        if (outlet.datagrams)
            outlet.due.emplace_back(at, NoiseBytes());
        else
            bytes = NoiseBytes();
    }
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    if (settings_.split && !outlet.datagrams && bytes.size() > 1) {
        // The first piece gets the larger half: a 7-byte reply goes out as 4 bytes, then 3 bytes
        // 20 ms later. Datagram outlets are never split.
        const auto half = bytes.begin() + std::ptrdiff_t((bytes.size() + 1) / 2);
        outlet.due.emplace_back(at, Bytes(bytes.begin(), half));
        outlet.due.emplace_back(at + SplitGapMs, Bytes(half, bytes.end()));
    } else {
        outlet.due.emplace_back(at, std::move(bytes));
    }
    Flush(outlet);
}

void SimServer::Flush(Outlet &outlet)
{
    const qint64 now = clock_.elapsed();
    // Every piece that is due is written, in queue order. The single-shot timer is then re-armed
    // for the time left until the next piece.
    while (!outlet.due.empty() && outlet.due.front().first <= now) {
        const Bytes bytes = std::move(outlet.due.front().second);
        outlet.due.pop_front();
        outlet.write(bytes);
    }
    if (!outlet.due.empty())
        outlet.timer->start(int(std::max<qint64>(0, outlet.due.front().first - now)));
}

} // namespace procsim

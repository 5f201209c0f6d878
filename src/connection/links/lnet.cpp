#include "connection/links/lnet.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "connection/links/linkslog.h"
#include "connection/links/trafficlog.h"

namespace {
// Received datagrams are cut to this size.
constexpr qint64 DatagramBufferSize = 100;
// A TCP read this short that starts no frame asks for the last frame again.
constexpr int ShortTcpRead = 5;
constexpr const char *StartDeviceIp = "169.254.67.10";
} // namespace

quint32 IpFromText(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    return IpFromHostAddress(address);
}

quint32 IpFromHostAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 host = address.toIPv4Address(&ok); // first octet in the high byte
    if (!ok)
        return 0;
    return ((host >> 24) & 0xFF) | ((host >> 8) & 0xFF00) | ((host << 8) & 0xFF0000) |
           ((host << 24) & 0xFF000000u);
}

QHostAddress HostAddressOf(quint32 ip)
{
    const quint32 host = ((ip & 0xFF) << 24) | ((ip & 0xFF00) << 8) | ((ip >> 8) & 0xFF00) |
                         ((ip >> 24) & 0xFF);
    return QHostAddress(host);
}

QString IpText(quint32 ip)
{
    return QString::asprintf("%d.%d.%d.%d", int(ip & 0xFF), int((ip >> 8) & 0xFF),
                             int((ip >> 16) & 0xFF), int((ip >> 24) & 0xFF));
}

QString BroadcastAddressFor(const QString &localAddress)
{
    const quint32 ip = IpFromText(localAddress);
    if (ip == 0)
        return QString();
    return IpText((ip & 0x00FFFFFFu) | 0xFF000000u);
}

bool ProcessorList::Add(quint32 ip)
{
    if (m_selected < 0 && m_entries.empty()) {
        m_entries.push_back(ip);
        m_selected = 0;
        return true;
    }
    if (std::find(m_entries.begin(), m_entries.end(), ip) != m_entries.end())
        return false;
    // Read as a little-endian number, the stored value itself.
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [ip](quint32 e) { return e >= ip; });
    m_entries.insert(at, ip);
    m_selected = 0;
    return true;
}

void ProcessorList::Select(int index)
{
    if (index >= 0 && std::size_t(index) < m_entries.size())
        m_selected = index;
}

void ProcessorList::Clear()
{
    m_entries.clear();
    m_selected = -1;
}

std::vector<DiscoveryDatagram> DiscoveryDatagrams(const QString &broadcastAddress)
{
    static const char discover[] = {0x10, 0x02, 0x00, 0x01, 0x01, 0x16, 0x10, 0x03, 0x17};
    std::vector<DiscoveryDatagram> out;
    out.push_back({QString::fromLatin1(DiscoveryGroup), NetUdpPort, QByteArray(discover, sizeof discover)});
    if (!broadcastAddress.isEmpty()) {
        QByteArray text(DiscoveryText);
        text.append('\0');
        out.push_back({broadcastAddress, DiscoveryTextPort, text});
    }
    return out;
}

// ---- NetEndpoint ----

NetEndpoint::NetEndpoint(QObject *parent)
    : LinkHost(parent),
      m_udp(new QUdpSocket(this)),
      m_tcp(new QTcpSocket(this)),
      m_deviceIp(IpFromText(QString::fromLatin1(StartDeviceIp)))
{
    // The processor is on the local network: a proxy named by the
    // environment (http_proxy, all_proxy) or the system would carry the TCP
    // connection somewhere else, and none carries UDP to it.
    m_udp->setProxy(QNetworkProxy::NoProxy);
    m_tcp->setProxy(QNetworkProxy::NoProxy);
    connect(m_udp, &QUdpSocket::readyRead, this, &NetEndpoint::OnUdpReadyRead);
    connect(m_tcp, &QTcpSocket::readyRead, this, &NetEndpoint::OnTcpReadyRead);
    connect(m_tcp, &QTcpSocket::stateChanged, this, &NetEndpoint::OnTcpStateChanged);
    // Socket errors are not shown; the link notices through its time-outs.
    // They are logged: a TCP connect that fails is what a search meets where
    // no processor answers, an error on a connection that stood is a fault.
    connect(m_tcp, &QTcpSocket::connected, this, [this] { m_tcpReached = true; });
    connect(m_tcp, &QTcpSocket::disconnected, this, [this] { m_tcpReached = false; });
    connect(m_tcp, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        const QString line = QStringLiteral("network: TCP %1 port %2: %3 (socket error %4)")
                                 .arg(IpText(m_deviceIp))
                                 .arg(m_peerTcpPort)
                                 .arg(m_tcp->errorString())
                                 .arg(int(error));
        if (m_tcpReached)
            qCWarning(lcLinks).noquote() << line;
        else
            qCInfo(lcLinks).noquote() << line;
    });
    // A UDP endpoint that cannot bind, or fails on a link the processor has
    // answered, is at fault; a datagram with no route to where a search or a
    // discovery sends it is not.
    connect(m_udp, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        const QString line = QStringLiteral("network: UDP port %1: %2 (socket error %3)")
                                 .arg(m_udp->localPort())
                                 .arg(m_udp->errorString())
                                 .arg(int(error));
        if (m_linkHeard || m_udp->state() != QAbstractSocket::BoundState)
            qCWarning(lcLinks).noquote() << line;
        else
            qCInfo(lcLinks).noquote() << line;
    });
}

bool NetEndpoint::Bind(const QHostAddress &address, quint16 port)
{
    m_udp->abort();
    return m_udp->bind(address, port);
}

quint16 NetEndpoint::BoundPort() const
{
    return m_udp->localPort();
}

void NetEndpoint::SetPeerPorts(quint16 udpPort, quint16 tcpPort)
{
    m_peerUdpPort = udpPort;
    m_peerTcpPort = tcpPort;
}

void NetEndpoint::SetDeviceIp(quint32 ip)
{
    m_deviceIp = ip;
    emit DeviceIpChanged(ip);
}

void NetEndpoint::SetTcpActive(bool active)
{
    m_tcpActive = active;
    // What waited for the old connection is no part of a new one.
    m_tcpWaiting.clear();
    if (active)
        ResetTcp();
    else
        m_tcp->abort();
    m_tcpStream.Clear();
    if (active)
        m_tcp->connectToHost(HostAddressOf(m_deviceIp), m_peerTcpPort);
}

bool NetEndpoint::TcpConnected() const
{
    return m_tcp->state() == QAbstractSocket::ConnectedState;
}

void NetEndpoint::OnTcpStateChanged(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::ConnectingState:
        emit TcpConnecting();
        break;
    case QAbstractSocket::ConnectedState:
        WriteWaitingTcp();
        emit TcpConnected(m_tcp->peerAddress().toString());
        break;
    case QAbstractSocket::HostLookupState:
        break;
    default:
        // The connection failed or ended: its waiting copies go nowhere.
        m_tcpWaiting.clear();
        break;
    }
}

void NetEndpoint::WriteWaitingTcp()
{
    if (m_tcp->state() != QAbstractSocket::ConnectedState)
        return;
    while (!m_tcpWaiting.empty()) {
        const LinkFrame frame = std::move(m_tcpWaiting.front());
        m_tcpWaiting.pop_front();
        m_tcp->write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
    }
    m_tcp->flush();
}

void NetEndpoint::GetLocalAddress()
{
    QHostAddress found(QHostAddress::LocalHost);
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        bool done = false;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback()) {
                found = entry.ip();
                done = true;
                break;
            }
        }
        if (done)
            break;
    }
    const QString localAddress = IpText(IpFromHostAddress(found));
    m_broadcastAddress = BroadcastAddressFor(localAddress);
}

void NetEndpoint::SendDiscovery()
{
    for (const DiscoveryDatagram &d : DiscoveryDatagrams(m_broadcastAddress))
        m_udp->writeDatagram(d.Bytes, QHostAddress(d.Address), d.Port);
    // Both endpoints aim at DeviceIp: the address is taken at every write
    // and connect.
}

void NetEndpoint::ClearProcessors()
{
    m_processors.Clear();
    emit ProcessorsChanged();
}

void NetEndpoint::SelectProcessor(int index)
{
    if (index < 0 || std::size_t(index) >= m_processors.Entries().size())
        return;
    m_processors.Select(index);
    SetDeviceIp(m_processors.Entries()[std::size_t(index)]);
}

void NetEndpoint::NetWrite(const LinkFrame &frame, bool resend)
{
    m_lastNetFrame = frame;
    const QByteArray bytes(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size()));
    m_udp->writeDatagram(bytes, HostAddressOf(m_deviceIp), m_peerUdpPort);
    switch (m_tcp->state()) {
    case QAbstractSocket::ConnectedState:
        WriteWaitingTcp();
        m_tcp->write(bytes);
        // The socket would pass its buffer to the system only at the event
        // loop's next pass; the frame goes now.
        m_tcp->flush();
        break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        // The socket would keep bytes written now, but lose them when the
        // connect fails and send them on whatever connection comes next: the
        // copy waits here for this connection instead. A resend of the frame
        // that still waits is that same copy.
        if (!(resend && !m_tcpWaiting.empty() && m_tcpWaiting.back() == frame))
            m_tcpWaiting.push_back(frame);
        break;
    default:
        break; // no connection is being opened
    }
    if (m_log && HasLink())
        m_log->AddBytes(QStringLiteral("NET W "), frame.data(), ShownFrameBytes(frame.data(), frame.size()));
}

void NetEndpoint::FlushWrites(int ms)
{
    // The link is closing: copies still waiting for the connection to open
    // are not written to it later.
    m_tcpWaiting.clear();
    QDeadlineTimer deadline(ms);
    while (m_tcp->state() == QAbstractSocket::ConnectedState && m_tcp->bytesToWrite() > 0 &&
           !deadline.hasExpired()) {
        if (!m_tcp->waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
}

void NetEndpoint::DiscardWrites()
{
    m_tcpWaiting.clear();
    m_tcpStream.Clear();
    ResetTcp();
}

namespace {

// Bytes written on the TCP socket that the peer has not acknowledged yet
// (sent or not); -1 when the system does not say.
int UnacknowledgedBytes(int fd)
{
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

// Reads and drops what the socket holds. True: the peer has closed its side
// or the connection has failed, nothing more will come.
bool DropReceived(int fd)
{
    char sink[512];
    for (;;) {
        const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

} // namespace

void NetEndpoint::EndTcp(TcpEnd how)
{
    m_tcpActive = false;
    m_tcpWaiting.clear();
    m_tcpStream.Clear();
    const qintptr socket = m_tcp->socketDescriptor();
    if (how == TcpEnd::Reset || socket < 0 || m_tcp->state() != QAbstractSocket::ConnectedState ||
        m_tcp->bytesToWrite() > 0) {
        // Not connected, ended at once, or bytes still on this side: nothing
        // of it may arrive later.
        ResetTcp();
        return;
    }
    const int fd = int(socket);
    using Clock = std::chrono::steady_clock;
    const auto takeBy = Clock::now() + std::chrono::milliseconds(TcpTakeWait);
    // The acknowledgement raises no event the socket reports: the queue is
    // looked at every millisecond.
    int queued = UnacknowledgedBytes(fd);
    while (queued > 0 && Clock::now() < takeBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queued = UnacknowledgedBytes(fd);
    }
    if (queued != 0) {
        qCWarning(lcLinks).noquote()
            << QStringLiteral("network %1: the processor did not take the last %2 bytes within %3 ms; "
                              "the TCP connection is reset")
                   .arg(IpText(m_deviceIp))
                   .arg(queued)
                   .arg(TcpTakeWait);
        ResetTcp();
        return;
    }
    // Taken: replies nobody will read are dropped (a socket closed with
    // unread bytes answers with a reset), then this side closes; what comes
    // until the processor closes its side is dropped as well.
    m_tcp->readAll();
    bool peerClosed = DropReceived(fd);
    ::shutdown(fd, SHUT_WR);
    const auto closeBy = Clock::now() + std::chrono::milliseconds(TcpPeerCloseWait);
    while (!peerClosed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(closeBy - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) < 0 && errno != EINTR)
            break;
        peerClosed = DropReceived(fd);
    }
    m_tcp->abort();
}

void NetEndpoint::ResetTcp()
{
    // A close would leave the unsent and unacknowledged bytes to the system,
    // which goes on sending them after the socket is gone; with a zero linger
    // time the close drops them and answers with a reset.
    const qintptr fd = m_tcp->socketDescriptor();
    if (fd >= 0) {
        const linger now{1, 0};
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    m_tcp->abort();
}

void NetEndpoint::OnUdpReadyRead()
{
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram(DatagramBufferSize);
        const QByteArray data = datagram.data();
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
        const std::size_t n = std::size_t(data.size());
        const quint32 sender = IpFromHostAddress(datagram.senderAddress());
        if (m_log)
            m_log->AddBytes(QStringLiteral("UDP R "), bytes, ShownFrameBytes(bytes, n));
        if (!HasLink()) {
            if (sender == 0)
                continue;
            const bool first = m_processors.Entries().empty();
            if (m_processors.Add(sender)) {
                if (!first)
                    SetTcpActive(false);
                emit ProcessorsChanged();
                SetDeviceIp(m_processors.Entries().front());
            }
            continue;
        }
        // While linked, only the processor's own frames count, each datagram
        // one whole frame.
        if (sender != m_deviceIp)
            continue;
        if (n < 5 || n != std::size_t(bytes[4]) + 8) {
            qCWarning(lcLinks).noquote()
                << QStringLiteral("network %1: a UDP datagram of %2 bytes is not one frame (%3); not passed to the link")
                       .arg(IpText(sender))
                       .arg(n)
                       .arg(n < 5 ? QStringLiteral("too short for a length byte")
                                  : QStringLiteral("its length byte promises %1").arg(std::size_t(bytes[4]) + 8));
            continue;
        }
        FrameAssembler datagramFrames(NetLinkProfile.LengthTestFrom);
        std::vector<LinkFrame> frames;
        for (std::size_t i = 0; i < n; ++i)
            datagramFrames.Feed(bytes[i], frames);
        for (const LinkFrame &frame : frames) {
            m_linkHeard = true;
            AttachedLink()->ReceiveFrame(frame);
        }
    }
}

void NetEndpoint::OnTcpReadyRead()
{
    const QByteArray data = m_tcp->readAll();
    if (!HasLink())
        return; // nothing to resend for: no link
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
    const std::size_t n = std::size_t(data.size());
    if (m_log)
        m_log->AddBytes(QStringLiteral("NET R "), bytes, ShownFrameBytes(bytes, n));
    if (m_tcpStream.Partial().empty() && n <= std::size_t(ShortTcpRead) && (n == 0 || bytes[0] != 0x10)) {
        qCInfo(lcLinks).noquote()
            << QStringLiteral("network %1: a TCP read of %2 bytes holds no frame; the last frame is written again")
                   .arg(IpText(m_deviceIp))
                   .arg(n);
        RewriteLastFrame();
        return;
    }
    std::vector<LinkFrame> frames;
    for (std::size_t i = 0; i < n; ++i)
        m_tcpStream.Feed(bytes[i], frames);
    for (const LinkFrame &frame : frames) {
        if (!HasLink())
            break;
        m_linkHeard = true;
        AttachedLink()->ReceiveFrame(frame);
    }
}

void NetEndpoint::RewriteLastFrame()
{
    if (m_lastNetFrame.empty() || m_tcp->state() != QAbstractSocket::ConnectedState)
        return;
    m_tcp->write(reinterpret_cast<const char *>(m_lastNetFrame.data()), qint64(m_lastNetFrame.size()));
    m_tcp->flush();
    if (m_log)
        m_log->AddBytes(QStringLiteral("NET RW "), m_lastNetFrame.data(),
                        ShownFrameBytes(m_lastNetFrame.data(), m_lastNetFrame.size()));
}

// ---- LNetProc ----

LNetProc::LNetProc(NetEndpoint *endpoint, QObject *parent)
    : LinkProc(NetLinkProfile, parent),
      m_endpoint(endpoint),
      m_attachment(endpoint, this)
{
}

LNetProc::~LNetProc()
{
    Close();
}

bool LNetProc::Open()
{
    if (m_endpoint)
        SetWhere(QStringLiteral("network ") + IpText(m_endpoint->DeviceIp()));
    return OpenPort(m_attachment.OpenPort());
}

bool LNetProc::Open(const LinkTarget &target)
{
    const auto *net = std::get_if<NetTarget>(&target);
    if (!net || !m_endpoint)
        return false;
    m_endsTcp = true;
    if (net->Ip != 0)
        m_endpoint->SetDeviceIp(net->Ip);
    if (!Open())
        return false;
    m_endpoint->SetTcpActive(true);
    return true;
}

void LNetProc::Close()
{
    LinkProc::Close();
    if (std::exchange(m_endsTcp, false) && m_endpoint)
        m_endpoint->EndTcp(m_aborting ? NetEndpoint::TcpEnd::Reset : NetEndpoint::TcpEnd::Orderly);
}

void LNetProc::Abort()
{
    m_aborting = true;
    LinkProc::Abort(); // closes through Close
    m_aborting = false;
}

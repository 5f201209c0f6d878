#include "connection/links/lnet.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <utility>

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
    if (selected_ < 0 && entries_.empty()) {
        entries_.push_back(ip);
        selected_ = 0;
        return true;
    }
    if (std::find(entries_.begin(), entries_.end(), ip) != entries_.end())
        return false;
    // Read as a little-endian number, the stored value itself.
    const auto at = std::find_if(entries_.begin(), entries_.end(), [ip](quint32 e) { return e >= ip; });
    entries_.insert(at, ip);
    selected_ = 0;
    return true;
}

void ProcessorList::Select(int index)
{
    if (index >= 0 && std::size_t(index) < entries_.size())
        selected_ = index;
}

void ProcessorList::Clear()
{
    entries_.clear();
    selected_ = -1;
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
      udp_(new QUdpSocket(this)),
      tcp_(new QTcpSocket(this)),
      deviceIp_(IpFromText(QString::fromLatin1(StartDeviceIp)))
{
    connect(udp_, &QUdpSocket::readyRead, this, &NetEndpoint::OnUdpReadyRead);
    connect(tcp_, &QTcpSocket::readyRead, this, &NetEndpoint::OnTcpReadyRead);
    connect(tcp_, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectingState)
            emit TcpConnecting();
        else if (state == QAbstractSocket::ConnectedState)
            emit TcpConnected(tcp_->peerAddress().toString());
    });
    // Socket errors are not shown; the link notices through its time-outs.
}

bool NetEndpoint::Bind(const QHostAddress &address, quint16 port)
{
    udp_->abort();
    return udp_->bind(address, port);
}

quint16 NetEndpoint::BoundPort() const
{
    return udp_->localPort();
}

void NetEndpoint::SetPeerPorts(quint16 udpPort, quint16 tcpPort)
{
    peerUdpPort_ = udpPort;
    peerTcpPort_ = tcpPort;
}

void NetEndpoint::SetDeviceIp(quint32 ip)
{
    deviceIp_ = ip;
    emit DeviceIpChanged(ip);
}

void NetEndpoint::SetTcpActive(bool active)
{
    tcpActive_ = active;
    tcp_->abort();
    tcpStream_.Clear();
    if (active)
        tcp_->connectToHost(HostAddressOf(deviceIp_), peerTcpPort_);
}

bool NetEndpoint::TcpConnected() const
{
    return tcp_->state() == QAbstractSocket::ConnectedState;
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
    localAddress_ = IpText(IpFromHostAddress(found));
    broadcastAddress_ = BroadcastAddressFor(localAddress_);
}

void NetEndpoint::SendDiscovery()
{
    for (const DiscoveryDatagram &d : DiscoveryDatagrams(broadcastAddress_))
        udp_->writeDatagram(d.Bytes, QHostAddress(d.Address), d.Port);
    // Both endpoints aim at DeviceIp: the address is taken at every write
    // and connect.
}

void NetEndpoint::ClearProcessors()
{
    processors_.Clear();
    emit ProcessorsChanged();
}

void NetEndpoint::SelectProcessor(int index)
{
    if (index < 0 || std::size_t(index) >= processors_.Entries().size())
        return;
    processors_.Select(index);
    SetDeviceIp(processors_.Entries()[std::size_t(index)]);
}

void NetEndpoint::NetWrite(const LinkFrame &frame)
{
    lastNetFrame_ = frame;
    const QByteArray bytes(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size()));
    udp_->writeDatagram(bytes, HostAddressOf(deviceIp_), peerUdpPort_);
    // A client still connecting would keep the bytes and send them late.
    if (tcp_->state() == QAbstractSocket::ConnectedState)
        tcp_->write(bytes);
    if (log_ && HasLink())
        log_->AddBytes(QStringLiteral("NET W "), frame.data(), ShownFrameBytes(frame.data(), frame.size()));
}

void NetEndpoint::FlushWrites(int ms)
{
    QDeadlineTimer deadline(ms);
    while (tcp_->state() == QAbstractSocket::ConnectedState && tcp_->bytesToWrite() > 0 &&
           !deadline.hasExpired()) {
        if (!tcp_->waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
}

void NetEndpoint::OnUdpReadyRead()
{
    while (udp_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udp_->receiveDatagram(DatagramBufferSize);
        const QByteArray data = datagram.data();
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
        const std::size_t n = std::size_t(data.size());
        const quint32 sender = IpFromHostAddress(datagram.senderAddress());
        if (log_)
            log_->AddBytes(QStringLiteral("UDP R "), bytes, ShownFrameBytes(bytes, n));
        if (!HasLink()) {
            if (sender == 0)
                continue;
            const bool first = processors_.Entries().empty();
            if (processors_.Add(sender)) {
                if (!first)
                    SetTcpActive(false);
                emit ProcessorsChanged();
                SetDeviceIp(processors_.Entries().front());
            }
            continue;
        }
        // While linked, only the processor's own frames count, each datagram
        // one whole frame.
        if (sender != deviceIp_ || n < 5 || n != std::size_t(bytes[4]) + 8)
            continue;
        FrameAssembler datagramFrames(NetLinkProfile.LengthTestFrom);
        std::vector<LinkFrame> frames;
        for (std::size_t i = 0; i < n; ++i)
            datagramFrames.Feed(bytes[i], frames);
        for (const LinkFrame &frame : frames)
            AttachedLink()->ReceiveFrame(frame);
    }
}

void NetEndpoint::OnTcpReadyRead()
{
    const QByteArray data = tcp_->readAll();
    if (!HasLink())
        return; // nothing to resend for: no link
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(data.constData());
    const std::size_t n = std::size_t(data.size());
    if (log_)
        log_->AddBytes(QStringLiteral("NET R "), bytes, ShownFrameBytes(bytes, n));
    if (tcpStream_.Partial().empty() && n <= std::size_t(ShortTcpRead) && (n == 0 || bytes[0] != 0x10)) {
        RewriteLastFrame();
        return;
    }
    std::vector<LinkFrame> frames;
    for (std::size_t i = 0; i < n; ++i)
        tcpStream_.Feed(bytes[i], frames);
    for (const LinkFrame &frame : frames) {
        if (!HasLink())
            break;
        AttachedLink()->ReceiveFrame(frame);
    }
}

void NetEndpoint::RewriteLastFrame()
{
    if (lastNetFrame_.empty() || tcp_->state() != QAbstractSocket::ConnectedState)
        return;
    tcp_->write(reinterpret_cast<const char *>(lastNetFrame_.data()), qint64(lastNetFrame_.size()));
    if (log_)
        log_->AddBytes(QStringLiteral("NET RW "), lastNetFrame_.data(),
                       ShownFrameBytes(lastNetFrame_.data(), lastNetFrame_.size()));
}

// ---- LNetProc ----

LNetProc::LNetProc(NetEndpoint *endpoint, QObject *parent)
    : LinkProc(NetLinkProfile, parent),
      endpoint_(endpoint),
      attachment_(endpoint, this)
{
}

LNetProc::~LNetProc()
{
    Close();
}

bool LNetProc::Open()
{
    return OpenPort(attachment_.OpenPort());
}

bool LNetProc::Open(const LinkTarget &target)
{
    const auto *net = std::get_if<NetTarget>(&target);
    if (!net || !endpoint_)
        return false;
    endsTcp_ = true;
    if (net->Ip != 0)
        endpoint_->SetDeviceIp(net->Ip);
    if (!Open())
        return false;
    endpoint_->SetTcpActive(true);
    return true;
}

void LNetProc::Close()
{
    LinkProc::Close();
    if (std::exchange(endsTcp_, false) && endpoint_)
        endpoint_->SetTcpActive(false);
}

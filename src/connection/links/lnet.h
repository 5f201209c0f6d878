#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

#include "connection/links/linkhost.h"

class QTcpSocket;
class QUdpSocket;
class TrafficLog;

inline constexpr quint16 NetUdpPort = 39030;
inline constexpr quint16 NetTcpPort = 9761;
inline constexpr quint16 DiscoveryTextPort = 30303;
inline constexpr const char *DiscoveryGroup = "239.254.50.123";
inline constexpr const char *DiscoveryText = "Discovery: Who is out there?";
// How long a closing link waits for the processor's TCP to acknowledge what
// was written (its goodbye last). On a cable the acknowledgement comes
// within a millisecond, or with the peer's delayed-acknowledgement timer
// (up to 200 ms on common stacks, 250 ms on small embedded ones); a link
// that does not take it in this time is treated as lost.
inline constexpr int TcpTakeWait = 400;
// How long an orderly close then waits for the processor to close its side.
inline constexpr int TcpPeerCloseWait = 200;

// IPv4 addresses as the editor keeps them (DeviceIp): 4 bytes, the first
// octet in the low byte.
quint32 IpFromText(const QString &text); // 0 when not a dotted IPv4 address
quint32 IpFromHostAddress(const QHostAddress &address);
QHostAddress HostAddressOf(quint32 ip);
QString IpText(quint32 ip); // "%d.%d.%d.%d"
// The address with its last octet set to 255, as "%d.%d.%d.%d".
QString BroadcastAddressFor(const QString &localAddress);

// The processors that answered a discovery, in ascending order of their
// address read as a little-endian number (the last octet weighs most).
class ProcessorList
{
public:
    // Adds the sender of a datagram. Returns true when the list changed; the
    // first entry is then the selected one.
    bool Add(quint32 ip);
    const std::vector<quint32> &Entries() const { return m_entries; }
    int Selected() const { return m_selected; }
    void Select(int index);
    void Clear();

private:
    std::vector<quint32> m_entries;
    int m_selected = -1;
};

// A datagram of the discovery.
struct DiscoveryDatagram
{
    QString Address;
    quint16 Port;
    QByteArray Bytes;
};
// The two discovery datagrams: MCS_DISCOVER to the group, the text with a
// closing zero byte to the broadcast address.
std::vector<DiscoveryDatagram> DiscoveryDatagrams(const QString &broadcastAddress);

class LNetProc;

// The editor's network endpoints: the UDP endpoint (bound to port 39030,
// sending to DeviceIp port 39030), the TCP client to DeviceIp port 9761, the
// discovery and the list of processors found. Lives on the GUI thread for
// the whole run and must outlive every LNetProc made with it.
//
// While a network link exists, UDP datagrams and TCP data are frames for it,
// accepted only from DeviceIp and handed to it whole; while none exists,
// every datagram's sender joins the processor list.
class NetEndpoint : public LinkHost
{
    Q_OBJECT
public:
    explicit NetEndpoint(QObject *parent = nullptr);

    // Binds the UDP endpoint; false when the port is taken.
    bool Bind(const QHostAddress &address = QHostAddress(QHostAddress::AnyIPv4),
              quint16 port = NetUdpPort);
    quint16 BoundPort() const;
    // The processor's ports (39030 and 9761 unless changed).
    void SetPeerPorts(quint16 udpPort, quint16 tcpPort);

    quint32 DeviceIp() const { return m_deviceIp; }
    // DeviceIp := ip and retarget the UDP destination and the TCP client;
    // DeviceIpChanged follows.
    void SetDeviceIp(quint32 ip);

    // The TCP client: active connects to DeviceIp, inactive closes. A
    // connection that a new connect replaces is reset (ResetTcp).
    void SetTcpActive(bool active);
    // How a link's TCP connection ends.
    enum class TcpEnd { Orderly, // what was written is delivered, or the connection is reset
                        Reset }; // at once: what the system still holds is dropped
    // Ends the TCP client's connection as a link closes. Orderly: the
    // processor must acknowledge every byte written within TcpTakeWait;
    // then what it sent and nobody read is dropped and the connection is
    // closed in order (FIN), waiting at most TcpPeerCloseWait for the
    // processor's own close, so that nothing unread turns the close into a
    // reset. Not acknowledged in time (the cable is out, the processor
    // gone), the connection is reset as a lost link's is: nothing written
    // reaches the processor later. Blocks the calling (GUI) thread at most
    // TcpTakeWait + TcpPeerCloseWait.
    void EndTcp(TcpEnd how);
    bool TcpConnected() const;

    // Takes the broadcast address from the PC's own IPv4 address (the first
    // address outside 127.0.0.0/8 of an interface that is up, else 127.0.0.1).
    void GetLocalAddress();
    // Sends the discovery datagrams and retargets both endpoints at DeviceIp.
    void SendDiscovery();

    const ProcessorList &Processors() const { return m_processors; }
    // Empties the list (before a rescan).
    void ClearProcessors();
    // The user picked entry `index`: DeviceIp := that address.
    void SelectProcessor(int index);

    // The frame as a UDP datagram and a TCP write; kept as the last frame
    // for a TCP re-write. While the TCP client is still opening its
    // connection, the TCP copy waits and is written once the connection is
    // open, in order with the frames after it; a resend of the frame still
    // waiting adds no second copy. Copies still waiting when the connection
    // fails, is closed or restarted, or the link changes are dropped. GUI
    // thread.
    void NetWrite(const LinkFrame &frame, bool resend = false);

    void SetTrafficLog(TrafficLog *log) { m_log = log; }

signals:
    void ProcessorsChanged();
    void DeviceIpChanged(quint32 ip);
    void TcpConnecting();
    void TcpConnected(const QString &remoteAddress);

private:
    void WriteLinkFrame(const LinkFrame &frame, bool resend) override { NetWrite(frame, resend); }
    // The TCP client's buffered bytes go to the system before a link ends;
    // copies still waiting for the connection to open are dropped.
    void FlushWrites(int ms) override;
    // The link is ended at once: its TCP connection is reset.
    void DiscardWrites() override;
    // Ends the TCP connection abortively: the system drops what it still
    // holds for the processor and resets the connection, rather than
    // delivering it whenever the processor can be reached again.
    void ResetTcp();
    // A new link, or none: a TCP stream half read and the TCP copies not yet
    // written belong to no one.
    void LinkChanged() override
    {
        m_tcpStream.Clear();
        m_tcpWaiting.clear();
        m_linkHeard = false;
    }
    void OnTcpStateChanged(QAbstractSocket::SocketState state);
    // Writes the TCP copies that waited for the connection to open.
    void WriteWaitingTcp();
    void OnUdpReadyRead();
    void OnTcpReadyRead();
    void RewriteLastFrame();

    QUdpSocket *m_udp;
    QTcpSocket *m_tcp;
    quint16 m_peerUdpPort = NetUdpPort;
    quint16 m_peerTcpPort = NetTcpPort;
    quint32 m_deviceIp;
    bool m_tcpActive = false;
    bool m_tcpReached = false; // the TCP client is, or was until its error, connected
    bool m_linkHeard = false;  // the processor has sent the present link a frame
    QString m_broadcastAddress;
    ProcessorList m_processors;
    LinkFrame m_lastNetFrame;
    std::deque<LinkFrame> m_tcpWaiting; // TCP copies handed over while the connection opens
    FrameAssembler m_tcpStream{NetLinkProfile.LengthTestFrom};
    TrafficLog *m_log = nullptr;
};

// The network link: every frame goes out as a UDP datagram and a TCP write
// through the endpoint; frames come back on either path, found by the
// endpoint (a datagram is one frame, the TCP stream is cut into frames) and
// handed to the link whole. Traffic lines:
// "NET W " for every write, "NET R ", "NET RW " and "UDP R " from the
// endpoint.
//
// Opened on a NetTarget, the link also aims the endpoint at the target's
// address (unless it is 0) and starts the endpoint's TCP client, which its
// Close ends again (EndTcp: in order once the processor has taken what was
// written, else reset) and its Abort resets; opened with Open(), it leaves the endpoint as it is. The
// endpoint serves the link from its making to its destruction.
class LNetProc : public LinkProc
{
    Q_OBJECT
public:
    explicit LNetProc(NetEndpoint *endpoint, QObject *parent = nullptr);
    ~LNetProc() override;

    // Starts the link on the endpoint as it is. False when already open or
    // there is no endpoint.
    bool Open();
    bool Open(const LinkTarget &target) override;
    void Close() override;

    // Close without the closing writes; the TCP connection is reset.
    void Abort() override;

private:
    QPointer<NetEndpoint> m_endpoint;
    LinkHost::Attachment m_attachment;
    bool m_endsTcp = false;  // Close ends the TCP client
    bool m_aborting = false; // the close under way is an Abort
};

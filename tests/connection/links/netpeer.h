/*
 * Stands in for the processor on loopback in the network-link tests. NetPeer binds a UDP socket
 * and a TCP server to one address and records every datagram and every whole TCP frame it
 * receives. When answering is on, it passes each request to the simulated processor and sends the
 * reply back on UDP or on TCP, as Options chooses. NetFixture puts a peer on the second test
 * address, binds the editor's endpoint on the first and points it at the peer's ports; with tcp
 * on, it also waits for the connection.
 */
#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include "connection/links/lnet.h"
#include "linktestsupport.h"
#include "simprocessor.h"

namespace linktest {

// Loopback addresses of this test process, apart from other processes'.
inline QHostAddress LoopbackAddress(int n)
{
    // The third octet is pid mod 250 plus 1, so it runs from 1 to 250. For example, pid 1000 gives
    // 127.77.1.n and pid 1249 gives 127.77.250.n, while pids 250 apart share one set of addresses.
    const quint32 pid = quint32(::getpid());
    return QHostAddress((127u << 24) | (77u << 16) | ((pid % 250u + 1u) << 8) | quint32(n));
}

inline LinkFrame Bytes(const QByteArray &a)
{
    return LinkFrame(a.begin(), a.end());
}

inline QByteArray Data(const LinkFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data()), qsizetype(f.size()));
}

// The processor's end on loopback: a UDP socket and a TCP server on one
// address, answering through the simulated processor on one of the paths.
class NetPeer
{
public:
    // answer turns replies on. With answerTcp only TCP frames are answered, and without it only
    // UDP datagrams are. junk puts stray bytes before each reply, and split writes each reply in
    // two parts 20 ms apart.
    struct Options
    {
        bool answer = true;
        bool answerTcp = false;
        bool junk = false;
        bool split = false;
        procsim::SimSettings sim = {}; // the processor behind the peer
    };

    NetPeer(const QHostAddress &address, Options options)
        : options_(options),
          sim_(options.sim)
    {
        bound_ = udp_.bind(address, 0) && server_.listen(address, 0);
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] {
            while (udp_.hasPendingDatagrams()) {
                const QNetworkDatagram d = udp_.receiveDatagram();
                udpFrames_.push_back(Bytes(d.data()));
                // The sender is kept because UDP replies go to whoever sent the latest datagram.
                lastSender_ = d.senderAddress();
                lastSenderPort_ = quint16(d.senderPort());
                if (options_.answer && !options_.answerTcp)
                    Answer(Bytes(d.data()), [this](const QByteArray &b) {
                        udp_.writeDatagram(b, lastSender_, lastSenderPort_);
                    });
            }
        });
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                // With several connections, client_ ends up as the last one accepted, while each
                // socket keeps its own handler that answers on that socket.
                client_ = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    const QByteArray data = s->readAll();
                    tcpBytes_.append(data);
                    // The assembler keeps a partial frame between reads, so a frame split over two
                    // reads is recorded once, when its last byte comes.
                    for (const LinkFrame &f : assembler_.Feed(Bytes(data))) {
                        tcpFrames_.push_back(f);
                        if (options_.answer && options_.answerTcp)
                            Answer(f, [s](const QByteArray &b) { s->write(b); });
                    }
                });
            }
        });
    }

    bool Bound() const { return bound_; }
    quint16 UdpPort() const { return udp_.localPort(); }
    quint16 TcpPort() const { return server_.serverPort(); }
    const std::vector<LinkFrame> &UdpFrames() const { return udpFrames_; }
    const std::vector<LinkFrame> &TcpFrames() const { return tcpFrames_; }
    QTcpSocket *Client() const { return client_; }
    QUdpSocket &Udp() { return udp_; }
    quint16 LastSenderPort() const { return lastSenderPort_; }

private:
    void Answer(const LinkFrame &request, std::function<void(const QByteArray &)> write)
    {
        const LinkFrame reply = sim_.Handle(request);
        // A request the simulator leaves unanswered (empty reply) sends nothing, not even the
        // junk.
        if (reply.empty())
            return;
        if (options_.junk)
            write(QByteArray("\x55\x10\x00\x77", 4));
        if (!options_.split) {
            write(Data(reply));
            return;
        }
        // The first four bytes go now and the rest 20 ms later from the event loop. write and rest
        // are captured by copy so they outlive this call.
        write(Data(LinkFrame(reply.begin(), reply.begin() + 4)));
        const QByteArray rest = Data(LinkFrame(reply.begin() + 4, reply.end()));
        QTimer::singleShot(20, [write, rest] { write(rest); });
    }

    Options options_;
    bool bound_ = false;
    QUdpSocket udp_;
    QTcpServer server_;
    QTcpSocket *client_ = nullptr;
    procsim::SimProcessor sim_;
    procsim::StreamAssembler assembler_;
    std::vector<LinkFrame> udpFrames_;
    std::vector<LinkFrame> tcpFrames_;
    QByteArray tcpBytes_;
    QHostAddress lastSender_;
    quint16 lastSenderPort_ = 0;
};

struct NetFixture
{
    NetEndpoint endpoint;
    std::unique_ptr<NetPeer> peer;

    // Fails if either side cannot bind or, with tcp, if the connection and the peer's accepted
    // socket are not both there within WaitUntil's wait.
    bool Start(NetPeer::Options options, bool tcp = true)
    {
        peer = std::make_unique<NetPeer>(LoopbackAddress(2), options);
        if (!peer->Bound() || !endpoint.Bind(LoopbackAddress(1), 0))
            return false;
        endpoint.SetPeerPorts(peer->UdpPort(), peer->TcpPort());
        endpoint.SetDeviceIp(IpFromHostAddress(LoopbackAddress(2)));
        if (tcp) {
            endpoint.SetTcpActive(true);
            if (!WaitUntil([&] { return endpoint.TcpConnected() && peer->Client(); }))
                return false;
        }
        return true;
    }
};

} // namespace linktest

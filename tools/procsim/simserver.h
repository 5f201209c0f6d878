#pragma once

#include "simprocessor.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace procsim {

// How replies go out.
struct ServeSettings
{
    int replyDelayMs = 0;   // wait before each reply
    bool junk = false;      // noise ahead of each reply
    bool split = false;     // byte-stream replies written in two pieces
    bool answerTcp = false; // on the network: answer the TCP copy of each frame, else the UDP copy
};

// Serves one SimProcessor on a pseudo-terminal and/or on the network. Every
// frame taken in is logged on standard error as one line of hex bytes.
class SimServer : public QObject
{
    Q_OBJECT
public:
    SimServer(SimProcessor &processor, const ServeSettings &settings, QObject *parent = nullptr);
    ~SimServer() override;

    // Creates a pseudo-terminal in raw mode; `path` receives the name of the
    // side that the editor opens.
    bool OpenPty(QString *path, QString *error);
    // UDP port 39030 and TCP port 9761 on `address`, plus the discovery group.
    bool OpenNet(const QHostAddress &address, QString *error);

    static constexpr quint16 UdpPort = 39030;
    static constexpr quint16 TcpPort = 9761;
    static constexpr quint16 DiscoveryTextPort = 30303;
    static constexpr const char *DiscoveryGroup = "239.254.50.123";

private:
    enum class Path { Pty,
                      Udp,
                      Tcp };
    using Writer = std::function<void(const Bytes &)>;
    struct Outlet
    {
        Writer write;
        bool datagrams = false;
        std::deque<std::pair<qint64, Bytes>> due; // (time in ms, bytes), in time order
        QTimer *timer = nullptr;
    };

    void ReadPty();
    void ReadUdp(QUdpSocket *socket);
    void AcceptTcp();
    void ReadTcp(QTcpSocket *socket);
    void TakeFrames(const std::vector<Bytes> &frames, Path path, Outlet &outlet);
    void Send(Outlet &outlet, const Bytes &reply);
    void Flush(Outlet &outlet);
    Outlet &NewOutlet(Writer write, bool datagrams);
    void DropOutlet(Outlet *outlet);
    void AnswerDatagram(QUdpSocket *from, const QHostAddress &peer, quint16 port, const QByteArray &datagram);

    SimProcessor &processor_;
    ServeSettings settings_;
    QElapsedTimer clock_;
    std::vector<std::unique_ptr<Outlet>> outlets_;

    int ptyMaster_ = -1;
    int ptySlave_ = -1;
    QSocketNotifier *ptyNotifier_ = nullptr;
    StreamAssembler ptyAssembler_;
    Outlet *ptyOutlet_ = nullptr;

    QUdpSocket *udp_ = nullptr;
    QUdpSocket *multicast_ = nullptr;
    QUdpSocket *broadcastText_ = nullptr;
    QTcpServer *tcpServer_ = nullptr;
    struct TcpPeer
    {
        StreamAssembler assembler;
        Outlet *outlet = nullptr;
    };
    std::map<QTcpSocket *, TcpPeer> tcpPeers_;
    std::map<std::pair<QString, quint16>, Outlet *> udpOutlets_; // one per peer that sent a datagram
};

} // namespace procsim

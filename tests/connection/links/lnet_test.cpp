#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <unistd.h>

#include "connection/links/lnet.h"
#include "connection/links/trafficlog.h"
#include "linktestsupport.h"
#include "support/netnamespace.h"
#include "simprocessor.h"

using namespace linktest;

namespace {

// Loopback addresses of this test process, apart from other processes'.
QHostAddress LoopbackAddress(int n)
{
    const quint32 pid = quint32(::getpid());
    return QHostAddress((127u << 24) | (77u << 16) | ((pid % 250u + 1u) << 8) | quint32(n));
}

LinkFrame Bytes(const QByteArray &a)
{
    return LinkFrame(a.begin(), a.end());
}

QByteArray Data(const LinkFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data()), qsizetype(f.size()));
}

// The processor's end on loopback: a UDP socket and a TCP server on one
// address, answering through the simulated processor on one of the paths.
class NetPeer {
public:
    struct Options {
        bool answer = true;
        bool answerTcp = false;
        bool junk = false;
        bool split = false;
    };

    NetPeer(const QHostAddress &address, Options options) : options_(options)
    {
        bound_ = udp_.bind(address, 0) && server_.listen(address, 0);
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] {
            while (udp_.hasPendingDatagrams()) {
                const QNetworkDatagram d = udp_.receiveDatagram();
                udpFrames_.push_back(Bytes(d.data()));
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
                client_ = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    const QByteArray data = s->readAll();
                    tcpBytes_.append(data);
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
        if (reply.empty())
            return;
        if (options_.junk)
            write(QByteArray("\x55\x10\x00\x77", 4));
        if (!options_.split) {
            write(Data(reply));
            return;
        }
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

struct NetFixture {
    NetEndpoint endpoint;
    std::unique_ptr<NetPeer> peer;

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

LinkFrame Request(std::uint8_t code, std::uint8_t unit = 1)
{
    return LCmd::Pack(LCmd(unit, code), true);
}

// ---- addresses and discovery ----

TEST(NetAddress, TextsAndBroadcast)
{
    EXPECT_EQ(IpText(IpFromText("169.254.67.10")), "169.254.67.10");
    EXPECT_EQ(IpFromText("169.254.67.10"), 169u | 254u << 8 | 67u << 16 | 10u << 24);
    EXPECT_EQ(IpFromText("not an address"), 0u);
    EXPECT_EQ(IpFromHostAddress(HostAddressOf(IpFromText("10.1.2.3"))), IpFromText("10.1.2.3"));
    EXPECT_EQ(BroadcastAddressFor("192.168.2.34"), "192.168.2.255");
    EXPECT_EQ(BroadcastAddressFor(""), "");
}

TEST(NetDiscovery, DatagramsToTheGroupAndTheBroadcastAddress)
{
    const auto datagrams = DiscoveryDatagrams(BroadcastAddressFor("192.168.2.34"));
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0].Address, "239.254.50.123");
    EXPECT_EQ(datagrams[0].Port, 39030);
    EXPECT_EQ(Bytes(datagrams[0].Bytes), (LinkFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x16, 0x10, 0x03, 0x17}));
    EXPECT_EQ(datagrams[1].Address, "192.168.2.255");
    EXPECT_EQ(datagrams[1].Port, 30303);
    EXPECT_EQ(datagrams[1].Bytes, QByteArray("Discovery: Who is out there?", 28) + '\0');
}

TEST(NetDiscovery, ProcessorListOrder)
{
    struct Step {
        const char *address;
        bool changes;
        std::vector<const char *> list;
    };
    const std::vector<Step> steps = {
        {"10.0.0.9", true, {"10.0.0.9"}},
        {"192.168.1.5", true, {"192.168.1.5", "10.0.0.9"}}, // last octet weighs most
        {"10.0.0.9", false, {"192.168.1.5", "10.0.0.9"}},
        {"10.0.1.9", true, {"192.168.1.5", "10.0.0.9", "10.0.1.9"}},
        {"1.1.1.200", true, {"192.168.1.5", "10.0.0.9", "10.0.1.9", "1.1.1.200"}},
    };
    ProcessorList list;
    EXPECT_EQ(list.Selected(), -1);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.address);
        EXPECT_EQ(list.Add(IpFromText(s.address)), s.changes);
        std::vector<QString> got;
        for (quint32 ip : list.Entries())
            got.push_back(IpText(ip));
        EXPECT_EQ(got, std::vector<QString>(s.list.begin(), s.list.end()));
        if (s.changes) {
            EXPECT_EQ(list.Selected(), 0);
        }
        list.Select(1);
    }
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.Selected(), -1);
}

TEST(NetDiscovery, SendersJoinTheListOnlyWhileNoLinkExists)
{
    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(LoopbackAddress(1), 0));
    QSignalSpy changed(&endpoint, &NetEndpoint::ProcessorsChanged);
    QUdpSocket a, b, c;
    ASSERT_TRUE(a.bind(LoopbackAddress(5), 0) && b.bind(LoopbackAddress(3), 0) && c.bind(LoopbackAddress(4), 0));
    a.writeDatagram("x", LoopbackAddress(1), endpoint.BoundPort());
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(5)));
    b.writeDatagram("y", LoopbackAddress(1), endpoint.BoundPort());
    a.writeDatagram("x", LoopbackAddress(1), endpoint.BoundPort());
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 2; }));
    ASSERT_EQ(endpoint.Processors().Entries().size(), 2u);
    EXPECT_EQ(endpoint.Processors().Entries()[0], IpFromHostAddress(LoopbackAddress(3)));
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(3)));
    endpoint.SelectProcessor(1);
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(5)));
    {
        LNetProc link(&endpoint);
        c.writeDatagram("z", LoopbackAddress(1), endpoint.BoundPort());
        Settle(50);
        EXPECT_EQ(endpoint.Processors().Entries().size(), 2u);
    }
    Settle(20);
    EXPECT_EQ(changed.count(), 2);
}

// ---- the link on loopback ----

TEST(NetLink, EveryFrameGoesBothWaysAndRepliesComeBackInOrder)
{
    const NetPeer::Options variants[] = {
        {.answerTcp = false},
        {.answerTcp = true},
        {.answerTcp = true, .junk = true, .split = true},
        {.answerTcp = false, .junk = true}, // noise as a datagram of its own
    };
    for (const NetPeer::Options &o : variants) {
        SCOPED_TRACE(testing::Message() << "tcp " << o.answerTcp << " junk " << o.junk << " split " << o.split);
        NetFixture f;
        ASSERT_TRUE(f.Start(o));
        LNetProc link(&f.endpoint);
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open());
        link.SetTimeout(2000);
        link.Transmit(Request(MCS_CONNECT), true);
        link.Transmit(Request(MCS_GET_MODEL), true);
        link.Transmit(Request(MCS_GET_STATUS), true);
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 3; }));
        EXPECT_EQ(LCmd(rec.frames[0], true).Code, MCS_CONNECT);
        EXPECT_EQ(LCmd(rec.frames[1], true).Code, MCS_GET_MODEL);
        EXPECT_EQ(LCmd(rec.frames[2], true).Code, MCS_GET_STATUS);
        ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 3; }));
        EXPECT_EQ(f.peer->UdpFrames(), f.peer->TcpFrames());
    }
}

TEST(NetLink, SilentProcessorGetsResendsThenStatusZero)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}, false));
    LNetProc link(&f.endpoint);
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open());
    link.SetTimeout(20);
    link.SetRetries(2);
    link.SetPollInterval(60000);
    link.Transmit(Request(MCS_CONNECT, 3), true);
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    EXPECT_EQ(rec.statuses[0], std::make_pair(int(LinkStatusNoReply), 3));
    Settle(150);
    EXPECT_EQ(f.peer->UdpFrames().size(), 3u);
    EXPECT_EQ(rec.statuses.size(), 1u);
}

TEST(NetLink, DatagramsCountOnlyFromTheProcessorWithTheirExactLength)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}, false));
    LNetProc link(&f.endpoint);
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open());
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(LoopbackAddress(9), 0));
    const LinkFrame reply = LCmd::Pack(LCmd(1, MCS_GET_PRESET_NUMBER), true); // 9 bytes
    LinkFrame eleven = reply;
    eleven[4] = 3;
    eleven.insert(eleven.begin() + 6, {5, 9});
    LinkFrame twelve = eleven;
    twelve.push_back(0);
    LinkFrame oversized(150, 0);
    std::copy(eleven.begin(), eleven.end(), oversized.begin());
    oversized[4] = 142; // claims 150 bytes; cut to 100 it cannot match

    const quint16 port = f.endpoint.BoundPort();
    stranger.writeDatagram(Data(reply), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(twelve), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(oversized), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(eleven), LoopbackAddress(1), port);
    ASSERT_TRUE(WaitUntil([&] { return !rec.frames.empty(); }));
    Settle(30);
    ASSERT_EQ(rec.frames.size(), 1u);
    EXPECT_EQ(rec.frames[0], eleven);
}

TEST(NetLink, ShortTcpReadAsksForTheLastFrameAgain)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}));
    TrafficLog log;
    log.SetEnabled(true);
    QStringList lines;
    QObject::connect(&log, &TrafficLog::LineAdded, [&](const QString &l) { lines << l; });
    f.endpoint.SetTrafficLog(&log);
    LNetProc link(&f.endpoint);
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open());
    link.SetTimeout(5000);
    const LinkFrame poll = Request(MCS_POLL);
    link.Transmit(poll, false);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 1; }));
    f.peer->Client()->write(QByteArray("\x01\x02\x03\x04\x05", 5));
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 2; }));
    EXPECT_EQ(f.peer->TcpFrames()[1], poll);
    EXPECT_EQ(f.peer->UdpFrames().size(), 1u);
    EXPECT_TRUE(lines.contains("NET W 10 02 00 01 01 12 10 03 13 "));
    EXPECT_TRUE(lines.contains("NET R 01 02 03 04 05 "));
    EXPECT_TRUE(lines.contains("NET RW 10 02 00 01 01 12 10 03 13 "));
    EXPECT_TRUE(rec.frames.empty());
}

TEST(NetLink, TcpDataWithoutALinkIsIgnored)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}));
    {
        LNetProc link(&f.endpoint);
        ASSERT_TRUE(link.Open());
        link.Transmit(Request(MCS_POLL), false);
        ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 1; }));
    }
    f.peer->Client()->write(QByteArray("\x01\x02", 2));
    Settle(50);
    EXPECT_EQ(f.peer->TcpFrames().size(), 1u);
}

#ifdef ORBILON_PROCSIM_PATH
TEST(NetLink, TalksToTheSimulatedProcessorProgram)
{
    for (const char *answer : {"udp", "tcp"}) {
        SCOPED_TRACE(answer);
        const QHostAddress simAddress = LoopbackAddress(61);
        QProcess sim;
        sim.start(QStringLiteral(ORBILON_PROCSIM_PATH),
                  {"--net", simAddress.toString(), "--answer", answer, "--split", "--unit", "7"});
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] { return sim.canReadLine(); }));
        const QString listening = QString::fromLocal8Bit(sim.readLine()).trimmed();
        if (!listening.startsWith("listening"))
            GTEST_SKIP() << "the simulated processor does not serve " << simAddress.toString().toStdString();
        NetEndpoint endpoint;
        ASSERT_TRUE(endpoint.Bind(LoopbackAddress(62), NetUdpPort));
        endpoint.SetDeviceIp(IpFromHostAddress(simAddress));
        endpoint.SetTcpActive(true);
        ASSERT_TRUE(WaitUntil([&] { return endpoint.TcpConnected(); }));
        LNetProc link(&endpoint);
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open());
        link.SetTimeout(2000);
        link.Transmit(Request(MCS_CONNECT, 7), true);
        link.Transmit(Request(MCS_GET_MODEL, 7), true);
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 2; }));
        EXPECT_EQ(LCmd(rec.frames[1], true).Code, MCS_GET_MODEL);
        EXPECT_EQ(LCmd(rec.frames[1], true).Unit, 7);
        link.Close();
        sim.kill();
        sim.waitForFinished(5000);
    }
}

// Discovery sends to the multicast group and to the subnet's broadcast
// address, so it runs only inside a private network namespace: the test runs
// itself again there, with the processor's subnet on `lo`.

void FindProcessorInNamespace()
{
    QProcess sim;
    sim.start(QStringLiteral(ORBILON_PROCSIM_PATH), {"--net", "169.254.67.10"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return sim.canReadLine(); }));
    ASSERT_TRUE(QString::fromLocal8Bit(sim.readLine()).startsWith("listening"));

    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(QHostAddress("169.254.67.1"), NetUdpPort));
    endpoint.GetLocalAddress();
    EXPECT_EQ(endpoint.BroadcastAddress(), "169.254.67.255");
    endpoint.SetDeviceIp(IpFromText("169.254.67.99"));

    // Listeners beside the processor's, to see both datagrams arrive.
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    QUdpSocket group, text;
    ASSERT_TRUE(group.bind(QHostAddress(DiscoveryGroup), NetUdpPort, shared));
    ASSERT_TRUE(group.joinMulticastGroup(QHostAddress(DiscoveryGroup), QNetworkInterface::interfaceFromName("lo")));
    ASSERT_TRUE(text.bind(QHostAddress("169.254.67.255"), DiscoveryTextPort, shared));

    endpoint.SendDiscovery();
    WaitUntil([&] { return group.hasPendingDatagrams() && text.hasPendingDatagrams(); }, 1000);
    EXPECT_TRUE(group.hasPendingDatagrams());
    EXPECT_TRUE(text.hasPendingDatagrams());
    EXPECT_EQ(Bytes(group.receiveDatagram().data()), (LinkFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x16, 0x10, 0x03, 0x17}));
    EXPECT_EQ(text.receiveDatagram().data(), QByteArray("Discovery: Who is out there?", 29));
    ASSERT_TRUE(WaitUntil([&] { return !endpoint.Processors().Entries().empty(); }));
    Settle(100);
    ASSERT_EQ(endpoint.Processors().Entries().size(), 1u);
    EXPECT_EQ(IpText(endpoint.Processors().Entries()[0]), "169.254.67.10");
    EXPECT_EQ(IpText(endpoint.DeviceIp()), "169.254.67.10");

    // The processor found is reached on its own ports.
    endpoint.SetTcpActive(true);
    ASSERT_TRUE(WaitUntil([&] { return endpoint.TcpConnected(); }));
    LNetProc link(&endpoint);
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open());
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 1; }));
    EXPECT_EQ(LCmd(rec.frames[0], true).Code, MCS_CONNECT);
    link.Close();
    sim.kill();
    sim.waitForFinished(5000);
}

TEST(NetDiscovery, FindsTheSimulatedProcessorInAPrivateNetwork)
{
    if (nettest::InPrivateNetwork()) {
        FindProcessorInNamespace();
        return;
    }
    const nettest::PrivateNetworkRun run = nettest::RunInPrivateNetwork(
        QStringLiteral("NetDiscovery.FindsTheSimulatedProcessorInAPrivateNetwork"), 30000);
    if (!run.available)
        GTEST_SKIP() << run.skipReason;
    EXPECT_TRUE(run.passed) << run.output;
}
#endif

} // namespace

/*
 * Tests the network link and its endpoint: IP texts and packing, the discovery datagrams, the
 * order of the processor list, which UDP datagrams reach a link, resends after a bad TCP read, and
 * how frames handed over while the TCP connection opens are written. Most tests run on loopback
 * with a NetFixture whose peer records UDP and TCP frames separately. The endpoint is bound to the
 * first loopback address, and sockets on other loopback addresses play the processor or strangers.
 * Frames are compared as exact byte vectors. One test, built only when the simulator's path is
 * defined, reruns itself inside a private network namespace to find a simulated processor by
 * discovery.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include "connection/links/lnet.h"
#include "connection/links/trafficlog.h"
#include "linktestsupport.h"
#include "netpeer.h"
#include "support/netnamespace.h"

using namespace linktest;

namespace {

// ---- addresses and discovery ----

TEST(NetAddress, TextsAndBroadcast)
{
    EXPECT_EQ(IpText(IpFromText("169.254.67.10")), "169.254.67.10");
    // The first octet lands in the lowest byte: 169 | 254<<8 | 67<<16 | 10<<24. The last octet is
    // therefore the most significant byte of the packed value.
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
    // The 28 characters plus the appended zero make 29 bytes. The listener in the namespace test
    // expects the same 29.
    EXPECT_EQ(datagrams[1].Bytes, QByteArray("Discovery: Who is out there?", 28) + '\0');
}

TEST(NetDiscovery, ProcessorListOrder)
{
    // One address added. changes is what Add must return, and list is the expected order
    // afterwards.
    struct Step
    {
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
        // Select(1) runs after every step, so finding 0 here shows that a change resets the
        // selection. An unchanged step is not checked.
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
    // Three senders on loopback addresses 5, 3 and 4. Only a and b may join; c sends while a link
    // is open.
    ASSERT_TRUE(a.bind(LoopbackAddress(5), 0) && b.bind(LoopbackAddress(3), 0) && c.bind(LoopbackAddress(4), 0));
    a.writeDatagram("x", LoopbackAddress(1), endpoint.BoundPort());
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 1; }));
    // The first sender found becomes the device.
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(5)));
    b.writeDatagram("y", LoopbackAddress(1), endpoint.BoundPort());
    a.writeDatagram("x", LoopbackAddress(1), endpoint.BoundPort());
    // b (address 3) sorts before a (address 5), takes index 0 and is selected. a's repeated
    // datagram adds nothing, so exactly two changes are awaited.
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 2; }));
    ASSERT_EQ(endpoint.Processors().Entries().size(), 2u);
    EXPECT_EQ(endpoint.Processors().Entries()[0], IpFromHostAddress(LoopbackAddress(3)));
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(3)));
    // Index 1 is now a, which is the device whose frame the link below must accept.
    endpoint.SelectProcessor(1);
    EXPECT_EQ(endpoint.DeviceIp(), IpFromHostAddress(LoopbackAddress(5)));
    {
        LNetProc link(&endpoint);
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open());
        c.writeDatagram("z", LoopbackAddress(1), endpoint.BoundPort());
        // The processor's frame comes in after the stranger's datagram: once
        // the link has it, the stranger's was handled too.
        const LinkFrame ack = LCmd::Pack(LCmd(1, MCS_ACK), true);
        a.writeDatagram(Data(ack), LoopbackAddress(1), endpoint.BoundPort());
        ASSERT_TRUE(WaitUntil([&] { return !rec.frames.empty(); }));
        EXPECT_EQ(endpoint.Processors().Entries().size(), 2u);
    }
    // The stranger's datagram during the link neither joined the list nor signalled a change.
    EXPECT_EQ(changed.count(), 2);
}

// ---- the link on loopback ----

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
    // The stranger's exact frame comes first, then the processor's twelve and oversized frames,
    // then eleven. Only eleven is both from the processor and as long as its length byte promises.
    // The length byte plus eight gives the size: 3 gives 11, 142 gives 150.
    stranger.writeDatagram(Data(reply), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(twelve), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(oversized), LoopbackAddress(1), port);
    f.peer->Udp().writeDatagram(Data(eleven), LoopbackAddress(1), port);
    ASSERT_TRUE(WaitUntil([&] { return !rec.frames.empty(); }));
    // Lets any datagram still on its way arrive, so a count of one means the others were dropped.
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
    // A long reply time-out, so the second TCP frame can only come from the short read.
    link.SetTimeout(5000);
    const LinkFrame poll = Request(MCS_POLL);
    link.Transmit(poll, false);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 1; }));
    f.peer->Client()->write(QByteArray("\x01\x02\x03\x04\x05", 5));
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 2; }));
    EXPECT_EQ(f.peer->TcpFrames()[1], poll);
    // The repeat goes over TCP only; UDP still holds the single first copy.
    EXPECT_EQ(f.peer->UdpFrames().size(), 1u);
    // The traffic log marks the first write W, the bad read R and the repeat RW.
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
        link.SetTimeout(60000); // no resend while the test runs
        link.Transmit(Request(MCS_POLL), false);
        ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() == 1; }));
    }
    // The endpoint's own reader runs before any later one of the same socket.
    auto *client = f.endpoint.findChild<QTcpSocket *>();
    ASSERT_NE(client, nullptr);
    QSignalSpy read(client, &QTcpSocket::readyRead);
    f.peer->Client()->write(QByteArray("\x01\x02", 2));
    // The bytes have been read once the spy fired and nothing is left waiting on the socket.
    ASSERT_TRUE(WaitUntil([&] { return read.count() > 0 && client->bytesAvailable() == 0; }));
    // A frame of a new link follows whatever the endpoint wrote meanwhile.
    LNetProc next(&f.endpoint);
    ASSERT_TRUE(next.Open());
    next.SetTimeout(60000);
    const LinkFrame model = Request(MCS_GET_MODEL);
    next.Transmit(model, true);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() >= 2; }));
    // Nothing was written in answer to the two stray bytes: the peer holds only the first link's
    // poll and the new link's model request.
    EXPECT_EQ(f.peer->TcpFrames(), (std::vector<LinkFrame>{Request(MCS_POLL), model}));
}

// ---- frames handed over while the TCP connection opens ----

// The frames of these tests, written out by hand.
const LinkFrame PollFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x13};
const LinkFrame ConnectFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x10, 0x10, 0x03, 0x11};
const LinkFrame ModelFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x13, 0x10, 0x03, 0x12};

TEST(NetLink, FramesHandedOverWhileTcpOpensAreWrittenOnceItIsOpenInOrderAndOnce)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}, false));
    // Starts opening the connection. Until this thread's event loop runs, it cannot be connected.
    f.endpoint.SetTcpActive(true);
    ASSERT_FALSE(f.endpoint.TcpConnected()); // still opening: no event handled yet
    f.endpoint.NetWrite(ConnectFrame);
    // The same frame handed over again as a resend. TCP must carry it once, while UDP takes both
    // copies.
    f.endpoint.NetWrite(ConnectFrame, true); // the worker's resend of the same frame
    f.endpoint.NetWrite(ModelFrame);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() >= 2 && f.peer->UdpFrames().size() >= 3; }));
    // Handed over after the connection opened, it must follow the two frames that waited.
    f.endpoint.NetWrite(PollFrame);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->TcpFrames().size() >= 3; }));
    Settle(50);
    EXPECT_EQ(f.peer->TcpFrames(), (std::vector<LinkFrame>{ConnectFrame, ModelFrame, PollFrame}));
    // The UDP copies went at once, each as it was handed over.
    EXPECT_EQ(f.peer->UdpFrames(), (std::vector<LinkFrame>{ConnectFrame, ConnectFrame, ModelFrame, PollFrame}));
}

TEST(NetLink, AFrameForAnIdleLinkIsOnBothPathsWhenTransmitReturns)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}));
    LNetProc link(&f.endpoint);
    ASSERT_TRUE(link.Open());
    link.SetTimeout(60000); // no resend while the test runs
    Settle(200);            // the worker has started its wait
    // Nothing here runs this thread's event loop, so both the datagram and the TCP frame must have
    // left by the time Transmit returned for the reads below to succeed.
    link.Transmit(PollFrame, false);
    // Without a pass of this thread's event loop: the peer's sockets are
    // read directly.
    ASSERT_TRUE(f.peer->Udp().waitForReadyRead(2000));
    EXPECT_EQ(f.peer->UdpFrames(), std::vector<LinkFrame>{PollFrame});
    ASSERT_TRUE(f.peer->Client()->waitForReadyRead(2000));
    EXPECT_EQ(f.peer->TcpFrames(), std::vector<LinkFrame>{PollFrame});
}

TEST(NetLink, FramesWaitingForATcpConnectionThatFailsOrIsLeftAreNeverWrittenToALaterOne)
{
    struct Case
    {
        const char *name;
        std::function<void(NetFixture &)> end; // ends the opening connection
    };
    // Three ways the opening connection ends before the frame it holds is written. In each, only
    // the later ModelFrame may reach the connection that opens afterwards.
    const std::vector<Case> cases = {
        {"refused", [](NetFixture &f) {
             // Nobody listens on the port the client opens.
             QTcpServer gone;
             // Listening and closing at once yields a port nobody listens on, so the client is
             // refused; the real ports are restored afterwards.
             ASSERT_TRUE(gone.listen(LoopbackAddress(2), 0));
             const quint16 port = gone.serverPort();
             gone.close();
             f.endpoint.SetPeerPorts(f.peer->UdpPort(), port);
             f.endpoint.SetTcpActive(true);
             f.endpoint.NetWrite(ConnectFrame);
             ASSERT_TRUE(WaitUntil([&] { return f.endpoint.findChild<QTcpSocket *>()->state() ==
                                                QAbstractSocket::UnconnectedState; }));
             f.endpoint.SetPeerPorts(f.peer->UdpPort(), f.peer->TcpPort());
         }},
        {"restarted", [](NetFixture &f) {
             f.endpoint.SetTcpActive(true);
             f.endpoint.NetWrite(ConnectFrame);
         }},
        {"closed", [](NetFixture &f) {
             f.endpoint.SetTcpActive(true);
             f.endpoint.NetWrite(ConnectFrame);
             f.endpoint.SetTcpActive(false);
             Settle(30);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NetFixture f;
        ASSERT_TRUE(f.Start({.answer = false}, false));
        c.end(f);
        // An ASSERT inside the lambda only leaves the lambda; this stops the case when one of them
        // failed.
        ASSERT_FALSE(HasFatalFailure());
        f.endpoint.SetTcpActive(true);
        // Waits for both ends: the endpoint connected and the peer having accepted its client.
        ASSERT_TRUE(WaitUntil([&] { return f.endpoint.TcpConnected() && f.peer->Client(); }));
        f.endpoint.NetWrite(ModelFrame);
        ASSERT_TRUE(WaitUntil([&] { return !f.peer->TcpFrames().empty(); }));
        // Room for a late ConnectFrame to show up before the list is compared.
        Settle(50);
        EXPECT_EQ(f.peer->TcpFrames(), (std::vector<LinkFrame>{ModelFrame}));
    }
}

TEST(NetLink, AFrameOfALinkClosedWhileTcpOpensIsNotWrittenOnceItIsOpen)
{
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}, false));
    {
        LNetProc link(&f.endpoint);
        ASSERT_TRUE(link.Open());
        link.SetTimeout(60000); // no resend while the test runs
        f.endpoint.SetTcpActive(true);
        ASSERT_FALSE(f.endpoint.TcpConnected());
        // Handed over and closed before the connection is open: the close
        // writes it (UDP) and it must not reach the connection later.
        link.Transmit(ConnectFrame, true);
        link.Close();
        ASSERT_FALSE(f.endpoint.TcpConnected());
        ASSERT_EQ(f.peer->UdpFrames().size(), 0u);
        ASSERT_TRUE(WaitUntil([&] { return f.peer->UdpFrames().size() == 1u; }));
    }
    // The second link's model request must be the only frame the opened connection carries.
    ASSERT_TRUE(WaitUntil([&] { return f.endpoint.TcpConnected() && f.peer->Client(); }));
    LNetProc next(&f.endpoint);
    ASSERT_TRUE(next.Open());
    next.SetTimeout(60000);
    next.Transmit(ModelFrame, true);
    ASSERT_TRUE(WaitUntil([&] { return !f.peer->TcpFrames().empty(); }));
    Settle(50);
    EXPECT_EQ(f.peer->TcpFrames(), (std::vector<LinkFrame>{ModelFrame}));
}

#ifdef ORBILON_PROCSIM_PATH
// Discovery sends to the multicast group and to the subnet's broadcast
// address, so it runs only inside a private network namespace: the test runs
// itself again there, with the processor's subnet on `lo`.

void FindProcessorInNamespace()
{
    QProcess sim;
    sim.start(QStringLiteral(ORBILON_PROCSIM_PATH), {"--net", "169.254.67.10"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The simulator prints a line starting with "listening" once it is ready; discovery is sent
    // only after that.
    ASSERT_TRUE(WaitUntil([&] { return sim.canReadLine(); }));
    ASSERT_TRUE(QString::fromLocal8Bit(sim.readLine()).startsWith("listening"));

    NetEndpoint endpoint;
    TrafficLog log;
    log.SetEnabled(true);
    int udpLines = 0;
    QObject::connect(&log, &TrafficLog::LineAdded, [&](const QString &l) { udpLines += l.startsWith("UDP R ") ? 1 : 0; });
    endpoint.SetTrafficLog(&log);
    ASSERT_TRUE(endpoint.Bind(QHostAddress("169.254.67.1"), NetUdpPort));
    endpoint.GetLocalAddress();
    // An address no processor has; discovery must replace it with the one found.
    endpoint.SetDeviceIp(IpFromText("169.254.67.99"));

    // Listeners beside the processor's, to see both datagrams arrive.
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    QUdpSocket group, text;
    ASSERT_TRUE(group.bind(QHostAddress(DiscoveryGroup), NetUdpPort, shared));
    ASSERT_TRUE(group.joinMulticastGroup(QHostAddress(DiscoveryGroup), QNetworkInterface::interfaceFromName("lo")));
    ASSERT_TRUE(text.bind(QHostAddress("169.254.67.255"), DiscoveryTextPort, shared));

    endpoint.SendDiscovery();
    // The result is not asserted, so the two checks below report which datagram failed to arrive.
    WaitUntil([&] { return group.hasPendingDatagrams() && text.hasPendingDatagrams(); }, 1000);
    EXPECT_TRUE(group.hasPendingDatagrams());
    EXPECT_TRUE(text.hasPendingDatagrams());
    EXPECT_EQ(Bytes(group.receiveDatagram().data()), (LinkFrame{0x10, 0x02, 0x00, 0x01, 0x01, 0x16, 0x10, 0x03, 0x17}));
    EXPECT_EQ(text.receiveDatagram().data(), QByteArray("Discovery: Who is out there?", 29));
    ASSERT_TRUE(WaitUntil([&] { return !endpoint.Processors().Entries().empty(); }));
    // The processor may answer both datagrams; its second answer changes
    // nothing. Both have come once the traffic log shows two datagrams
    // received (a processor that answers once leaves this after the bound).
    WaitUntil([&] { return udpLines >= 2; }, 5000);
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
    // The reply's code matches the request's.
    EXPECT_EQ(LCmd(rec.frames[0], true).Code, MCS_CONNECT);
    link.Close();
    sim.kill();
    // Kills the simulator and waits for it, so it does not outlive the test.
    sim.waitForFinished(5000);
}

TEST(NetDiscovery, FindsTheSimulatedProcessorInAPrivateNetwork)
{
    // The test's full name lets the rerun inside the namespace select only this test.
    nettest::InPrivateNetworkOnly(QStringLiteral("NetDiscovery.FindsTheSimulatedProcessorInAPrivateNetwork"), 30000,
                                  FindProcessorInNamespace);
}
#endif

} // namespace

// The editor's first network connect, from a new start each time, against
// the simulated processor answering only the TCP copy of each frame. The
// session sends to the processor's address and to the discovery addresses,
// so the test runs only inside a private network namespace: the processor
// serves 169.254.67.10 and the editor's endpoint takes 169.254.67.1, both on
// that namespace's `lo`, so that neither side hears its own datagrams.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QTest>

#include "connection/conversation/connection_fakes.h"
#include "connection/links/lnet.h"
#include "editor/mainwindow/session.h"
#include "support/netnamespace.h"

#ifdef ORBILON_PROCSIM_PATH

namespace {

constexpr int Starts = 50;
constexpr int OnlineWaitMs = 3000; // a lost first frame waits out the 4000 ms reply time-out

class QuietView : public ConnectScanView
{
public:
    void SetScanText(const QString &, const QString &) override {}
    void SetAttemptText(const QString &) override {}
    void SetScanProgress(int, int) override {}
    void SetScanButtonsEnabled(bool) override {}
    void CloseDialog() override {}
    void CloseProgress() override {}
};

// The frames the processor has taken in so far, one hex line each, from its
// log on standard error.
QStringList ReceivedFrames(QProcess &sim, QByteArray &log)
{
    log += sim.readAllStandardError();
    QStringList lines;
    for (const QByteArray &line : log.split('\n'))
        if (line.startsWith("10 02"))
            lines << QString::fromLatin1(line.trimmed());
    return lines;
}

void ConnectFromANewStartEachTime()
{
    QProcess sim;
    sim.start(QStringLiteral(ORBILON_PROCSIM_PATH), {"--net", "169.254.67.10", "--answer", "tcp"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, 5000));
    ASSERT_TRUE(QString::fromLocal8Bit(sim.readLine()).startsWith("listening"));
    QByteArray log;

    // The frames of the test, written out by hand: MCS_DISCOVER to the group,
    // which each start sends first, and MCS_CONNECT to unit 1.
    const QString discoverFrame = QStringLiteral("10 02 00 01 01 16 10 03 17");
    const QString connectFrame = QStringLiteral("10 02 00 01 01 10 10 03 11");
    // Frames of one TCP connection may still be on their way when the next
    // start's discovery arrives on another socket: each start begins once the
    // processor has taken everything of the one before (its log is still for
    // a bounded while).
    const auto settle = [&] {
        qsizetype seen = -1;
        for (int i = 0; i < 20 && seen != ReceivedFrames(sim, log).size(); ++i) {
            seen = ReceivedFrames(sim, log).size();
            QTest::qWait(100);
        }
    };
    for (int start = 0; start < Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        settle();
        convtest::RecorderHost host;
        EditorSession session(host, host);
        NetEndpoint *net = session.Net();
        ASSERT_NE(net, nullptr);
        // What the session's start does, on the PC's address of this
        // namespace: bind, find the own address, ask who is there.
        ASSERT_TRUE(net->Bind(QHostAddress(QStringLiteral("169.254.67.1")), NetUdpPort));
        net->GetLocalAddress();
        net->SendDiscovery();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !net->Processors().Entries().empty(); }, 5000));
        EXPECT_EQ(IpText(net->DeviceIp()), "169.254.67.10");

        QuietView view;
        ConnectScan &scan = session.Conn().Scan();
        scan.SetView(&view);
        scan.SetPortLister([] { return QStringList(); });
        session.Conn().StartScanClick();
        const bool online = QTest::qWaitFor([&] { return session.Conn().IsOnline(); }, OnlineWaitMs);
        scan.StopScan();
        scan.SetView(nullptr);
        ASSERT_TRUE(online) << "the processor took: "
                            << ReceivedFrames(sim, log).join(QLatin1String(" / ")).right(600).toStdString();
    }

    // What the processor took by TCP, cut at each start's discovery: every
    // start's first frame after it is the connect request, taken once.
    settle();
    std::vector<QStringList> starts;
    for (const QString &frame : ReceivedFrames(sim, log)) {
        if (frame == discoverFrame)
            starts.emplace_back();
        else if (!starts.empty())
            starts.back() << frame;
    }
    ASSERT_EQ(starts.size(), std::size_t(Starts));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        ASSERT_FALSE(starts[i].isEmpty());
        EXPECT_EQ(starts[i].front(), connectFrame);
        EXPECT_EQ(starts[i].count(connectFrame), 1);
    }
    sim.kill();
    sim.waitForFinished(5000);
}

TEST(NetConnect, FiftyFirstConnectsToAProcessorAnsweringOverTcpAllGoOnline)
{
    nettest::InPrivateNetworkOnly(QStringLiteral("NetConnect.FiftyFirstConnectsToAProcessorAnsweringOverTcpAllGoOnline"),
                                  300000, ConnectFromANewStartEachTime);
}

} // namespace

#endif

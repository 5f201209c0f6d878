// A network link lost in the middle of an edit: the editor over its real
// network link in one namespace, the simulated processor program in another,
// joined by a veth pair whose processor end is taken down as a pulled cable
// would be. What the editor wrote while the cable was out must not reach the
// processor once the editor has declared the link broken, or once the user
// has gone offline before the editor noticed, when the cable is back. On a
// cable that works, the user's disconnect delivers its goodbye.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "connection_fakes.h"
#include "support/netnamespace.h"
#include "support/simprogram.h"

using namespace convtest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

const char *const ProcessorIp = "169.254.67.10";

// The simulated processor in its namespace, answering the TCP copy of each
// frame; it logs every TCP frame it takes in.
SimNetProgram StartProcessor()
{
    return SimNetProgram(nettest::InProcessorNetwork({QStringLiteral(ORBILON_PROCSIM_PATH), QStringLiteral("--net"),
                                                      QString::fromLatin1(ProcessorIp), QStringLiteral("--answer"),
                                                      QStringLiteral("tcp")}));
}

// How the cable is out: the processor's end of the veth pair down (the PC's
// end loses its carrier, as with a cable between the two), or every packet
// dropped both ways while the carrier stays (a cable beyond a switch).
enum class Pull { CarrierLost,
                  PacketsDropped,
                  None }; // the cable stays in

bool RunHere(const QStringList &command)
{
    QProcess p;
    p.start(command.first(), command.mid(1));
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Cable(Pull pull, bool in)
{
    if (pull == Pull::None)
        return true;
    if (pull == Pull::CarrierLost)
        return nettest::RunInProcessorNetwork({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                                               QStringLiteral("v1"), in ? QStringLiteral("up") : QStringLiteral("down")});
    // A token bucket of one byte drops every packet it is given.
    const auto tc = [in](const QString &device) {
        QStringList c{QStringLiteral("tc"), QStringLiteral("qdisc"), in ? QStringLiteral("del") : QStringLiteral("add"),
                      QStringLiteral("dev"), device, QStringLiteral("root")};
        if (!in)
            c << QStringLiteral("tbf") << QStringLiteral("rate") << QStringLiteral("1kbit") << QStringLiteral("burst")
              << QStringLiteral("1") << QStringLiteral("latency") << QStringLiteral("1ms");
        return c;
    };
    return RunHere(tc(QStringLiteral("v0"))) && nettest::RunInProcessorNetwork(tc(QStringLiteral("v1")));
}

// How the old connection ends while the cable is out: the editor's time-outs
// declare the link broken, a new connect replaces the link before that, or
// the user presses OffLine before that (and then OnLine).
enum class Ending { LinkBroken,
                    NewConnect,
                    UserOffline,
                    OfflineThenOnline };

// MCS_DISCONNECT to unit 1, written out from the frame format, as the
// processor logs it.
const char *const GoodbyeLine = "10 02 00 01 01 11 10 03 10";

struct OutageCase
{
    const char *Name;
    Pull How;
    Ending End;
    int OutMs; // how long the cable stays out at least
};

void PrintTo(const OutageCase &c, std::ostream *os)
{
    *os << c.Name;
}

class NetOutage : public ::testing::TestWithParam<OutageCase>
{
};

void RunOutage(const OutageCase &outage)
{
    SimNetProgram processor = StartProcessor();
    ASSERT_TRUE(processor.Listening);

    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(QHostAddress(QStringLiteral("169.254.67.1")), NetUdpPort));
    RecorderHost host;
    ProcLinkFactory links(nullptr, &endpoint);
    Connection conn(host, host, links);
    ConnectionTimings t = PatientTimings(); // room for a loaded machine until online
    t.LevelInterval = 100;
    conn.SetTimings(t);
    conn.Scan().SetTimings(FastScanTimings());
    conn.UseDeviceIp(IpFromText(QString::fromLatin1(ProcessorIp)));
    conn.ConnectNet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Refills == 1; }, 10000));
    ASSERT_TRUE(conn.IsOnline());
    host.DialogVisible = false;
    // From here the link's own reply time-out: an unanswered request is
    // given up after its resend, some 1.6 s into the outage.
    t.ShortReply = t.NetReply = t.LongReply = t.StatusReply = t.TransferReply = 800;
    conn.SetTimings(t);
    conn.SetLinkTimeout(800);
    Spin(300); // level polls and their replies: the worker waits with it now

    // The cable is pulled in the middle of an edit: gain steps and level
    // polls go on while nothing arrives.
    ASSERT_TRUE(Cable(outage.How, false));
    QElapsedTimer out;
    out.start();
    for (int step = 0; step < 8; ++step) {
        conn.GetUnitControl().SetGain(step % 4, uint16_t(100 + step));
        Spin(40);
    }
    if (outage.How == Pull::None) {
        // A working cable: the user goes offline, the goodbye arrives last.
        Spin(300);
        conn.rzbMenuLinkClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.HasLink(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return processor.Frames().contains(GoodbyeLine); }, 5000))
            << "the goodbye did not arrive:\n"
            << processor.Frames().join("\n").toStdString();
        Spin(300);
        EXPECT_EQ(processor.Frames().last(), GoodbyeLine);
        return;
    }
    if (outage.End == Ending::LinkBroken) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.IsOnline(); }, 10000));
        Spin(50); // the link's end and the dialog's deferred show
        EXPECT_TRUE(host.Calls.contains("connect dialog"));
    } else if (outage.End == Ending::UserOffline || outage.End == Ending::OfflineThenOnline) {
        // Some 1.1 s into the outage, before the link's time-outs have
        // given anything up, the user presses OffLine.
        Spin(int(std::max<qint64>(0, 1100 - out.elapsed())));
        conn.rzbMenuLinkClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.HasLink(); }, 5000));
        EXPECT_FALSE(host.Calls.contains("scan progress 0")) << "the link was declared broken before OffLine";
        if (outage.End == Ending::OfflineThenOnline) {
            t.LevelInterval = 60000;
            conn.SetTimings(t);
            conn.ConnectNet(); // OnLine: the new link's connect waits for the cable
            Spin(50);
        }
    } else {
        // Level polls can only be the old connection's from here on.
        t.LevelInterval = 60000;
        conn.SetTimings(t);
        conn.ConnectNet(); // the new link's connect waits for the cable too
        Spin(50);
    }
    const QStringList before = processor.Frames();

    // The cable is back. A byte the kernel had kept for the old connection
    // would go out at its next retransmission, which comes at most about the
    // outage's length after the cable is in again.
    // The cable stays out as long as the case says, like the user's five
    // seconds: by then the system has given up finding the processor's
    // address, and what waited for that is gone.
    Spin(int(std::max<qint64>(0, outage.OutMs - out.elapsed())));
    const qint64 outageMs = out.elapsed();
    ASSERT_TRUE(Cable(outage.How, true));
    const int window = int(std::max<qint64>(2000, outageMs + 1500));
    if (outage.End == Ending::LinkBroken || outage.End == Ending::UserOffline) {
        Spin(window);
        const QStringList after = processor.Frames();
        EXPECT_EQ(after.size(), before.size())
            << "taken in after the link had ended:\n"
            << after.mid(before.size()).join("\n").toStdString();
        return;
    }
    // The new connection carries only its own handshake: no edit and no
    // level poll of the old one.
    Spin(window);
    const QStringList after = processor.Frames().mid(before.size());
    for (const QString &frame : after) {
        const QStringList bytes = frame.split(' ');
        ASSERT_GE(bytes.size(), 6);
        const uint8_t code = uint8_t(bytes[5].toUInt(nullptr, 16));
        EXPECT_NE(code, MCS_GAIN) << frame.toStdString();
        EXPECT_NE(code, MCS_GET_LEVELS) << frame.toStdString();
        EXPECT_NE(code, MCS_DISCONNECT) << frame.toStdString();
    }
    conn.Disconnect();
}

TEST_P(NetOutage, NothingWrittenOnTheOldConnectionArrivesOnceTheCableIsBack)
{
    const QString name = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    nettest::InJoinedNetworksOnly(QStringLiteral("*NetOutage.") + name, 60000, [this] { RunOutage(GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(
    Cable, NetOutage,
    ::testing::Values(OutageCase{"CarrierLostLinkBroken", Pull::CarrierLost, Ending::LinkBroken, 5000},
                      OutageCase{"DroppedLinkBroken", Pull::PacketsDropped, Ending::LinkBroken, 0},
                      OutageCase{"DroppedNewConnect", Pull::PacketsDropped, Ending::NewConnect, 0},
                      OutageCase{"CarrierLostUserOffline", Pull::CarrierLost, Ending::UserOffline, 5000},
                      OutageCase{"CarrierLostOfflineThenOnline", Pull::CarrierLost, Ending::OfflineThenOnline, 5000},
                      OutageCase{"DroppedUserOffline", Pull::PacketsDropped, Ending::UserOffline, 0},
                      OutageCase{"WorkingCableUserOffline", Pull::None, Ending::UserOffline, 0}),
    [](const ::testing::TestParamInfo<OutageCase> &info) { return std::string(info.param.Name); });

} // namespace

#endif

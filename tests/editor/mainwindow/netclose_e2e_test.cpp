// OffLine pressed in the window while the network cable is out, before the
// editor has noticed: the window on its real network link in one namespace,
// the simulated processor program in another, joined by a veth pair whose
// processor end is taken down as a pulled cable would be. A value typed
// while the cable is out, the levels asked for meanwhile and the goodbye of
// the OffLine must never reach the processor once the cable is back, also
// when OnLine follows at once. On a working cable the goodbye arrives.

#include <QElapsedTimer>
#include <QHostAddress>

#include "band_typing.h"
#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "e2e_fixture.h"
#include "support/netnamespace.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

const char *const ProcessorIp = "169.254.67.10";
const char *const PcIp = "169.254.67.1";
// Frames written out from the frame format as the processor logs them:
// MCS_CONNECT and MCS_DISCONNECT to unit 1.
const char *const ConnectLine = "10 02 00 01 01 10 10 03 11";
const char *const GoodbyeLine = "10 02 00 01 01 11 10 03 10";
constexpr char PeqCode[] = "33";
constexpr char GoodbyeCode[] = "11";
// The simulated processor's factory bands: gain index 120 (0 dB), Q index
// 25, Peak; 200 Hz typed is frequency index 100.
constexpr uint8_t FlatGain = 120;
constexpr uint8_t FactoryQ = 25;
constexpr uint8_t Typed200Hz = 100;

bool CableIn(bool in)
{
    return nettest::RunInProcessorNetwork({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"),
                                           QStringLiteral("v1"), in ? QStringLiteral("up") : QStringLiteral("down")});
}

enum class After { Nothing,   // OffLine alone
                   OnLine,    // OffLine, then OnLine at once
                   CableIn }; // the cable never leaves: OffLine on a working link

struct OffCase
{
    const char *Name;
    After Then;
};

void PrintTo(const OffCase &c, std::ostream *os)
{
    *os << c.Name;
}

class NetOffline : public ::testing::TestWithParam<OffCase>
{
protected:
    std::unique_ptr<SimNetProgram> processor;
    NetEndpoint endpoint;
    ProcLinkFactory links{nullptr, &endpoint};
    std::unique_ptr<TfmMain> w;
    Connection *conversation = nullptr;
    TMyPEQAllpass *peq = nullptr;

    QStringList Frames() { return processor->Frames(); }
    TToggleButton *LinkButton() { return w->findChild<TToggleButton *>(QStringLiteral("rzbMenuLink")); }

    // The window online with the processor over the network, showing Out1.
    void Start()
    {
        processor = std::make_unique<SimNetProgram>(nettest::InProcessorNetwork(
            {QStringLiteral(ORBILON_PROCSIM_PATH), QStringLiteral("--net"), QString::fromLatin1(ProcessorIp),
             QStringLiteral("--answer"), QStringLiteral("tcp")}));
        ASSERT_TRUE(processor->Listening);
        ASSERT_TRUE(endpoint.Bind(QHostAddress(QString::fromLatin1(PcIp)), NetUdpPort));
        conversation = &BuildWindow(w, std::make_unique<RecordingDialogs>(), links);
        conversation->Scan().SetPortLister([] { return QStringList(); });
        ConnectionTimings t = conversation->GetTimings();
        t.StartConnect = 600000; // the test connects by itself
        t.ShortReply = 3000;     // a loaded machine may keep the processor's first answer late
        conversation->SetTimings(t);
        CreateAtDesignSize(*w);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        conversation->UseDeviceIp(IpFromText(QString::fromLatin1(ProcessorIp)));
        conversation->ConnectNet();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList f = Frames();
                return conversation->IsOnline() && f.size() > 2 && CodeOf(f.last()) == QLatin1String(LevelsCode);
            },
            20000))
            << "not online with the levels polled";
        QTest::mouseClick(w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1")), Qt::LeftButton);
        peq = w->findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
        ASSERT_NE(peq, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return peq->isVisible(); }, 2000));
    }

    // Band 3's frequency box: clicked, `text` typed, Enter.
    bool TypeBand3(const QString &text) { return TypeBandFrequency(peq, 2, text); }

    void Run(After then)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        // A value typed on the working link reaches the processor.
        const QString typed = RequestHex(MCS_PEQ, {4, 2, FlatGain, 0, Typed200Hz, 0, FactoryQ, 0, 0});
        ASSERT_TRUE(TypeBand3(QStringLiteral("200")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frames().contains(typed); }, 5000))
            << "the typed value did not reach the processor";
        QTest::qWait(300); // its acknowledgement and a level poll's round trip

        if (then == After::CableIn) {
            QTest::mouseClick(LinkButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation->HasLink(); }, 5000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return Frames().contains(GoodbyeLine); }, 5000))
                << "the goodbye did not arrive:\n"
                << Frames().join("\n").toStdString();
            QTest::qWait(300);
            EXPECT_EQ(Frames().last(), GoodbyeLine);
            return;
        }

        // The cable is pulled; a value is typed into the same box; some
        // 1.1 s later, before the editor has given anything up, OffLine.
        const int mark = int(Frames().size());
        ASSERT_TRUE(CableIn(false));
        QElapsedTimer out;
        out.start();
        ASSERT_TRUE(TypeBand3(QStringLiteral("500")));
        QTest::qWait(int(std::max<qint64>(0, 1100 - out.elapsed())));
        ASSERT_TRUE(conversation->IsOnline()) << "the link was declared broken before OffLine";
        QTest::mouseClick(LinkButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !conversation->HasLink(); }, 5000));
        if (then == After::OnLine) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return LinkButton()->isEnabled(); }, 5000));
            QTest::mouseClick(LinkButton(), Qt::LeftButton); // the new link's connect waits for the cable
        }

        // The cable is back after five seconds; whatever the system still
        // held for the old connection would go out at its next
        // retransmission, within about the outage's length.
        QTest::qWait(int(std::max<qint64>(0, 5000 - out.elapsed())));
        const qint64 outage = out.elapsed();
        ASSERT_TRUE(CableIn(true));
        QTest::qWait(int(outage + 1500));
        const QStringList after = Frames().mid(mark);
        if (then == After::Nothing) {
            EXPECT_EQ(after, QStringList()) << "taken in after OffLine:\n"
                                            << after.join("\n").toStdString();
        } else {
            // Only a new connection's frames: it begins with its connect and
            // carries no band and no goodbye.
            if (!after.isEmpty()) {
                EXPECT_EQ(after.first(), ConnectLine) << after.join("\n").toStdString();
            }
            for (const QString &f : after) {
                EXPECT_NE(CodeOf(f), QLatin1String(PeqCode)) << f.toStdString();
                EXPECT_NE(CodeOf(f), QLatin1String(GoodbyeCode)) << f.toStdString();
            }
        }
        conversation->Disconnect();
    }
};

TEST_P(NetOffline, NothingOfTheOldConnectionArrivesOnceTheCableIsBack)
{
    const QString name = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    nettest::InJoinedNetworksOnly(QStringLiteral("*NetOffline.") + name, 90000, [this] { Run(GetParam().Then); });
}

INSTANTIATE_TEST_SUITE_P(Window, NetOffline,
                         ::testing::Values(OffCase{"OffLineWhileTheCableIsOut", After::Nothing},
                                           OffCase{"OffLineThenOnLineWhileTheCableIsOut", After::OnLine},
                                           OffCase{"OffLineOnAWorkingCable", After::CableIn}),
                         [](const ::testing::TestParamInfo<OffCase> &info) { return std::string(info.param.Name); });

} // namespace

#endif

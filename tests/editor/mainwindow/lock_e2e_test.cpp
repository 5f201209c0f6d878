// Locking the processor through the window, over each kind of link: the
// processor receives the lock frame and then the goodbye, and the next
// connect finds it locked. The processor behind each link is the simulated
// one, set to take a new lock only once a goodbye has ended the session: a
// goodbye that never leaves shows as no unlock prompt at the next connect.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "connection/links/connectionlinks.h"
#include "connection/links/fakehid.h"
#include "connection/links/lnet.h"
#include "connection/links/netpeer.h"
#include "connection/links/ptypeer.h"
#include "editor/dialogs/flock.h"
#include "editor/mainwindow/menucommands.h"
#include "window_fixture.h"
#include "support/children.h"

using namespace wintest;

namespace lockrig {

procsim::SimSettings LocksOnGoodbye()
{
    procsim::SimSettings s;
    s.lockOnGoodbye = true;
    return s;
}

// The serial link to the processor on a pseudo-terminal.
class SerialRig
{
public:
    bool Start() { return !peer.Path().isEmpty(); }
    LinkFactory &Links() { return links; }
    void Connect(Connection &c)
    {
        c.SetComPortName(peer.Path());
        c.ConnectCom();
        peer.Resume();
    }
    std::vector<LinkFrame> Frames() const { return peer.Requests(); }
    bool Consistent() const { return true; }

private:
    linktest::PtyPeer peer{linktest::PeerOptions{.sim = LocksOnGoodbye()}};
    ProcLinkFactory links{nullptr, nullptr};
};

// The USB link to the processor behind the fake HID device.
class UsbRig
{
public:
    bool Start()
    {
        device = fake.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
        AnswerWithSimulator(*device, std::make_shared<procsim::SimProcessor>(LocksOnGoodbye()),
                            [](const LinkFrame &reply) { return std::vector<LinkFrame>{Padded(reply)}; });
        fake.controller->Enumerate();
        return fake.controller->HasDevice();
    }
    LinkFactory &Links() { return links; }
    void Connect(Connection &c) { c.ConnectUsb(); }
    std::vector<LinkFrame> Frames() const { return FramesWritten(*device); }
    bool Consistent() const { return true; }

private:
    UsbFixture fake;
    std::shared_ptr<FakeHidDevice> device;
    ProcLinkFactory links{fake.controller.get(), nullptr};
};

// The network link to the processor on loopback, answering by UDP; every
// frame goes both ways.
class NetRig
{
public:
    bool Start()
    {
        if (!peer.Bound() || !endpoint.Bind(linktest::LoopbackAddress(1), 0))
            return false;
        endpoint.SetPeerPorts(peer.UdpPort(), peer.TcpPort());
        return true;
    }
    LinkFactory &Links() { return links; }
    void Connect(Connection &c)
    {
        c.UseDeviceIp(IpFromHostAddress(linktest::LoopbackAddress(2)));
        c.ConnectNet();
    }
    std::vector<LinkFrame> Frames() const { return peer.UdpFrames(); }
    // What went over TCP is what went by UDP, once the TCP client was up.
    bool Consistent() const
    {
        const std::vector<LinkFrame> &tcp = peer.TcpFrames();
        const std::vector<LinkFrame> &udp = peer.UdpFrames();
        return !tcp.empty() && tcp.size() <= udp.size() && std::equal(tcp.rbegin(), tcp.rend(), udp.rbegin());
    }

private:
    linktest::NetPeer peer{linktest::LoopbackAddress(2), linktest::NetPeer::Options{.sim = LocksOnGoodbye()}};
    NetEndpoint endpoint;
    ProcLinkFactory links{nullptr, &endpoint};
};

} // namespace lockrig

namespace {

// CM_MCS_SET_LOCK with the password 8067 and MCS_DISCONNECT, both to unit 1,
// byte by byte as the processor receives them.
const LinkFrame LockFrame = {0x10, 0x02, 0x00, 0x01, 0x05, 0x2F, 0x38, 0x30, 0x36, 0x37, 0x10, 0x03, 0x23};
const LinkFrame GoodbyeFrame = {0x10, 0x02, 0x00, 0x01, 0x01, 0x11, 0x10, 0x03, 0x10};
constexpr uint8_t LevelsCode = 0x40;

template <class Rig>
class LockE2E : public ::testing::Test
{
protected:
    Rig rig;
    std::unique_ptr<TfmMain> w;
    // The conversation the window handed its dialogs.
    Connection *conversation = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        conversation = &BuildWindow(w, std::make_unique<RecordingDialogs>(), rig.Links());
        conversation->Scan().SetPortLister([] { return QStringList(); });
        ConnectionTimings t = conversation->GetTimings();
        t.StartConnect = 600000; // the test connects by itself
        t.Unlock = 1;
        t.ShortReply = 3000; // a loaded machine may keep the processor's first answer late
        conversation->SetTimings(t);
        w->FormCreate();
    }
    // Connects and waits until the full read has ended and the levels run.
    bool ConnectOnline()
    {
        const std::size_t from = rig.Frames().size();
        rig.Connect(*conversation);
        return QTest::qWaitFor(
            [&] {
                const std::vector<LinkFrame> f = rig.Frames();
                return conversation->IsOnline() &&
                       std::any_of(f.begin() + std::ptrdiff_t(std::min(from, f.size())), f.end(),
                                   [](const LinkFrame &x) { return x.size() > 5 && x[5] == LevelsCode; });
            },
            20000);
    }
    static std::ptrdiff_t LastIndexOf(const std::vector<LinkFrame> &frames, const LinkFrame &frame)
    {
        const auto it = std::find(frames.rbegin(), frames.rend(), frame);
        return it == frames.rend() ? -1 : std::ptrdiff_t(frames.size()) - 1 - (it - frames.rbegin());
    }
};

using Rigs = ::testing::Types<lockrig::SerialRig, lockrig::UsbRig, lockrig::NetRig>;
TYPED_TEST_SUITE(LockE2E, Rigs);

TYPED_TEST(LockE2E, TheLockFrameThenTheGoodbyeReachTheProcessorAndTheNextConnectAsksForThePassword)
{
    auto &w = this->w;
    ASSERT_TRUE(this->ConnectOnline());
    Child<QAction>(w.get(), QStringLiteral("Lock"))->trigger();
    TfmLockSetup *d = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    ASSERT_TRUE(d->isVisible());
    Child<QLineEdit>(d, QStringLiteral("edName"))->setText(QStringLiteral("8067"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isVisible() && !this->conversation->IsConnected(); }, 10000));
    // Closing the link wrote the goodbye before it returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->LastIndexOf(this->rig.Frames(), GoodbyeFrame) >= 0; }, 5000));
    const std::vector<LinkFrame> frames = this->rig.Frames();
    const std::ptrdiff_t lock = this->LastIndexOf(frames, LockFrame);
    ASSERT_GE(lock, 0);
    EXPECT_GT(this->LastIndexOf(frames, GoodbyeFrame), lock);
    EXPECT_EQ(frames.back(), GoodbyeFrame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return this->rig.Consistent(); }, 5000));

    // The processor counts the lock from the session after the goodbye.
    this->rig.Connect(*this->conversation);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"))->isVisible(); }, 10000));
    Child<QPushButton>(Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord")), QStringLiteral("bnCancel"))->click();
}

} // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/links/lcomm.h"
#include "connection/links/lnet.h"
#include "connection/links/lusb.h"
#include "fakehid.h"
#include "linktestsupport.h"
#include "netpeer.h"
#include "ptypeer.h"
#include "simprocessor.h"

using namespace linktest;

// What every link does alike, run over each of them with the simulated
// processor behind it: the serial link over a pseudo-terminal, the USB link
// over the fake HID device, the network link on loopback.

// The rigs are named outside an anonymous namespace: their names make the
// typed tests' names.
namespace linktest {

// How the processor's answers travel: whole, after noise, cut in two, and on
// the network over TCP rather than UDP. Each link runs the ways it can carry.
struct Way
{
    const char *name;
    bool junk = false;
    bool split = false;
    bool tcp = false;
};

class SerialRig
{
public:
    static std::vector<Way> Ways() { return {{"whole"}, {"after noise, cut in two", true, true}}; }

    bool Start(const Way &way, bool answer)
    {
        peer_ = std::make_unique<PtyPeer>(PeerOptions{answer, way.junk, way.split});
        link_ = std::make_unique<LCommProc>();
        return !peer_->Path().isEmpty();
    }
    LinkProc &Link() { return *link_; }
    bool Open() { return link_->Open(peer_->Path()); }
    // The frames the processor got.
    std::vector<LinkFrame> Requests() const { return peer_->Requests(); }
    void ExpectTransportConsistent() const {}

private:
    std::unique_ptr<PtyPeer> peer_;
    std::unique_ptr<LCommProc> link_;
};

class UsbRig
{
public:
    static std::vector<Way> Ways() { return {{"whole"}, {"after a report of noise", true}}; }

    bool Start(const Way &way, bool answer)
    {
        device_ = fake_.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
        if (answer) {
            const bool junk = way.junk;
            AnswerWithSimulator(*device_, std::make_shared<procsim::SimProcessor>(),
                                [junk](const LinkFrame &reply) {
                                    std::vector<LinkFrame> reports;
                                    if (junk)
                                        reports.push_back(Padded({0x55, 0x10, 0x00, 0x02}));
                                    reports.push_back(Padded(reply));
                                    return reports;
                                });
        }
        fake_.controller->Enumerate();
        link_ = std::make_unique<LUsbProc>(fake_.controller.get());
        return fake_.controller->HasDevice();
    }
    LinkProc &Link() { return *link_; }
    bool Open() { return link_->Open(); }
    std::vector<LinkFrame> Requests() const { return FramesWritten(*device_); }
    void ExpectTransportConsistent() const {}

private:
    UsbFixture fake_;
    std::shared_ptr<FakeHidDevice> device_;
    std::unique_ptr<LUsbProc> link_;
};

class NetRig
{
public:
    static std::vector<Way> Ways()
    {
        return {{"by UDP"},
                {"by TCP", false, false, true},
                {"by TCP after noise, cut in two", true, true, true},
                {"by UDP after a datagram of noise", true}};
    }

    bool Start(const Way &way, bool answer)
    {
        peer_ = std::make_unique<NetPeer>(LoopbackAddress(2),
                                          NetPeer::Options{answer, way.tcp, way.junk, way.split});
        if (!peer_->Bound() || !endpoint_.Bind(LoopbackAddress(1), 0))
            return false;
        endpoint_.SetPeerPorts(peer_->UdpPort(), peer_->TcpPort());
        endpoint_.SetDeviceIp(IpFromHostAddress(LoopbackAddress(2)));
        endpoint_.SetTcpActive(true);
        if (!WaitUntil([&] { return endpoint_.TcpConnected() && peer_->Client(); }))
            return false;
        link_ = std::make_unique<LNetProc>(&endpoint_);
        return true;
    }
    LinkProc &Link() { return *link_; }
    bool Open() { return link_->Open(); }
    std::vector<LinkFrame> Requests() const { return peer_->UdpFrames(); }
    // Every frame went both ways: as a datagram and over TCP.
    void ExpectTransportConsistent() const
    {
        EXPECT_TRUE(WaitUntil([&] { return peer_->TcpFrames().size() >= peer_->UdpFrames().size(); }));
        EXPECT_EQ(peer_->UdpFrames(), peer_->TcpFrames());
    }

private:
    NetEndpoint endpoint_;
    std::unique_ptr<NetPeer> peer_;
    std::unique_ptr<LNetProc> link_;
};

} // namespace linktest

namespace {

template <class Rig>
class EveryLink : public ::testing::Test
{
};

using Rigs = ::testing::Types<SerialRig, UsbRig, NetRig>;
TYPED_TEST_SUITE(EveryLink, Rigs);

// Sets up the rig's processor (answering or silent), then opens the link
// with the recorder attached.
template <class Rig>
bool OpenLink(Rig &rig, Recorder &rec, const Way &way, bool answer)
{
    if (!rig.Start(way, answer))
        return false;
    rec.Attach(rig.Link());
    return rig.Open();
}

TYPED_TEST(EveryLink, TalksToTheSimulatedProcessor)
{
    for (const Way &way : TypeParam::Ways()) {
        SCOPED_TRACE(way.name);
        TypeParam rig;
        Recorder rec;
        ASSERT_TRUE(OpenLink(rig, rec, way, true));
        LinkProc &link = rig.Link();
        EXPECT_FALSE(rig.Open()); // already open
        link.SetPollInterval(60000);
        const std::vector<LinkFrame> sent = {Request(MCS_CONNECT), Request(MCS_GET_MODEL),
                                             Request(MCS_GET_STATUS)};
        for (const LinkFrame &f : sent)
            link.Transmit(f, true);
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == sent.size(); }));
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(LCmd(rec.frames[i], true).Code, LCmd(sent[i], true).Code) << i;
            EXPECT_EQ(rec.requests[i], sent[i]) << i;                                // each reply names its request
            EXPECT_EQ(rec.frames[i].size(), std::size_t(rec.frames[i][4]) + 8) << i; // nothing around it
        }
        const LCmd model(rec.frames[1], true);
        EXPECT_EQ(std::string(model.Data.begin(), model.Data.end()).substr(0, 12), "ORBILON V010");
        EXPECT_EQ(rig.Requests(), sent);
        rig.ExpectTransportConsistent();
        EXPECT_TRUE(rec.statuses.empty());
    }
}

TYPED_TEST(EveryLink, FramesSentFromTheHandlerAreQueuedBehindIt)
{
    TypeParam rig;
    Recorder rec;
    ASSERT_TRUE(OpenLink(rig, rec, TypeParam::Ways().front(), true));
    LinkProc &link = rig.Link();
    std::size_t reachedInHandler = 0;
    rec.onFrame = [&](const LinkFrame &f) {
        if (LCmd(f, true).Code == MCS_CONNECT) {
            link.Transmit(Request(MCS_GET_MODEL), true);
            // A frame written now would reach the processor within this pause.
            QThread::msleep(50);
            reachedInHandler = rig.Requests().size();
        }
    };
    link.Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 2; }));
    EXPECT_EQ(reachedInHandler, 1u);
    EXPECT_EQ(LCmd(rec.frames[1], true).Code, MCS_GET_MODEL);
    EXPECT_EQ(rec.requests[1], Request(MCS_GET_MODEL));
    EXPECT_EQ(rig.Requests(), (std::vector<LinkFrame>{Request(MCS_CONNECT), Request(MCS_GET_MODEL)}));
}

TYPED_TEST(EveryLink, SilentPeerGetsTheResendsThenStatusZeroAndNothingMore)
{
    TypeParam rig;
    Recorder rec;
    ASSERT_TRUE(OpenLink(rig, rec, TypeParam::Ways().front(), false));
    LinkProc &link = rig.Link();
    link.SetTimeout(20);
    link.SetRetries(2);
    link.SetPollInterval(60000);
    const LinkFrame store = LCmd::Pack(LCmd(9, MCS_STORE_PRESET), true);
    link.Transmit(store, true);
    ASSERT_TRUE(WaitUntil([&] { return !rec.statuses.empty(); }));
    EXPECT_EQ(rec.statuses[0], std::make_pair(int(LinkStatusNoReply), 9));
    Settle(100); // more time-outs after the give-up, and what was written reaches the processor
    EXPECT_EQ(rig.Requests(), std::vector<LinkFrame>(3, store));
    EXPECT_EQ(rec.statuses.size(), 1u);
    rig.ExpectTransportConsistent();
}

TYPED_TEST(EveryLink, CloseWritesWhatWasHandedOverInOrder)
{
    TypeParam rig;
    Recorder rec;
    ASSERT_TRUE(OpenLink(rig, rec, TypeParam::Ways().front(), false));
    LinkProc &link = rig.Link();
    link.SetTimeout(60000); // the processor is silent: nothing is resent meanwhile
    link.SetPollInterval(60000);
    // The first is written and waits for its reply; the others wait behind it.
    const std::vector<LinkFrame> sent = {Request(MCS_GET_LEVELS), Request(MCS_SET_LOCK, {'8', '0', '6', '7'}),
                                         Request(MCS_DISCONNECT)};
    for (const LinkFrame &f : sent)
        link.Transmit(f, true);
    link.Close();
    EXPECT_FALSE(link.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return rig.Requests().size() >= sent.size(); }));
    EXPECT_EQ(rig.Requests(), sent);
    rig.ExpectTransportConsistent();
}

} // namespace

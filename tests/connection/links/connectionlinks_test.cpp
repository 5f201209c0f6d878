/*
 * Tests opening the links that ProcLinkFactory makes. A serial link is refused on a USB or network
 * target or on a missing port. A USB link without a controller, or a network link without an
 * endpoint, fails to open. A network link points the shared NetEndpoint at its target's address
 * before its TCP connection starts. A pseudo-terminal peer and a loopback network peer answer the
 * frames, and Events records each reply.
 */
#include <gtest/gtest.h>

#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "linktestsupport.h"
#include "netpeer.h"
#include "ptypeer.h"

using namespace linktest;

namespace {

// Where the adapters report to.
struct Events : LinkEvents
{
    std::vector<ByteVector> frames;
    std::vector<int> codes;
    // Keeps frames and codes index-aligned, so codes[0] is the request code reported with the
    // first frame. The remaining arguments are ignored.
    void FrameFromLink(quint64, const ByteVector &frame, quint32, int requestCode) override
    {
        frames.push_back(frame);
        codes.push_back(requestCode);
    }
    // Status reports are dropped; these tests check only frames.
    void StatusFromLink(quint64, int, int) override {}
};

TEST(ProcLink, OpensOnlyOnATargetOfItsKind)
{
    PtyPeer peer;
    ASSERT_FALSE(peer.Path().isEmpty());
    // No USB controller and no network endpoint, which is why the USB and network cases below
    // cannot open.
    ProcLinkFactory factory(nullptr, nullptr);
    Events events;
    struct Case
    {
        const char *name;
        LinkKind kind;
        LinkTarget target;
    } const refused[] = {
        {"serial link, USB target", LinkKind::Com, UsbTarget{}},
        {"serial link, network target", LinkKind::Com, NetTarget{IpFromText("127.0.0.1")}},
        {"serial link, missing port", LinkKind::Com, SerialTarget{"/dev/no-such-port"}},
        {"USB link without a controller", LinkKind::Usb, UsbTarget{}},
        {"network link without an endpoint", LinkKind::Net, NetTarget{IpFromText("127.0.0.1")}},
    };
    // CreateLink still returns a link in each case; only Open reports the refusal.
    for (const Case &c : refused) {
        const std::unique_ptr<ConnectionLink> link = factory.CreateLink(c.kind, 1, events);
        ASSERT_TRUE(link) << c.name;
        EXPECT_FALSE(link->Open(c.target)) << c.name;
    }
    const std::unique_ptr<ConnectionLink> serial = factory.CreateLink(LinkKind::Com, 2, events);
    ASSERT_TRUE(serial->Open(SerialTarget{peer.Path()}));
    serial->Transmit(Request(MCS_CONNECT), true);
    // The link reports the peer's reply with the code of the request it answers.
    ASSERT_TRUE(WaitUntil([&] { return !events.frames.empty(); }));
    EXPECT_EQ(events.codes[0], MCS_CONNECT);
    serial->Close();
}

TEST(ProcLink, NetworkTargetRetargetsTheEndpointAndStartsTcp)
{
    NetPeer peer(LoopbackAddress(2), {});
    ASSERT_TRUE(peer.Bound());
    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(LoopbackAddress(1), 0));
    endpoint.SetPeerPorts(peer.UdpPort(), peer.TcpPort());
    ProcLinkFactory factory(nullptr, &endpoint);
    Events events;
    const quint32 processor = IpFromHostAddress(LoopbackAddress(2));
    {
        // No address: the endpoint keeps the one it has.
        endpoint.SetDeviceIp(processor);
        const std::unique_ptr<ConnectionLink> link = factory.CreateLink(LinkKind::Net, 1, events);
        ASSERT_TRUE(link->Open(NetTarget{}));
        EXPECT_EQ(endpoint.DeviceIp(), processor);
        link->Close();
    }
    // A different address is set first, so the check below shows that Open put the target's
    // address in its place.
    endpoint.SetDeviceIp(IpFromHostAddress(LoopbackAddress(9)));
    const std::unique_ptr<ConnectionLink> link = factory.CreateLink(LinkKind::Net, 2, events);
    ASSERT_TRUE(link->Open(NetTarget{processor}));
    EXPECT_EQ(endpoint.DeviceIp(), processor);
    // The endpoint's TCP connection is awaited before the connect request is sent over it.
    ASSERT_TRUE(WaitUntil([&] { return endpoint.TcpConnected(); }));
    link->Transmit(Request(MCS_CONNECT), true);
    ASSERT_TRUE(WaitUntil([&] { return !events.frames.empty(); }));
    EXPECT_EQ(events.codes[0], MCS_CONNECT);
    link->Close();
    // Closing the link also ends the endpoint's TCP connection.
    ASSERT_TRUE(WaitUntil([&] { return !endpoint.TcpConnected(); }));
    factory.SetDeviceAddress(0); // no address: nothing changes
    EXPECT_EQ(endpoint.DeviceIp(), processor);
}

} // namespace

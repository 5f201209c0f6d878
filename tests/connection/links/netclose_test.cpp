// How the network link's TCP connection ends, seen from the processor's side
// of a loopback connection through plain system sockets: a goodbye the
// processor takes is followed by an orderly close (FIN), also when replies
// the editor never read were waiting; a goodbye the processor does not take
// in time never arrives, and the connection is reset. And the link's sockets
// go to the processor directly, whatever proxy the environment or the
// application names.

#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QTcpServer>
#include <QUdpSocket>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connection/links/lnet.h"
#include "linktestsupport.h"
#include "netpeer.h"
#include "support/netnamespace.h"

using namespace linktest;

namespace {

// Frames written out by hand from the frame format: 10 02, byte 2 (0 in a
// request, the processor's unit in a reply), unit, LEN, code, 10 03 and the
// XOR of all bytes before it.
const QByteArray Goodbye("\x10\x02\x00\x01\x01\x11\x10\x03\x10", 9);        // MCS_DISCONNECT to unit 1
const QByteArray ConnectRequest("\x10\x02\x00\x01\x01\x10\x10\x03\x11", 9); // MCS_CONNECT to unit 1
const QByteArray Acknowledge("\x10\x02\x01\x00\x01\x01\x10\x03\x00", 9);    // MCS_ACK from unit 1

// How the processor's side saw its connection end.
enum class Ending { Open,    // neither: still open when the peer stopped looking
                    Fin,     // the editor closed in order: a read returned 0
                    Reset }; // a read failed with ECONNRESET

const char *Name(Ending e)
{
    switch (e) {
    case Ending::Open:
        return "still open";
    case Ending::Fin:
        return "FIN";
    case Ending::Reset:
        return "reset";
    }
    return "?";
}

// The processor's end of one TCP connection on loopback, in a thread of its
// own with blocking system sockets, so that nothing of the editor's event
// loop or of Qt sits between it and the wire.
class RawPeer
{
public:
    // answer: every frame taken in is answered with an acknowledgement at
    // once. receiveBuffer: the listening socket's receive buffer (0 keeps
    // the system's). reading: the peer reads from the start; otherwise it
    // reads only once Read() is called.
    RawPeer(const QHostAddress &address, bool answer, int receiveBuffer, bool reading)
        : m_answer(answer),
          m_reading(reading)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address.toIPv4Address());
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~RawPeer()
    {
        m_quit = true;
        m_reading = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }

    quint16 Port() const { return m_port; }
    void Read() { m_reading = true; }
    bool Done() const { return m_done; }
    // Once Done.
    Ending End() const { return m_end; }
    QByteArray Received() const { return m_received; }

private:
    void Run()
    {
        // Bounded: the test ends the peer in its destructor at the latest.
        const int fd = AcceptWithin();
        if (fd < 0) {
            m_done = true;
            return;
        }
        char buffer[4096];
        int idle = 0;
        while (!m_quit && idle < 10000) { // 10 s without a byte at most
            if (!m_reading) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1) == 0) {
                ++idle;
                continue;
            }
            idle = 0;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0) {
                m_end = Ending::Fin;
                break;
            }
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_end = errno == ECONNRESET ? Ending::Reset : Ending::Open;
                break;
            }
            const int framesBefore = int(m_received.size() / 9);
            m_received.append(buffer, qsizetype(n));
            if (m_answer)
                for (int i = framesBefore; i < int(m_received.size() / 9); ++i)
                    (void)::send(fd, Acknowledge.constData(), size_t(Acknowledge.size()), MSG_NOSIGNAL);
        }
        ::close(fd);
        m_done = true;
    }

    int AcceptWithin()
    {
        for (int waited = 0; waited < 10000 && !m_quit; ++waited) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 1) > 0)
                return ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }

    const bool m_answer;
    std::atomic<bool> m_reading;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_done{false};
    int m_listen = -1;
    quint16 m_port = 0;
    Ending m_end = Ending::Open;
    QByteArray m_received;
    std::thread m_thread;
};

// The editor's endpoint aimed at a raw peer on loopback; its UDP copies go
// to a socket that drops them.
struct RawFixture
{
    NetEndpoint endpoint;
    QUdpSocket udpSink;
    std::optional<RawPeer> peer;

    bool Start(bool answer, int receiveBuffer, bool reading)
    {
        peer.emplace(LoopbackAddress(2), answer, receiveBuffer, reading);
        if (peer->Port() == 0 || !udpSink.bind(LoopbackAddress(2), 0) || !endpoint.Bind(LoopbackAddress(1), 0))
            return false;
        endpoint.SetPeerPorts(udpSink.localPort(), peer->Port());
        return true;
    }
};

TEST(NetClose, AGoodbyeTakenEndsInAnOrderlyCloseThoughRepliesWereLeftUnread)
{
    RawFixture f;
    ASSERT_TRUE(f.Start(true, 0, true));
    LNetProc link(&f.endpoint);
    ASSERT_TRUE(link.Open(NetTarget{IpFromHostAddress(LoopbackAddress(2))}));
    link.SetTimeout(60000); // no resend while the test runs
    ASSERT_TRUE(WaitUntil([&] { return f.endpoint.TcpConnected(); }));
    link.Transmit(Bytes(ConnectRequest), true);
    ASSERT_TRUE(WaitUntil([&] { return f.peer->Received().size() >= 9; }));
    Settle(20); // the acknowledgement has come back and been read
    // The goodbye, answered by the peer as the link closes: that answer is
    // never read by the editor.
    link.Transmit(Bytes(Goodbye), true);
    link.Close();
    ASSERT_TRUE(WaitUntil([&] { return f.peer->Done(); }, 12000));
    EXPECT_EQ(f.peer->Received(), ConnectRequest + Goodbye);
    EXPECT_EQ(f.peer->End(), Ending::Fin) << "the processor saw " << Name(f.peer->End());
}

TEST(NetClose, AGoodbyeNotTakenInTimeNeverArrivesAndTheConnectionIsReset)
{
    // A processor that stops taking bytes: its small receive buffer fills,
    // and what the editor writes after that waits on the editor's side,
    // unacknowledged, as behind a pulled cable.
    RawFixture f;
    ASSERT_TRUE(f.Start(false, 2048, false));
    LNetProc link(&f.endpoint);
    ASSERT_TRUE(link.Open(NetTarget{IpFromHostAddress(LoopbackAddress(2))}));
    link.SetTimeout(60000);
    ASSERT_TRUE(WaitUntil([&] { return f.endpoint.TcpConnected(); }));
    // Frames of a busy edit; a byte that is not a frame's first keeps them
    // apart from the goodbye in the peer's count.
    const QByteArray edit(1000, '\x55');
    for (int i = 0; i < 24; ++i)
        f.endpoint.NetWrite(Bytes(edit));
    Settle(50);
    link.Transmit(Bytes(Goodbye), true);
    link.Close();
    f.peer->Read(); // the processor takes in again: what was left for it
    ASSERT_TRUE(WaitUntil([&] { return f.peer->Done(); }, 12000));
    EXPECT_FALSE(f.peer->Received().contains(Goodbye)) << "the goodbye arrived after the link had ended";
    EXPECT_LT(f.peer->Received().size(), 24 * edit.size()) << "everything written arrived after the link had ended";
    EXPECT_EQ(f.peer->End(), Ending::Reset) << "the processor saw " << Name(f.peer->End());
}

// ---- proxies ----

// A proxy that nobody answers: a loopback port with no listener.
quint16 DeadPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

enum class ProxyFrom { HttpProxyVariable,
                       ApplicationHttp,
                       ApplicationSocks };

struct ProxyCase
{
    const char *Name;
    ProxyFrom From;
};

void PrintTo(const ProxyCase &c, std::ostream *os)
{
    *os << c.Name;
}

class NetProxy : public ::testing::TestWithParam<ProxyCase>
{
};

// In a private network namespace the processor's address is not a
// loopback one (a socket never asks a proxy about those), as on a cable.
void ConnectPastAProxy(ProxyFrom from)
{
    const quint16 dead = DeadPort();
    ASSERT_NE(dead, 0);
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(dead);
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    switch (from) {
    case ProxyFrom::HttpProxyVariable:
        ::setenv("http_proxy", proxyUrl.constData(), 1);
        break;
    case ProxyFrom::ApplicationHttp:
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", dead));
        break;
    case ProxyFrom::ApplicationSocks:
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, "127.0.0.1", dead));
        break;
    }

    const QHostAddress processor(QStringLiteral("169.254.67.10"));
    QTcpServer listener;
    listener.setProxy(QNetworkProxy::NoProxy); // the processor's own end
    ASSERT_TRUE(listener.listen(processor, 0));
    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(QHostAddress::AnyIPv4, 0)) << "the UDP endpoint could not bind";
    endpoint.SetPeerPorts(NetUdpPort, listener.serverPort());
    endpoint.SetDeviceIp(IpFromHostAddress(processor));
    endpoint.SetTcpActive(true);
    EXPECT_TRUE(WaitUntil([&] { return endpoint.TcpConnected() && listener.hasPendingConnections(); }, 3000))
        << "the TCP connection did not reach the processor's listener";
    endpoint.SetTcpActive(false);

    ::unsetenv("http_proxy");
    QNetworkProxy::setApplicationProxy(before);
}

TEST_P(NetProxy, TheLinkGoesToTheProcessorDirectly)
{
    const QString name = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    nettest::InPrivateNetworkOnly(QStringLiteral("*NetProxy.") + name, 30000,
                                  [this] { ConnectPastAProxy(GetParam().From); });
}

INSTANTIATE_TEST_SUITE_P(
    Proxies, NetProxy,
    ::testing::Values(ProxyCase{"HttpProxyVariable", ProxyFrom::HttpProxyVariable},
                      ProxyCase{"ApplicationHttp", ProxyFrom::ApplicationHttp},
                      ProxyCase{"ApplicationSocks", ProxyFrom::ApplicationSocks}),
    [](const ::testing::TestParamInfo<ProxyCase> &info) { return std::string(info.param.Name); });

} // namespace

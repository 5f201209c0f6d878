// The log lines the network link's faults leave, read back with only the
// links' category turned on: each names the processor's address and the
// lengths or the socket's error.

#include <gtest/gtest.h>

#include <functional>

#include "connection/links/lnet.h"
#include "linktestsupport.h"
#include "netpeer.h"
#include "support/logcapture.h"

using namespace linktest;

namespace {

// One parameter of the fault test. Name also becomes the generated test's name, and Type is the
// severity the single line must carry.
struct NetLogCase
{
    const char *Name;
    QtMsgType Type;
    // Brings the fault about with the link open; returns what its line holds.
    std::function<QStringList(NetFixture &)> Fault;
};

// Googletest prints a parameter through this hook when a case fails, so a failure shows the case's
// name rather than the struct's raw bytes.
void PrintTo(const NetLogCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The text of the n-th loopback address, the form the log lines print. The peer sits on the second
// address and the endpoint on the first.
QString Address(int n)
{
    return LoopbackAddress(n).toString();
}

// Each fault returns the pieces its line must contain rather than the whole line, so wording
// around the address and numbers may vary.
const NetLogCase NetCases[] = {
    {"DatagramOfWrongLength", QtWarningMsg,
     [](NetFixture &f) {
         // The 9-byte reply grows by three bytes to 12, while its length byte now promises 11, so
         // the size and the promise disagree by one.
         LinkFrame twelve = LCmd::Pack(LCmd(1, MCS_GET_PRESET_NUMBER), true);
         twelve[4] = 3; // promises 11 bytes
         twelve.insert(twelve.begin() + 6, {5, 9, 0});
         f.peer->Udp().writeDatagram(QByteArray(reinterpret_cast<const char *>(twelve.data()), 12),
                                     LoopbackAddress(1), f.endpoint.BoundPort());
         return QStringList{QStringLiteral("network %1: a UDP datagram of 12 bytes is not one frame "
                                           "(its length byte promises 11); not passed to the link")
                                .arg(Address(2))};
     }},
    {"ConnectionClosedByTheProcessor", QtWarningMsg,
     [](NetFixture &f) {
         // Resets the peer's end of the TCP connection, so the endpoint's socket reports
         // RemoteHostClosedError, whose number the line must quote.
         f.peer->Client()->abort();
         return QStringList{QStringLiteral("network: TCP %1 port %2:").arg(Address(2)).arg(f.peer->TcpPort()),
                            QStringLiteral("(socket error %1)").arg(int(QAbstractSocket::RemoteHostClosedError))};
     }},
    {"ShortTcpRead", QtInfoMsg,
     [](NetFixture &f) {
         // Three bytes are fewer than any frame holds, so the read yields no frame.
         f.peer->Client()->write(QByteArray("\x01\x02\x03", 3));
         return QStringList{
             QStringLiteral("network %1: a TCP read of 3 bytes holds no frame; the last frame is written again")
                 .arg(Address(2))};
     }},
};

class NetFaultLeavesOneLine : public ::testing::TestWithParam<NetLogCase>
{
};

TEST_P(NetFaultLeavesOneLine, WithTheAddressAndTheLengths)
{
    const NetLogCase &c = GetParam();
    NetFixture f;
    ASSERT_TRUE(f.Start({.answer = false}));
    LNetProc link(&f.endpoint);
    ASSERT_TRUE(link.Open());
    // Qt logging rules apply in order: every category of the program is switched off, then only
    // the links' category is switched back on.
    LogCapture log(QStringLiteral("orbilon.*=false\norbilon.links=true"));
    const QStringList pieces = c.Fault(f);
    ASSERT_TRUE(WaitUntil([&] { return !log.Of(QStringLiteral("orbilon.links")).isEmpty(); }));
    Settle(50); // room for a second line, which must not come
    // Qt's own categories may log meanwhile; only the program's categories count toward the single
    // line.
    std::vector<LogCapture::Line> lines;
    for (const LogCapture::Line &line : log.Lines())
        if (line.Category.startsWith(QLatin1String("orbilon.")))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Type, c.Type);
    for (const QString &piece : pieces)
        EXPECT_TRUE(lines[0].Text.contains(piece))
            << lines[0].Text.toStdString() << "\n  lacks: " << piece.toStdString();
}

// The generated test names come from each case's Name.
INSTANTIATE_TEST_SUITE_P(Faults, NetFaultLeavesOneLine, ::testing::ValuesIn(NetCases),
                         [](const ::testing::TestParamInfo<NetLogCase> &info) { return std::string(info.param.Name); });

} // namespace

// The simulated processor program, driven from outside: on a pseudo-terminal,
// on loopback sockets and in a private network.

#include "procsim_testing.h"
#include "simframes.h"
#include "support/netnamespace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

using procsim::Bytes;
using namespace proctest;

// ---------------------------------------------------------------------------
// The program, driven from outside.

#ifdef ORBILON_PROCSIM_PATH

namespace {

// Every wait below is bounded by this value, so a program that hangs fails the test instead of
// blocking it.
constexpr int WaitMs = 5000; // upper bound of every wait below

// Starts the program and returns its first line of output, or an empty text
// (with the program's error output in `error`) when it did not start.
QString Start(QProcess &process, const QStringList &args, QString *error)
{
    // The first line the program prints is what the tests use: the terminal's path for `--serial`,
    // and "listening" plus the address for `--net`.
    process.start(QStringLiteral(ORBILON_PROCSIM_PATH), args);
    if (!process.waitForStarted(WaitMs)) {
        *error = process.errorString();
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    // Polling in 100 ms steps stops the wait early if the program exits before printing.
    while (!process.canReadLine() && timer.elapsed() < WaitMs && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    if (!process.canReadLine()) {
        // The program failed to start, so the test waits briefly for it to end before collecting
        // its error output for the message.
        process.waitForFinished(1000);
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

void Stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(WaitMs);
}

// Reads frames from a file descriptor until `count` have come or the wait ends.
std::vector<Bytes> ReadFrames(int fd, size_t count, int waitMs = WaitMs)
{
    procsim::StreamAssembler assembler;
    std::vector<Bytes> frames;
    QElapsedTimer timer;
    timer.start();
    while (frames.size() < count && timer.elapsed() < waitMs) {
        // The 100 ms poll lets the loop check the timer again even when nothing arrives.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // Reads may split or join frames, so they pass through an assembler. Only whole frames are
        // counted toward `count`.
        for (Bytes &f : assembler.Feed(buffer, size_t(n)))
            frames.push_back(std::move(f));
    }
    return frames;
}

// A loopback address of this test run, so that runs side by side do not meet.
QHostAddress TestAddress(int n)
{
    // Addresses take the form 127.88.x.n, with x = pid % 250 + 1 in 1 to 250. For example, pid
    // 1000 gives 127.88.1.n.
    const quint32 pid = quint32(::getpid());
    return QHostAddress((127u << 24) | (88u << 16) | ((pid % 250u + 1u) << 8) | quint32(n));
}

} // namespace

TEST(SimProgram, AnswersOverAPseudoTerminal)
{
    struct Case
    {
        const char *name;
        QStringList args;
        uint8_t unit;
        QByteArray model;
    };
    const Case cases[] = {
        {"plain", {}, 1, "ORBILON V010"},
        {"noise and split replies", {QStringLiteral("--junk"), QStringLiteral("--split")}, 1, "ORBILON V010"},
        {"delayed replies", {QStringLiteral("--reply-delay"), QStringLiteral("30")}, 1, "ORBILON V010"},
        {"unit and model", {QStringLiteral("--unit"), QStringLiteral("42"), QStringLiteral("--model"), QStringLiteral("ORBILON V011")}, 42, "ORBILON V011"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        QString error;
        const QString path = Start(process, QStringList{QStringLiteral("--serial")} + c.args, &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        // `O_NONBLOCK` keeps a read from blocking, and `ReadFrames` waits with `poll` instead.
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << path.toStdString();
        termios tio{};
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);

        const Bytes model = Frame(CM_MCS_CMD(c.unit, MCS_GET_MODEL));
        const Bytes block = Frame(CM_MCS_CMD(c.unit, MCS_READ_BLOCK, 8));
        Bytes both = model;
        both.insert(both.end(), block.begin(), block.end());
        // Both requests go out in one write, so the program must cut them apart itself.
        ASSERT_EQ(::write(fd, both.data(), both.size()), ssize_t(both.size()));
        const std::vector<Bytes> replies = ReadFrames(fd, 2);
        ::close(fd);
        ASSERT_EQ(replies.size(), 2u);
        const LCmd modelReply(replies[0], true);
        EXPECT_EQ(modelReply.Unit, c.unit);
        EXPECT_EQ(modelReply.Code, MCS_GET_MODEL);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(modelReply.Data.data()), qsizetype(modelReply.Data.size())),
                  c.model);
        const LCmd image(replies[1], true);
        EXPECT_EQ(image.Unit, c.unit);
        EXPECT_EQ(image.Code, MCS_IMAGE_BLOCK);
        EXPECT_EQ(image.Data.size(), 51u);

        Stop(process);
        const QStringList log =
            QString::fromLatin1(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The program logs each received request as one hex line on its error output, in order.
        EXPECT_EQ(log, (QStringList{QString::fromStdString(procsim::HexLine(model)),
                                    QString::fromStdString(procsim::HexLine(block))}));
    }
}

TEST(SimProgram, RefusesBadArguments)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("--serial"), QStringLiteral("--unit"), QStringLiteral("0")},
        {QStringLiteral("--serial"), QStringLiteral("--unit"), QStringLiteral("251")},
        {QStringLiteral("--serial"), QStringLiteral("--answer"), QStringLiteral("sctp")},
        {QStringLiteral("--serial"), QStringLiteral("--locked"), QStringLiteral("ABCDE")},
        {QStringLiteral("--serial"), QStringLiteral("--reply-delay"), QStringLiteral("-1")},
        {QStringLiteral("--net"), QStringLiteral("no-address")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.start(QStringLiteral(ORBILON_PROCSIM_PATH), args);
        ASSERT_TRUE(process.waitForFinished(WaitMs));
        // Exit code 2 with nothing on standard output means no path or "listening" line was
        // printed. The cases cover a missing mode, unit IDs 0 and 251, an unknown answer mode, a
        // five-character password, a negative delay and a non-address.
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

TEST(SimProgram, SilentAfterAndMaskedPasswordInTheLog)
{
    QProcess process;
    QString error;
    const QString path = Start(process,
                               {QStringLiteral("--serial"), QStringLiteral("--silent-after"), QStringLiteral("1"),
                                QStringLiteral("--locked"), QStringLiteral("AB12")},
                               &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const Bytes submit = Frame(CM_MCS_PASS_SUBMIT(Unit, 0, Text("AB12", 4, 0)));
    ASSERT_EQ(::write(fd, submit.data(), submit.size()), ssize_t(submit.size()));
    const std::vector<Bytes> first = ReadFrames(fd, 1);
    ASSERT_EQ(first.size(), 1u);
    // Only the first frame is answered under `--silent-after 1`, and it unlocks with the given
    // password.
    EXPECT_EQ(LCmd(first[0], true).Data, (Bytes{0, 1}));
    const Bytes poll = Frame(CM_MCS_CMD(Unit, MCS_POLL));
    ASSERT_EQ(::write(fd, poll.data(), poll.size()), ssize_t(poll.size()));
    // Bounded wait for a reply that must not come.
    EXPECT_TRUE(ReadFrames(fd, 1, 300).empty());
    ::close(fd);
    Stop(process);
    const QString log = QString::fromLatin1(process.readAllStandardError());
    // The four password bytes are logged as "**" in place of their hex.
    EXPECT_TRUE(log.startsWith(QStringLiteral("10 02 00 01 06 2D 00 ** ** ** ** 10 03"))) << log.toStdString();
    // Requests that get no answer are still logged.
    EXPECT_TRUE(log.contains(QString::fromStdString(procsim::HexLine(poll))));
}

namespace {

// Starts the program on a loopback address; an empty result means that the
// address could not be served here (the reason goes to `error`).
bool StartNet(QProcess &process, const QHostAddress &address, const QStringList &more, QString *error)
{
    const QString line = Start(process, QStringList{QStringLiteral("--net"), address.toString()} + more, error);
    // The program counts as serving only when its first line is exactly "listening " followed by
    // the address.
    return line == QStringLiteral("listening ") + address.toString();
}

std::optional<QNetworkDatagram> WaitDatagram(QUdpSocket &socket)
{
    QElapsedTimer timer;
    timer.start();
    // Waits in 100 ms steps up to `WaitMs`. Without a datagram the result is empty.
    while (!socket.hasPendingDatagrams() && timer.elapsed() < WaitMs)
        socket.waitForReadyRead(100);
    if (!socket.hasPendingDatagrams())
        return std::nullopt;
    return socket.receiveDatagram();
}

} // namespace

TEST(SimProgram, AnswersTheUdpCopyOnLoopback)
{
    const QHostAddress address = TestAddress(2);
    QProcess process;
    QString error;
    if (!StartNet(process, address, {}, &error))
        GTEST_SKIP() << "cannot serve " << address.toString().toStdString() << ": " << error.toStdString();

    QUdpSocket udp;
    // The port is left to the system, so the reply's destination is simply this socket.
    ASSERT_TRUE(udp.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QTcpSocket tcp;
    tcp.connectToHost(address, 9761);
    ASSERT_TRUE(tcp.waitForConnected(WaitMs));

    struct Case
    {
        const char *name;
        LCmd request;
        uint8_t code;
    };
    const Case cases[] = {
        {"connect", CM_MCS_CMD(Unit, MCS_CONNECT), MCS_CONNECT},
        {"discovery", CM_MCS_CMD(DiscoverUnit, MCS_DISCOVER), MCS_DISCOVER},
        {"levels", CM_MCS_CMD(Unit, MCS_GET_LEVELS), MCS_GET_LEVELS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes frame = Frame(c.request);
        // The editor sends every frame both ways; one copy is answered.
        tcp.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
        ASSERT_TRUE(tcp.waitForBytesWritten(WaitMs));
        // The UDP copy goes to port 39030 on the program's address. The reply must come from that
        // same address and port.
        udp.writeDatagram(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()), address, 39030);
        const std::optional<QNetworkDatagram> reply = WaitDatagram(udp);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->senderAddress(), address);
        EXPECT_EQ(reply->senderPort(), 39030);
        const QByteArray data = reply->data();
        const Bytes bytes(data.begin(), data.end());
        ASSERT_TRUE(WellFramed(bytes));
        EXPECT_EQ(LCmd(bytes, true).Code, c.code);
    }
    tcp.waitForReadyRead(200);
    // The TCP copy of the same frames gets no answer in this mode.
    EXPECT_EQ(tcp.bytesAvailable(), 0);
    Stop(process);
    const QStringList log =
        QString::fromLatin1(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each request was sent twice but logged only once, making three lines for three requests.
    EXPECT_EQ(log.size(), 3);
}

TEST(SimProgram, AnswersTheTcpCopyOnLoopback)
{
    const QHostAddress address = TestAddress(3);
    QProcess process;
    QString error;
    if (!StartNet(process, address, {QStringLiteral("--answer"), QStringLiteral("tcp"), QStringLiteral("--split")},
                  &error))
        GTEST_SKIP() << "cannot serve " << address.toString().toStdString() << ": " << error.toStdString();

    QTcpSocket tcp;
    tcp.connectToHost(address, 9761);
    ASSERT_TRUE(tcp.waitForConnected(WaitMs));
    const Bytes frame = Frame(CM_MCS_CMD(Unit, MCS_READ_PRESET_NAME, 0));
    tcp.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
    procsim::StreamAssembler assembler;
    std::vector<Bytes> frames;
    QElapsedTimer timer;
    timer.start();
    // `--split` may deliver the reply in pieces, so reading goes on until the assembler returns
    // one whole frame.
    while (frames.empty() && timer.elapsed() < WaitMs) {
        tcp.waitForReadyRead(100);
        const QByteArray data = tcp.readAll();
        frames = assembler.Feed(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    }
    ASSERT_EQ(frames.size(), 1u);
    const LCmd reply(frames[0], true);
    EXPECT_EQ(reply.Code, MCS_READ_PRESET_NAME);
    // The reply is the slot index followed by the 14 name bytes.
    EXPECT_EQ(reply.Data.size(), 15u);
    Stop(process);
}

// Discovery goes to the multicast group and to the subnet's broadcast
// address, so it is only tried inside a private network namespace: the test
// runs itself again there, with the processor's default address on `lo`.
namespace {

const QHostAddress ProcessorAddress(QStringLiteral("169.254.67.10"));

void RunDiscoveryClient()
{
    QProcess process;
    QString error;
    ASSERT_TRUE(StartNet(process, ProcessorAddress, {}, &error)) << error.toStdString();
    QUdpSocket udp;
    // This is bound to port 39030 on the private network, where replies to discovery are expected.
    ASSERT_TRUE(udp.bind(QHostAddress(QStringLiteral("169.254.67.1")), 39030));
    // Multicast is sent through `lo`, where the processor's address lives in this namespace.
    udp.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));

    const Bytes discover = Frame(CM_MCS_CMD(DiscoverUnit, MCS_DISCOVER));
    const QByteArray text("Discovery: Who is out there?", 29); // with its zero byte
    struct Case
    {
        const char *name;
        QByteArray datagram;
        QHostAddress to;
        quint16 port;
    };
    // The processor answers both forms of discovery with a `MCS_DISCOVER` frame sent from its port
    // 39030: the frame to the multicast group and the text to the broadcast port.
    const Case cases[] = {
        {"group", QByteArray(reinterpret_cast<const char *>(discover.data()), qsizetype(discover.size())),
         QHostAddress(QStringLiteral("239.254.50.123")), 39030},
        {"broadcast text", text, QHostAddress(QStringLiteral("169.254.67.255")), 30303},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(udp.writeDatagram(c.datagram, c.to, c.port), c.datagram.size());
        const std::optional<QNetworkDatagram> reply = WaitDatagram(udp);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->senderAddress(), ProcessorAddress);
        EXPECT_EQ(reply->senderPort(), 39030);
        const QByteArray data = reply->data();
        const Bytes bytes(data.begin(), data.end());
        ASSERT_TRUE(WellFramed(bytes));
        EXPECT_EQ(LCmd(bytes, true).Code, MCS_DISCOVER);
    }
    Stop(process);
}

} // namespace

TEST(SimProgram, AnswersDiscoveryInAPrivateNetwork)
{
    // The name passed here must match this test's full name, since the test runs itself again
    // under that name. The time allowed is four times `WaitMs`.
    nettest::InPrivateNetworkOnly(QStringLiteral("SimProgram.AnswersDiscoveryInAPrivateNetwork"), 4 * WaitMs,
                                  RunDiscoveryClient);
}

#endif

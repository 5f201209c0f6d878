// The log lines that faults leave: the conversation over a real serial link (a
// pseudo-terminal) to a simulated processor, each fault brought about at the
// processor's end or through a file, and the one line it leaves read back
// with only its category turned on.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "connection/links/connectionlinks.h"
#include "connection/links/ptypeer.h"
#include "connection_fakes.h"
#include "support/filecases.h"
#include "support/logcapture.h"

using namespace convtest;

namespace {

// A link of the real factory whose idle poll stays off: the processor gets
// only the conversation's frames, and only they wait for replies.
class NoPollLink : public ConnectionLink
{
public:
    explicit NoPollLink(std::unique_ptr<ConnectionLink> link)
        : Link(std::move(link))
    {
        Link->SetPollPaused(true);
    }
    bool Open(const LinkTarget &target) override { return Link->Open(target); }
    void Close() override { Link->Close(); }
    void Abort() override { Link->Abort(); }
    void Transmit(const ByteVector &frame, bool noMerge) override { Link->Transmit(frame, noMerge); }
    void SetTimeout(int ms) override { Link->SetTimeout(ms); }
    void SetRetries(int count) override { Link->SetRetries(count); }
    void SetUncountedResends(int count) override { Link->SetUncountedResends(count); }
    void SetPollPaused(bool) override {}
    void SetPollUnitId(int unit) override { Link->SetPollUnitId(unit); }

private:
    std::unique_ptr<ConnectionLink> Link;
};

class NoPollFactory : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial, LinkEvents &events) override
    {
        std::unique_ptr<ConnectionLink> link = Real.CreateLink(kind, serial, events);
        return link ? std::make_unique<NoPollLink>(std::move(link)) : nullptr;
    }
    bool HasUsbDevice() const override { return false; }
    void RefreshUsbDevices() override {}
    void ReopenUsbDevice() override {}
    void SetDeviceAddress(quint32) override {}

private:
    ProcLinkFactory Real{nullptr, nullptr};
};

// The editor online over a serial link with the simulated processor at its
// other end.
class OnlineOverSerial
{
public:
    RecorderHost host;
    NoPollFactory links;
    linktest::PtyPeer peer;
    Connection conn{host, host, links};
    QTemporaryDir dir;

    void GoOnline()
    {
        conn.SetTimings(PatientTimings()); // the time-out cases shorten their own
        conn.Scan().SetTimings(FastScanTimings());
        conn.Scan().SetPortLister([] { return QStringList(); });
        ASSERT_FALSE(peer.Path().isEmpty());
        conn.SetComPortName(peer.Path());
        conn.ConnectCom();
        ASSERT_TRUE(QTest::qWaitFor([&] { return conn.IsOnline() && host.Refills >= 1; }, 10000));
        // The read's closing poll has its answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.Requests().empty() && peer.Requests().back()[5] == MCS_POLL; }));
        Spin(50);
    }

    QString Where() const { return QStringLiteral("serial port ") + peer.Path(); }

    // A file of the given bytes in the test's folder.
    QString File(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

QByteArray Magic()
{
    return QByteArray(FileMagic, FileMagicSize);
}

QString HexByte(int value)
{
    return QString::asprintf("0x%02X", unsigned(value & 0xFF));
}

// One fault: what brings it about, the category turned on, and what its one
// line holds.
struct LogCase
{
    const char *Name;
    const char *Category;
    QtMsgType Type;
    // Brings the fault about and returns the pieces its line must hold.
    std::function<QStringList(OnlineOverSerial &)> Fault;
    // Nothing reaches the processor after the fault (else it is the case's
    // own to check).
    bool SendsNothing = true;
};

void PrintTo(const LogCase &c, std::ostream *os)
{
    *os << c.Name;
}

const LogCase Cases[] = {
    {"BadCheckByte", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         ByteVector f = ReplyFrame(1, 0x77, {1, 2, 3}); // a code the editor ignores
         const uint8_t due = f.back();
         f.back() ^= 0x5A;
         s.peer.Write(f);
         return QStringList{s.Where() + QStringLiteral(": reply 0x77 from unit 1 (12 bytes)"),
                            QStringLiteral("check byte %1 where %2 is due").arg(HexByte(f.back()), HexByte(due))};
     }},
    {"ShortReply", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.peer.Write(ReplyFrame(1, 0x2C, {0, 0, 0})); // the status reply's lock flag is byte 5
         return QStringList{s.Where() + QStringLiteral(": reply 0x2C from unit 1 carries 3 data bytes"),
                            QStringLiteral("(it reads 6)")};
     }},
    {"FramingCheck", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         // LEN 2: ten bytes, with 10 04 where 10 03 belongs.
         s.peer.Write(Bytes({0x10, 0x02, 0x01, 0x00, 0x02, 0x2C, 0x00, 0x10, 0x04, 0x00}));
         return QStringList{s.Where() + QStringLiteral(": a frame of 10 bytes (length byte 2) fails the framing check")};
     }},
    {"PresetFileOfWrongLength", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.host.OpenName = s.File(QStringLiteral("long.prs"), Magic() + QByteArray(437 - FileMagicSize, '\0'));
         s.conn.OpenPresetFile();
         return QStringList{QStringLiteral("preset file \"%1\" refused: 437 bytes, a preset file has 436")
                                .arg(s.host.OpenName)};
     }},
    {"PresetFileWithoutMark", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         QByteArray bytes = Magic() + QByteArray(436 - FileMagicSize, '\0');
         bytes[0] = '#';
         s.host.OpenName = s.File(QStringLiteral("nomark.prs"), bytes);
         s.conn.OpenPresetFile();
         return QStringList{QStringLiteral("preset file \"%1\" refused: it does not begin with ***ORBILONV010**")
                                .arg(s.host.OpenName)};
     }},
    {"PresetFileWithAGainOutOfRange", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         filecases::Image im = filecases::BaseImage();
         filecases::Word(im, 112 + 66, 9999); // Out1's gain: 0 to 400
         s.host.OpenName = s.File(QStringLiteral("gain.prs"), filecases::PresetFile(im));
         s.conn.OpenPresetFile();
         // The gain word lies at image offset 178, file offset 192.
         return QStringList{QStringLiteral("preset file \"%1\" refused:").arg(s.host.OpenName),
                            QStringLiteral("at file offset 192 is 9999, outside 0 to 400")};
     }},
    {"ShortUnitFile", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.host.OpenName = s.File(QStringLiteral("short.unt"), Magic() + QByteArray(12949 - FileMagicSize, 'd'));
         s.conn.DownloadUnitFile();
         return QStringList{QStringLiteral("unit file \"%1\" refused: 12949 bytes, a unit file has at least 12950")
                                .arg(s.host.OpenName)};
     }},
    {"BrokenLink", "orbilon.conversation", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.peer.CloseMaster(); // the cable is pulled
         return QStringList{s.Where() + QStringLiteral(": the link broke (the port failed)")};
     }},
    {"PortFailure", "orbilon.links", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.peer.CloseMaster();
         return QStringList{s.Where() + QStringLiteral(": the port failed (")};
     }},
    {"NoReply", "orbilon.links", QtWarningMsg,
     [](OnlineOverSerial &s) {
         s.peer.SetAnswer(false);
         s.conn.SetLinkTimeout(30);
         s.conn.SendCommand(CM_MCS_CMD(1, MCS_GET_STATUS), true);
         return QStringList{s.Where() + QStringLiteral(": no reply to command 0x2C for unit 1 after 1 resend(s), "
                                                       "time-out 30 ms")};
     },
     false},
    {"PortThatCannotOpen", "orbilon.links", QtInfoMsg,
     [](OnlineOverSerial &s) {
         const QString path = s.dir.filePath(QStringLiteral("ttyNONE"));
         s.conn.SetComPortName(path);
         s.conn.ConnectCom();
         return QStringList{QStringLiteral("serial port: %1: No such file or directory").arg(path)};
     }},
};

class FaultLeavesOneLine : public ::testing::TestWithParam<LogCase>, public OnlineOverSerial
{
};

TEST_P(FaultLeavesOneLine, WithWhatAndWhere)
{
    const LogCase &c = GetParam();
    GoOnline();
    if (HasFatalFailure())
        return;
    const QString category = QString::fromLatin1(c.Category);
    // Every level of the one category on, every other category of the
    // program off.
    LogCapture log(QStringLiteral("orbilon.*=false\n%1=true").arg(category));
    const size_t sent = peer.Requests().size();
    const QStringList pieces = c.Fault(*this);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Of(category).isEmpty(); }, 5000));
    Spin(100); // room for a second line, which must not come

    int programLines = 0;
    for (const LogCapture::Line &line : log.Lines()) {
        if (line.Category.startsWith(QLatin1String("orbilon."))) {
            ++programLines;
            EXPECT_EQ(line.Category, category) << line.Text.toStdString();
            EXPECT_EQ(line.Type, c.Type) << line.Text.toStdString();
        }
    }
    EXPECT_EQ(programLines, 1);
    const QString text = log.Of(category).value(0);
    for (const QString &piece : pieces)
        EXPECT_TRUE(text.contains(piece)) << text.toStdString() << "\n  lacks: " << piece.toStdString();
    if (c.SendsNothing) {
        EXPECT_EQ(peer.Requests().size(), sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultLeavesOneLine, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<LogCase> &info) { return std::string(info.param.Name); });

// The time-out's line names the request the processor received and did not
// answer: the wire holds it once and its one resend.
TEST(FaultLeavesOneLineOnTheWire, UnansweredRequestReachedTheProcessorTwice)
{
    OnlineOverSerial s;
    s.GoOnline();
    if (::testing::Test::HasFatalFailure())
        return;
    LogCapture log(QStringLiteral("orbilon.*=false\norbilon.links=true"));
    const size_t sent = s.peer.Requests().size();
    s.peer.SetAnswer(false);
    s.conn.SetLinkTimeout(30);
    s.conn.SendCommand(CM_MCS_CMD(1, MCS_GET_STATUS), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Of(QStringLiteral("orbilon.links")).isEmpty(); }, 5000));
    const ByteVector status = Bytes({0x10, 0x02, 0x00, 0x01, 0x01, 0x2C, 0x10, 0x03, 0x2D});
    ASSERT_GE(s.peer.Requests().size(), sent + 2);
    EXPECT_EQ(s.peer.Requests()[sent], status);
    EXPECT_EQ(s.peer.Requests()[sent + 1], status);
}

// With every category at every level on, a password submitted and a lock
// set, their frames given up and one echoed back with a wrong check byte,
// no line holds the password: neither its characters nor its bytes.
TEST(PasswordNeverLogged, SubmissionAndLockWithEveryCategoryOn)
{
    OnlineOverSerial s;
    s.GoOnline();
    if (::testing::Test::HasFatalFailure())
        return;
    LogCapture log(QStringLiteral("*=true"));
    const ByteVector password = Bytes({'Q', '7', 'x', '9'});

    // A reply that carries the password's bytes, with a wrong check byte.
    ByteVector echo = ReplyFrame(1, MCS_PASS_SUBMIT, {0, 'Q', '7', 'x', '9'});
    echo.back() ^= 0xFF;
    s.peer.Write(echo);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !log.Of(QStringLiteral("orbilon.conversation")).isEmpty(); }, 5000));

    s.peer.SetAnswer(false);
    s.conn.SetLinkTimeout(30);
    s.conn.SendCommand(CM_MCS_SET_LOCK(1, ByteSpan(password)), true);
    s.conn.SendCommand(CM_MCS_PASS_SUBMIT(1, 0, ByteSpan(password)), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.conn.HasLink(); }, 5000));
    Spin(50);

    // The frames did reach the processor, and the faults were logged.
    bool lockSent = false;
    for (const ByteVector &f : s.peer.Requests())
        lockSent = lockSent || (f.size() > 5 && f[5] == MCS_SET_LOCK);
    EXPECT_TRUE(lockSent);
    const QStringList conversation = log.Of(QStringLiteral("orbilon.conversation"));
    const QStringList links = log.Of(QStringLiteral("orbilon.links"));
    EXPECT_TRUE(conversation.filter(QStringLiteral("reply 0x2D")).size() == 1) << conversation.join('\n').toStdString();
    EXPECT_FALSE(links.filter(QStringLiteral("command 0x2F")).isEmpty()) << links.join('\n').toStdString();

    // The characters, and the bytes as hex or decimal numbers.
    const QStringList secrets = {QStringLiteral("Q7x9"), QStringLiteral("51 37 78 39"), QStringLiteral("51377839"),
                                 QStringLiteral("81 55 120 57")};
    for (const LogCapture::Line &line : log.Lines()) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.Text.contains(secret, Qt::CaseInsensitive))
                << line.Category.toStdString() << ": " << line.Text.toStdString();
    }
}

} // namespace

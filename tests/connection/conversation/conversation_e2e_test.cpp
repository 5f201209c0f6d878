// The conversation end to end: the connection over a real serial link (a
// pseudo-terminal) to the simulated processor program, with the frames the
// processor received checked one by one.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "connection/links/connectionlinks.h"
#include "connection/links/lnet.h"
#include "connection_fakes.h"
#include "support/simprogram.h"

using namespace convtest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

QString F(uint8_t code, const ByteVector &data = {}, uint8_t unit = 1)
{
    return Hex(RequestFrame(unit, code, data));
}

// Blocks 0 to 8 of the current image and the closing poll.
QStringList ImageRead()
{
    QStringList f;
    for (int b = 0; b < 9; ++b)
        f << F(MCS_READ_BLOCK, {uint8_t(b)});
    f << F(MCS_POLL);
    return f;
}

QStringList FullRead()
{
    QStringList f = {F(MCS_READ_ALL), F(MCS_GET_PRESET_NUMBER)};
    for (int k = 0; k < 30; ++k)
        f << F(MCS_READ_PRESET_NAME, {uint8_t(k)});
    f << ImageRead();
    return f;
}

QStringList Handshake()
{
    return {F(MCS_CONNECT), F(MCS_GET_MODEL), F(MCS_GET_STATUS)};
}

// What the links of a test were handed and what came back: frames handed
// over, and frames the conversation got back and handled (both on this thread).
struct LinkCounts
{
    int Handed = 0;
    int Answered = 0;
};

// Passes a link's reports on to the conversation, counting the frames.
class CountingEvents : public LinkEvents
{
public:
    CountingEvents(LinkEvents &to, LinkCounts &counts)
        : To(to),
          Counts(counts) {}
    void FrameFromLink(quint64 serial, const ByteVector &frame, quint32 ms, int requestCode) override
    {
        To.FrameFromLink(serial, frame, ms, requestCode);
        ++Counts.Answered;
    }
    void StatusFromLink(quint64 serial, int code, int param) override { To.StatusFromLink(serial, code, param); }

private:
    LinkEvents &To;
    LinkCounts &Counts;
};

// A link of the real factory that never sends the idle poll: the processor
// gets only the frames of the conversation, however long a test takes on a
// loaded machine.
class NoIdlePollLink : public ConnectionLink
{
public:
    NoIdlePollLink(LinkEvents &to, LinkCounts &counts)
        : Events(to, counts),
          Counts(counts) {}
    void Attach(std::unique_ptr<ConnectionLink> link)
    {
        Link = std::move(link);
        Link->SetPollPaused(true);
    }
    bool Open(const LinkTarget &target) override { return Link->Open(target); }
    void Close() override { Link->Close(); }
    void Abort() override { Link->Abort(); }
    void Transmit(const ByteVector &frame, bool noMerge) override
    {
        ++Counts.Handed;
        Link->Transmit(frame, noMerge);
    }
    void SetTimeout(int ms) override { Link->SetTimeout(ms); }
    void SetRetries(int count) override { Link->SetRetries(count); }
    void SetUncountedResends(int count) override { Link->SetUncountedResends(count); }
    void SetPollPaused(bool) override { Link->SetPollPaused(true); }
    void SetPollUnitId(int unit) override { Link->SetPollUnitId(unit); }

    CountingEvents Events; // outlives the link, which reports to it

private:
    LinkCounts &Counts;
    std::unique_ptr<ConnectionLink> Link;
};

class NoIdlePollFactory : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial, LinkEvents &events) override
    {
        Counts = {}; // the counts of the newest link
        auto wrapped = std::make_unique<NoIdlePollLink>(events, Counts);
        std::unique_ptr<ConnectionLink> link = Real.CreateLink(kind, serial, wrapped->Events);
        if (!link)
            return nullptr;
        wrapped->Attach(std::move(link));
        return wrapped;
    }
    bool HasUsbDevice() const override { return Real.HasUsbDevice(); }
    void RefreshUsbDevices() override { Real.RefreshUsbDevices(); }
    void ReopenUsbDevice() override { Real.ReopenUsbDevice(); }
    void SetDeviceAddress(quint32 ip) override { Real.SetDeviceAddress(ip); }

    LinkCounts Counts;

private:
    ProcLinkFactory Real{nullptr, nullptr};
};

class ConversationE2E : public ::testing::Test
{
protected:
    RecorderHost host;
    NoIdlePollFactory links;
    Connection conn{host, host, links};
    std::unique_ptr<SimProgram> sim;

    void SetUp() override
    {
        // A resend would break the exact frame lists; the lost-link test
        // shortens its own time-outs.
        ConnectionTimings t = PatientTimings();
        // The editor's own pause before it closes a link after its goodbye:
        // the goodbye queued in a reply's handling goes out in that time.
        t.Disconnect = ConnectionTimings().Disconnect;
        conn.SetTimings(t);
        conn.SetDeviceDialogs(&host);
        conn.Scan().SetTimings(FastScanTimings());
        conn.Scan().SetPortLister([] { return QStringList(); });
    }

    bool Start(const QStringList &options = {})
    {
        sim = std::make_unique<SimProgram>(options);
        if (sim->Path.isEmpty())
            return false;
        conn.SetComPortName(sim->Path);
        conn.ConnectCom();
        return conn.HasLink();
    }

    // Waits for the end of a full read (which closes its progress) and for
    // the frames that close it.
    bool WaitRead(int refills = 1)
    {
        const bool done = QTest::qWaitFor([&] { return host.Refills >= refills; }, 10000);
        Settle();
        return done;
    }

    // Waits until the processor has every frame the link was handed, the
    // conversation has handled an answer to each, and the processor has
    // taken no new frame for a while.
    void Settle()
    {
        int last = -1;
        for (int i = 0; i < 300; ++i) {
            const int seen = Seen();
            if (seen == last && seen >= links.Counts.Handed && links.Counts.Answered >= links.Counts.Handed)
                return;
            last = seen;
            QTest::qWait(30);
        }
    }

    // The frames after `from` are exactly `expected`; a goodbye to unit 1 may
    // follow when the link was closed right after it was handed over.
    void ExpectFrames(int from, const QStringList &expected)
    {
        QStringList got = sim->FramesFrom(from, int(expected.size()));
        if (got.size() == expected.size() + 1 && got.last() == F(MCS_DISCONNECT))
            got.removeLast();
        ASSERT_EQ(got.size(), expected.size()) << got.join("\n").toStdString();
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << "frame " << i;
    }

    int Seen() { return int(sim->Frames().size()); }

    // Waits until the processor has taken the closing poll of a store into
    // `preset` (1 to 30) asked for after frame `from`.
    bool WaitStored(int from, uint8_t preset)
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList got = sim->Frames().mid(from);
                const qsizetype store = got.indexOf(F(MCS_STORE_PRESET, {preset}));
                return store >= 0 && got.indexOf(F(MCS_POLL), store + 1) > store;
            },
            5000);
    }

    // Whether the level poll runs: with its interval cut short, the
    // processor's level replies reach the meters. The interval is put back
    // after.
    bool LevelsShown()
    {
        const size_t before = host.Levels.size();
        const ConnectionTimings saved = conn.GetTimings();
        ConnectionTimings fast = saved;
        fast.LevelInterval = 5;
        conn.SetTimings(fast);
        const bool shown = QTest::qWaitFor([&] { return host.Levels.size() > before; }, 5000);
        conn.SetTimings(saved);
        return shown;
    }
};

TEST_F(ConversationE2E, ConnectAndFullRead)
{
    ASSERT_TRUE(Start({"--input-switch", "1"}));
    ASSERT_TRUE(WaitRead());
    ExpectFrames(0, Handshake() + FullRead());
    EXPECT_TRUE(conn.IsOnline());
    EXPECT_EQ(conn.GetInputSwitchStatus(), 1);
    EXPECT_EQ(host.LinkText, sim->Path);
    // The factory image of the processor is in the editor now.
    const ByteSpan name = conn.GetUnitControl().GetPresetName();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(name.data()), 14).size(), 14);
    EXPECT_TRUE(LevelsShown());
}

TEST_F(ConversationE2E, LockedProcessorReadsAfterThePassword)
{
    ASSERT_TRUE(Start({"--locked", "8067"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Calls.contains("unlock prompt"); }, 5000));
    ExpectFrames(0, Handshake());
    // What the unlock dialog does: submit, and on acceptance ask for the read.
    conn.SendCommand(CM_MCS_PASS_SUBMIT(1, 0, ByteVector{'8', '0', '6', '7'}), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.CheckResults.empty(); }, 5000));
    EXPECT_EQ(host.CheckResults, std::vector<uint8_t>{1});
    conn.SendCommand(CM_MCS_CMD(1, MCS_READ_ALL), false);
    ASSERT_TRUE(WaitRead());
    // The processor's log masks the password bytes.
    const QString submit = F(MCS_PASS_SUBMIT, {0, '8', '0', '6', '7'}).replace(21, 11, "** ** ** **");
    ExpectFrames(0, Handshake() + QStringList{submit} + FullRead());
}

struct RefusedCase
{
    const char *name;
    QStringList options;
    QString info;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedProcessor : public ConversationE2E, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedProcessor, SaysGoodbyeToUnit255AndDropsTheLink)
{
    ASSERT_TRUE(Start(GetParam().options));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.Infos.isEmpty() && !conn.HasLink(); }, 5000));
    EXPECT_EQ(host.Infos, QStringList{GetParam().info});
    EXPECT_FALSE(conn.IsOnline());
    ExpectFrames(0, {F(MCS_CONNECT), F(MCS_GET_MODEL), F(MCS_DISCONNECT, {}, 255)});
}

INSTANTIATE_TEST_SUITE_P(
    Models, RefusedProcessor,
    ::testing::Values(RefusedCase{"WrongModel", {"--model", "ORBITAL V010"}, "SID_INFO_ERROR_UNIT"},
                      RefusedCase{"WrongVersion", {"--model", "ORBILON V011"}, "SID_INFO_ERROR_VERSION"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConversationE2E, OtherUnitIdEndsTheAttempt)
{
    ASSERT_TRUE(Start({"--unit", "5"}));
    // The connect reply comes from unit 5: the attempt ends, nothing else is asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.HasLink(); }, 5000));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_EQ(conn.GetUnitId(), 1);
    ExpectFrames(0, {F(MCS_CONNECT)});
}

TEST_F(ConversationE2E, StoreRecallAndFactoryDefault)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitRead());
    int from = Seen();
    conn.StorePreset(4, "Stage");
    ASSERT_TRUE(WaitStored(from, 5));
    Settle();
    ExpectFrames(from, {F(MCS_PRESETNAME, {'S', 't', 'a', 'g', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}),
                        F(MCS_STORE_PRESET, {5}), F(MCS_POLL)});

    from = Seen();
    conn.GetUnitControl().SetPresetName(ByteVector(14, 'x'));
    conn.RecallPreset(5);
    ASSERT_TRUE(WaitRead(2));
    ExpectFrames(from, QStringList{F(MCS_RECALL_PRESET, {5})} + ImageRead());
    const ByteSpan name = conn.GetUnitControl().GetPresetName();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(name.data()), 14), QByteArray("Stage         "));

    from = Seen();
    conn.SendFactoryDefault();
    ASSERT_TRUE(WaitRead(3));
    ExpectFrames(from, QStringList{F(MCS_FACTORY_DEFAULT)} + FullRead());
}

TEST_F(ConversationE2E, UploadAllWritesTheUnitFileAndDownloadWritesItBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitRead());
    const int stores = Seen();
    conn.StorePreset(1, "Two");
    ASSERT_TRUE(WaitStored(stores, 2));
    conn.StorePreset(6, "Seven");
    ASSERT_TRUE(WaitStored(stores, 7));
    Settle();

    host.SaveName = dir.filePath("rack");
    int from = Seen();
    conn.UploadAllPresets();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("rack.unt")); }, 10000));
    Settle();
    QStringList expected = {F(MCS_READ_EEPROM, {0, 0, 34})};
    for (uint8_t preset : {2, 7}) {
        expected << F(MCS_SELECT_PRESET, {preset});
        for (int p = 0; p < 9; ++p)
            expected << F(MCS_READ_PRESET_PAGE, {uint8_t(p)});
    }
    expected << F(MCS_POLL);
    ExpectFrames(from, expected);
    QFile file(dir.filePath("rack.unt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray unit = file.readAll();
    ASSERT_EQ(unit.size(), UnitFileSize);
    EXPECT_EQ(unit.mid(50 + 432 * 1 + 2, 14), QByteArray("Two           "));
    EXPECT_EQ(unit.mid(50 + 432 * 6 + 2, 14), QByteArray("Seven         "));
    EXPECT_EQ(unit.mid(50, 430), QByteArray(430, 'd'));

    // The same file back to the processor: factory default, unit info, the
    // two presets page by page, then the restart and the disconnect.
    UnitFileContents contents;
    ASSERT_TRUE(ReadUnitFile(unit, contents));
    host.OpenName = dir.filePath("rack.unt");
    from = Seen();
    conn.DownloadUnitFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.HasLink(); }, 10000));
    expected = {F(MCS_FACTORY_DEFAULT),
                F(MCS_WRITE_EEPROM, [&] {
                    ByteVector d = {1, 0, 33};
                    d.insert(d.end(), contents.Info.begin() + 1, contents.Info.end());
                    return d;
                }())};
    for (int slot : {2, 7}) {
        const auto &record = contents.Slots[size_t(slot - 1)];
        for (int p = 0; p < 9; ++p) {
            ByteVector d = {uint8_t(p), uint8_t(slot - 1)};
            d.insert(d.end(), record.begin() + 1 + 50 * p, record.begin() + 1 + 50 * p + (p < 8 ? 50 : 19));
            expected << F(MCS_DOWNLOAD, d);
        }
    }
    expected << F(MCS_MCU_RESET);
    ExpectFrames(from, expected);
    EXPECT_FALSE(conn.IsOnline());

    // Connected again, the processor gives the downloaded presets back.
    conn.ConnectCom();
    ASSERT_TRUE(WaitRead(2));
    host.SaveName = dir.filePath("again");
    conn.UploadAllPresets();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("again.unt")); }, 10000));
    QFile again(dir.filePath("again.unt"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray back = again.readAll();
    ASSERT_EQ(back.size(), UnitFileSize);
    for (int slot : {2, 7}) {
        const int at = 50 + 432 * (slot - 1);
        EXPECT_EQ(back.mid(at, 420), unit.mid(at, 420)) << "slot " << slot;
    }
    EXPECT_EQ(back.mid(50, 430), QByteArray(430, 'd'));
}

TEST_F(ConversationE2E, PresetFileSaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitRead());
    auto &uc = conn.GetUnitControl();
    conn.SetUpdating(true);
    uc.SetGain(5, 123);
    uc.SetPeqBand(6, 3, {100, 150, 40, 2}, true);
    conn.SetUpdating(false);
    const ParameterImage saved = uc.Image();
    host.SaveName = dir.filePath("show");
    conn.SavePresetFile();

    uc.LoadDefaults();
    host.OpenName = dir.filePath("show.prs");
    int from = Seen();
    conn.OpenPresetFile();
    for (int i = 2; i <= 419; ++i)
        ASSERT_EQ(uc.Image()[size_t(i)], saved[size_t(i)]) << i;
    const QStringList load = sim->FramesFrom(from, 125);
    ASSERT_EQ(load.size(), 125);
    EXPECT_EQ(load.first(), Hex(RequestFrame(1, MCS_PRESETNAME, ByteVector(saved.begin() + 2, saved.begin() + 16))));
    EXPECT_EQ(load.last(), F(MCS_POLL));
    // The processor now holds the loaded setting: reading it back gives the
    // same bytes.
    uc.LoadDefaults();
    conn.RereadAfterLink();
    ASSERT_TRUE(WaitRead(3));
    for (int i = 2; i <= 419; ++i)
        EXPECT_EQ(uc.Image()[size_t(i)], saved[size_t(i)]) << i;
}

TEST_F(ConversationE2E, CopyAndLinkChangeReRead)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitRead());
    conn.GetUnitControl().SetGain(4, 200); // an edit on Out1 that the copy carries over
    Settle();
    int from = Seen();
    conn.CopyChannel(4, 6, true);
    ASSERT_TRUE(WaitRead(2));
    ExpectFrames(from, QStringList{F(MCS_COPY_CHANNEL, {4, 6})} + FullRead());
    EXPECT_EQ(conn.GetUnitControl().GetGain(6), 200); // read back from the processor

    from = Seen();
    conn.GetUnitControl().SetLinkMask(4, 0x0003);
    conn.RereadAfterLink();
    ASSERT_TRUE(WaitRead(3));
    ExpectFrames(from, QStringList{F(MCS_LINK, {4, 3}), F(MCS_POLL)} + FullRead());
    EXPECT_EQ(conn.GetUnitControl().GetLinkWord(4), 0x0003);
}

// Every field the editor sends reaches the processor at the place the
// editor reads it from: a distinct value in each field of each channel,
// sent one edit at a time, comes back unchanged from a full read.
TEST_F(ConversationE2E, EveryFieldComesBackFromTheProcessor)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitRead());
    auto &uc = conn.GetUnitControl();
    // One edit, answered before the next, so that none merges into another.
    const auto edit = [&](auto send) {
        send();
        ASSERT_TRUE(QTest::qWaitFor([&] { return links.Counts.Answered >= links.Counts.Handed; }, 5000));
    };
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const int k = ch % 4;
        edit([&] { uc.SetGain(ch, uint16_t(100 + 13 * ch)); });
        edit([&] { uc.SetPolarity(ch, uint8_t(ch % 2)); });
        edit([&] { uc.SetMute(ch, uint8_t(k == 1 || k == ch / 4 + 2)); });
        const std::string name = "Ch " + std::to_string(ch) + "abc";
        edit([&] { uc.SetChannelName(ch, ByteSpan(reinterpret_cast<const uint8_t *>(name.data()), 8)); });
        if (IsInputChannel(ch)) {
            edit([&] { uc.SetGate(ch, GateRecord{uint16_t(10 + k), uint16_t(600 + k), uint16_t(200 + k), uint16_t(30 + k)}); });
            edit([&] { uc.SetInputSource(ch, uint8_t(k % 2)); });
            continue;
        }
        edit([&] { uc.SetCompressor(ch, CompressorRecord{uint8_t(1 + k), uint8_t(2 + k), uint16_t(20 + k),
                                                         uint16_t(700 + k), uint16_t(150 + k)}); });
        for (int b = 0; b < BandCount; ++b)
            edit([&] { uc.SetPeqBand(ch, b, PeqBandRecord{uint16_t(100 + b + k), uint16_t(40 + 30 * b + k), uint8_t(10 + b + k), uint8_t((b + k) % 4)}, (b + k) % 2 != 0); });
        edit([&] { uc.SetHighPass(ch, CrossoverRecord{uint16_t(20 + k), 0, uint8_t(1 + k), 0}); });
        edit([&] { uc.SetLowPass(ch, CrossoverRecord{0, uint16_t(250 + k), 0, uint8_t(5 + k)}); });
        edit([&] { uc.SetDelay(ch, uint16_t(300 + 97 * k)); });
        edit([&] { uc.SetMatrix(ch, uint16_t(0x0F ^ (1 << k))); });
    }
    edit([&] { uc.SetDelayUnit(2); });
    edit([&] { uc.SetLinkMask(4, 0x0003); });
    edit([&] { uc.SetLinkMask(0, 0x0009); });
    // What the dialogs and buttons send without storing it first.
    edit([&] { conn.SendCommand(CM_MCS_WORK_MODE(1, 3, 12), true); });
    edit([&] { conn.SendCommand(CM_MCS_CMD(1, MCS_WORKING_STATUS, 2), true); });
    edit([&] { conn.SendCommand(CM_MCS_CMD(1, MCS_EQ_BYPASS, 6, 1), false); });
    const ParameterImage sent = uc.Image();

    uc.LoadDefaults();
    conn.RereadAfterLink();
    ASSERT_TRUE(WaitRead(2));
    for (int i = 2; i < 420; ++i)
        EXPECT_EQ(uc.Image()[size_t(i)], sent[size_t(i)]) << "image byte " << i;
    EXPECT_EQ(uc.GetDelayUnit(), 2);
    EXPECT_EQ(uc.GetWorkMode(), 3);
    EXPECT_EQ(uc.GetSineIndex(), 12);
    EXPECT_EQ(uc.GetWorkingStatus(), 2);
    EXPECT_EQ(uc.GetEqBypassMask(6), 0x0004);
}

TEST_F(ConversationE2E, LinkLostMidTransfer)
{
    // The processor falls silent in the middle of the second preset's pages.
    ConnectionTimings t = conn.GetTimings();
    t.ShortReply = t.LongReply = t.StatusReply = t.TransferReply = 1000; // the silence shows soon
    conn.SetTimings(t);
    ASSERT_TRUE(Start({"--silent-after", "60"}));
    ASSERT_TRUE(WaitRead());
    const int stores = Seen();
    conn.StorePreset(0, "A");
    ASSERT_TRUE(WaitStored(stores, 1));
    conn.StorePreset(1, "B");
    ASSERT_TRUE(WaitStored(stores, 2));
    host.DialogVisible = false; // closed since the connection passed the model check
    conn.UploadAllPresets();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Calls.contains("connect dialog"); }, 10000));
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_FALSE(host.ProgressOpen);
    // No transfer counts as under way: another disconnect closes no progress.
    const qsizetype closed = host.Calls.count("progress closed");
    conn.Disconnect();
    EXPECT_EQ(host.Calls.count("progress closed"), closed);
    Spin(50); // past the delay of the unit file's writing: the upload wrote none
    EXPECT_FALSE(host.Calls.contains("unit file chooser"));
}

// A loopback address of this test process, apart from other processes'.
QString Loopback(int n)
{
    return QString::asprintf("127.78.%d.%d", int(quint32(::getpid()) % 250u + 1u), n);
}

// The same conversation over the network link on loopback addresses: the
// processor serves one, the editor's endpoint is bound to another.
TEST(ConversationNet, ConnectAndFullReadOverTheNetwork)
{
    const QString processor = Loopback(81);
    QProcess sim;
    sim.start(QStringLiteral(ORBILON_PROCSIM_PATH), {"--net", processor});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.canReadLine(); }, 5000));
    if (!QString::fromLocal8Bit(sim.readLine()).startsWith("listening"))
        GTEST_SKIP() << "the simulated processor does not serve " << processor.toStdString();

    NetEndpoint endpoint;
    ASSERT_TRUE(endpoint.Bind(QHostAddress(Loopback(82)), NetUdpPort));
    RecorderHost host;
    ProcLinkFactory links(nullptr, &endpoint);
    Connection conn(host, host, links);
    ConnectionTimings t = FastTimings();
    t.ShortReply = t.NetReply = 5000; // room for a loaded machine
    t.LongReply = t.StatusReply = t.TransferReply = 5000;
    conn.SetTimings(t);
    conn.Scan().SetTimings(FastScanTimings());
    conn.UseDeviceIp(IpFromText(processor));
    conn.ConnectNet();
    ASSERT_TRUE(conn.HasLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Refills == 1; }, 10000));
    EXPECT_TRUE(conn.IsOnline());
    EXPECT_EQ(host.LinkText, "IP : " + processor);
    EXPECT_EQ(endpoint.DeviceIp(), IpFromText(processor));
    conn.Disconnect();
    EXPECT_FALSE(conn.HasLink());
    sim.kill();
    sim.waitForFinished(5000);
}

} // namespace

#endif

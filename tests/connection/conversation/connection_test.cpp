#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <tuple>

#include "connection_fakes.h"

using namespace convtest;

namespace {

// A scripted processor for the handshake and the transfers: it answers each
// request the way the editor expects, and lets a test change single answers.
struct Script
{
    uint8_t Unit = 1;
    QByteArray Model = "ORBILON V010";
    ByteVector Status = {0, 0, 0, 0, 0, 0, 1};
    ByteVector Flags = ByteVector(30, 0);
    uint8_t Preset = 0;
    std::function<ByteVector(int)> Block = [](int b) { return ByteVector(50, uint8_t(b)); };

    ByteVector Respond(const Sent &s) const
    {
        const ByteVector d = s.Data();
        switch (s.Code()) {
        case MCS_CONNECT:
            return ReplyFrame(Unit, 0x10);
        case MCS_GET_MODEL:
            return ReplyFrame(Unit, 0x13, ByteVector(Model.begin(), Model.end()));
        case MCS_GET_STATUS:
            return ReplyFrame(Unit, 0x2C, Status);
        case MCS_READ_ALL:
            return ReplyFrame(Unit, 0x22, Flags);
        case MCS_GET_PRESET_NUMBER:
            return ReplyFrame(Unit, 0x14, {Preset});
        case MCS_READ_PRESET_NAME: {
            ByteVector r = {d.at(0)};
            const QByteArray name = QString::asprintf("Name %02d", d.at(0) + 1).toLatin1().leftJustified(14, '\0');
            r.insert(r.end(), name.begin(), name.end());
            return ReplyFrame(Unit, 0x29, r);
        }
        case MCS_READ_BLOCK: {
            ByteVector r = {d.at(0)};
            const ByteVector b = Block(d.at(0));
            r.insert(r.end(), b.begin(), b.end());
            return ReplyFrame(Unit, MCS_IMAGE_BLOCK, r);
        }
        case MCS_READ_EEPROM:
            return ReplyFrame(Unit, 0x19, ByteVector(34, 0x5A));
        case MCS_READ_PRESET_PAGE: {
            ByteVector r = {d.at(0)};
            r.insert(r.end(), 50, uint8_t(0x30 + d.at(0)));
            return ReplyFrame(Unit, 0x28, r);
        }
        case MCS_DOWNLOAD:
            return ReplyFrame(Unit, 0x25, {d.at(0)});
        case MCS_GET_LEVELS:
            return ReplyFrame(Unit, 0x40, ByteVector(25, 0xFF));
        default:
            return ReplyFrame(Unit, MCS_ACK);
        }
    }
};

class ConnectionTest : public ::testing::Test
{
protected:
    RecorderHost host;
    FakeFactory links;
    Connection conn{host, links};
    Script script;
    FakeLink *link = nullptr;

    void SetUp() override
    {
        conn.SetTimings(FastTimings());
        conn.Scan().SetTimings(FastScanTimings());
        conn.Scan().SetPortLister([] { return QStringList(); });
    }

    FakeLink *Start(LinkKind kind = LinkKind::Com)
    {
        conn.SetComPortName("/dev/ttyFAKE0");
        if (kind == LinkKind::Com)
            conn.ConnectCom();
        else if (kind == LinkKind::Usb)
            conn.ConnectUsb();
        else
            conn.ConnectNet();
        link = links.Last();
        return link;
    }

    // Answers every outstanding request, and those they lead to.
    void Drain(int limit = 1000)
    {
        while (link && links.Last() == link && link->Unanswered() > 0 && limit-- > 0)
            link->Answer(script.Respond(link->Log[link->Answered]));
    }

    // Connects over the given link and runs the full read.
    void Online(LinkKind kind = LinkKind::Com)
    {
        Start(kind);
        Drain();
        ASSERT_TRUE(conn.IsOnline());
    }

    std::vector<uint8_t> Codes(size_t from = 0) const
    {
        std::vector<uint8_t> codes;
        for (size_t i = from; i < link->Log.size(); ++i)
            codes.push_back(link->Log[i].Code());
        return codes;
    }
};

// ---- level decoding ----

TEST(Levels, DecodesValuesAndSegments)
{
    struct Case
    {
        uint8_t b0, b1, b2;
        int input, output;
    } cases[] = {
        {0xFF, 0xFF, 0xFF, 0, 0}, // "no level"
        {0x00, 0x00, 0x00, 0, 0},
        {0x00, 0x08, 0x00, 9, 8}, // 2^27 is 0 dB
        {0xFF, 0xFF, 0xFE, 9, 8}, // full scale
    };
    for (const Case &c : cases) {
        const double db = LevelDb(LevelValue(c.b0, c.b1, c.b2));
        EXPECT_EQ(LevelSegments(db, false), c.input) << int(c.b1);
        EXPECT_EQ(LevelSegments(db, true), c.output) << int(c.b1);
    }
    EXPECT_EQ(LevelValue(0x12, 0x34, 0x56), 0x34125600u);
    EXPECT_NEAR(LevelDb(1u << 27), 0.0, 1e-9);

    struct DbCase
    {
        double db;
        int input, output;
    } dbCases[] = {{-40, 3, 2}, {-68, 0, 0}, {-67.9, 1, 1}, {-48, 2, 2}, {-47.9, 3, 2},
                   {-38, 3, 2}, {-37.9, 4, 3}, {-17, 8, 7}, {-16.9, 9, 8}, {-300, 0, 0}};
    for (const DbCase &c : dbCases) {
        EXPECT_EQ(LevelSegments(c.db, false), c.input) << c.db;
        EXPECT_EQ(LevelSegments(c.db, true), c.output) << c.db;
    }
}

TEST(Levels, LimiterLampNeedsARatioAboveOne)
{
    EXPECT_FALSE(LimiterLamp(0x01, 0, 0));
    EXPECT_TRUE(LimiterLamp(0x01, 0, 3));
    EXPECT_FALSE(LimiterLamp(0x01, 1, 3));
    EXPECT_TRUE(LimiterLamp(0x08, 3, 15));
    EXPECT_FALSE(LimiterLamp(0xFF, 4, 3));
}

// ---- handshake and full read ----

TEST_F(ConnectionTest, HandshakeAndFullReadSendExactlyTheSequence)
{
    script.Preset = 5;
    Start();
    Drain(35); // up to the last name reply
    // Only the current preset's name reply names the image.
    const ByteSpan name = conn.GetUnitControl().GetPresetName();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(name.data()), 14), QByteArray("Name 05\0\0\0\0\0\0\0", 14));
    EXPECT_EQ(host.RecallRows.size(), 30u);
    EXPECT_EQ(host.StoreRows.size(), 30u);
    Drain();
    ASSERT_TRUE(conn.IsOnline());
    std::vector<uint8_t> expected = {MCS_CONNECT, MCS_GET_MODEL, MCS_GET_STATUS, MCS_READ_ALL,
                                     MCS_GET_PRESET_NUMBER};
    for (int k = 0; k < 30; ++k)
        expected.push_back(MCS_READ_PRESET_NAME);
    for (int b = 0; b < 9; ++b)
        expected.push_back(MCS_READ_BLOCK);
    expected.push_back(MCS_POLL);
    EXPECT_EQ(Codes(), expected);
    for (size_t i = 0; i < link->Log.size(); ++i) {
        const Sent &s = link->Log[i];
        EXPECT_EQ(s.Unit(), 1) << i;
        const bool mergeable = s.Code() == MCS_READ_ALL || s.Code() == MCS_POLL;
        EXPECT_EQ(s.NoMerge, !mergeable) << i;
        if (s.Code() == MCS_READ_PRESET_NAME) {
            EXPECT_EQ(s.Data(), ByteVector{uint8_t(i - 5)});
        }
        if (s.Code() == MCS_READ_BLOCK) {
            EXPECT_EQ(s.Data(), ByteVector{uint8_t(i - 35)});
        }
    }
    EXPECT_EQ(link->OpenedWith, "/dev/ttyFAKE0");
    EXPECT_EQ(link->Timeouts, (std::vector<int>{100, 100, 5000, 1000}));
    EXPECT_EQ(link->Retries, (std::vector<int>{0, 1}));
    EXPECT_FALSE(link->PollPaused);
    EXPECT_TRUE(conn.IsConnected());
    EXPECT_EQ(conn.GetCurrentPreset(), 5);
    EXPECT_EQ(conn.GetInputSwitchStatus(), 1);
    EXPECT_EQ(host.LinkText, "/dev/ttyFAKE0");
    EXPECT_FALSE(host.AddressListEnabled);
    EXPECT_EQ(host.Refills, 1);
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
    EXPECT_EQ(host.ProgressText, "SID_UPLOAD_PARAMETER");
    EXPECT_EQ(host.ProgressMax, 9);
    EXPECT_EQ(host.ProgressPos, 9);
    // The read ended before the progress dialog was due: none stays open.
    Spin();
    EXPECT_FALSE(host.Calls.contains("progress modal"));
    EXPECT_FALSE(host.ProgressOpen);
}

TEST_F(ConnectionTest, BlocksFillTheImage)
{
    script.Block = [](int b) {
        ByteVector v(50);
        for (int i = 0; i < 50; ++i)
            v[size_t(i)] = uint8_t(b * 50 + i);
        return v;
    };
    Online();
    const ParameterImage &image = conn.GetUnitControl().Image();
    for (int i = 2; i < 430; ++i)
        ASSERT_EQ(image[size_t(i)], uint8_t(i)) << i;
}

struct ModelCase
{
    const char *model;
    const char *refusal; // empty: accepted
};

void PrintTo(const ModelCase &c, std::ostream *os)
{
    *os << '"' << c.model << '"';
}

class ModelCheck : public ConnectionTest, public ::testing::WithParamInterface<ModelCase>
{
};

TEST_P(ModelCheck, AcceptsOnlyTheExpectedModelAndVersion)
{
    script.Model = GetParam().model;
    Start();
    Drain();
    const QString refusal = GetParam().refusal;
    if (refusal.isEmpty()) {
        EXPECT_TRUE(conn.IsOnline());
        return;
    }
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_FALSE(conn.IsConnected());
    ASSERT_EQ(link->Log.size(), 3u);
    EXPECT_EQ(link->Log[2].Frame, RequestFrame(255, MCS_DISCONNECT));
    EXPECT_TRUE(link->PollPaused);
    EXPECT_TRUE(host.Infos.isEmpty()); // not from inside the reply handler
    Until([&] { return !host.Infos.isEmpty() && links.Last() == nullptr; });
    EXPECT_EQ(host.Infos, QStringList{refusal});
    EXPECT_TRUE(host.Calls.contains("connect dialog hidden"));
    EXPECT_EQ(links.Last(), nullptr); // tmDisconnect dropped the link
}

INSTANTIATE_TEST_SUITE_P(
    Models, ModelCheck,
    ::testing::Values(ModelCase{"ORBILON V010", ""}, ModelCase{"ORBILON V010 rev B", ""},
                      ModelCase{"ORBILON V011", "SID_INFO_ERROR_VERSION"},
                      ModelCase{"ORBILON", "SID_INFO_ERROR_VERSION"},
                      ModelCase{"orbilon v010", "SID_INFO_ERROR_UNIT"},
                      ModelCase{"ORBIL", "SID_INFO_ERROR_UNIT"}, ModelCase{"", "SID_INFO_ERROR_UNIT"}),
    [](const auto &info) { return "Model" + std::to_string(info.index); });

TEST_F(ConnectionTest, LockedProcessorWaitsForTheUnlockPrompt)
{
    script.Status = {0, 0, 0, 0, 0, 1, 0};
    Start();
    Drain();
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{MCS_CONNECT, MCS_GET_MODEL, MCS_GET_STATUS}));
    EXPECT_EQ(conn.GetPendingOperation(), 8);
    // An idle poll's acknowledgement does not clear the lock state.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_POLL);
    link->Deliver(ReplyFrame(1, MCS_ACK), -1);
    EXPECT_EQ(conn.GetPendingOperation(), 8);
    EXPECT_FALSE(host.Calls.contains("unlock prompt"));
    Until([&] { return host.Calls.contains("unlock prompt"); });
    EXPECT_TRUE(host.Calls.contains("unlock prompt"));
    EXPECT_EQ(link->Log.size(), 3u);
    // The password reply of kind 0 goes to the prompt; other kinds do not.
    link->Deliver(ReplyFrame(1, 0x2D, {0, 1}), MCS_PASS_SUBMIT);
    link->Deliver(ReplyFrame(1, 0x2D, {3, 1}), MCS_PASS_SUBMIT);
    EXPECT_EQ(host.CheckResults, std::vector<uint8_t>{1});
    // The prompt's read-all continues the full read.
    conn.SendCommand(CM_MCS_CMD(1, MCS_READ_ALL), false);
    Drain();
    EXPECT_EQ(link->Log.back().Code(), MCS_POLL);
    EXPECT_EQ(host.Refills, 1);
}

TEST_F(ConnectionTest, UnitFilterOnSerialAndNetworkAdoptionOnUsb)
{
    Online();
    const size_t before = link->Log.size();
    conn.StorePreset(0, "x");
    const int pending = conn.GetPendingOperation();
    link->Deliver(ReplyFrame(2, MCS_ACK), MCS_PRESETNAME);
    EXPECT_EQ(conn.GetPendingOperation(), pending);
    EXPECT_EQ(link->Log.size(), before + 1);
    EXPECT_TRUE(conn.tmComScan.isActive());
    Until([&] { return links.Last() == nullptr; });
    // The connect dialog is visible in this host: the attempt's link is ended.
    EXPECT_EQ(links.Last(), nullptr);
}

TEST_F(ConnectionTest, UsbTakesTheUnitIdOfWhoeverAnswers)
{
    Online(LinkKind::Usb);
    struct Case
    {
        uint8_t unit;
        int expected;
    } cases[] = {{7, 7}, {0, 7}, {251, 7}, {250, 250}, {1, 1}};
    for (const Case &c : cases) {
        link->Deliver(ReplyFrame(c.unit, 0x77), -1);
        EXPECT_EQ(conn.GetUnitId(), c.expected) << int(c.unit);
    }
    EXPECT_EQ(host.ShownUnitId, 1);
    EXPECT_EQ(link->PollUnit, 1);
    EXPECT_EQ(link->Timeouts[3], 5000); // status time-out on USB
}

TEST_F(ConnectionTest, FrameFailingTheFramingCheckIsDropped)
{
    Online();
    const size_t before = link->Log.size();
    ByteVector bad = ReplyFrame(1, 0x10);
    bad[bad.size() - 2] = 0x04; // no 10 03 before the check byte
    link->Deliver(bad, -1);
    // A stray connect reply outside an attempt does not restart the handshake either.
    link->Deliver(ReplyFrame(1, 0x10), MCS_POLL);
    EXPECT_EQ(link->Log.size(), before);
    EXPECT_TRUE(conn.IsOnline());
}

TEST_F(ConnectionTest, ShortRepliesStopAtTheFirstMissingByte)
{
    Start();
    Drain(2); // connect and model
    script.Status = {0, 0, 0, 0, 0, 0}; // no input-switch byte
    Drain(1);
    // The read-all went out before the missing byte stopped the handler.
    EXPECT_EQ(link->Log.back().Code(), MCS_READ_ALL);
    EXPECT_EQ(conn.GetInputSwitchStatus(), 0);

    // A short flag list: the preset number request is out, the progress is not set.
    script.Flags = ByteVector(10, 0xFF);
    Drain(1);
    EXPECT_EQ(link->Log.back().Code(), MCS_GET_PRESET_NUMBER);
    EXPECT_NE(host.ProgressText, "SID_UPLOAD_PARAMETER");
    EXPECT_FALSE(conn.tmProcessShow.isActive());
}

TEST_F(ConnectionTest, ShortLevelReplyShowsNothing)
{
    Online();
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(24, 0)), MCS_GET_LEVELS);
    EXPECT_TRUE(host.Levels.empty());
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0)), MCS_GET_LEVELS);
    ASSERT_EQ(host.Levels.size(), 1u);
}

TEST_F(ConnectionTest, LevelTimerAsksWithMergingAllowedAndInputSwitchShowsOnce)
{
    ConnectionTimings t = FastTimings();
    t.LevelInterval = 5;
    conn.SetTimings(t);
    Online();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->Unanswered() > 0; }, 2000));
    const Sent &s = link->Log.back();
    EXPECT_EQ(s.Frame, RequestFrame(1, MCS_GET_LEVELS));
    EXPECT_FALSE(s.NoMerge);
    ByteVector levels(25, 0xFF);
    levels[0] = 0x00, levels[1] = 0x08, levels[2] = 0x00; // input A at 0 dB
    levels[12] = 0x00, levels[13] = 0x08, levels[14] = 0x00; // output 1 at 0 dB
    levels[24] = 0x01;
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    ASSERT_EQ(host.Levels.size(), 2u);
    EXPECT_EQ(host.Levels[0].Segments, (std::array<int, 8>{9, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(host.Levels[0].LimiterBits, 0x01);
    EXPECT_EQ(host.InputSwitch, std::vector<bool>{true});
    conn.Disconnect();
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    // After a disconnect the next level reply arranges the input switch once more.
    script.Status[6] = 0;
    Online();
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    EXPECT_EQ(host.InputSwitch, (std::vector<bool>{true, false}));
}

// ---- the acknowledgement state machine ----

TEST_F(ConnectionTest, StoreRunsNameThenStoreThenPoll)
{
    Online();
    const size_t from = link->Log.size();
    conn.StorePreset(4, "Stage");
    EXPECT_EQ(conn.GetCurrentPreset(), 5);
    EXPECT_EQ(host.PresetLabel, "U05 Stage         ");
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    EXPECT_EQ(conn.GetPendingOperation(), 2);
    // A poll's acknowledgement arriving first changes nothing.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_POLL);
    EXPECT_EQ(conn.GetPendingOperation(), 2);
    EXPECT_EQ(link->Log.size(), from + 1);
    Drain();
    ASSERT_EQ(link->Log.size(), from + 3);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_PRESETNAME, ByteVector{'S', 't', 'a', 'g', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(link->Log[from + 1].Frame, RequestFrame(1, MCS_STORE_PRESET, {5}));
    EXPECT_TRUE(link->Log[from + 1].NoMerge);
    EXPECT_EQ(link->Log[from + 2].Frame, RequestFrame(1, MCS_POLL));
    EXPECT_FALSE(link->Log[from + 2].NoMerge);
    EXPECT_EQ(conn.GetPendingOperation(), 0);
    EXPECT_EQ(host.Positions.back(), 2);
    EXPECT_EQ(host.ProgressMax, 2);
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
    EXPECT_TRUE(conn.GetUnitControl().IsSlotUsed(4));
    EXPECT_EQ(link->Timeouts.back(), 10000);
}

TEST_F(ConnectionTest, RecallReadsTheImageAgain)
{
    Online();
    const size_t from = link->Log.size();
    const int refills = host.Refills;
    conn.RecallPreset(0);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_RECALL_PRESET, {0}));
    Drain();
    std::vector<uint8_t> expected = {MCS_RECALL_PRESET};
    for (int b = 0; b < 9; ++b)
        expected.push_back(MCS_READ_BLOCK);
    expected.push_back(MCS_POLL);
    EXPECT_EQ(Codes(from), expected);
    EXPECT_EQ(host.Refills, refills + 1);
    EXPECT_EQ(host.ProgressText, "SID_LOAD_PRESET");
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, FactoryDefaultRunsTheFullRead)
{
    Online();
    const size_t from = link->Log.size();
    conn.SendFactoryDefault();
    Drain();
    const std::vector<uint8_t> codes = Codes(from);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], MCS_FACTORY_DEFAULT);
    EXPECT_EQ(codes[1], MCS_READ_ALL);
    EXPECT_TRUE(link->Log[from + 1].NoMerge);
    EXPECT_EQ(codes.size(), 1u + 1 + 1 + 30 + 9 + 1);
    EXPECT_EQ(codes.back(), MCS_POLL);
}

TEST_F(ConnectionTest, CopyAndLinkChangeReReadTheProcessor)
{
    Online();
    size_t from = link->Log.size();
    conn.CopyChannel(0, 2, true);
    EXPECT_EQ(conn.GetPendingOperation(), 6);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_COPY_CHANNEL, {0, 2}));
    Drain();
    EXPECT_EQ(Codes(from).size(), 1u + 1 + 1 + 30 + 9 + 1);
    EXPECT_EQ(Codes(from)[1], MCS_READ_ALL);

    from = link->Log.size();
    conn.CopyChannel(4, 5, false);
    EXPECT_EQ(conn.GetPendingOperation(), 0);
    Drain();
    EXPECT_EQ(Codes(from), std::vector<uint8_t>{MCS_COPY_CHANNEL});

    from = link->Log.size();
    conn.RereadAfterLink();
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_POLL));
    EXPECT_TRUE(link->Log[from].NoMerge);
    Drain();
    EXPECT_EQ(Codes(from)[1], MCS_READ_ALL);
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, OfflineCopyAndLinkChangeWorkOnTheImage)
{
    auto &uc = conn.GetUnitControl();
    uc.SetGain(0, 100);
    conn.CopyChannel(0, 1, true);
    EXPECT_EQ(uc.GetGain(1), 100);
    conn.RereadAfterLink();
    EXPECT_EQ(host.Refills, 2);
}

// The target of an offline copy may lead a group of its own (or, as a new
// follower in the link dialog, may have led one until now): the copy goes
// into the target alone, never into the channels it leads, and the target
// keeps its link word.
TEST_F(ConnectionTest, OfflineCopyGoesIntoTheTargetAloneAndKeepsItsLinkWord)
{
    auto &uc = conn.GetUnitControl();
    for (const auto &[from, to, follower] : {std::tuple{0, 1, 2}, std::tuple{4, 5, 7}}) {
        const int side = from < 4 ? 0 : 4;
        const uint16_t leads = uint16_t(1u << (to - side) | 1u << (follower - side));
        uc.SetLinkMask(to, leads);
        uc.SetLinkMask(follower, 0);
        uc.SetGain(from, 111);
        const uint16_t followerGain = uc.GetGain(follower);
        ASSERT_NE(followerGain, 111);
        conn.CopyChannel(from, to, true);
        EXPECT_EQ(uc.GetGain(to), 111) << to;
        EXPECT_EQ(uc.GetGain(follower), followerGain) << follower;
        EXPECT_EQ(uc.GetLinkWord(to), leads) << to;
    }
}

TEST_F(ConnectionTest, AcknowledgementsOfOtherRequestsDoNotAdvance)
{
    Online();
    const size_t from = link->Log.size();
    conn.RecallPreset(3);
    for (int code : {int(MCS_POLL), int(MCS_GAIN), int(MCS_GET_LEVELS)})
        link->Deliver(ReplyFrame(1, MCS_ACK), code);
    EXPECT_EQ(conn.GetPendingOperation(), 1);
    EXPECT_EQ(link->Log.size(), from + 1);
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_RECALL_PRESET);
    EXPECT_EQ(conn.GetPendingOperation(), 0);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_READ_BLOCK, {0}));
    EXPECT_EQ(link->Timeouts.back(), 5000);
}

struct OfflineCase
{
    const char *name;
    std::function<void(Connection &)> action;
};

void PrintTo(const OfflineCase &c, std::ostream *os)
{
    *os << c.name;
}

class OfflineRequests : public ConnectionTest, public ::testing::WithParamInterface<OfflineCase>
{
};

TEST_P(OfflineRequests, AskForAConnectionAndLeaveNothingPending)
{
    GetParam().action(conn);
    EXPECT_EQ(conn.GetPendingOperation(), 0);
    Until([&] { return !host.Infos.isEmpty(); });
    EXPECT_EQ(host.Infos, QStringList{"SID_INFO_CON_FIRST"});
    // The next connection's first acknowledgement stores nothing.
    Online();
    for (const Sent &s : link->Log) {
        EXPECT_NE(s.Code(), MCS_STORE_PRESET);
        EXPECT_NE(s.Code(), MCS_RECALL_PRESET);
        EXPECT_NE(s.Code(), MCS_FACTORY_DEFAULT);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offline, OfflineRequests,
    ::testing::Values(OfflineCase{"Store", [](Connection &c) { c.StorePreset(2, "Live"); }},
                      OfflineCase{"Recall", [](Connection &c) { c.RecallPreset(2); }},
                      OfflineCase{"FactoryDefault", [](Connection &c) { c.SendFactoryDefault(); }},
                      OfflineCase{"Upload", [](Connection &c) { c.UploadAllPresets(); }},
                      OfflineCase{"Download", [](Connection &c) { c.DownloadUnitFile(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, NothingPendingSurvivesADisconnect)
{
    Online();
    conn.StorePreset(1, "A");
    conn.Disconnect();
    EXPECT_EQ(conn.GetPendingOperation(), 0);
    EXPECT_FALSE(conn.IsOnline());
    Online();
    for (size_t i = 0; i < link->Log.size(); ++i)
        EXPECT_NE(link->Log[i].Code(), MCS_STORE_PRESET);
}

// ---- upload, download and stale transfer replies ----

TEST_F(ConnectionTest, UploadAllReadsUsedSlotsThenWritesTheUnitFile)
{
    QTemporaryDir dir;
    host.SaveName = dir.filePath("rack");
    script.Flags[2] = 0xFF;
    script.Flags[7] = 0xFF;
    Online();
    const size_t from = link->Log.size();
    conn.UploadAllPresets();
    EXPECT_EQ(host.ProgressMax, 2);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_READ_EEPROM, {0, 0, 34}));
    Drain();
    std::vector<uint8_t> expected = {MCS_READ_EEPROM};
    for (int preset : {3, 8}) {
        Q_UNUSED(preset);
        expected.push_back(MCS_SELECT_PRESET);
        for (int p = 0; p < 9; ++p)
            expected.push_back(MCS_READ_PRESET_PAGE);
    }
    expected.push_back(MCS_POLL);
    EXPECT_EQ(Codes(from), expected);
    EXPECT_EQ(link->Log[from + 1].Data(), ByteVector{3});
    EXPECT_EQ(link->Log[from + 11].Data(), ByteVector{8});
    for (size_t i = from; i + 1 < link->Log.size(); ++i)
        EXPECT_TRUE(link->Log[i].NoMerge) << i;
    EXPECT_FALSE(link->Log.back().NoMerge); // the closing poll
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("rack.unt")); }, 2000));
    QFile f(dir.filePath("rack.unt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    ASSERT_EQ(file.size(), UnitFileSize);
    EXPECT_EQ(file.mid(16, 34), QByteArray(34, 0x5A));
    // Slot 3 holds the stored dump: slot number, then the pages' bytes from byte 1 on.
    EXPECT_EQ(uint8_t(file[50 + 432 * 2]), 3);
    EXPECT_EQ(uint8_t(file[50 + 432 * 2 + 1]), 0x30);
    EXPECT_EQ(uint8_t(file[50 + 432 * 2 + 50]), 0x30);
    EXPECT_EQ(uint8_t(file[50 + 432 * 2 + 51]), 0x31);
    EXPECT_EQ(file.mid(50, 430), QByteArray(430, 'd'));
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, TransferStartedAfterTheUnitFileKeepsTheLevelsOff)
{
    script.Flags[2] = 0xFF;
    Online();
    conn.UploadAllPresets();
    Drain();
    conn.tmUpload.stop();
    conn.tmUploadTimer(); // the unit file (cancelled here), then the pause before the levels
    conn.RecallPreset(3); // the user recalls a preset within that pause
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    Spin(4 * FastTimings().UploadWait);
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    Drain(); // the recall's image read restarts them
    EXPECT_TRUE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, StaleTransferRepliesChangeNothing)
{
    script.Flags[0] = 0xFF;
    Online();
    const size_t before = link->Log.size();
    const SlotImage *slot1 = conn.GetUnitControl().GetSlotImage(1);
    ASSERT_NE(slot1, nullptr);
    const SlotImage saved = *slot1;
    ByteVector page8 = {8};
    page8.insert(page8.end(), 50, 0xAB);
    for (const ByteVector &reply : {ReplyFrame(1, 0x28, page8), ReplyFrame(1, 0x28, {200, 1, 2}),
                                    ReplyFrame(1, 0x25, {8}), ReplyFrame(1, 0x25, {0}),
                                    ReplyFrame(1, 0x19, ByteVector(34, 1)),
                                    ReplyFrame(1, MCS_IMAGE_BLOCK, {8, 1, 2, 3})})
        link->Deliver(reply, -1);
    EXPECT_EQ(link->Log.size(), before);
    EXPECT_EQ(*conn.GetUnitControl().GetSlotImage(1), saved);
    Spin();
    EXPECT_FALSE(conn.tmUpload.isActive());
    EXPECT_EQ(host.Refills, 1);

    // During an upload, a page other than the one asked for is dropped too.
    conn.UploadAllPresets();
    Drain(2); // unit info, select
    ASSERT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_READ_PRESET_PAGE, {0}));
    link->Deliver(ReplyFrame(1, 0x28, page8), MCS_READ_PRESET_PAGE);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_READ_PRESET_PAGE, {0}));
}

// A unit file whose slots 1 and 30 hold presets.
QByteArray TwoSlotUnitFile()
{
    std::array<uint8_t, UnitInfoSize> info{};
    for (int i = 0; i < UnitInfoSize; ++i)
        info[size_t(i)] = uint8_t(i);
    std::array<uint8_t, SlotCount> flags{};
    flags[0] = flags[29] = 1;
    std::array<SlotImage, SlotCount> images{};
    for (int k = 0; k < SlotCount; ++k) {
        for (int i = 0; i < SlotImageSize; ++i)
            images[size_t(k)][size_t(i)] = uint8_t(i + k);
        images[size_t(k)][0] = uint8_t(k + 1);
        images[size_t(k)][1] = 0xFF;
    }
    images[29][0] = 7; // a slot number that does not match: the counter decides
    return UnitFileBytes(info, flags, images);
}

TEST_F(ConnectionTest, DownloadWritesStoredSlotsPageByPageThenResets)
{
    QTemporaryDir dir;
    UnitFileContents contents;
    ASSERT_TRUE(ReadUnitFile(TwoSlotUnitFile(), contents));
    ASSERT_TRUE(WriteFileBytes(dir.filePath("a.unt"), TwoSlotUnitFile()));
    host.OpenName = dir.filePath("a.unt");
    Online();
    const size_t from = link->Log.size();
    conn.DownloadUnitFile();
    EXPECT_FALSE(host.WindowEnabled);
    EXPECT_EQ(host.ProgressMax, 2);
    EXPECT_TRUE(host.Calls.contains("progress shown"));
    Drain();
    std::vector<uint8_t> expected = {MCS_FACTORY_DEFAULT, MCS_WRITE_EEPROM};
    for (int i = 0; i < 18; ++i)
        expected.push_back(MCS_DOWNLOAD);
    expected.push_back(MCS_MCU_RESET);
    ASSERT_EQ(Codes(from), expected);
    ByteVector info(contents.Info.begin() + 1, contents.Info.end());
    ByteVector eeprom = {1, 0, 33};
    eeprom.insert(eeprom.end(), info.begin(), info.end());
    EXPECT_EQ(link->Log[from + 1].Data(), eeprom);
    for (int s = 0; s < 2; ++s) {
        const int slot = s == 0 ? 1 : 30;
        const auto &record = contents.Slots[size_t(slot - 1)];
        for (int p = 0; p < 9; ++p) {
            const ByteVector d = link->Log[from + 2 + size_t(9 * s + p)].Data();
            ASSERT_EQ(d.size(), p < 8 ? 52u : 21u);
            EXPECT_EQ(d[0], p);
            EXPECT_EQ(d[1], slot - 1); // from the download's own counter
            EXPECT_TRUE(std::equal(d.begin() + 2, d.end(), record.begin() + 1 + 50 * p)) << p;
        }
    }
    EXPECT_TRUE(host.WindowEnabled);
    EXPECT_TRUE(conn.tmDisconnect.isActive());
    Until([&] { return !conn.IsOnline(); });
    EXPECT_FALSE(conn.IsOnline());
}

TEST_F(ConnectionTest, DownloadOfAFileWithoutPresetsResetsAtOnce)
{
    QTemporaryDir dir;
    std::array<uint8_t, UnitInfoSize> info{};
    std::array<uint8_t, SlotCount> flags{};
    std::array<SlotImage, SlotCount> images{};
    ASSERT_TRUE(WriteFileBytes(dir.filePath("e.unt"), UnitFileBytes(info, flags, images)));
    host.OpenName = dir.filePath("e.unt");
    Online();
    const size_t from = link->Log.size();
    conn.DownloadUnitFile();
    Drain();
    EXPECT_EQ(Codes(from), (std::vector<uint8_t>{MCS_FACTORY_DEFAULT, MCS_WRITE_EEPROM, MCS_MCU_RESET}));
}

// Requests that a connected processor never sees, and what the user is told.
struct RefusalCase
{
    const char *name;
    QByteArray unitFile; // written as the file the chooser picks; empty: none
    std::function<void(Connection &)> action;
    const char *info;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedRequests : public ConnectionTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusedRequests, SendNothingAndSaySo)
{
    const RefusalCase &c = GetParam();
    QTemporaryDir dir;
    if (!c.unitFile.isEmpty()) {
        ASSERT_TRUE(WriteFileBytes(dir.filePath("s.unt"), c.unitFile));
        host.OpenName = dir.filePath("s.unt");
    }
    Online();
    const size_t before = link->Log.size();
    c.action(conn);
    EXPECT_EQ(link->Log.size(), before);
    Until([&] { return !host.Infos.isEmpty(); });
    EXPECT_EQ(host.Infos, QStringList{c.info});
}

QByteArray WithMagicByte(QByteArray bytes, char first)
{
    bytes[0] = first;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Online, RefusedRequests,
    ::testing::Values(
        RefusalCase{"UploadWithNoStoredPreset", {}, [](Connection &c) { c.UploadAllPresets(); },
                    "SID_INFO_NO_SAVE_EXIST"},
        RefusalCase{"ShortUnitFileOfOtherBytes", QByteArray(12949, '*'),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        RefusalCase{"ShortUnitFile", TwoSlotUnitFile().left(12949),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        RefusalCase{"UnitFileWithOtherMagic", WithMagicByte(TwoSlotUnitFile(), '#'),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- preset files ----

TEST_F(ConnectionTest, PresetFileRoundTripReproducesTheImage)
{
    QTemporaryDir dir;
    auto &uc = conn.GetUnitControl();
    for (int i = 2; i < 430; ++i)
        uc.SetImageByte(i, uint8_t(i * 13));
    const ParameterImage saved = uc.Image();
    host.SaveName = dir.filePath("live.PRS");
    conn.SavePresetFile();
    QFile f(dir.filePath("live.prs"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), PresetFileSize);
    EXPECT_EQ(bytes.right(2), QByteArray("\r\n"));

    uc.LoadDefaults();
    Online();
    const size_t from = link->Log.size();
    host.OpenName = dir.filePath("live.prs");
    conn.OpenPresetFile();
    for (int i = 2; i <= 419; ++i)
        ASSERT_EQ(uc.Image()[size_t(i)], saved[size_t(i)]) << i;
    EXPECT_FALSE(conn.IsUpdating());
    ASSERT_EQ(link->Log.size() - from, 125u);
    for (size_t i = from; i < link->Log.size(); ++i)
        EXPECT_TRUE(link->Log[i].NoMerge);
    // Order: name, then 6 records per input, 9 per output, 8 mutes, then band and poll pairs.
    std::vector<uint8_t> expected = {MCS_PRESETNAME};
    for (int i = 0; i < 4; ++i)
        for (uint8_t c : {MCS_CHANNEL_NAME, MCS_INPUT_SOURCE, MCS_GATE, MCS_GAIN, MCS_POLARITY, MCS_LINK})
            expected.push_back(c);
    for (int o = 0; o < 4; ++o)
        for (uint8_t c : {MCS_CHANNEL_NAME, MCS_MATRIX, MCS_HIGH_PASS, MCS_LOW_PASS, MCS_COMP, MCS_GAIN,
                          MCS_POLARITY, MCS_DELAY, MCS_LINK})
            expected.push_back(c);
    for (int m = 0; m < 8; ++m)
        expected.push_back(MCS_MUTE);
    for (int b = 0; b < 28; ++b) {
        expected.push_back(MCS_PEQ);
        expected.push_back(MCS_POLL);
    }
    EXPECT_EQ(Codes(from), expected);
    EXPECT_EQ(conn.GetFileLoadState(), 12);
    // The first level reply ends the load with exactly one poll.
    Drain();
    const size_t afterLoad = link->Log.size();
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0xFF)), MCS_GET_LEVELS);
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0xFF)), MCS_GET_LEVELS);
    ASSERT_EQ(link->Log.size(), afterLoad + 1);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_POLL));
    EXPECT_FALSE(link->Log.back().NoMerge);
    EXPECT_EQ(conn.GetFileLoadState(), 0);
    Spin();
    EXPECT_FALSE(host.Calls.contains("progress modal")); // closed before it was due
}

TEST_F(ConnectionTest, PresetFileOfflineLoadsWithoutProgress)
{
    QTemporaryDir dir;
    host.SaveName = dir.filePath("p");
    conn.GetUnitControl().SetImageByte(100, 0x42);
    conn.SavePresetFile();
    conn.GetUnitControl().SetImageByte(100, 0);
    host.OpenName = dir.filePath("p.prs");
    conn.OpenPresetFile();
    EXPECT_EQ(conn.GetUnitControl().Image()[100], 0x42);
    EXPECT_EQ(conn.GetFileLoadState(), 0);
    Spin();
    EXPECT_FALSE(host.Calls.contains("progress modal"));
}

TEST_F(ConnectionTest, FileErrorsAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath("long.prs"), QByteArray(437, '*')));
    host.OpenName = dir.filePath("long.prs");
    conn.OpenPresetFile();
    host.SaveName = dir.filePath("no/such/folder/x");
    conn.SavePresetFile();
    host.OpenName = dir.filePath("missing.prs");
    conn.OpenPresetFile();
    conn.SaveUnitFile(); // still the folder that does not exist
    Until([&] { return host.Infos.size() >= 4; });
    EXPECT_EQ(host.Infos, QStringList(4, "SID_INFO_ERROR_FILE"));
    // Cancelled choosers write and report nothing.
    host.Infos.clear();
    host.SaveName.clear();
    host.OpenName.clear();
    conn.SavePresetFile();
    conn.OpenPresetFile();
    conn.SaveUnitFile();
    Spin();
    EXPECT_TRUE(host.Infos.isEmpty());
}

// ---- link states ----

TEST_F(ConnectionTest, StatusOfAReplacedLinkIsIgnored)
{
    Start();
    FakeLink *first = link;
    const quint64 firstSerial = first->Serial;
    Start();
    ASSERT_NE(links.Last(), nullptr);
    EXPECT_NE(link->Serial, firstSerial);
    conn.StatusFromLink(firstSerial, 0, 1);
    EXPECT_EQ(links.Last(), link);
    EXPECT_TRUE(conn.HasLink());
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
}

TEST_F(ConnectionTest, NoReplyDuringAnAttemptEndsOnlyTheAttempt)
{
    Start();
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
    Spin();
    EXPECT_FALSE(host.Calls.contains("connect dialog"));
}

TEST_F(ConnectionTest, LinkLostMidTransferDisconnectsAndShowsTheDialog)
{
    script.Flags[0] = 0xFF;
    Online();
    conn.UploadAllPresets();
    Drain(3); // unit info, select, page 0
    ASSERT_EQ(link->Log.back().Code(), MCS_READ_PRESET_PAGE);
    Until([&] { return host.ProgressOpen; }); // the progress dialog is up
    EXPECT_TRUE(host.ProgressOpen);
    host.DialogVisible = false; // closed since the connection passed the model check
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
    EXPECT_FALSE(host.ProgressOpen);
    EXPECT_TRUE(host.Calls.contains("offline"));
    Until([&] { return host.Calls.contains("connect dialog"); });
    EXPECT_TRUE(host.Calls.contains("connect dialog"));
    EXPECT_FALSE(conn.tmUpload.isActive());
}

TEST_F(ConnectionTest, UploadEndedJustBeforeTheLinkIsLostStillWritesTheUnitFile)
{
    QTemporaryDir dir;
    host.SaveName = dir.filePath("rack");
    script.Flags[0] = 0xFF;
    Online();
    conn.UploadAllPresets();
    Drain(); // every page is in
    ASSERT_TRUE(conn.tmUpload.isActive());
    link->Status(0);
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_TRUE(Until([&] { return QFile::exists(dir.filePath("rack.unt")); }));
    QFile f(dir.filePath("rack.unt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), UnitFileSize);
    EXPECT_FALSE(conn.tmInLevelDet.isActive()); // levels stay off while offline
    Spin(4 * FastTimings().UploadWait);
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, AttemptLostDuringAScanLeavesTheOpenDialogAlone)
{
    // The connect dialog is up while the scan runs; an attempt that got the
    // connect reply and then no more ends, and the dialog is not shown again.
    ASSERT_TRUE(host.DialogVisible);
    Start();
    Drain(1);
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
    Spin();
    EXPECT_FALSE(host.Calls.contains("connect dialog"));
    EXPECT_TRUE(host.Calls.contains("scan progress 0"));
}

TEST_F(ConnectionTest, DisconnectAfterAFailedAttemptKeepsCaptions)
{
    Start();
    conn.Disconnect();
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(host.Calls.contains("offline"));
    EXPECT_FALSE(conn.tmInLevelDet.isActive());
}

TEST_F(ConnectionTest, AttemptLostAfterTheConnectReplyFreesTheAddressList)
{
    Start();
    Drain(1); // the connect reply; the model request then goes unanswered
    ASSERT_TRUE(conn.IsConnected());
    EXPECT_FALSE(host.AddressListEnabled);
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_TRUE(host.AddressListEnabled);
    EXPECT_FALSE(host.Calls.contains("offline")); // the captions stay as they were
}

TEST_F(ConnectionTest, DisconnectAfterSuccessSaysGoodbyeToUnitOne)
{
    Online();
    auto alive = link->Alive;
    auto log = link->LogPtr;
    conn.Disconnect();
    EXPECT_FALSE(*alive);
    EXPECT_EQ(log->back().Frame, RequestFrame(1, MCS_DISCONNECT));
    EXPECT_TRUE(host.Calls.contains("offline"));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_TRUE(host.AddressListEnabled);
    EXPECT_EQ(links.Refreshes, 1);
}

TEST_F(ConnectionTest, SetDeviceIpSendsToUnit253AndRetargets)
{
    Online(LinkKind::Net);
    EXPECT_EQ(host.LinkText, "IP : 169.254.67.10");
    conn.SetDeviceIp(192 | 168 << 8 | 1 << 16 | 50u << 24);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(253, MCS_SET_IP, {192, 168, 1, 50}));
    EXPECT_EQ(links.Address, "192.168.1.50");
}

} // namespace

namespace {

struct ScanView : ConnectScanView
{
    QStringList Texts;
    bool Closed = false;
    void SetScanText(const QString &key, const QString &suffix) override { Texts << key + suffix; }
    void SetAttemptText(const QString &) override {}
    void SetScanProgress(int, int) override {}
    void SetScanButtonsEnabled(bool) override {}
    void CloseDialog() override { Closed = true; }
    void CloseProgress() override {}
};

// The scan drives the connection's attempts: another unit ID and a silent
// port end their attempts early, the next port is tried, and a processor
// that passes the model check closes the dialog.
TEST_F(ConnectionTest, ScanMovesOnUntilAProcessorPassesTheModelCheck)
{
    ScanView view;
    conn.UseDeviceIp(0); // no network candidate
    conn.Scan().SetView(&view);
    conn.Scan().SetPortLister([] { return QStringList{"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS3"}; });
    conn.StartScanClick();
    EXPECT_EQ(links.Refreshes, 1);
    EXPECT_EQ(links.Reopens, 1);

    // Port 1: a processor with unit ID 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.Last() != nullptr; }, 2000));
    link = links.Last();
    EXPECT_EQ(link->OpenedWith, "/dev/ttyS1");
    link->Answer(ReplyFrame(5, 0x10));
    EXPECT_FALSE(conn.IsConnected());

    // Port 2: no answer at all; the link gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.Created.size() == 2 && links.Last(); }, 2000));
    link = links.Last();
    EXPECT_EQ(link->OpenedWith, "/dev/ttyS2");
    link->Status(0);
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(host.Calls.contains("connect dialog")); // only the attempt ended

    // Port 3 answers properly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.Created.size() == 3 && links.Last(); }, 2000));
    link = links.Last();
    EXPECT_EQ(link->OpenedWith, "/dev/ttyS3");
    Drain();
    EXPECT_TRUE(conn.IsOnline());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Closed; }, 2000));
    EXPECT_EQ(view.Texts, (QStringList{"SID_SCAN/dev/ttyS1 ......", "SID_SCAN/dev/ttyS2 ......",
                                       "SID_SCAN/dev/ttyS3 ......"}));
    EXPECT_TRUE(conn.Scan().IsConnectOk());
    Spin();
    EXPECT_EQ(links.Created.size(), 3u);
    EXPECT_TRUE(conn.IsOnline());
}

} // namespace

namespace {

TEST_F(ConnectionTest, LinkButtonScansWhenOfflineAndDisconnectsWhenOnline)
{
    conn.UseDeviceIp(0);
    conn.Scan().SetPortLister([] { return QStringList{"/dev/ttyS0"}; });
    host.DialogVisible = false; // at start nothing is shown
    conn.tmStartConnect.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.Last() != nullptr; }, 2000));
    EXPECT_EQ(links.Last()->OpenedWith, "/dev/ttyS0");
    EXPECT_TRUE(host.Calls.contains("connect dialog"));
    EXPECT_TRUE(host.ConnectCaption);
    link = links.Last();
    Drain();
    ASSERT_TRUE(conn.IsOnline());
    EXPECT_TRUE(host.LinkButtonEnabled);

    auto log = link->LogPtr;
    conn.rzbMenuLinkClick();
    EXPECT_FALSE(host.ConnectCaption);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conn.HasLink(); }, 2000));
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_EQ(log->back().Frame, RequestFrame(1, MCS_DISCONNECT));
    EXPECT_TRUE(host.Calls.contains("offline"));
}

} // namespace

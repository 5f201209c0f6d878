#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <tuple>

#include "connection_fixture.h"

using namespace convtest;

namespace {

// ---- handshake and full read ----

// The request codes of a connect to an unlocked processor up to the poll
// that ends its full read.
std::vector<uint8_t> HandshakeAndFullRead()
{
    std::vector<uint8_t> codes = {MCS_CONNECT, MCS_GET_MODEL, MCS_GET_STATUS, MCS_READ_ALL, MCS_GET_PRESET_NUMBER};
    codes.insert(codes.end(), 30, MCS_READ_PRESET_NAME);
    codes.insert(codes.end(), 9, MCS_READ_BLOCK);
    codes.push_back(MCS_POLL);
    return codes;
}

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
    EXPECT_EQ(Codes(), HandshakeAndFullRead());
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
    EXPECT_EQ(host.ProgressText, "SID_UPLOAD_PARAMETER");
    EXPECT_EQ(host.ProgressMax, 9);
    EXPECT_EQ(host.ProgressPos, 9);
    // The read ended before the progress dialog was due: none stays open.
    Spin();
    EXPECT_FALSE(host.Calls.contains("progress modal"));
    EXPECT_FALSE(host.ProgressOpen);
    EXPECT_TRUE(LevelsPolled());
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

TEST_F(ConnectionTest, RefusedModelDisconnectsOnlyOnceItsBoxIsClosed)
{
    ConnectionTimings t = conn.GetTimings();
    t.Disconnect = 20;
    conn.SetTimings(t);
    script.Model = "ORBILON V011";
    bool linkWhileShown = false;
    host.WhileInformationShown = [&](const QString &) {
        // The box stays up past the moment the disconnect would come: a
        // timer started now, as long as the disconnect's pause and more,
        // fires after one started before the box.
        QEventLoop box;
        QTimer::singleShot(4 * t.Disconnect, &box, &QEventLoop::quit);
        box.exec();
        linkWhileShown = links.Last() != nullptr;
    };
    Start();
    Drain();
    Until([&] { return !host.Infos.isEmpty() && links.Last() == nullptr; });
    EXPECT_EQ(host.Infos, QStringList{"SID_INFO_ERROR_VERSION"});
    EXPECT_TRUE(linkWhileShown);
    EXPECT_EQ(links.Last(), nullptr);
}

TEST_F(ConnectionTest, LockedProcessorWaitsForTheUnlockPrompt)
{
    script.Status = {0, 0, 0, 0, 0, 1, 0};
    Start();
    Drain();
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{MCS_CONNECT, MCS_GET_MODEL, MCS_GET_STATUS}));
    // An idle poll's acknowledgement neither goes on with the read nor clears
    // the lock state: the prompt still comes from its timer.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_POLL);
    link->Deliver(ReplyFrame(1, MCS_ACK), -1);
    EXPECT_EQ(link->Log.size(), 3u);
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

// Device dialogs taken back (or never given): a locked processor is still
// read once unlocked, and neither the prompt nor a list row is asked for.
TEST_F(ConnectionTest, WithoutDeviceDialogsTheLockedReadGoesOnUnprompted)
{
    conn.SetDeviceDialogs(nullptr);
    script.Status = {0, 0, 0, 0, 0, 1, 0};
    Start();
    Drain();
    Spin(); // the unlock timer and the prompt's deferred call
    link->Deliver(ReplyFrame(1, 0x2D, {0, 1}), MCS_PASS_SUBMIT);
    conn.SendCommand(CM_MCS_CMD(1, MCS_READ_ALL), false);
    Drain();
    EXPECT_FALSE(host.Calls.contains("unlock prompt"));
    EXPECT_TRUE(host.CheckResults.empty());
    EXPECT_TRUE(host.RecallRows.empty());
    EXPECT_TRUE(host.StoreRows.empty());
    EXPECT_EQ(host.Refills, 1);
    EXPECT_EQ(Codes(), HandshakeAndFullRead());
}

TEST_F(ConnectionTest, UnitFilterOnSerialAndNetworkAdoptionOnUsb)
{
    Online();
    const size_t before = link->Log.size();
    conn.StorePreset(0, "x");
    link->Deliver(ReplyFrame(2, MCS_ACK), MCS_PRESETNAME);
    EXPECT_EQ(link->Log.size(), before + 1);
    // The store still waits for its own unit's acknowledgement of the name.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_PRESETNAME);
    ASSERT_EQ(link->Log.size(), before + 2);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_STORE_PRESET, {1}));
    EXPECT_NE(links.Last(), nullptr); // ended a moment later, not inside the reply handler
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

// Replies on USB may carry any unit byte; the unit ID stays within 1..250, and
// every follow-up request of a full read and an upload goes to it.
class UsbFollowUps : public ConnectionTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UsbFollowUps, GoToTheCurrentUnit)
{
    script.Unit = uint8_t(GetParam());
    script.Flags[4] = 0xFF;
    Online(LinkKind::Usb);
    EXPECT_EQ(host.Refills, 1);
    conn.UploadAllPresets();
    Drain();
    ASSERT_EQ(conn.GetUnitId(), 1);
    size_t blocks = 0, pages = 0;
    for (const Sent &s : link->Log) {
        EXPECT_EQ(s.Unit(), 1) << Hex(s.Frame).toStdString();
        blocks += s.Code() == MCS_READ_BLOCK;
        pages += s.Code() == MCS_READ_PRESET_PAGE;
    }
    EXPECT_EQ(blocks, 9u);
    EXPECT_EQ(pages, 9u);
}

INSTANTIATE_TEST_SUITE_P(ConnectionTest, UsbFollowUps, ::testing::Values(0, 251, 253, 255),
                         [](const auto &info) { return "ReplyUnit" + std::to_string(info.param); });

TEST_F(ConnectionTest, ShortSlotFlagsReplyClearsTheSlotsItDoesNotCover)
{
    script.Flags = ByteVector(30, 0xFF);
    Online();
    for (int k = 0; k < 30; ++k)
        ASSERT_TRUE(conn.GetUnitControl().IsSlotUsed(k)) << k;
    // After a factory default the processor holds no preset; the re-read's
    // flags come short.
    script.Flags = ByteVector(10, 0x00);
    host.RecallRows.clear();
    host.ProgressText.clear();
    host.ProgressMax = -1;
    conn.RereadAfterLink();
    Drain(2); // the poll's acknowledgement, then the flags
    for (int k = 0; k < 30; ++k)
        EXPECT_FALSE(conn.GetUnitControl().IsSlotUsed(k)) << k;
    // The slot names were reset and the progress set up as for a whole reply.
    EXPECT_EQ(host.RecallRows.size(), 30u);
    EXPECT_EQ(host.ProgressText, "SID_UPLOAD_PARAMETER");
    EXPECT_EQ(host.ProgressMax, 9);
    Drain();
    EXPECT_EQ(host.Refills, 2);
}

TEST_F(ConnectionTest, ShortImageBlockNeverShowsThePreviousReadsBytes)
{
    ParameterImage processor = LUnitControl::DefaultImage();
    bool shortBlock3 = false;
    script.Block = [&](int b) {
        if (b == 3 && shortBlock3)
            return ByteVector{};
        return ByteVector(processor.begin() + 50 * b, processor.begin() + std::min(50 * b + 50, 430));
    };
    Online();
    ASSERT_EQ(conn.GetUnitControl().GetGain(4), 280);
    // The processor sets output 1's gain to 200; the re-read's block 3 carries
    // only its index.
    processor[ImageLayout::Outputs + ImageLayout::OutGain] = 200;
    shortBlock3 = true;
    conn.RereadAfterLink();
    Drain();
    EXPECT_EQ(host.Refills, 2);
    EXPECT_NE(conn.GetUnitControl().GetGain(4), 280);
    for (int i = 150; i < 200; ++i)
        ASSERT_EQ(conn.GetUnitControl().Image()[size_t(i)], 0) << i;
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
    Drain(2);                           // connect and model
    script.Status = {0, 0, 0, 0, 0, 0}; // no input-switch byte
    Drain(1);
    // The read-all went out before the missing byte stopped the handler.
    EXPECT_EQ(link->Log.back().Code(), MCS_READ_ALL);
    EXPECT_EQ(conn.GetInputSwitchStatus(), 0);

    // A short flag list is taken whole (the slots past it hold nothing): the
    // preset number request is out and the progress is set.
    script.Flags = ByteVector(10, 0xFF);
    Drain(1);
    EXPECT_EQ(link->Log.back().Code(), MCS_GET_PRESET_NUMBER);
    EXPECT_EQ(host.ProgressText, "SID_UPLOAD_PARAMETER");
    EXPECT_TRUE(Until([&] { return host.Calls.contains("progress modal"); })); // the progress dialog still opens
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
    levels[0] = 0x00, levels[1] = 0x08, levels[2] = 0x00;    // input A at 0 dB
    levels[12] = 0x00, levels[13] = 0x08, levels[14] = 0x00; // output 1 at 0 dB
    levels[24] = 0x01;
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    ASSERT_EQ(host.Levels.size(), 2u);
    EXPECT_EQ(host.Levels[0].Segments, (std::array<int, 8>{9, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(host.Levels[0].LimiterBits, 0x01);
    EXPECT_EQ(host.InputSwitch, std::vector<bool>{true});
    conn.Disconnect();
    // A level poll left running would ask in the middle of the next handshake.
    Start();
    Drain(1); // the connect reply
    ASSERT_TRUE(conn.IsConnected());
    Spin(10 * t.LevelInterval);
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{MCS_CONNECT, MCS_GET_MODEL}));
    // After a disconnect the next level reply arranges the input switch once more.
    script.Status[6] = 0;
    Online();
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    link->Deliver(ReplyFrame(1, 0x40, levels), MCS_GET_LEVELS);
    EXPECT_EQ(host.InputSwitch, (std::vector<bool>{true, false}));
}

// ---- the acknowledgement state machine ----

TEST_F(ConnectionTest, CopyAndLinkChangeReReadTheProcessor)
{
    Online();
    size_t from = link->Log.size();
    conn.CopyChannel(0, 2, true);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_COPY_CHANNEL, {0, 2}));
    // Only the copy's own acknowledgement starts the re-read.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_POLL);
    EXPECT_EQ(link->Log.size(), from + 1);
    Drain();
    EXPECT_EQ(Codes(from).size(), 1u + 1 + 1 + 30 + 9 + 1);
    EXPECT_EQ(Codes(from)[1], MCS_READ_ALL);

    from = link->Log.size();
    conn.CopyChannel(4, 5, false);
    Drain();
    EXPECT_EQ(Codes(from), std::vector<uint8_t>{MCS_COPY_CHANNEL});
    EXPECT_FALSE(AnAcknowledgementAdvances());

    from = link->Log.size();
    conn.RereadAfterLink();
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_POLL));
    EXPECT_TRUE(link->Log[from].NoMerge);
    EXPECT_FALSE(LevelsPolled());
    Drain();
    EXPECT_EQ(Codes(from)[1], MCS_READ_ALL);
    EXPECT_TRUE(LevelsPolled());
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
    EXPECT_EQ(link->Log.size(), from + 1);
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_RECALL_PRESET);
    ASSERT_EQ(link->Log.size(), from + 2);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_READ_BLOCK, {0}));
    EXPECT_EQ(link->Timeouts.back(), 5000);
    // The recall's step is over: a second acknowledgement reads nothing more.
    EXPECT_FALSE(AnAcknowledgementAdvances());
    EXPECT_EQ(link->Log.size(), from + 2);
}

TEST_F(ConnectionTest, NothingPendingSurvivesADisconnect)
{
    Online();
    conn.StorePreset(1, "A");
    conn.Disconnect();
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_FALSE(AnAcknowledgementAdvances());
    EXPECT_FALSE(DisconnectClosesAProgress());
    Online();
    for (size_t i = 0; i < link->Log.size(); ++i)
        EXPECT_NE(link->Log[i].Code(), MCS_STORE_PRESET);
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
    EXPECT_FALSE(host.ProgressOpen);
    EXPECT_TRUE(host.Calls.contains("offline"));
    Until([&] { return host.Calls.contains("connect dialog"); });
    EXPECT_TRUE(host.Calls.contains("connect dialog"));
    Spin(); // past the delay of the unit file's writing: the upload wrote none
    EXPECT_FALSE(host.Calls.contains("unit file chooser"));
}

TEST_F(ConnectionTest, UploadEndedJustBeforeTheLinkIsLostStillWritesTheUnitFile)
{
    QTemporaryDir dir;
    host.SaveName = dir.filePath("rack");
    script.Flags[0] = 0xFF;
    Online();
    conn.UploadAllPresets();
    Drain(); // every page is in
    ASSERT_EQ(link->Log.back().Code(), MCS_POLL);
    ASSERT_FALSE(host.Calls.contains("unit file chooser")); // written a moment later
    link->Status(0);
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_TRUE(Until([&] { return QFile::exists(dir.filePath("rack.unt")); }));
    QFile f(dir.filePath("rack.unt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), UnitFileSize);
    // Levels stay off while offline: the pause after the unit file has passed,
    // and the next connection polls none before its full read.
    Spin(4 * FastTimings().UploadWait);
    Start();
    Drain(1); // the connect reply
    ASSERT_TRUE(conn.IsConnected());
    EXPECT_FALSE(LevelsPolled());
}

TEST_F(ConnectionTest, UsbUnplugEndsAUsbLinkAndShowsTheDialog)
{
    host.DialogVisible = false; // closed since the connection passed the model check
    Online(LinkKind::Com);
    conn.UsbDeviceUnplugged(); // not the serial link's device
    Spin(4 * FastTimings().LinkBroken);
    EXPECT_TRUE(conn.IsOnline());
    EXPECT_FALSE(host.Calls.contains("connect dialog"));

    Online(LinkKind::Usb);
    conn.UsbDeviceUnplugged();
    EXPECT_TRUE(conn.IsOnline()); // ended a moment later
    ASSERT_TRUE(Until([&] { return host.Calls.contains("connect dialog"); }));
    EXPECT_FALSE(conn.HasLink());
    EXPECT_FALSE(conn.IsOnline());
    EXPECT_TRUE(host.Calls.contains("scan progress 0"));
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
    EXPECT_EQ(std::get<NetTarget>(link->Target).Ip, IpFromText("169.254.67.10"));
    conn.SetDeviceIp(192 | 168 << 8 | 1 << 16 | 50u << 24);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(253, MCS_SET_IP, {192, 168, 1, 50}));
    EXPECT_EQ(links.Address, IpFromText("192.168.1.50"));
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
    conn.StartConnectLater();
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

namespace {

// How the conversation ends its link in each way a connection ends: a
// user's disconnect from a working link closes it (its goodbye and what was
// handed over before go out first); a link that broke, one that a new
// connect or a scan replaces, and an attempt that did not pass are aborted
// (nothing they held may reach the processor later).
struct EndingCase
{
    const char *Name;
    bool Online;                                       // the link had passed the handshake
    std::function<void(Connection &, FakeLink &)> Act; // ends the link
    LinkEnding Expected;
    // MCS_DISCONNECT to unit 1 is the last frame handed over; an aborted
    // link drops it with the rest.
    bool Goodbye;
};

void PrintTo(const EndingCase &c, std::ostream *os)
{
    *os << c.Name;
}

class LinkEndings : public ConnectionTest, public ::testing::WithParamInterface<EndingCase>
{
public:
    void Run()
    {
        const EndingCase &c = GetParam();
        conn.UseDeviceIp(IpFromText("169.254.67.10"));
        if (c.Online) {
            ASSERT_NO_FATAL_FAILURE(Online(LinkKind::Net));
        } else {
            Start(LinkKind::Net);
        }
        FakeLink *first = link;
        ASSERT_NE(first, nullptr);
        auto ending = first->EndPtr;
        auto alive = first->Alive;
        auto log = first->LogPtr;
        const size_t sent = log->size();
        c.Act(conn, *first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !*alive; }, 5000)) << "the link was not ended";
        EXPECT_EQ(*ending, c.Expected) << "ended by " << EndingName(*ending);
        const bool goodbye = log->size() > sent && log->back().Frame == RequestFrame(1, MCS_DISCONNECT);
        EXPECT_EQ(goodbye, c.Goodbye);
    }
};

TEST_P(LinkEndings, CloseOrAbort)
{
    Run();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LinkEndings,
    ::testing::Values(
        EndingCase{"OffLineOnAWorkingLink", true, [](Connection &c, FakeLink &) { c.rzbMenuLinkClick(); }, LinkEnding::Closed, true},
        EndingCase{"DisconnectOnAWorkingLink", true, [](Connection &c, FakeLink &) { c.Disconnect(); }, LinkEnding::Closed, true},
        EndingCase{"NoReplyWhileOnline", true, [](Connection &, FakeLink &l) { l.Status(0); },
                   LinkEnding::Aborted, true},
        EndingCase{"PortFailedWhileOnline", true, [](Connection &, FakeLink &l) { l.Status(6); },
                   LinkEnding::Aborted, true},
        EndingCase{"NewConnectReplacesAWorkingLink", true, [](Connection &c, FakeLink &) { c.ConnectNet(); },
                   LinkEnding::Aborted, false},
        EndingCase{"ScanningReplacesAWorkingLink", true, [](Connection &c, FakeLink &) { c.StartScanClick(); },
                   LinkEnding::Aborted, false},
        EndingCase{"DisconnectOfAnAttempt", false, [](Connection &c, FakeLink &) { c.Disconnect(); }, LinkEnding::Aborted,
                   false},
        EndingCase{"AttemptAnsweredByAnotherUnit", false,
                   [](Connection &, FakeLink &l) { l.Answer(ReplyFrame(2, 0x10)); }, LinkEnding::Aborted,
                   false}),
    [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.Name); });

} // namespace

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "connection_fixture.h"
#include "support/filecases.h"

using namespace convtest;

// The preset transfers and the preset and unit files, against the scripted
// processor.

namespace {

// ---- store, recall and factory default ----

TEST_F(ConnectionTest, StoreRunsNameThenStoreThenPoll)
{
    Online();
    const size_t from = link->Log.size();
    conn.StorePreset(4, "Stage");
    EXPECT_EQ(conn.GetCurrentPreset(), 5);
    EXPECT_EQ(host.PresetLabel, "U05 Stage         ");
    EXPECT_FALSE(LevelsPolled());
    // A poll's acknowledgement arriving first sends nothing; the name's
    // acknowledgement still sends the store after it.
    link->Deliver(ReplyFrame(1, MCS_ACK), MCS_POLL);
    EXPECT_EQ(link->Log.size(), from + 1);
    Drain(1);
    ASSERT_EQ(link->Log.size(), from + 2);
    EXPECT_EQ(link->Log.back().Code(), MCS_STORE_PRESET);
    EXPECT_EQ(host.Positions.back(), 1);
    Drain();
    ASSERT_EQ(link->Log.size(), from + 3);
    EXPECT_EQ(link->Log[from].Frame, RequestFrame(1, MCS_PRESETNAME, ByteVector{'S', 't', 'a', 'g', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(link->Log[from + 1].Frame, RequestFrame(1, MCS_STORE_PRESET, {5}));
    EXPECT_TRUE(link->Log[from + 1].NoMerge);
    EXPECT_EQ(link->Log[from + 2].Frame, RequestFrame(1, MCS_POLL));
    EXPECT_FALSE(link->Log[from + 2].NoMerge);
    EXPECT_FALSE(AnAcknowledgementAdvances()); // the store is over
    EXPECT_EQ(host.Positions.back(), 2);
    EXPECT_EQ(host.ProgressMax, 2);
    EXPECT_TRUE(conn.GetUnitControl().IsSlotUsed(4));
    EXPECT_EQ(link->Timeouts.back(), 10000);
    EXPECT_TRUE(LevelsPolled());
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
    EXPECT_TRUE(LevelsPolled());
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
    EXPECT_FALSE(AnAcknowledgementAdvances());
    EXPECT_FALSE(DisconnectClosesAProgress()); // no transfer counts as under way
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
    EXPECT_TRUE(LevelsPolled());
}

TEST_F(ConnectionTest, TransferStartedAfterTheUnitFileKeepsTheLevelsOff)
{
    script.Flags[2] = 0xFF;
    ConnectionTimings t = FastTimings();
    t.UploadWait = 60000; // a pause that lasts until the test ends it
    conn.SetTimings(t);
    Online();
    conn.UploadAllPresets();
    Drain();
    // The unit file (its chooser cancelled here), then the pause before the levels.
    ASSERT_TRUE(Until([&] { return host.Calls.contains("unit file chooser"); }));
    conn.RecallPreset(3); // the user recalls a preset within that pause
    EXPECT_FALSE(LevelsPolled());
    t.UploadWait = 1; // a pause still running ends now
    conn.SetTimings(t);
    EXPECT_FALSE(LevelsPolled());
    Drain(); // the recall's image read restarts them
    EXPECT_TRUE(LevelsPolled());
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
    Spin(); // past the delay of the unit file's writing
    EXPECT_FALSE(host.Calls.contains("unit file chooser"));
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
    // Every slot a valid image of its own: its name bytes and a gain differ.
    std::array<SlotImage, SlotCount> images{};
    for (int k = 0; k < SlotCount; ++k) {
        filecases::Image im = filecases::BaseImage();
        for (int i = 2; i < 16; ++i)
            im[size_t(i)] = uint8_t('A' + (i + k) % 26);
        filecases::Word(im, 112 + 66, 100 + k);
        std::copy(im.begin(), im.end(), images[size_t(k)].begin());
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
    EXPECT_TRUE(conn.IsOnline()); // the disconnect follows a moment later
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
    QByteArray file; // written as the file the chooser picks; empty: none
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
    if (!c.file.isEmpty()) {
        ASSERT_TRUE(WriteFileBytes(dir.filePath("s.bin"), c.file));
        host.OpenName = dir.filePath("s.bin");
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

// A byte of the file at `at` replaced.
QByteArray WithByte(QByteArray bytes, int at, char value)
{
    bytes[at] = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Online, RefusedRequests,
    ::testing::Values(
        RefusalCase{"UploadWithNoStoredPreset", {}, [](Connection &c) { c.UploadAllPresets(); }, "SID_INFO_NO_SAVE_EXIST"},
        RefusalCase{"ShortUnitFileOfOtherBytes", QByteArray(12949, '*'),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        RefusalCase{"ShortUnitFile", TwoSlotUnitFile().left(12949),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        RefusalCase{"UnitFileWithOtherMagic", WithMagicByte(TwoSlotUnitFile(), '#'),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        // Out1's low-pass slope code 200 in slot 30 (image byte 127).
        RefusalCase{"UnitFileWithASlopeOutOfRange", WithByte(TwoSlotUnitFile(), filecases::UnitOffset(30, 127), char(200)),
                    [](Connection &c) { c.DownloadUnitFile(); }, "SID_INFO_ERROR_DOWNLAOD"},
        // Out1's gain step 401 (image bytes 178 and 179, file offset + 14).
        RefusalCase{"PresetFileWithAGainOutOfRange",
                    WithByte(WithByte(filecases::PresetFile(filecases::BaseImage()), 178 + 14, char(0x91)), 179 + 14, 1),
                    [](Connection &c) { c.OpenPresetFile(); }, "SID_INFO_ERROR_FILE"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- preset files ----

TEST_F(ConnectionTest, PresetFileRoundTripReproducesTheImage)
{
    QTemporaryDir dir;
    auto &uc = conn.GetUnitControl();
    // A valid image (a file with a value out of range is refused), with
    // every name byte its own.
    const filecases::Image valid = filecases::BaseImage();
    for (int i = 2; i < 430; ++i)
        uc.SetImageByte(i, valid[size_t(i)]);
    for (int i = 2; i < 16; ++i)
        uc.SetImageByte(i, uint8_t(0x80 + i));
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
    // The load waits for a level reply: the first one ends it, closing the
    // progress, with exactly one poll; the next one finds it over.
    Drain();
    const size_t afterLoad = link->Log.size();
    const qsizetype closed = host.Calls.count("progress closed");
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0xFF)), MCS_GET_LEVELS);
    EXPECT_EQ(host.Calls.count("progress closed"), closed + 1);
    link->Deliver(ReplyFrame(1, 0x40, ByteVector(25, 0xFF)), MCS_GET_LEVELS);
    ASSERT_EQ(link->Log.size(), afterLoad + 1);
    EXPECT_EQ(link->Log.back().Frame, RequestFrame(1, MCS_POLL));
    EXPECT_FALSE(link->Log.back().NoMerge);
    EXPECT_EQ(host.Calls.count("progress closed"), closed + 1);
    Spin();
    EXPECT_FALSE(host.Calls.contains("progress modal")); // closed before it was due
}

TEST_F(ConnectionTest, PresetFileOneByteLongerIsRefusedAndChangesNothing)
{
    // A real preset file with one byte more: its magic is right, its length
    // is not.
    QTemporaryDir dir;
    auto &uc = conn.GetUnitControl();
    for (int i = 2; i < 430; ++i)
        uc.SetImageByte(i, uint8_t(i * 7));
    host.SaveName = dir.filePath("long");
    conn.SavePresetFile();
    QFile f(dir.filePath("long.prs"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    ASSERT_EQ(saved.size(), PresetFileSize);
    ASSERT_TRUE(WriteFileBytes(dir.filePath("long.prs"), saved + QByteArray(1, '\n')));

    uc.LoadDefaults();
    Online();
    const ParameterImage before = uc.Image();
    const size_t sent = link->Log.size();
    const int refills = host.Refills;
    host.OpenName = dir.filePath("long.prs");
    conn.OpenPresetFile();
    EXPECT_EQ(uc.Image(), before);
    EXPECT_EQ(link->Log.size(), sent);
    EXPECT_EQ(host.Refills, refills);
    // No load waits for the levels: a level reply closes nothing, sends nothing.
    EXPECT_FALSE(LevelReplyEndsALoad());
    EXPECT_EQ(link->Log.size(), sent);
    Until([&] { return !host.Infos.isEmpty(); }); // told a moment later
    EXPECT_EQ(host.Infos, QStringList{"SID_INFO_ERROR_FILE"});
    Spin(); // the progress dialog would have been due
    EXPECT_FALSE(host.Calls.contains("progress modal"));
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
    EXPECT_FALSE(LevelReplyEndsALoad()); // no load waits for the levels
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
    // Reading fails with the open error, writing with the save error.
    EXPECT_EQ(host.Infos, (QStringList{"SID_INFO_ERROR_FILE", "SID_INFO_ERROR_SAVE", "SID_INFO_ERROR_FILE",
                                       "SID_INFO_ERROR_SAVE"}));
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

} // namespace

/*
 * Checks the preset (.prs) and unit (.unt) file helpers through their byte layouts and loaders.
 * FileNameForWrite picks the name written to disk. A preset file is a 16-byte magic, image bytes 2
 * to 419 and CR LF. A unit file is the magic, 34 info bytes and 30 slot records of 430 image bytes
 * plus CR LF. ApplyPresetBytes runs through an LUnitControl whose host, SendCounter, logs each
 * command sent, so the tests can check both the image and the records.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "connection/protocol/presetfile.h"

namespace {

// One row of the name table: the name the user picked, the kind of file, and the name
// FileNameForWrite must return.
struct NameCase
{
    const char *chosen;
    FileKind kind;
    const char *written;
};

// Lets gtest name a failing row by its chosen name rather than by the struct's raw bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.chosen;
}

class FileNameRule : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FileNameRule, LooksOnlyAtTheEndOfTheName)
{
    EXPECT_EQ(FileNameForWrite(GetParam().chosen, GetParam().kind), GetParam().written);
}

// The extension is matched only at the very end of the name, and only in all lowercase or all
// uppercase. An uppercase one is lowered, while a mixed-case one such as .Prs is kept and the
// right one is appended. A .prs inside a folder name, or a .unt before another suffix, does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameRule,
    ::testing::Values(NameCase{"live", FileKind::Preset, "live.prs"},
                      NameCase{"live.prs", FileKind::Preset, "live.prs"},
                      NameCase{"live.PRS", FileKind::Preset, "live.prs"},
                      NameCase{"live.Prs", FileKind::Preset, "live.Prs.prs"},
                      NameCase{"/tmp/a.prs.d/x", FileKind::Preset, "/tmp/a.prs.d/x.prs"},
                      NameCase{"/tmp/a.prs.d/x.prs", FileKind::Preset, "/tmp/a.prs.d/x.prs"},
                      NameCase{"show.unt", FileKind::Unit, "show.unt"},
                      NameCase{"show.UNT", FileKind::Unit, "show.unt"},
                      NameCase{"show.prs", FileKind::Unit, "show.prs.unt"},
                      NameCase{"band.unt.old", FileKind::Unit, "band.unt.old.unt"}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// Byte i holds i * 7 + 3 cut to eight bits, so neighbouring bytes differ and a shifted copy would
// show; for example, byte 40 is 283 mod 256 = 27.
ParameterImage PatternImage()
{
    ParameterImage image{};
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + 3);
    return image;
}

TEST(PresetFile, LayoutIsMagicThenImageBytes2To419ThenCrLf)
{
    const auto image = PatternImage();
    const QByteArray file = PresetFileBytes(image);
    // 16 magic bytes, 418 image bytes and CR LF make 436 bytes.
    ASSERT_EQ(file.size(), PresetFileSize);
    EXPECT_EQ(file.left(16), QByteArray("***ORBILONV010**"));
    // File offset = image offset + 14, for image bytes 2 to 419.
    for (int i = 2; i <= 419; ++i)
        ASSERT_EQ(uint8_t(file[i + 14]), image[size_t(i)]) << "image byte " << i;
    EXPECT_EQ(file.right(2), QByteArray("\r\n"));
    // SerializePreset gives the same bytes without the closing CR LF.
    EXPECT_EQ(SerializePreset(image), file.left(434));
    EXPECT_TRUE(IsPresetFile(file));
}

TEST(PresetFile, RefusesWrongLengthOrMagic)
{
    // Each variant differs from a good file in one way only: one byte more, one byte less, or a
    // changed first magic byte.
    const QByteArray good = PresetFileBytes(PatternImage());
    QByteArray longer = good + 'x';
    QByteArray shorter = good.left(435);
    QByteArray badMagic = good;
    badMagic[0] = '#';
    EXPECT_FALSE(IsPresetFile(longer));
    EXPECT_FALSE(IsPresetFile(shorter));
    EXPECT_FALSE(IsPresetFile(badMagic));
    EXPECT_FALSE(IsPresetFile(QByteArray()));
}

struct UnitFixture
{
    std::array<uint8_t, UnitInfoSize> info{};
    std::array<uint8_t, SlotCount> flags{};
    std::array<std::array<uint8_t, SlotImageSize>, SlotCount> images{};

    // Slot k is filled with k, then marked with k + 1 in byte 0, 0xFF in byte 1 and 0x55 ^ k in
    // byte 100, so slots can be told apart and a misplaced byte shows. The flags start at zero, so
    // no slot counts as stored until a test sets one.
    UnitFixture()
    {
        for (int i = 0; i < UnitInfoSize; ++i)
            info[size_t(i)] = uint8_t(0xA0 + i);
        for (int k = 0; k < SlotCount; ++k) {
            images[size_t(k)].fill(uint8_t(k));
            images[size_t(k)][0] = uint8_t(k + 1);
            images[size_t(k)][1] = 0xFF;
            images[size_t(k)][100] = uint8_t(0x55 ^ k);
        }
    }
};

// Counts what a preset load sends.
struct SendCounter : LUnitHost
{
    int GetUnitId() const override { return 1; }
    bool IsUpdating() const override { return true; }
    // Logs each record in order. AllUnmerged stays false from the first record that arrives
    // without noMerge set.
    void SendCommand(const LCmd &record, bool noMerge, bool) override
    {
        Codes.push_back(record.Code);
        Records.push_back(record);
        AllUnmerged = AllUnmerged && noMerge;
    }
    // The payload of the record with this code whose data begins with `lead`.
    ByteVector Find(uint8_t code, ByteVector lead) const
    {
        // Returns the first matching record's payload, or an empty vector when none matches, so a
        // missing record fails the comparison.
        for (const LCmd &r : Records)
            if (r.Code == code && r.Data.size() >= lead.size() && std::equal(lead.begin(), lead.end(), r.Data.begin()))
                return r.Data;
        return {};
    }
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int, const ByteVector &) override {}
    void SetStorePresetName(int, const ByteVector &) override {}
    std::vector<uint8_t> Codes;
    std::vector<LCmd> Records;
    bool AllUnmerged = true;
};

TEST(PresetFile, LoadSendsEachFieldAsTheBodyHoldsIt)
{
    namespace L = ImageLayout;
    // Only the fields written below are nonzero. Each word goes in low byte first, at its image
    // offset less PresetBodyFirst, because the body starts at that image byte.
    ByteVector body(PresetBodySize, 0);
    auto word = [&](int imageOffset, uint16_t value) {
        body[size_t(imageOffset - PresetBodyFirst)] = uint8_t(value);
        body[size_t(imageOffset - PresetBodyFirst + 1)] = uint8_t(value >> 8);
    };
    word(L::Inputs + L::InputSize * 1 + L::InSource, 0x0102);
    word(L::Inputs + L::InputSize * 2 + L::InPolarity, 0x0500);
    word(L::Outputs + L::OutputSize * 1 + L::OutLinkMask, 0x0A0C);
    word(L::Outputs + L::OutputSize * 3 + L::OutGain, 0x1234);
    word(L::InputMuteMask, 0x0004);
    word(L::OutputMuteMask, 0x0001);
    // The third output's bypass word, two bytes per output; its bit 6 belongs to band 6.
    word(L::BandBypassMasks + 2 * 2, 0x0040);
    SendCounter host;
    LUnitControl uc(&host);
    ASSERT_TRUE(ApplyPresetBytes(uc, host, body));

    // Records are picked by code and leading channel. Output n is channel n + 4: output 1 is
    // channel 5, output 3 is channel 7, and output mute bit 0 lands on channel 4. The gain word
    // goes out whole, low byte first.
    const struct
    {
        uint8_t code;
        ByteVector lead;     // channel (and band) that pick the record
        ByteVector expected; // its whole payload, or its first bytes
    } cases[] = {
        {MCS_INPUT_SOURCE, {1}, {1, 0x02}}, // the low byte of the source word
        {MCS_POLARITY, {2}, {2, 1}},        // any nonzero polarity word inverts
        {MCS_POLARITY, {3}, {3, 0}},
        {MCS_LINK, {5}, {5, 0x0C}}, // the low byte of the link word
        {MCS_GAIN, {7}, {7, 0x34, 0x12}},
        {MCS_MUTE, {2}, {2, 1}}, // input mute bit 2
        {MCS_MUTE, {1}, {1, 0}},
        {MCS_MUTE, {4}, {4, 1}}, // output mute bit 0
        {MCS_MUTE, {6}, {6, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(host.Find(c.code, c.lead), c.expected) << int(c.code) << " " << int(c.lead[0]);
    // Output 3's bypass bit 6 goes with its seventh band only.
    for (int band = 0; band < BandCount; ++band) {
        // Channel 6 is the output whose bypass word was set. Each of its bands must have a PEQ
        // record, and only band 6 carries 1 in the last byte.
        const ByteVector peq = host.Find(MCS_PEQ, {6, uint8_t(band)});
        ASSERT_FALSE(peq.empty()) << band;
        EXPECT_EQ(peq.back(), band == 6 ? 1 : 0) << band;
    }
    // Channel 5 had no bypass word set, so its band 6 stays at 0.
    EXPECT_EQ(host.Find(MCS_PEQ, {5, 6}).back(), 0);
}

TEST(PresetFile, ShortBodyStopsAtTheFirstMissingByte)
{
    // Byte i is 0x80 | i cut to eight bits, so the matching prefix counted below shows where
    // storing stopped.
    ByteVector body(PresetBodySize);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(0x80 | i);
    // Fields are read whole or not at all. The 14-byte preset name, input A's 8-byte name, its
    // 2-byte source and its 8-byte gate end at 14, 22, 24 and 32, and each of them sends one
    // record.
    const struct
    {
        size_t size;
        size_t stored; // body bytes taken into the image
        size_t records;
    } cases[] = {
        {0, 0, 0},       // nothing
        {13, 0, 0},      // the preset name is not whole
        {14, 14, 1},     // the name
        {21, 14, 1},     // input A's name is not whole
        {22, 22, 2},     // its name
        {23, 22, 2},     // half of its source
        {24, 24, 3},     // its source
        {32, 32, 4},     // its gate
        {417, 416, 111}, // all but output 4's bypass mask: no band of output 4 goes out
        {418, 418, 125}, // everything
    };
    for (const auto &c : cases) {
        SendCounter host;
        LUnitControl uc(&host);
        // Defaults are loaded first, so the untouched tail can be compared with a known image.
        uc.LoadDefaults();
        const ParameterImage before = uc.Image();
        // Only the full 418-byte body returns true. A cut body reports failure after applying the
        // fields it did read.
        EXPECT_EQ(ApplyPresetBytes(uc, host, ByteSpan(body).first(c.size)), c.size == body.size()) << c.size;
        EXPECT_EQ(host.Codes.size(), c.records) << c.size;
        EXPECT_TRUE(host.AllUnmerged);
        // What was read is stored; the field that ran out and all after it are not.
        size_t stored = 0;
        // Counts the body bytes that reached the image, from the start up to the first one that
        // differs.
        while (stored < body.size() && uc.Image()[PresetBodyFirst + stored] == body[stored])
            ++stored;
        EXPECT_EQ(stored, c.stored) << c.size;
        // Every byte from the first unread field onward must still hold its default.
        for (size_t i = c.stored; i < body.size(); ++i)
            ASSERT_EQ(uc.Image()[PresetBodyFirst + i], before[PresetBodyFirst + i]) << c.size << " " << i;
    }
}

TEST(UnitFile, LayoutHoldsUsedSlotsAndFillsEmptyOnes)
{
    UnitFixture f;
    f.flags[2] = 1; // only preset 3 is stored
    const QByteArray file = UnitFileBytes(f.info, f.flags, f.images);
    ASSERT_EQ(file.size(), UnitFileSize);
    EXPECT_EQ(file.left(16), QByteArray("***ORBILONV010**"));
    // The 34 info bytes follow the magic directly, at offsets 16 to 49.
    EXPECT_EQ(file.mid(16, 34), QByteArray(reinterpret_cast<const char *>(f.info.data()), 34));
    for (int k = 0; k < SlotCount; ++k) {
        // Slot k starts at 50 + 432k, with its CR LF at 480 + 432k; slot 2, for example, starts at
        // 914. A slot that is not flagged is written as 430 'd' bytes.
        const QByteArray slot = file.mid(50 + 432 * k, 430);
        if (k == 2)
            EXPECT_EQ(slot, QByteArray(reinterpret_cast<const char *>(f.images[2].data()), 430));
        else
            EXPECT_EQ(slot, QByteArray(430, 'd')) << "slot " << k;
        EXPECT_EQ(file.mid(480 + 432 * k, 2), QByteArray("\r\n"));
    }
}

TEST(UnitFile, ReadBackGivesOnlyStoredSlotsToDownload)
{
    UnitFixture f;
    f.flags[2] = 1;
    UnitFileContents read;
    ASSERT_TRUE(ReadUnitFile(UnitFileBytes(f.info, f.flags, f.images), read));
    EXPECT_EQ(read.Info, f.info);
    // Only the flagged slot comes back as downloadable, and indices outside 0 to 29 are refused.
    EXPECT_EQ(read.DownloadableCount(), 1);
    EXPECT_TRUE(read.IsDownloadable(2));
    EXPECT_TRUE(std::equal(read.Slots[2].begin(), read.Slots[2].begin() + 430, f.images[2].begin()));
    EXPECT_FALSE(read.IsDownloadable(0)); // 'd' in byte 1
    EXPECT_FALSE(read.IsDownloadable(-1));
    EXPECT_FALSE(read.IsDownloadable(30));
}

TEST(UnitFile, LengthAndMagicDecideAcceptance)
{
    UnitFixture f;
    f.flags.fill(1);
    // With every flag set, all 30 slots hold images and the whole file is 13010 bytes.
    const QByteArray whole = UnitFileBytes(f.info, f.flags, f.images);
    struct Case
    {
        int length;
        bool accepted;
        int downloadable;
    } cases[] = {{12949, false, 0}, {12950, true, 29}, {13007, true, 29}, {13008, true, 30}, {13010, true, 30}, {13500, true, 30}};
    for (const Case &c : cases) {
        QByteArray bytes = whole.left(c.length);
        // Lengths beyond the written file are padded with 'z'.
        while (bytes.size() < c.length)
            bytes.append('z');
        UnitFileContents read;
        read.Slots[29].fill(0xEE); // stale bytes of an earlier file
        EXPECT_EQ(ReadUnitFile(bytes, read), c.accepted) << c.length;
        if (!c.accepted)
            continue;
        EXPECT_EQ(read.DownloadableCount(), c.downloadable) << c.length;
        // The last slot counts once its 430 image bytes are there; its CR LF
        // does not matter.
        EXPECT_EQ(read.IsDownloadable(29), c.length >= 13008) << c.length;
        if (c.length == 12950) {
            // The 30th record is only partly there: what is there is taken,
            // the rest is cleared, and it is not downloaded.
            EXPECT_EQ(read.Slots[29][0], 30);
            // Byte 371 is the last of the 372 bytes present. From byte 372 on, the slot is zeroed,
            // so the 0xEE left over from the earlier file is not kept.
            EXPECT_EQ(read.Slots[29][371], f.images[29][371]);
            EXPECT_EQ(read.Slots[29][372], 0);
            EXPECT_FALSE(read.IsDownloadable(29));
        }
    }
    QByteArray badMagic = whole;
    // Changing only the last magic byte is enough for the file to be refused.
    badMagic[15] = '*' + 1;
    UnitFileContents read;
    EXPECT_FALSE(ReadUnitFile(badMagic, read));
}

TEST(Files, WriteReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("x.prs");
    // Returns true on success and replaces any earlier content.
    EXPECT_TRUE(WriteFileBytes(good, "abc"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc"));
    EXPECT_TRUE(WriteFileBytes(good, "\r\n")); // truncated, no line-end translation
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\r\n"));
    // A path through folders that do not exist makes it return false.
    EXPECT_FALSE(WriteFileBytes(dir.filePath("missing/folder/x.prs"), "abc"));
}

} // namespace

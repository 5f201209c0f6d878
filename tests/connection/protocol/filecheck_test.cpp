// Preset and unit files are checked field by field before anything of them
// is used: files written byte by byte in the test, each with one field at
// its first value out of range (and at the valid bound beside it).

#include <gtest/gtest.h>

#include "connection/protocol/presetfile.h"
#include "support/filecases.h"

namespace {

using namespace filecases;

std::vector<FieldCase> UnitCases()
{
    std::vector<FieldCase> all = PresetCases();
    all.insert(all.end(), SlotOnlyCases().begin(), SlotOnlyCases().end());
    return all;
}

TEST(FileCheck, TheBaseFilesAreAccepted)
{
    EXPECT_FALSE(CheckPresetFile(PresetFile(BaseImage())));
    UnitFileContents contents;
    EXPECT_FALSE(ReadCheckedUnitFile(UnitFile(BaseImage(), {1, 2, 30}), contents));
    EXPECT_EQ(contents.DownloadableCount(), 3);
}

TEST(FileCheck, PresetFieldOutOfRangeIsRefusedAndItsBoundAccepted)
{
    for (const FieldCase &c : PresetCases()) {
        SCOPED_TRACE(c.Name);
        Image im = BaseImage();
        Put(im, c, c.Value);
        const FileRefusal refusal = CheckPresetFile(PresetFile(im));
        EXPECT_EQ(refusal.Fault, FileFault::OutOfRange);
        EXPECT_EQ(refusal.FileOffset, c.Offset + 14);
        EXPECT_EQ(refusal.Field.Value, c.Value);
        Put(im, c, c.Edge);
        EXPECT_FALSE(CheckPresetFile(PresetFile(im))) << CheckPresetFile(PresetFile(im)).Describe().toStdString();
    }
}

TEST(FileCheck, LengthAndMagicComeFirst)
{
    Image im = BaseImage();
    Word(im, 112 + 66, 9999);
    const QByteArray bad = PresetFile(im);
    EXPECT_EQ(CheckPresetFile(bad + 'x').Fault, FileFault::Length);
    EXPECT_EQ(CheckPresetFile(bad.left(435)).Fault, FileFault::Length);
    QByteArray magic = PresetFile(BaseImage());
    magic[15] = 'x';
    EXPECT_EQ(CheckPresetFile(magic).Fault, FileFault::Magic);
}

TEST(FileCheck, RandomBytesAfterTheHeaderAreRefused)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
        EXPECT_EQ(CheckPresetFile(RandomPresetFile(seed)).Fault, FileFault::OutOfRange) << seed;
}

TEST(FileCheck, UsedUnitSlotOutOfRangeIsRefusedUnusedIsNotLookedAt)
{
    for (const FieldCase &c : UnitCases()) {
        SCOPED_TRACE(c.Name);
        QByteArray file = UnitFile(BaseImage(), {3, 30});
        PutInUnit(file, 30, c, c.Value);
        UnitFileContents contents;
        contents.Info[0] = 0x99;
        const FileRefusal refusal = ReadCheckedUnitFile(file, contents);
        EXPECT_EQ(refusal.Fault, FileFault::OutOfRange);
        EXPECT_EQ(refusal.Slot, 30);
        EXPECT_EQ(refusal.FileOffset, UnitOffset(30, c.Offset));
        EXPECT_EQ(contents.Info[0], 0x99) << "a refused file is not taken";

        PutInUnit(file, 30, c, c.Edge);
        EXPECT_FALSE(ReadCheckedUnitFile(file, contents));

        // A slot that is not used is never written, so it is not checked.
        QByteArray unused = UnitFile(BaseImage(), {3});
        PutInUnit(unused, 30, c, c.Value);
        EXPECT_FALSE(ReadCheckedUnitFile(unused, contents));
    }
}

TEST(FileCheck, ShortUnitFileKeepsItsLengthRule)
{
    const FieldCase slope = {"slope", 112 + 15, 1, 200, 20};
    UnitFileContents contents;
    // 12950 bytes: still accepted; its last slot is partly there and not
    // written, so what it holds is not checked either.
    QByteArray partly = UnitFile(BaseImage(), {30});
    PutInUnit(partly, 30, slope, 200);
    EXPECT_FALSE(ReadCheckedUnitFile(partly.left(12950), contents));
    QByteArray file = UnitFile(BaseImage(), {1, 30}, 12950);
    PutInUnit(file, 1, slope, 200);
    EXPECT_EQ(ReadCheckedUnitFile(file, contents).Fault, FileFault::OutOfRange);
    EXPECT_EQ(ReadCheckedUnitFile(UnitFile(BaseImage(), {1}, 12949), contents).Fault, FileFault::Length);
}

} // namespace

// Preset and unit files into the parameter image: a preset body is stored
// byte for byte up to the first field it cannot complete, nothing else of the
// image changes, every record sent is a well-formed frame, and a unit file's
// complete slots come back unchanged when it is written again; the range
// check of either file names a field inside the file or accepts it, and an
// accepted unit file reads as without the check.

#include <fuzzer/FuzzedDataProvider.h>

#include "connection/protocol/presetfile.h"
#include "fuzzsupport.h"

namespace {

// Keeps what the preset load sends.
class SinkHost : public LUnitHost
{
public:
    int GetUnitId() const override { return 7; }
    bool IsUpdating() const override { return false; }
    void SendCommand(const LCmd &record, bool noMerge, bool framed) override
    {
        FUZZ_CHECK(noMerge && framed);
        const ByteVector f = LCmd::Pack(record, true);
        FUZZ_CHECK(f.size() <= 61 && f[3] == 7);
        ++Sent;
    }
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int, const ByteVector &) override {}
    void SetStorePresetName(int, const ByteVector &) override {}
    int Sent = 0;
};

QByteArray AsBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void CheckPresetLoad(const uint8_t *body, size_t size)
{
    LUnitControl uc;
    SinkHost host;
    const ParameterImage before = uc.Image();
    const bool whole = ApplyPresetBytes(uc, host, ByteSpan(body, size));
    FUZZ_CHECK(whole == (size >= size_t(PresetBodySize)));
    FUZZ_CHECK(uc.Image().size() == size_t(ImageLayout::Size));
    // The body is stored field by field from its start: the image holds the
    // body's bytes up to where the load stopped and its old bytes after that.
    // No field is longer than a preset name, so less than that is left over.
    const size_t most = std::min(size, size_t(PresetBodySize));
    size_t same = 0;
    while (same < most && uc.Image()[PresetBodyFirst + same] == body[same])
        ++same;
    for (size_t i = same; i < size_t(PresetBodySize); ++i)
        FUZZ_CHECK(uc.Image()[PresetBodyFirst + i] == before[PresetBodyFirst + i]);
    FUZZ_CHECK(whole ? same == size_t(PresetBodySize) : same + size_t(PresetNameWidth) >= most);
    for (int i : {0, 1})
        FUZZ_CHECK(uc.Image()[size_t(i)] == before[size_t(i)]);
    for (size_t i = PresetBodyFirst + PresetBodySize; i < size_t(ImageLayout::Size); ++i)
        FUZZ_CHECK(uc.Image()[i] == before[i]);
    if (whole) {
        FUZZ_CHECK(host.Sent == 125);
        // Written again, the file holds the body that was loaded.
        const QByteArray file = PresetFileBytes(uc.Image());
        FUZZ_CHECK(IsPresetFile(file));
        FUZZ_CHECK(file.mid(FileMagicSize, PresetBodySize) == AsBytes(body, PresetBodySize));
    }
}

void CheckRanges(const QByteArray &bytes)
{
    const FileRefusal preset = CheckPresetFile(bytes);
    const bool shapeRefused = preset.Fault == FileFault::Length || preset.Fault == FileFault::Magic;
    FUZZ_CHECK(shapeRefused == !IsPresetFile(bytes));
    if (preset.Fault == FileFault::OutOfRange)
        FUZZ_CHECK(preset.FileOffset >= FileMagicSize && preset.FileOffset < FileMagicSize + PresetBodySize);
    UnitFileContents checked;
    const FileRefusal unit = ReadCheckedUnitFile(bytes, checked);
    if (unit.Fault == FileFault::OutOfRange)
        FUZZ_CHECK(unit.Slot >= 1 && unit.Slot <= SlotCount && unit.FileOffset < bytes.size());
    if (!unit) {
        UnitFileContents plain;
        FUZZ_CHECK(ReadUnitFile(bytes, plain));
        FUZZ_CHECK(plain.Slots == checked.Slots && plain.Info == checked.Info);
    }
}

void CheckUnitFile(const QByteArray &bytes)
{
    CheckRanges(bytes);
    UnitFileContents contents;
    const bool read = ReadUnitFile(bytes, contents);
    FUZZ_CHECK(read == (bytes.size() >= UnitFileMinimum && bytes.startsWith(QByteArray(FileMagic, FileMagicSize))));
    if (!read)
        return;
    FUZZ_CHECK(contents.DownloadableCount() <= SlotCount);
    std::array<uint8_t, SlotCount> flags{};
    for (int k = 0; k < SlotCount; ++k) {
        flags[size_t(k)] = contents.IsDownloadable(k) ? 1 : 0;
        const int at = FileMagicSize + UnitInfoSize + k * UnitSlotStride;
        if (contents.Complete[size_t(k)])
            FUZZ_CHECK(std::equal(contents.Slots[size_t(k)].begin(), contents.Slots[size_t(k)].begin() + UnitSlotSize,
                                  reinterpret_cast<const uint8_t *>(bytes.constData()) + at));
    }
    const QByteArray again = UnitFileBytes(contents.Info, flags, contents.Slots);
    FUZZ_CHECK(again.size() == UnitFileSize);
    UnitFileContents back;
    FUZZ_CHECK(ReadUnitFile(again, back));
    FUZZ_CHECK(back.Info == contents.Info);
    for (int k = 0; k < SlotCount; ++k) {
        FUZZ_CHECK(back.IsDownloadable(k) == contents.IsDownloadable(k));
        if (contents.IsDownloadable(k))
            FUZZ_CHECK(std::equal(back.Slots[size_t(k)].begin(), back.Slots[size_t(k)].begin() + UnitSlotSize,
                                  contents.Slots[size_t(k)].begin()));
    }
}

std::vector<fuzz::Seed> Seeds()
{
    LUnitControl uc;
    const QByteArray preset = PresetFileBytes(uc.Image());
    std::array<uint8_t, SlotCount> flags{};
    std::array<SlotImage, SlotCount> images{};
    flags[0] = flags[29] = 1;
    for (int k : {0, 29}) {
        std::copy(uc.Image().begin(), uc.Image().end(), images[size_t(k)].begin());
        images[size_t(k)][0] = uint8_t(k + 1);
        images[size_t(k)][1] = 0xFF;
    }
    std::array<uint8_t, UnitInfoSize> info{};
    const QByteArray unit = UnitFileBytes(info, flags, images);
    // The first byte picks the kind: even a preset file, odd a unit file.
    fuzz::Seed a{0}, b{1};
    a.insert(a.end(), preset.begin(), preset.end());
    b.insert(b.end(), unit.begin(), unit.end());
    fuzz::Seed shortPreset(a.begin(), a.begin() + 200);
    return {a, b, shortPreset};
}

} // namespace

FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file = AsBytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckRanges(file);
        if (IsPresetFile(file))
            CheckPresetLoad(data + 1 + FileMagicSize, PresetBodySize);
        else
            CheckPresetLoad(data + 1, size - 1);
    } else {
        CheckUnitFile(file);
    }
    return 0;
}

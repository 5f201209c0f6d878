/*
 * Builds, checks and loads the editor's preset and unit files. SerializePreset, PresetFileBytes
 * and UnitFileBytes turn image bytes into file bytes, which WriteFileBytes saves under the name
 * FileNameForWrite gives. CheckPresetFile refuses a preset file by length, magic or field range.
 * ApplyPresetBytes stores the body into the unit control's image field by field and sends each
 * parameter through the host as soon as its bytes are stored. ReadUnitFile fills a
 * UnitFileContents, and ReadCheckedUnitFile adds a range check of every downloadable slot before
 * handing the contents over.
 */
#include "connection/protocol/presetfile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

#include "connection/protocol/protocollog.h"

QString FileNameForWrite(const QString &chosen, FileKind kind)
{
    const QString lower = kind == FileKind::Preset ? QStringLiteral(".prs") : QStringLiteral(".unt");
    const QString upper = lower.toUpper();
    QString name = chosen;
    // Case-sensitive on purpose: only the all-lower or all-upper form counts.
    if (name.endsWith(lower, Qt::CaseSensitive) || name.endsWith(upper, Qt::CaseSensitive))
        name.chop(lower.size());
    // Examples for a preset: "x.PRS" becomes "x.prs", "x.Prs" keeps its ending and becomes
    // "x.Prs.prs", and "x" becomes "x.prs".
    return name + lower;
}

QByteArray SerializePreset(std::span<const uint8_t> image)
{
    // The 16 magic bytes come first, then image bytes 2 to 419; an image shorter than that is
    // padded with zeros, so the result is always 434 bytes.
    QByteArray out(FileMagic, FileMagicSize);
    for (int i = 0; i < PresetBodySize; ++i) {
        const size_t at = size_t(PresetBodyFirst) + size_t(i);
        out.append(char(at < image.size() ? image[at] : 0));
    }
    return out;
}

QByteArray PresetFileBytes(std::span<const uint8_t> image)
{
    QByteArray out = SerializePreset(image);
    // The trailing CR LF makes up the 436 bytes that IsPresetFile and CheckPresetFile require.
    out.append("\r\n", 2);
    return out;
}

bool IsPresetFile(const QByteArray &bytes)
{
    // Only length and magic are checked; the last two bytes and the field ranges are not.
    return bytes.size() == PresetFileSize &&
           bytes.left(FileMagicSize) == QByteArray(FileMagic, FileMagicSize);
}

namespace {
FileRefusal Refused(FileFault fault)
{
    // Only the fault is set: Slot stays 0 and FileOffset -1, so Describe prints no slot prefix for
    // these.
    FileRefusal r;
    r.Fault = fault;
    return r;
}
} // namespace

QString FileRefusal::Describe() const
{
    switch (Fault) {
    case FileFault::None:
        return QStringLiteral("accepted");
    case FileFault::Length:
        return QStringLiteral("wrong length");
    case FileFault::Magic:
        return QStringLiteral("wrong magic");
    case FileFault::OutOfRange:
        break;
    }
    // An out-of-range fault falls through the switch to here. CheckPresetFile leaves Slot at 0 and
    // ReadCheckedUnitFile sets 1 to 30, so only unit-file refusals get the "slot n, " prefix.
    QString where = Slot > 0 ? QStringLiteral("slot %1, ").arg(Slot) : QString();
    return where + QStringLiteral("%1 at file offset %2 is %3, outside %4 to %5")
                       .arg(QLatin1String(Field.Field.data(), qsizetype(Field.Field.size())))
                       .arg(FileOffset)
                       .arg(Field.Value)
                       .arg(Field.Min)
                       .arg(Field.Max);
}

FileRefusal CheckPresetFile(const QByteArray &bytes)
{
    if (bytes.size() != PresetFileSize)
        return Refused(FileFault::Length);
    if (bytes.left(FileMagicSize) != QByteArray(FileMagic, FileMagicSize))
        return Refused(FileFault::Magic);
    // The body in its place in an image: body byte i is image byte i + 2.
    ParameterImage image{};
    // The image is value-initialised, so bytes 0, 1 and everything past 419 are zero; the range
    // check then covers only image bytes 2 to 419.
    std::copy_n(reinterpret_cast<const uint8_t *>(bytes.constData()) + FileMagicSize, PresetBodySize,
                image.begin() + PresetBodyFirst);
    const ImageFault fault = FindImageFault(image, PresetBodyFirst, PresetBodyFirst + PresetBodySize);
    if (!fault)
        return {};
    // The fault's image offset becomes a file offset by undoing the 2-byte shift and adding the 16
    // magic bytes: image offset 10 lies at file offset 24.
    return {FileFault::OutOfRange, 0, fault, fault.Offset - PresetBodyFirst + FileMagicSize};
}

QByteArray UnitFileBytes(std::span<const uint8_t> info, std::span<const uint8_t> slotFlags,
                         std::span<const SlotImage> slotImages)
{
    // Layout: 16 magic bytes, 34 info bytes (shorter info padded with zeros), then 30 records of
    // 430 bytes each followed by CR LF, 13010 bytes in all.
    QByteArray out(FileMagic, FileMagicSize);
    for (int i = 0; i < UnitInfoSize; ++i)
        out.append(char(size_t(i) < info.size() ? info[size_t(i)] : 0));
    for (int k = 0; k < SlotCount; ++k) {
        // A slot is written from its image only when its flag is nonzero and an image for it was
        // given; any other slot becomes 430 bytes of EmptySlotByte, so short spans still yield a
        // full-size file.
        const bool used = size_t(k) < slotFlags.size() && slotFlags[size_t(k)] != 0 &&
                          size_t(k) < slotImages.size();
        if (used)
            out.append(reinterpret_cast<const char *>(slotImages[size_t(k)].data()), UnitSlotSize);
        else
            out.append(UnitSlotSize, char(EmptySlotByte));
        out.append("\r\n", 2);
    }
    return out;
}

QByteArray UnitFileBytes(const LUnitControl &unitControl)
{
    // GetSlotImage takes the 1-based preset number; a null result leaves that entry zeroed, and
    // whether it is written still depends on the slot flag.
    std::array<SlotImage, SlotCount> images{};
    for (int n = 1; n <= SlotCount; ++n)
        if (const SlotImage *image = unitControl.GetSlotImage(n))
            images[size_t(n - 1)] = *image;
    return UnitFileBytes(unitControl.Info(), unitControl.SlotFlags(), images);
}

namespace {

// The body ran out in the middle of the load.
struct BodyEnded
{
};

// Takes the body of a preset file in order: each field is stored at its place
// in the image (body byte i is image byte i + 2) before it is sent.
class BodyReader
{
public:
    BodyReader(LUnitControl &unitControl, ByteSpan bytes)
        : UnitControl(unitControl),
          m_bytes(bytes) {}

    // Stores the next n bytes; throws BodyEnded (storing nothing) when fewer are left.
    void Store(int n)
    {
        // The check comes before anything is stored, so a field whose bytes run short leaves its
        // part of the image untouched.
        if (m_pos + size_t(n) > m_bytes.size())
            throw BodyEnded();
        // m_pos counts body bytes, so the first body byte lands at image byte 2.
        UnitControl.SetImageBytes(int(m_pos) + PresetBodyFirst, m_bytes.subspan(m_pos, size_t(n)));
        m_pos += size_t(n);
    }

private:
    LUnitControl &UnitControl;
    ByteSpan m_bytes;
    size_t m_pos = 0;
};

// Loads the body field by field; throws BodyEnded at the first missing byte.
void ApplyBody(LUnitControl &uc, LUnitHost &host, ByteSpan bytes)
{
    namespace L = ImageLayout;
    // Each send reads its values back from the image at ImageLayout offsets, so the Store calls
    // below must follow the body's byte order exactly; a missing or reordered Store would send the
    // wrong bytes.
    BodyReader in(uc, bytes);
    const auto unit = uint8_t(host.GetUnitId());
    auto send = [&](const LCmd &record) { host.SendCommand(record, true, true); };
    auto image = [&] { return ByteSpan(uc.Image()); };
    auto name = [&](int offset, int width) { return image().subspan(size_t(offset), size_t(width)); };

    // Fields that inputs and outputs share, each stored and then sent.
    auto channelName = [&](uint8_t ch, int at) {
        in.Store(ChannelNameWidth);
        send(CM_MCS_CHANNEL_NAME(unit, ch, name(at, ChannelNameWidth)));
    };
    auto gainAndPolarity = [&](uint8_t ch, int gainAt, int polarityAt) {
        in.Store(2);
        send(CM_MCS_GAIN(unit, ch, uc.GetImageWord(gainAt)));
        in.Store(2);
        send(CM_MCS_POLARITY(unit, ch, uc.GetImageWord(polarityAt)));
    };
    auto linkMask = [&](uint8_t ch, int at) {
        in.Store(2);
        send(CM_MCS_CMD(unit, MCS_LINK, ch, uint8_t(uc.GetImageWord(at))));
    };

    in.Store(PresetNameWidth);
    send(CM_MCS_PRESETNAME(unit, name(L::PresetName, PresetNameWidth)));

    for (int i = 0; i < 4; ++i) {
        const int base = L::Inputs + L::InputSize * i;
        const auto ch = uint8_t(i);
        channelName(ch, base + L::InName);
        in.Store(2);
        send(CM_MCS_CMD(unit, MCS_INPUT_SOURCE, ch, uint8_t(uc.GetImageWord(base + L::InSource))));
        // All four gate words are stored before the one gate record is sent, since ReadGate reads
        // them together from the image.
        for (int field = 0; field < 4; ++field)
            in.Store(2);
        send(CM_MCS_GATE(unit, ch, LUnitControl::ReadGate(image(), base + L::InGate)));
        gainAndPolarity(ch, base + L::InGain, base + L::InPolarity);
        linkMask(ch, base + L::InLinkMask);
    }

    for (int o = 0; o < 4; ++o) {
        const int base = L::Outputs + L::OutputSize * o;
        const auto ch = uint8_t(o + 4);
        channelName(ch, base + L::OutName);
        in.Store(2);
        send(CM_MCS_MATRIX(unit, ch, uc.GetImageWord(base + L::OutMatrix)));
        // The crossover's 6 bytes are stored before the high-pass and low-pass records built from
        // them.
        for (int size : {2, 2, 1, 1})
            in.Store(size);
        const CrossoverRecord cut = LUnitControl::ReadCrossover(image(), base + L::OutCrossover);
        send(CM_MCS_HIGH_PASS(unit, ch, cut.HighPassFreq, cut.HighPassSlope));
        send(CM_MCS_LOW_PASS(unit, ch, cut.LowPassFreq, cut.LowPassSlope));
        // The equaliser bands are only stored here; their records go out at the end, because each
        // needs its bit from a bypass mask that lies later in the body.
        for (int band = 0; band < BandCount; ++band)
            for (int size : {2, 2, 1, 1})
                in.Store(size);
        for (int size : {1, 1, 2, 2, 2})
            in.Store(size);
        send(CM_MCS_COMP(unit, ch, LUnitControl::ReadCompressor(image(), base + L::OutCompressor)));
        gainAndPolarity(ch, base + L::OutGain, base + L::OutPolarity);
        in.Store(2);
        send(CM_MCS_DELAY(unit, ch, uc.GetImageWord(base + L::OutDelay)));
        linkMask(ch, base + L::OutLinkMask);
    }

    // A side's mute mask: bit k mutes the side's channel k.
    for (const int first : {0, 4}) {
        in.Store(2);
        // Pass first 0 reads the input mask for channels 0 to 3, pass first 4 the output mask for
        // channels 4 to 7; a mask of 0x0005 mutes channels 0 and 2 of that side and unmutes 1 and
        // 3.
        const uint16_t mutes = uc.GetImageWord(first == 0 ? L::InputMuteMask : L::OutputMuteMask);
        for (int k = 0; k < 4; ++k)
            send(CM_MCS_MUTE(unit, uint8_t(first + k), uint8_t(mutes >> k & 1)));
    }

    for (int o = 0; o < 4; ++o) {
        in.Store(2);
        // One 16-bit bypass mask per output, two bytes apart; a set bit marks that band bypassed.
        const uint16_t bypass = uc.GetImageWord(L::BandBypassMasks + 2 * o);
        const int base = L::Outputs + L::OutputSize * o;
        for (int band = 0; band < BandCount; ++band) {
            const PeqBandRecord peq =
                LUnitControl::ReadPeqBand(image(), base + L::OutBands + L::BandSize * band);
            send(CM_MCS_PEQ(unit, uint8_t(o + 4), uint8_t(band), peq, (bypass >> band & 1) != 0));
            send(CM_MCS_CMD(unit, MCS_POLL));
        }
    }
}

} // namespace

bool ApplyPresetBytes(LUnitControl &uc, LUnitHost &host, ByteSpan bytes)
{
    try {
        ApplyBody(uc, host, bytes);
    } catch (const BodyEnded &) {
        return false; // what was stored and sent stays
    }
    // True when every field had its bytes; any bytes past the body are not read.
    return true;
}

int UnitFileContents::DownloadableCount() const
{
    int n = 0;
    for (int k = 0; k < SlotCount; ++k)
        n += IsDownloadable(k) ? 1 : 0;
    return n;
}

bool ReadUnitFile(const QByteArray &bytes, UnitFileContents &out)
{
    // 12950 is 50 header bytes plus 30 × 430. A file of exactly that length gives slot 30 only 372
    // bytes, because it starts at 12578, so that slot is not Complete.
    if (bytes.size() < UnitFileMinimum)
        return false;
    if (bytes.left(FileMagicSize) != QByteArray(FileMagic, FileMagicSize))
        return false;
    // The reset comes after both checks, so out is unchanged when false is returned; slots past
    // the end of the file stay zeroed and not Complete.
    out = UnitFileContents{};
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    std::copy_n(p + FileMagicSize, UnitInfoSize, out.Info.begin());
    const int first = FileMagicSize + UnitInfoSize;
    for (int k = 0; k < SlotCount; ++k) {
        const int at = first + k * UnitSlotStride;
        if (at >= bytes.size())
            break;
        // Each record copies up to 432 bytes, its CR LF included; the last one may be cut short by
        // the end of the file.
        const int n = std::min<int>(UnitSlotStride, int(bytes.size()) - at);
        std::copy_n(p + at, n, out.Slots[size_t(k)].begin());
        // Complete needs only the 430 slot bytes, not the CR LF.
        out.Complete[size_t(k)] = n >= UnitSlotSize;
    }
    return true;
}

FileRefusal ReadCheckedUnitFile(const QByteArray &bytes, UnitFileContents &out)
{
    // Length is checked here too so it is reported apart from the magic, which is then the only
    // reason ReadUnitFile can fail.
    if (bytes.size() < UnitFileMinimum)
        return Refused(FileFault::Length);
    // Working on a local copy keeps out unchanged on any refusal.
    UnitFileContents contents;
    if (!ReadUnitFile(bytes, contents))
        return Refused(FileFault::Magic);
    for (int k = 0; k < SlotCount; ++k) {
        // Slots that are empty or cut short are not downloaded, so they are not range-checked.
        if (!contents.IsDownloadable(k))
            continue;
        const ImageFault fault = FindImageFault(contents.Slots[size_t(k)], 0, ImageLayout::Size);
        if (fault)
            return {FileFault::OutOfRange, k + 1, fault, FileMagicSize + UnitInfoSize + UnitSlotStride * k + fault.Offset};
    }
    out = contents;
    return {};
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    const auto failed = [&file] {
        qCWarning(lcProtocol).noquote()
            << QStringLiteral("file \"%1\" not written: %2").arg(file.fileName(), file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    if (file.write(bytes) != bytes.size()) {
        // A short write discards the pending save before the warning is logged.
        file.cancelWriting();
        return failed();
    }
    // failed runs only when commit fails, logging the file name and Qt's error text.
    return file.commit() || failed();
}

/*
 * Builds and reads the editor's preset and unit files and writes them to disk. A preset file is
 * the magic header, a fixed window of the parameter image and a closing CRLF. A unit file is the
 * magic header, the unit info and one slot per preset, each followed by CRLF. ReadUnitFile splits
 * a unit file back into its slots, and WriteFileBytes stores either kind in one step through
 * QSaveFile.
 */
#include "connection/presetfile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

// The extension is chosen by kind, and an existing all-lower or all-upper one is replaced:
// "show.PRS" becomes "show.prs", while "show.Prs" becomes "show.Prs.prs".
QString FileNameForWrite(const QString &chosen, FileKind kind)
{
    const QString lower = kind == FileKind::Preset ? QStringLiteral(".prs") : QStringLiteral(".unt");
    const QString upper = lower.toUpper();
    QString name = chosen;
    // Case-sensitive on purpose: only the all-lower or all-upper form counts.
    if (name.endsWith(lower, Qt::CaseSensitive) || name.endsWith(upper, Qt::CaseSensitive))
        name.chop(lower.size());
    return name + lower;
}

// Copies image bytes PresetBodyFirst .. PresetBodyFirst + PresetBodySize - 1 after the magic.
// Positions past the end of a short image become 0, so the result always has FileMagicSize +
// PresetBodySize bytes.
QByteArray SerializePreset(std::span<const uint8_t> image)
{
    QByteArray out(FileMagic, FileMagicSize);
    for (int i = 0; i < PresetBodySize; ++i) {
        const size_t at = size_t(PresetBodyFirst + i);
        out.append(char(at < image.size() ? image[at] : 0));
    }
    return out;
}

QByteArray PresetFileBytes(std::span<const uint8_t> image)
{
    QByteArray out = SerializePreset(image);
    out.append("\r\n", 2);
    return out;
}

// Only the total length and the magic are checked; the body's values and the trailing CRLF are
// not.
bool IsPresetFile(const QByteArray &bytes)
{
    return bytes.size() == PresetFileSize &&
           bytes.left(FileMagicSize) == QByteArray(FileMagic, FileMagicSize);
}

// A slot counts as used only when its flag exists and is non-zero and it has an image. Otherwise
// it is filled with EmptySlotByte, so every slot takes UnitSlotSize bytes plus CRLF.
QByteArray UnitFileBytes(std::span<const uint8_t> info, std::span<const uint8_t> slotFlags,
                         std::span<const std::array<uint8_t, SlotImageSize>> slotImages)
{
    QByteArray out(FileMagic, FileMagicSize);
    for (int i = 0; i < UnitInfoSize; ++i)
        out.append(char(size_t(i) < info.size() ? info[size_t(i)] : 0));
    for (int k = 0; k < SlotCount; ++k) {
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

int UnitFileContents::DownloadableCount() const
{
    int n = 0;
    for (int k = 0; k < SlotCount; ++k)
        n += IsDownloadable(k) ? 1 : 0;
    return n;
}

bool ReadUnitFile(const QByteArray &bytes, UnitFileContents &out)
{
    if (bytes.size() < UnitFileMinimum)
        return false;
    if (bytes.left(FileMagicSize) != QByteArray(FileMagic, FileMagicSize))
        return false;
    // Both rejections above return before this point, so a refused file leaves `out` untouched.
    out = UnitFileContents{};
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    // This reads UnitInfoSize bytes without a length check, so UnitFileMinimum must be at least
    // FileMagicSize + UnitInfoSize.
    std::copy_n(p + FileMagicSize, UnitInfoSize, out.Info.begin());
    const int first = FileMagicSize + UnitInfoSize;
    for (int k = 0; k < SlotCount; ++k) {
        const int at = first + k * UnitSlotStride;
        if (at >= bytes.size())
            break;
        // A slot cut off by the end of the file takes only the bytes that are there. It counts as
        // complete only if those bytes reach UnitSlotSize. Slots starting past the end keep their
        // reset values.
        const int n = std::min<int>(UnitSlotStride, int(bytes.size()) - at);
        std::copy_n(p + at, n, out.Slots[size_t(k)].begin());
        out.Complete[size_t(k)] = n >= UnitSlotSize;
    }
    return true;
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

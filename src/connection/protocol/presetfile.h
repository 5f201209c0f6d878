#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "connection/protocol/imageranges.h"
#include "connection/protocol/lunitcontrol.h"

// The two files the editor keeps on the PC:
//  - a preset file (".prs", 436 bytes): FileMagic, image bytes 2 to 419, CR LF;
//  - a unit file (".unt", 13010 bytes): FileMagic, the 34-byte UnitInfo, then
//    30 slots of 430 bytes, each followed by CR LF; an empty slot is 430 bytes
//    0x64.

inline constexpr char FileMagic[] = "***ORBILONV010**";
inline constexpr int FileMagicSize = 16;
inline constexpr int PresetBodyFirst = 2;  // first image byte kept in a preset file
inline constexpr int PresetBodySize = 418; // image bytes 2 to 419
inline constexpr int PresetFileSize = 436;
inline constexpr int UnitSlotSize = 430;   // one slot in the unit file
inline constexpr int UnitSlotStride = 432; // slot and CR LF
inline constexpr int UnitFileSize = 13010;
inline constexpr int UnitFileMinimum = 12950; // shorter unit files are refused
inline constexpr uint8_t EmptySlotByte = 0x64;

enum class FileKind { Preset,
                      Unit };

// The name a chosen file is written under: a trailing ".prs" (or ".PRS"; for
// unit files ".unt" or ".UNT") is dropped, then the kind's extension appended.
// Only the end of the name counts, so folders with such a part are left alone.
QString FileNameForWrite(const QString &chosen, FileKind kind);

// FileMagic followed by image bytes 2 to 419 (434 bytes); a preset file is this
// and CR LF.
QByteArray SerializePreset(std::span<const uint8_t> image);
QByteArray PresetFileBytes(std::span<const uint8_t> image);

// Loads the 418 body bytes of a preset file into image bytes 2 to 419 and
// sends every parameter through the host, merging forbidden: the preset name,
// each input's name, source, gate, gain, polarity and link, each output's
// name, matrix, cuts, compressor, gain, polarity, delay and link, the mutes,
// then each equaliser band followed by a poll (125 records in all). With fewer
// bytes it stops at the first missing one; what was stored and sent stays.
// Returns false when the bytes ran out.
bool ApplyPresetBytes(LUnitControl &unitControl, LUnitHost &host, ByteSpan bytes);

// Whether `bytes` is a preset file the editor can load; the 418 body bytes
// start at offset 16.
bool IsPresetFile(const QByteArray &bytes);

// Why a file is refused before anything of it is loaded or sent.
enum class FileFault {
    None,
    Length,     // a preset file other than 436 bytes, a unit file too short
    Magic,      // the first 16 bytes are not FileMagic
    OutOfRange, // a field holds a value the processor never has
};

struct FileRefusal
{
    FileFault Fault = FileFault::None;
    int Slot = 0;        // unit files: the slot (1 to 30) of the field out of range
    ImageFault Field;    // the field out of range, at its image offset
    int FileOffset = -1; // where that field lies in the file

    explicit operator bool() const { return Fault != FileFault::None; }
    // One line for a log: what is wrong and where.
    QString Describe() const;
};

// Length, magic and then every field of the body against its range.
FileRefusal CheckPresetFile(const QByteArray &bytes);

// The unit file of the given UnitInfo, slot flags (30) and stored slot images
// (30 × 440 bytes, entry k for preset k + 1).
QByteArray UnitFileBytes(std::span<const uint8_t> info, std::span<const uint8_t> slotFlags,
                         std::span<const SlotImage> slotImages);
QByteArray UnitFileBytes(const LUnitControl &unitControl);

// A unit file as read for a download. Record k holds slot k + 1: byte 0 the
// slot number, byte 1 0xFF when it holds a preset, bytes 2 to 429 the image.
struct UnitFileContents
{
    std::array<uint8_t, UnitInfoSize> Info{};
    std::array<SlotImage, SlotCount> Slots{};
    // The file held the whole 430 bytes of the slot.
    std::array<bool, SlotCount> Complete{};

    // A slot that holds a preset and was read whole.
    bool IsDownloadable(int index) const
    {
        return index >= 0 && index < SlotCount && Complete[size_t(index)] &&
               Slots[size_t(index)][1] == 0xFF;
    }
    int DownloadableCount() const;
};

// Reads a unit file for a download; false when it is too short or its magic
// is wrong. Every record is cleared before it is filled.
bool ReadUnitFile(const QByteArray &bytes, UnitFileContents &out);

// Reads a unit file for a download and checks every field of each slot that
// would be written to the processor (FileMagic, length and ranges). `out` is
// changed only when the file is accepted.
FileRefusal ReadCheckedUnitFile(const QByteArray &bytes, UnitFileContents &out);

// Creates or truncates the file and writes the bytes; false when that fails.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

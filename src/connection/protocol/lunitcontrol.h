#pragma once

#include <array>
#include <cstdint>

#include "connection/protocol/lcmd.h"

// The editor's copy of the processor's state: the current parameter image,
// the preset-slot flags, the unit info and the stored slot images read by an
// upload of all presets.
//
// The image is kept as the processor's own bytes; every field is read and
// written through accessors at fixed offsets (16-bit values low byte first).

// Offsets inside the 430-byte parameter image.
namespace ImageLayout {
inline constexpr int Size = 430;
inline constexpr int SlotNumber = 0;
inline constexpr int SlotPresent = 1;
inline constexpr int PresetName = 2; // 14 bytes, padded with blanks
inline constexpr int Inputs = 16;    // input k at Inputs + InputSize * k
inline constexpr int InputSize = 24;
inline constexpr int Outputs = 112; // output k at Outputs + OutputSize * k
inline constexpr int OutputSize = 74;
inline constexpr int InputMuteMask = 408;
inline constexpr int OutputMuteMask = 410;
inline constexpr int BandBypassMasks = 412; // one word per output
inline constexpr int WorkMode = 420;
inline constexpr int SineIndex = 422;
inline constexpr int DelayUnit = 424;
inline constexpr int WorkStatus = 426;
inline constexpr int EqBypassMask = 428;

// Inside an input's record.
inline constexpr int InName = 0; // 8 bytes, padded with zero bytes
inline constexpr int InSource = 8;
inline constexpr int InGate = 10; // GateRecord, 8 bytes
inline constexpr int InGain = 18;
inline constexpr int InPolarity = 20;
inline constexpr int InLinkMask = 22;

// Inside an output's record.
inline constexpr int OutName = 0; // 8 bytes, padded with zero bytes
inline constexpr int OutMatrix = 8;
inline constexpr int OutCrossover = 10; // CrossoverRecord, 6 bytes
inline constexpr int OutBands = 16;     // 7 PeqBandRecords of 6 bytes
inline constexpr int BandSize = 6;
inline constexpr int OutCompressor = 58; // CompressorRecord, 8 bytes
inline constexpr int OutGain = 66;
inline constexpr int OutPolarity = 68;
inline constexpr int OutDelay = 70;
inline constexpr int OutLinkMask = 72;

// Inside an output's CrossoverRecord.
inline constexpr int CutHighFreq = 0;
inline constexpr int CutLowFreq = 2;
inline constexpr int CutHighSlope = 4;
inline constexpr int CutLowSlope = 5;

inline constexpr int GateSize = 8;
inline constexpr int CompressorSize = 8;
inline constexpr int CrossoverSize = 6;
} // namespace ImageLayout

inline constexpr int ChannelCount = 8; // 0..3 inputs, 4..7 outputs
inline constexpr int BandCount = 7;
inline constexpr int SlotCount = 30; // user presets U01..U30
inline constexpr int UnitInfoSize = 34;
inline constexpr int ChunkSize = 50;
inline constexpr int ChunkCount = 9;
inline constexpr int StagingSize = ChunkSize * ChunkCount; // 450
inline constexpr int SlotImageSize = 440;
inline constexpr int LastChunk = ChunkCount - 1;

using ParameterImage = std::array<uint8_t, ImageLayout::Size>;
using SlotImage = std::array<uint8_t, SlotImageSize>;

constexpr bool IsInputChannel(int ch)
{
    return ch >= 0 && ch < 4;
}
constexpr bool IsOutputChannel(int ch)
{
    return ch >= 4 && ch < ChannelCount;
}

// What the parameter image needs from the window that owns it.
class LUnitHost
{
public:
    virtual ~LUnitHost() = default;
    virtual int GetUnitId() const = 0;
    // Controls are being set by program: setters store without sending.
    virtual bool IsUpdating() const = 0;
    virtual void SendCommand(const LCmd &record, bool noMerge, bool framed) = 0;
    // The overlay curve of this output must be redrawn.
    virtual void InvalidateOverlays(int channel) = 0;
    // One row of the recall list (row 0 is "F00") and of the store list
    // (row 0 is "U01"); `name` holds the 14 name bytes.
    virtual void SetRecallPresetName(int row, const ByteVector &name) = 0;
    virtual void SetStorePresetName(int row, const ByteVector &name) = 0;
};

class LUnitControl
{
public:
    // Without a host the image works alone: unit 1, never updating, nothing
    // is sent and no list is filled.
    explicit LUnitControl(LUnitHost *host = nullptr);

    // The program's default preset image.
    static const ParameterImage &DefaultImage();

    void LoadDefaults();

    // ---- Getters. A channel, band or slot outside its range, or a channel of
    // the wrong side, gives zero values.
    uint16_t GetGain(int ch) const;
    uint16_t GetDelay(int ch) const;
    bool IsPeqBandBypassed(int ch, int band) const;
    PeqBandRecord GetPeqBand(int ch, int band) const;
    PeqBandRecord GetDefaultPeqBand(int ch, int band) const;
    CompressorRecord GetCompressor(int ch) const;
    CrossoverRecord GetCrossover(int ch) const;
    uint8_t GetPolarity(int ch) const; // 1 when inverted
    uint8_t GetMute(int ch) const;     // 1 when muted
    // The channel's link group: its own mask when that holds the channel, else
    // the mask of the lowest lower channel of its side that holds it, else the
    // channel's own bit alone.
    uint16_t GetLinkMask(int ch) const;
    ByteSpan GetPresetName() const;  // the 14 name bytes
    bool IsSlotUsed(int slot) const; // slot 0..29 = U01..U30
    ByteSpan GetName(int ch) const;  // the 8 name bytes; empty for a bad channel
    uint16_t GetInputSource(int ch) const;
    GateRecord GetGate(int ch) const;
    uint16_t GetLinkWord(int ch) const; // the channel's own LinkMask
    uint16_t GetMatrix(int ch) const;
    uint16_t GetDelayUnit() const;
    uint16_t GetEqBypassMask(int ch) const;
    uint16_t GetWorkMode() const;
    uint16_t GetSineIndex() const;
    uint16_t GetWorkingStatus() const;

    // ---- Setters that store and send. Each stores first (for the link group
    // where the value belongs to a group) and then, unless the host is
    // updating, sends one record for `ch` alone.
    void SetGain(int ch, uint16_t step);
    void SetPolarity(int ch, uint8_t value);
    void SetMute(int ch, uint8_t value);
    void SetGate(int ch, const GateRecord &gate);
    void SetCompressor(int ch, const CompressorRecord &comp);
    void SetPeqBand(int ch, int band, const PeqBandRecord &peq, bool bypass);
    void SetHighPass(int ch, const CrossoverRecord &cut);
    void SetLowPass(int ch, const CrossoverRecord &cut);
    void SetDelay(int ch, uint16_t samples);
    void SetDelayUnit(uint16_t unit);
    void SetMatrix(int ch, uint16_t mask);
    void SetInputSource(int ch, uint8_t source);
    void SetLinkMask(int ch, uint16_t mask);
    void SetChannelName(int ch, ByteSpan name);

    // ---- Store only.
    void SetEqBypassMask(int ch, uint16_t mask);
    void SetWorkingStatus(uint16_t status);

    // ---- Slots, names and unit info. The operations that read a reply stop
    // at the first byte the reply lacks, keep what they stored before it and
    // return false; but the slot flags of a short reply are complete: the
    // slots it does not cover are cleared.
    bool SetSlotFlags(ByteSpan reply);
    void SetSlotUsed(int slot);
    bool SetPresetName(ByteSpan name);
    bool SetSlotName(int n, ByteSpan reply);
    void ResetSlotNames();
    void SetUnitInfo(ByteSpan reply);

    // ---- Chunk assembly of the 50-byte blocks of a dump. A chunk shorter than
    // 50 bytes clears the rest of its block.
    bool ReceivePresetChunk(ByteSpan reply);
    bool ReceiveSlotChunk(int n, ByteSpan reply);

    // Offline copy of one channel's settings onto another of the same side.
    void CopyChannel(int from, int to);

    // ---- Raw access for the file formats. Offsets are checked: a read
    // outside the image gives 0, a write outside it is dropped.
    const ParameterImage &Image() const { return m_image; }
    uint16_t GetImageWord(int offset) const;
    void SetImageByte(int offset, uint8_t value);
    void SetImageWord(int offset, uint16_t value);
    void SetImageBytes(int offset, ByteSpan bytes);

    const std::array<uint8_t, SlotCount> &SlotFlags() const { return m_slotFlags; }
    const std::array<uint8_t, UnitInfoSize> &Info() const { return m_info; }
    // Stored image of preset number n (1..30); nullptr for another n.
    const SlotImage *GetSlotImage(int n) const;

    // Records at an offset of any image-layout bytes.
    static PeqBandRecord ReadPeqBand(ByteSpan bytes, int offset);
    static GateRecord ReadGate(ByteSpan bytes, int offset);
    static CompressorRecord ReadCompressor(ByteSpan bytes, int offset);
    static CrossoverRecord ReadCrossover(ByteSpan bytes, int offset);

private:
    int ChannelBase(int ch) const;          // offset of the channel's record, -1 when bad
    int BandOffset(int ch, int band) const; // -1 for an input or a bad band
    // Offset of a field that both sides have at their own place in the
    // channel's record; -1 for a bad channel.
    int ChannelField(int ch, int inputField, int outputField) const;
    uint8_t UnitId() const;
    bool Sending() const;
    void Send(const LCmd &record, bool noMerge);
    // Calls store(i, offset of channel i's record) for each member i of ch's
    // group on ch's side.
    template <typename F>
    void ForGroup(int ch, F store);
    void SetWordBit(int offset, int bit, bool on);
    void WritePeqBand(int offset, const PeqBandRecord &peq);
    void WriteGate(int offset, const GateRecord &gate);
    void WriteCompressor(int offset, const CompressorRecord &comp);
    // Frequency and slope of one cut (fields inside the CrossoverRecord) for
    // every output of ch's group; nothing for an input.
    void StoreCut(int ch, int freqField, int slopeField, uint16_t freq, uint8_t slope);
    void InvalidateOverlays(int ch);
    bool ReceiveChunk(ByteSpan reply, int &block);

    LUnitHost *m_host;
    ParameterImage m_image{};
    std::array<uint8_t, SlotCount> m_slotFlags{};
    std::array<uint8_t, UnitInfoSize> m_info{};
    std::array<uint8_t, StagingSize> m_staging{};
    std::array<SlotImage, SlotCount> m_slotImages{};
};

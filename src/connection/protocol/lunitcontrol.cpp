/*
 * Keeps the editor's byte-for-byte copy of the processor's 430-byte parameter image, and reads and
 * writes every field through bounds-checked word and byte helpers (16-bit values low byte first).
 * A getter finds a field as the channel's record base plus a field offset. A setter first writes
 * the value into every member of the channel's link group through ForGroup, then passes one
 * command record for the given channel to the host, unless the host is absent or updating. Dump
 * replies arrive as numbered 50-byte chunks in one staging buffer that preset and slot dumps
 * share. Only a chunk whose block number reaches LastChunk copies that buffer into the live image
 * or a slot image, so the earlier blocks must arrive first.
 */
#include "connection/protocol/lunitcontrol.h"

#include <algorithm>

#include "connection/protocol/conversions.h"

namespace L = ImageLayout;

namespace {

// Low byte first: bytes 0x34, 0x12 give 0x1234. Both bytes must lie inside the span, so for the
// 430-byte image offset 428 is the last that reads; 429 and any negative offset give 0, which a
// caller cannot tell from a stored zero.
uint16_t ReadWord(ByteSpan bytes, int offset)
{
    if (offset < 0 || size_t(offset) + 2 > bytes.size())
        return 0;
    return uint16_t(bytes[size_t(offset)] | (bytes[size_t(offset) + 1] << 8));
}

// An offset outside the span gives 0, the same as a stored zero byte.
uint8_t ReadByte(ByteSpan bytes, int offset)
{
    if (offset < 0 || size_t(offset) >= bytes.size())
        return 0;
    return bytes[size_t(offset)];
}

// The whole word must fit in the image, so 428 is the highest offset that writes; any other
// out-of-range write is dropped without notice.
void PutWord(ParameterImage &image, int offset, uint16_t value)
{
    if (offset < 0 || offset > L::Size - 2)
        return;
    image[size_t(offset)] = uint8_t(value);
    image[size_t(offset) + 1] = uint8_t(value >> 8);
}

// Copies at most width characters and stops at the first NUL, so the bytes after a short text keep
// what they held. Nothing is range-checked here: the caller must keep offset + width inside the
// image.
void PutBytes(ParameterImage &image, int offset, const char *text, int width)
{
    for (int i = 0; i < width && text[i] != '\0'; ++i)
        image[size_t(offset) + size_t(i)] = uint8_t(text[i]);
}

ParameterImage MakeDefaultImage()
{
    ParameterImage image{};
    // The name area is filled with blanks first because PutBytes leaves bytes after the text
    // unchanged. Channel names get no such fill and stay zero-padded from the zero-initialised
    // image.
    std::fill(image.begin() + L::PresetName, image.begin() + L::PresetName + PresetNameWidth, ' ');
    PutBytes(image, L::PresetName, "Default Preset", PresetNameWidth);
    static const char *const inputNames[] = {"InA", "InB", "InC", "InD"};
    static const char *const outputNames[] = {"Out1", "Out2", "Out3", "Out4"};
    // One FreqIndex per output band, written at band + 2 in the loop below.
    static const uint16_t bandFreqs[BandCount] = {31, 71, 118, 161, 200, 240, 270};
    // Each pass sets input k and output k together, covering the four channels of each side.
    for (int k = 0; k < 4; ++k) {
        const int in = L::Inputs + L::InputSize * k;
        PutBytes(image, in + L::InName, inputNames[k], ChannelNameWidth);
        PutWord(image, in + L::InSource, 0);
        PutWord(image, in + L::InGate + 0, 49);  // attack
        PutWord(image, in + L::InGate + 2, 499); // release
        PutWord(image, in + L::InGate + 4, 99);  // hold
        PutWord(image, in + L::InGate + 6, 0);   // threshold
        PutWord(image, in + L::InGain, GainStepZero);
        PutWord(image, in + L::InPolarity, 0);
        // Every link word holds only its own channel's bit, so in GetLinkMask each channel starts
        // as a group of its own.
        PutWord(image, in + L::InLinkMask, uint16_t(1u << k));

        const int out = L::Outputs + L::OutputSize * k;
        PutBytes(image, out + L::OutName, outputNames[k], ChannelNameWidth);
        PutWord(image, out + L::OutMatrix, uint16_t(1u << k));
        PutWord(image, out + L::OutCrossover + L::CutHighFreq, 0);
        PutWord(image, out + L::OutCrossover + L::CutLowFreq, 300);
        for (int b = 0; b < BandCount; ++b) {
            const int band = out + L::OutBands + L::BandSize * b;
            // Band record layout, as WritePeqBand also writes it: GainIndex word, FreqIndex word,
            // QIndex byte, Type byte.
            PutWord(image, band + 0, 120);
            PutWord(image, band + 2, bandFreqs[b]);
            image[size_t(band) + 4] = 25;
            image[size_t(band) + 5] = 0;
        }
        // Compressor layout: ratio byte, knee byte, then attack, release and threshold words at
        // +2, +4 and +6.
        image[size_t(out) + L::OutCompressor + 0] = 0; // ratio
        image[size_t(out) + L::OutCompressor + 1] = 0; // knee
        PutWord(image, out + L::OutCompressor + 2, 49);
        PutWord(image, out + L::OutCompressor + 4, 499);
        PutWord(image, out + L::OutCompressor + 6, 220);
        PutWord(image, out + L::OutGain, GainStepZero);
        PutWord(image, out + L::OutPolarity, 0);
        PutWord(image, out + L::OutDelay, 0);
        PutWord(image, out + L::OutLinkMask, uint16_t(1u << k));
    }
    return image;
}

// Built once; ResetSlotNames hands it to every recall row and every store row.
const ByteVector DefaultSlotName = [] {
    const char *text = "Default Preset";
    return ByteVector(text, text + PresetNameWidth);
}();

} // namespace

LUnitControl::LUnitControl(LUnitHost *host)
    : m_host(host)
{
    // The live image starts as the default preset rather than all zeros.
    LoadDefaults();
}

const ParameterImage &LUnitControl::DefaultImage()
{
    // Built on first call and never changed afterwards. LoadDefaults copies it, and
    // GetDefaultPeqBand reads it, so edits to m_image never reach it.
    static const ParameterImage image = MakeDefaultImage();
    return image;
}

void LUnitControl::LoadDefaults()
{
    m_image = DefaultImage();
}

// ---- Raw access -------------------------------------------------------------

uint16_t LUnitControl::GetImageWord(int offset) const
{
    return ReadWord(m_image, offset);
}

void LUnitControl::SetImageByte(int offset, uint8_t value)
{
    if (offset >= 0 && offset < L::Size)
        m_image[size_t(offset)] = value;
}

void LUnitControl::SetImageWord(int offset, uint16_t value)
{
    PutWord(m_image, offset, value);
}

void LUnitControl::SetImageBytes(int offset, ByteSpan bytes)
{
    // Byte by byte: the bytes that land inside the image are written.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Adding in long long keeps a large offset from overflowing int. Example: offset -2 with
        // four bytes writes only bytes 2 and 3, to image offsets 0 and 1.
        const long long at = (long long)offset + (long long)i;
        if (at >= 0 && at < L::Size)
            m_image[size_t(at)] = bytes[i];
    }
}

const SlotImage *LUnitControl::GetSlotImage(int n) const
{
    // n is the 1-based preset number; the array index is n - 1.
    if (n < 1 || n > SlotCount)
        return nullptr;
    return &m_slotImages[size_t(n - 1)];
}

PeqBandRecord LUnitControl::ReadPeqBand(ByteSpan bytes, int offset)
{
    // The whole six-byte record must fit, otherwise every field comes back zero. That is how a
    // BandOffset of -1 for an input or bad band turns into an empty record.
    if (offset < 0 || size_t(offset) + L::BandSize > bytes.size())
        return {};
    return {ReadWord(bytes, offset), ReadWord(bytes, offset + 2), ReadByte(bytes, offset + 4),
            ReadByte(bytes, offset + 5)};
}

GateRecord LUnitControl::ReadGate(ByteSpan bytes, int offset)
{
    if (offset < 0 || size_t(offset) + L::GateSize > bytes.size())
        return {};
    return {ReadWord(bytes, offset), ReadWord(bytes, offset + 2), ReadWord(bytes, offset + 4),
            ReadWord(bytes, offset + 6)};
}

CompressorRecord LUnitControl::ReadCompressor(ByteSpan bytes, int offset)
{
    if (offset < 0 || size_t(offset) + L::CompressorSize > bytes.size())
        return {};
    return {ReadByte(bytes, offset), ReadByte(bytes, offset + 1), ReadWord(bytes, offset + 2),
            ReadWord(bytes, offset + 4), ReadWord(bytes, offset + 6)};
}

CrossoverRecord LUnitControl::ReadCrossover(ByteSpan bytes, int offset)
{
    if (offset < 0 || size_t(offset) + L::CrossoverSize > bytes.size())
        return {};
    // The crossover stores both frequency words first (offsets 0 and 2) and both slope bytes after
    // them (4 and 5), which is not the order the record lists them.
    return {ReadWord(bytes, offset + L::CutHighFreq), ReadWord(bytes, offset + L::CutLowFreq),
            ReadByte(bytes, offset + L::CutHighSlope), ReadByte(bytes, offset + L::CutLowSlope)};
}

void LUnitControl::SetWordBit(int offset, int bit, bool on)
{
    // Read-modify-write of one 16-bit mask word. Example: 0x0005 with bit 1 turned on becomes
    // 0x0007; turned off, 0x0005 with bit 2 becomes 0x0001.
    const uint16_t mask = GetImageWord(offset);
    SetImageWord(offset, uint16_t(on ? mask | (1u << bit) : mask & ~(1u << bit)));
}

void LUnitControl::WritePeqBand(int offset, const PeqBandRecord &peq)
{
    SetImageWord(offset, peq.GainIndex);
    SetImageWord(offset + 2, peq.FreqIndex);
    SetImageByte(offset + 4, peq.QIndex);
    SetImageByte(offset + 5, peq.Type);
}

void LUnitControl::WriteGate(int offset, const GateRecord &gate)
{
    SetImageWord(offset, gate.Attack);
    SetImageWord(offset + 2, gate.Release);
    SetImageWord(offset + 4, gate.Hold);
    SetImageWord(offset + 6, gate.Threshold);
}

void LUnitControl::WriteCompressor(int offset, const CompressorRecord &comp)
{
    SetImageByte(offset, comp.Ratio);
    SetImageByte(offset + 1, comp.Knee);
    SetImageWord(offset + 2, comp.Attack);
    SetImageWord(offset + 4, comp.Release);
    SetImageWord(offset + 6, comp.Threshold);
}

// ---- Channels and groups ------------------------------------------------------

int LUnitControl::ChannelBase(int ch) const
{
    // Inputs 0..3 sit at 16 + 24 * ch; outputs 4..7 at 112 + 74 * (ch - 4). Example: ch 5 → 186.
    // Output 7 ends at byte 408, where InputMuteMask begins.
    if (IsInputChannel(ch))
        return L::Inputs + L::InputSize * ch;
    if (IsOutputChannel(ch))
        return L::Outputs + L::OutputSize * (ch - 4);
    return -1;
}

int LUnitControl::BandOffset(int ch, int band) const
{
    if (!IsOutputChannel(ch) || band < 0 || band >= BandCount)
        return -1;
    // Example: ch 4, band 2 → 112 + 16 + 6 * 2 = 140.
    return ChannelBase(ch) + L::OutBands + L::BandSize * band;
}

int LUnitControl::ChannelField(int ch, int inputField, int outputField) const
{
    const int base = ChannelBase(ch);
    if (base < 0)
        return -1;
    return base + (IsInputChannel(ch) ? inputField : outputField);
}

uint16_t LUnitControl::GetLinkWord(int ch) const
{
    // A bad channel gives offset -1, so the result is 0.
    return GetImageWord(ChannelField(ch, L::InLinkMask, L::OutLinkMask));
}

uint16_t LUnitControl::GetLinkMask(int ch) const
{
    if (ch < 0 || ch >= ChannelCount)
        return 0;
    // k is the channel's position within its side and side is 0 or 4; mask bits 0..3 always count
    // from the side's first channel.
    const int k = ch % 4;
    const int side = ch - k;
    const uint16_t bit = uint16_t(1u << k);
    const uint16_t own = GetLinkWord(ch);
    if (own & bit)
        return own;
    // Only lower channels of the same side are searched, lowest first. Example: channel 6 with own
    // word 0x0000, and channel 4 holding 0x0005 (bit 2 set) → the result is 0x0005.
    for (int j = 0; j < k; ++j) {
        const uint16_t mask = GetLinkWord(side + j);
        if (mask & bit)
            return mask;
    }
    // No mask holds the channel: it forms a group of its own.
    return bit;
}

template <typename F>
void LUnitControl::ForGroup(int ch, F store)
{
    if (ch < 0 || ch >= ChannelCount)
        return;
    // Every mask GetLinkMask returns includes ch's own bit, so ch itself is always among the
    // channels stored.
    const int side = ch - ch % 4;
    const uint16_t group = GetLinkMask(ch);
    // Only bits 0..3 are visited, so higher bits in a link word have no effect here.
    for (int i = 0; i < 4; ++i)
        if (group & (1u << i))
            store(i, ChannelBase(side + i));
}

uint8_t LUnitControl::UnitId() const
{
    // Without a host the unit id is 1.
    return uint8_t(m_host ? m_host->GetUnitId() : 1);
}

bool LUnitControl::Sending() const
{
    return m_host != nullptr && !m_host->IsUpdating();
}

void LUnitControl::Send(const LCmd &record, bool noMerge)
{
    // Every command goes out framed; only noMerge differs from one call to the next.
    if (Sending())
        m_host->SendCommand(record, noMerge, true);
}

// ---- Getters -------------------------------------------------------------------

uint16_t LUnitControl::GetGain(int ch) const
{
    return GetImageWord(ChannelField(ch, L::InGain, L::OutGain));
}

uint16_t LUnitControl::GetDelay(int ch) const
{
    return IsOutputChannel(ch) ? GetImageWord(ChannelBase(ch) + L::OutDelay) : 0;
}

bool LUnitControl::IsPeqBandBypassed(int ch, int band) const
{
    if (BandOffset(ch, band) < 0)
        return false;
    // Each output has its own bypass word at 412 + 2 * (ch - 4), one bit per band. Example: ch 5,
    // band 3 → bit 3 of the word at 414.
    return (GetImageWord(L::BandBypassMasks + 2 * (ch - 4)) >> band) & 1;
}

PeqBandRecord LUnitControl::GetPeqBand(int ch, int band) const
{
    return ReadPeqBand(m_image, BandOffset(ch, band));
}

PeqBandRecord LUnitControl::GetDefaultPeqBand(int ch, int band) const
{
    return ReadPeqBand(DefaultImage(), BandOffset(ch, band));
}

CompressorRecord LUnitControl::GetCompressor(int ch) const
{
    if (!IsOutputChannel(ch))
        return {};
    return ReadCompressor(m_image, ChannelBase(ch) + L::OutCompressor);
}

CrossoverRecord LUnitControl::GetCrossover(int ch) const
{
    if (!IsOutputChannel(ch))
        return {};
    return ReadCrossover(m_image, ChannelBase(ch) + L::OutCrossover);
}

uint8_t LUnitControl::GetPolarity(int ch) const
{
    // Any nonzero stored word counts as inverted.
    return GetImageWord(ChannelField(ch, L::InPolarity, L::OutPolarity)) != 0 ? 1 : 0;
}

uint8_t LUnitControl::GetMute(int ch) const
{
    if (ch < 0 || ch >= ChannelCount)
        return 0;
    // Both sides use shared mask words, with bit ch % 4. Example: ch 6 → bit 2 of OutputMuteMask.
    const uint16_t mask = GetImageWord(IsInputChannel(ch) ? L::InputMuteMask : L::OutputMuteMask);
    return (mask >> (ch % 4)) & 1;
}

ByteSpan LUnitControl::GetPresetName() const
{
    // The span points straight into m_image, so later writes, including LoadDefaults, show through
    // it.
    return ByteSpan(m_image).subspan(L::PresetName, PresetNameWidth);
}

bool LUnitControl::IsSlotUsed(int slot) const
{
    return slot >= 0 && slot < SlotCount && m_slotFlags[size_t(slot)] != 0;
}

ByteSpan LUnitControl::GetName(int ch) const
{
    const int base = ChannelBase(ch);
    if (base < 0)
        return {};
    // The name is the first ChannelNameWidth bytes of the channel record (InName and OutName are
    // both 0).
    return ByteSpan(m_image).subspan(size_t(base), ChannelNameWidth);
}

uint16_t LUnitControl::GetInputSource(int ch) const
{
    return IsInputChannel(ch) ? GetImageWord(ChannelBase(ch) + L::InSource) : 0;
}

GateRecord LUnitControl::GetGate(int ch) const
{
    if (!IsInputChannel(ch))
        return {};
    return ReadGate(m_image, ChannelBase(ch) + L::InGate);
}

uint16_t LUnitControl::GetMatrix(int ch) const
{
    return IsOutputChannel(ch) ? GetImageWord(ChannelBase(ch) + L::OutMatrix) : 0;
}

uint16_t LUnitControl::GetDelayUnit() const
{
    return GetImageWord(L::DelayUnit);
}

uint16_t LUnitControl::GetEqBypassMask(int ch) const
{
    // All outputs share a single word; ch only decides whether it is read at all.
    return IsOutputChannel(ch) ? GetImageWord(L::EqBypassMask) : 0;
}

uint16_t LUnitControl::GetWorkMode() const
{
    return GetImageWord(L::WorkMode);
}
uint16_t LUnitControl::GetSineIndex() const
{
    return GetImageWord(L::SineIndex);
}
uint16_t LUnitControl::GetWorkingStatus() const
{
    return GetImageWord(L::WorkStatus);
}

// ---- Setters that store and send ---------------------------------------------------

void LUnitControl::SetGain(int ch, uint16_t step)
{
    // The field is chosen before any range check. For a bad channel ForGroup stores nothing, but
    // Send still runs with ch cast to a byte.
    const int field = IsInputChannel(ch) ? L::InGain : L::OutGain;
    ForGroup(ch, [&](int, int base) { SetImageWord(base + field, step); });
    Send(CM_MCS_GAIN(UnitId(), uint8_t(ch), step), false);
}

void LUnitControl::SetPolarity(int ch, uint8_t value)
{
    const int field = IsInputChannel(ch) ? L::InPolarity : L::OutPolarity;
    ForGroup(ch, [&](int, int base) { SetImageWord(base + field, value); });
    Send(CM_MCS_POLARITY(UnitId(), uint8_t(ch), value), false);
}

void LUnitControl::SetMute(int ch, uint8_t value)
{
    const int maskOffset = IsInputChannel(ch) ? L::InputMuteMask : L::OutputMuteMask;
    // The bit index is each member's position on its side, so the whole group is muted or unmuted
    // in the side's shared mask.
    ForGroup(ch, [&](int i, int) { SetWordBit(maskOffset, i, value != 0); });
    Send(CM_MCS_MUTE(UnitId(), uint8_t(ch), value), false);
}

void LUnitControl::SetGate(int ch, const GateRecord &gate)
{
    if (IsInputChannel(ch))
        ForGroup(ch, [&](int, int base) { WriteGate(base + L::InGate, gate); });
    Send(CM_MCS_GATE(UnitId(), uint8_t(ch), gate), false);
}

void LUnitControl::SetCompressor(int ch, const CompressorRecord &comp)
{
    if (IsOutputChannel(ch))
        ForGroup(ch, [&](int, int base) { WriteCompressor(base + L::OutCompressor, comp); });
    Send(CM_MCS_COMP(UnitId(), uint8_t(ch), comp), false);
}

void LUnitControl::SetPeqBand(int ch, int band, const PeqBandRecord &peq, bool bypass)
{
    if (BandOffset(ch, band) >= 0) {
        ForGroup(ch, [&](int i, int base) {
            WritePeqBand(base + L::OutBands + L::BandSize * band, peq);
            // Each member gets the band values and its own bypass bit. Example: output group
            // 0x0003, band 4 → bit 4 set or cleared in the words at 412 and 414.
            SetWordBit(L::BandBypassMasks + 2 * i, band, bypass);
        });
    }
    Send(CM_MCS_PEQ(UnitId(), uint8_t(ch), uint8_t(band), peq, bypass), false);
    // The redraw request goes to the host even while it is updating, when nothing is sent.
    InvalidateOverlays(ch);
}

void LUnitControl::StoreCut(int ch, int freqField, int slopeField, uint16_t freq, uint8_t slope)
{
    if (!IsOutputChannel(ch))
        return;
    ForGroup(ch, [&](int, int base) {
        SetImageWord(base + L::OutCrossover + freqField, freq);
        SetImageByte(base + L::OutCrossover + slopeField, slope);
    });
}

void LUnitControl::InvalidateOverlays(int ch)
{
    if (m_host)
        m_host->InvalidateOverlays(ch);
}

void LUnitControl::SetHighPass(int ch, const CrossoverRecord &cut)
{
    // Only the high-pass fields of cut are used; the low-pass fields are ignored.
    StoreCut(ch, L::CutHighFreq, L::CutHighSlope, cut.HighPassFreq, cut.HighPassSlope);
    Send(CM_MCS_HIGH_PASS(UnitId(), uint8_t(ch), cut.HighPassFreq, cut.HighPassSlope), false);
    InvalidateOverlays(ch);
}

void LUnitControl::SetLowPass(int ch, const CrossoverRecord &cut)
{
    StoreCut(ch, L::CutLowFreq, L::CutLowSlope, cut.LowPassFreq, cut.LowPassSlope);
    Send(CM_MCS_LOW_PASS(UnitId(), uint8_t(ch), cut.LowPassFreq, cut.LowPassSlope), false);
    InvalidateOverlays(ch);
}

void LUnitControl::SetDelay(int ch, uint16_t samples)
{
    if (IsOutputChannel(ch))
        ForGroup(ch, [&](int, int base) { SetImageWord(base + L::OutDelay, samples); });
    Send(CM_MCS_DELAY(UnitId(), uint8_t(ch), samples), false);
}

void LUnitControl::SetDelayUnit(uint16_t unit)
{
    SetImageWord(L::DelayUnit, unit);
    // The image keeps all 16 bits, but the record carries only the low byte.
    Send(CM_MCS_DELAYUNIT(UnitId(), uint8_t(unit)), false);
}

void LUnitControl::SetMatrix(int ch, uint16_t mask)
{
    // The matrix is stored for ch alone, not for its link group.
    if (IsOutputChannel(ch))
        SetImageWord(ChannelBase(ch) + L::OutMatrix, mask);
    Send(CM_MCS_MATRIX(UnitId(), uint8_t(ch), mask), false);
}

void LUnitControl::SetInputSource(int ch, uint8_t source)
{
    if (IsInputChannel(ch))
        SetImageWord(ChannelBase(ch) + L::InSource, source);
    Send(CM_MCS_CMD(UnitId(), MCS_INPUT_SOURCE, uint8_t(ch), source), false);
}

void LUnitControl::SetLinkMask(int ch, uint16_t mask)
{
    // Only ch's own link word changes. Other channels' words stay as they are, and GetLinkMask
    // works out groups from all of them together. The record carries only the mask's low byte and
    // is sent with noMerge set.
    SetImageWord(ChannelField(ch, L::InLinkMask, L::OutLinkMask), mask);
    Send(CM_MCS_CMD(UnitId(), MCS_LINK, uint8_t(ch), uint8_t(mask)), true);
}

void LUnitControl::SetChannelName(int ch, ByteSpan name)
{
    const int base = ChannelBase(ch);
    // The name is truncated or padded to exactly ChannelNameWidth bytes. Example: "Kick" becomes
    // those four bytes plus ChannelNamePad bytes to the full width. The padded bytes are sent even
    // for a bad channel.
    ByteVector stored(ChannelNameWidth, ChannelNamePad);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), ChannelNameWidth), stored.begin());
    if (base >= 0)
        SetImageBytes(base, stored);
    Send(CM_MCS_CHANNEL_NAME(UnitId(), uint8_t(ch), stored), true);
}

// ---- Store only ------------------------------------------------------------------

void LUnitControl::SetEqBypassMask(int ch, uint16_t mask)
{
    // Nothing is sent: this only records the state in the image.
    if (IsOutputChannel(ch))
        SetImageWord(L::EqBypassMask, mask);
}

void LUnitControl::SetWorkingStatus(uint16_t status)
{
    SetImageWord(L::WorkStatus, status);
}

// ---- Slots, names and unit info ----------------------------------------------------

bool LUnitControl::SetSlotFlags(ByteSpan reply)
{
    // The slots a short reply does not cover hold no preset.
    for (size_t k = 0; k < SlotCount; ++k)
        m_slotFlags[k] = k < reply.size() && reply[k] == 0xFF ? 1 : 0;
    // The 0xFF test above marks a slot used. The result is true only when the reply covered all 30
    // slots.
    return reply.size() >= SlotCount;
}

void LUnitControl::SetSlotUsed(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        m_slotFlags[size_t(slot)] = 1;
}

bool LUnitControl::SetPresetName(ByteSpan name)
{
    for (size_t i = 0; i < size_t(PresetNameWidth); ++i) {
        if (i >= name.size())
            return false;
        // A name shorter than PresetNameWidth stops partway through, leaving the bytes already
        // copied in place.
        m_image[L::PresetName + i] = name[i];
    }
    return true;
}

bool LUnitControl::SetSlotName(int n, ByteSpan reply)
{
    if (n < 1 || n > SlotCount || reply.size() < 1 + size_t(PresetNameWidth))
        return false;
    // Reply byte 0 is skipped; the name is the PresetNameWidth bytes after it, with each zero byte
    // turned into a blank.
    ByteVector name(reply.begin() + 1, reply.begin() + 1 + PresetNameWidth);
    std::replace(name.begin(), name.end(), uint8_t(0), uint8_t(' '));
    if (m_host) {
        // The recall list's row 0 is a separate entry, so preset n is recall row n but store row n
        // - 1.
        m_host->SetRecallPresetName(n, name);
        m_host->SetStorePresetName(n - 1, name);
    }
    return true;
}

void LUnitControl::ResetSlotNames()
{
    if (!m_host)
        return;
    for (int n = 1; n <= SlotCount; ++n) {
        m_host->SetRecallPresetName(n, DefaultSlotName);
        m_host->SetStorePresetName(n - 1, DefaultSlotName);
    }
}

void LUnitControl::SetUnitInfo(ByteSpan reply)
{
    // A short reply leaves the tail of m_info unchanged; bytes past UnitInfoSize are ignored.
    std::copy_n(reply.begin(), std::min<size_t>(reply.size(), UnitInfoSize), m_info.begin());
}

// ---- Chunk assembly ------------------------------------------------------------------

bool LUnitControl::ReceiveChunk(ByteSpan reply, int &block)
{
    if (reply.empty())
        return false;
    // Byte 0 is the block number; the data bytes land at ChunkSize * block. Example: block 2 with
    // a 51-byte reply fills staging 100..149.
    block = reply[0];
    const size_t start = size_t(ChunkSize) * size_t(block);
    for (size_t i = 1; i < reply.size(); ++i) {
        const size_t at = start + i - 1;
        // Bytes beyond the 450-byte staging buffer, such as those of a large block number, are
        // dropped.
        if (at < m_staging.size())
            m_staging[at] = reply[i];
    }
    // A short chunk must not leave the previous dump's bytes behind it: what
    // it did not fill of its 50 bytes is cleared.
    for (size_t at = start + reply.size() - 1; at < start + ChunkSize && at < m_staging.size(); ++at)
        m_staging[at] = 0;
    return true;
}

bool LUnitControl::ReceivePresetChunk(ByteSpan reply)
{
    int block = 0;
    if (!ReceiveChunk(reply, block))
        return false;
    // The copy starts at staging byte 2, so image bytes 0 and 1 (slot number and slot-present)
    // stay as they were. Staging bytes 430..449 are not used.
    if (block >= LastChunk)
        std::copy(m_staging.begin() + 2, m_staging.begin() + L::Size, m_image.begin() + 2);
    return true;
}

bool LUnitControl::ReceiveSlotChunk(int n, ByteSpan reply)
{
    int block = 0;
    if (!ReceiveChunk(reply, block))
        return false;
    if (block >= LastChunk) {
        // n is only checked at the last block; earlier chunks still fill the shared staging
        // buffer.
        if (n < 1 || n > SlotCount)
            return false;
        SlotImage &slot = m_slotImages[size_t(n - 1)];
        // Slot image: the preset number, then staging bytes 0..429, filling 431 of its 440 bytes;
        // the remaining bytes keep their earlier contents.
        slot[0] = uint8_t(n);
        std::copy(m_staging.begin(), m_staging.begin() + L::Size, slot.begin() + 1);
    }
    return true;
}

// ---- Channel copy ----------------------------------------------------------------------

void LUnitControl::CopyChannel(int from, int to)
{
    const bool inputs = IsInputChannel(from) && IsInputChannel(to);
    const bool outputs = IsOutputChannel(from) && IsOutputChannel(to);
    // Only the image changes; nothing is sent to the host.
    if ((!inputs && !outputs) || from == to)
        return;
    const int kFrom = from % 4;
    const int kTo = to % 4;
    auto copyBit = [&](int maskOffset) {
        SetWordBit(maskOffset, kTo, (GetImageWord(maskOffset) >> kFrom) & 1u);
    };
    const int src = ChannelBase(from);
    const int dst = ChannelBase(to);
    if (inputs) {
        copyBit(L::InputMuteMask);
        // Copies record bytes 10..23 (gate, gain, polarity and link word). Name and source stay
        // the target's own.
        std::copy(m_image.begin() + src + L::InGate, m_image.begin() + src + L::InputSize,
                  m_image.begin() + dst + L::InGate);
    } else {
        // The target's per-output band bypass word is replaced as a whole.
        SetImageWord(L::BandBypassMasks + 2 * kTo, GetImageWord(L::BandBypassMasks + 2 * kFrom));
        copyBit(L::OutputMuteMask);
        copyBit(L::EqBypassMask);
        // Copies record bytes 10..71 (crossover, bands, compressor, gain, polarity, delay). Name,
        // matrix and link word stay the target's own.
        std::copy(m_image.begin() + src + L::OutCrossover, m_image.begin() + src + L::OutLinkMask,
                  m_image.begin() + dst + L::OutCrossover);
    }
}

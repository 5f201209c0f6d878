/*
 * Encodes and decodes the framed command records and builds the payloads of the fixed-code
 * requests. The LCmd constructor parses received bytes, and Pack produces the frame with its XOR
 * check byte. The payload builders chain PayloadWriter calls, so argument order is wire order.
 */
#include "connection/protocol/lcmd.h"

#include <algorithm>
#include <utility>

LCmd::LCmd(ByteSpan bytes, bool framed)
{
    if (!framed) {
        Data.assign(bytes.begin(), bytes.end());
        return;
    }
    const size_t n = bytes.size();
    // When n < 4 or the marker bytes differ, the bytes are treated as unframed: no unit, the first
    // byte as the code.
    const bool accepted = n >= 4 && bytes[0] == FrameDle && bytes[1] == FrameStx && bytes[n - 3] == FrameDle && bytes[n - 2] == FrameEtx;
    size_t end = n; // payload never reaches past this offset
    if (accepted) {
        Unit = bytes[2];
        Code = n > 5 ? bytes[5] : 0;
        end = n - 3; // the trailer 10 03 <check> is not payload
    } else {
        Code = n > 0 ? bytes[0] : 0;
    }
    // LEN is read at offset 4 even for bytes that were not accepted, in which case the payload may
    // reach the last byte.
    const size_t len = n > size_t(FrameLenOffset) ? bytes[FrameLenOffset] : 0;
    if (len <= 1 || end <= size_t(FramePayloadOffset))
        return;
    // Example: an accepted frame of 11 bytes with LEN 3 has end = 8 and count = min(2, 2), so it
    // yields bytes 6 and 7. The same frame cut to 9 bytes is not accepted, so end is 9 and the
    // count is min(2, 3) = 2.
    const size_t count = std::min(len - 1, end - FramePayloadOffset);
    Data.assign(bytes.begin() + FramePayloadOffset, bytes.begin() + FramePayloadOffset + count);
}

ByteVector LCmd::Pack(const LCmd &record, bool framed)
{
    if (!framed)
        return record.Data;
    ByteVector out;
    out.reserve(record.Data.size() + FrameOverhead);
    out.push_back(FrameDle);
    out.push_back(FrameStx);
    // Byte 2 is always sent as 0; the constructor reads it back as the unit.
    out.push_back(0x00);
    out.push_back(record.Unit);
    out.push_back(uint8_t(record.Data.size() + 1));
    out.push_back(record.Code);
    out.insert(out.end(), record.Data.begin(), record.Data.end());
    out.push_back(FrameDle);
    out.push_back(FrameEtx);
    // The check covers every byte before it, the markers included. For example, unit 1, code 0x12
    // and no payload give 10 02 00 01 01 12 10 03 13.
    uint8_t check = 0;
    for (uint8_t b : out)
        check ^= b;
    out.push_back(check);
    return out;
}

namespace {

// Appends payload bytes in wire order.
class PayloadWriter
{
public:
    // Keeps only the low 8 bits of `value`.
    PayloadWriter &Byte(unsigned value)
    {
        m_bytes.push_back(uint8_t(value));
        return *this;
    }
    // Bits 0..15, low byte first: 0x1234 is sent as 34 12, and higher bits are dropped.
    PayloadWriter &Word(unsigned value)
    {
        m_bytes.push_back(uint8_t(value));
        m_bytes.push_back(uint8_t(value >> 8));
        return *this;
    }
    // Exactly `width` bytes of `text`; positions past its end get `pad`.
    PayloadWriter &Fixed(ByteSpan text, int width, uint8_t pad)
    {
        // A width of 0 or less appends nothing.
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(size_t(i) < text.size() ? text[size_t(i)] : pad);
        return *this;
    }
    // Moves the bytes out, so each writer yields its payload once.
    ByteVector Take() { return std::move(m_bytes); }

private:
    ByteVector m_bytes;
};

} // namespace

namespace payload {

ByteVector None()
{
    return {};
}

ByteVector DelayUnit(uint8_t delayUnit)
{
    return {delayUnit};
}

ByteVector ReadEeprom(int address, uint8_t count)
{
    return PayloadWriter().Word(unsigned(address)).Byte(count).Take();
}

ByteVector WriteEeprom(int address, int8_t count, ByteSpan bytes)
{
    // Example: count 3 with bytes {AA} gives the address word, 03, then AA 00 00.
    return PayloadWriter().Word(unsigned(address)).Byte(uint8_t(count)).Fixed(bytes, count, 0).Take();
}

ByteVector Download(uint8_t slotIndex, uint8_t page, int count, ByteSpan bytes)
{
    return PayloadWriter().Byte(page).Byte(slotIndex).Fixed(bytes, count, 0).Take();
}

ByteVector PresetName(ByteSpan name)
{
    return PayloadWriter().Fixed(name, PresetNameWidth, PresetNamePad).Take();
}

ByteVector PassSubmit(uint8_t kind, ByteSpan password)
{
    return PayloadWriter().Byte(kind).Fixed(password, PasswordWidth, PasswordPad).Take();
}

ByteVector Password(ByteSpan password)
{
    return PayloadWriter().Fixed(password, PasswordWidth, PasswordPad).Take();
}

// Nine bytes: channel, ratio, knee, then the attack, release and threshold words.
ByteVector Compressor(uint8_t channel, CompressorRecord comp)
{
    return PayloadWriter()
        .Byte(channel)
        .Byte(comp.Ratio)
        .Byte(comp.Knee)
        .Word(comp.Attack)
        .Word(comp.Release)
        .Word(comp.Threshold)
        .Take();
}

ByteVector Cut(uint8_t channel, int freqIndex, uint8_t slope)
{
    return PayloadWriter().Byte(channel).Word(unsigned(freqIndex)).Byte(slope).Take();
}

ByteVector Peq(uint8_t channel, uint8_t band, PeqBandRecord peq, bool bypass)
{
    // Nine bytes: channel, band, the gain and frequency words, Q, type, then 1 or 0 for bypass.
    return PayloadWriter()
        .Byte(channel)
        .Byte(band)
        .Word(peq.GainIndex)
        .Word(peq.FreqIndex)
        .Byte(peq.QIndex)
        .Byte(peq.Type)
        .Byte(bypass ? 1 : 0)
        .Take();
}

ByteVector ChannelWord(uint8_t channel, int value)
{
    // Example: gain step 280 on channel 2 gives 02 18 01.
    return PayloadWriter().Byte(channel).Word(unsigned(value)).Take();
}

ByteVector TwoBytes(uint8_t first, uint8_t second)
{
    return {first, second};
}

ByteVector Polarity(uint8_t channel, int value)
{
    return {channel, uint8_t(value != 0 ? 1 : 0)};
}

ByteVector Matrix(uint8_t channel, int mask)
{
    // Only the low byte of the mask is kept, so bits 8 and above are dropped.
    return {channel, uint8_t(mask)};
}

ByteVector ChannelName(uint8_t channel, ByteSpan name)
{
    return PayloadWriter().Byte(channel).Fixed(name, ChannelNameWidth, ChannelNamePad).Take();
}

ByteVector Gate(uint8_t channel, GateRecord gate)
{
    // Nine bytes: channel, then the attack, release, hold and threshold words.
    return PayloadWriter()
        .Byte(channel)
        .Word(gate.Attack)
        .Word(gate.Release)
        .Word(gate.Hold)
        .Word(gate.Threshold)
        .Take();
}

} // namespace payload

#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Command records and the frame codec.
//
// Every request the editor sends and every reply the processor returns is one
// record (unit ID, code, payload) inside one frame:
//
//   10 02 00 unit LEN code payload... 10 03 XOR
//
// LEN is the payload count + 1 kept in one byte, there is no byte stuffing,
// and the last byte is the XOR of every byte before it. Multi-byte numbers in
// a payload are unsigned 16-bit values, low byte first.

using ByteVector = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// ---- Request codes --------------------------------------------------------
// Requests that have a record class of their own carry the class name without
// the CM_ prefix.
inline constexpr uint8_t MCS_MCU_RESET = 0x04;
inline constexpr uint8_t MCS_CONNECT = 0x10;
inline constexpr uint8_t MCS_DISCONNECT = 0x11;
inline constexpr uint8_t MCS_POLL = 0x12;
inline constexpr uint8_t MCS_GET_MODEL = 0x13;
inline constexpr uint8_t MCS_GET_PRESET_NUMBER = 0x14;
inline constexpr uint8_t MCS_DELAYUNIT = 0x15;
inline constexpr uint8_t MCS_DISCOVER = 0x16;
inline constexpr uint8_t MCS_READ_EEPROM = 0x19;
inline constexpr uint8_t MCS_WRITE_EEPROM = 0x1A;
inline constexpr uint8_t MCS_RECALL_PRESET = 0x20;
inline constexpr uint8_t MCS_STORE_PRESET = 0x21;
inline constexpr uint8_t MCS_READ_ALL = 0x22;
inline constexpr uint8_t MCS_FACTORY_DEFAULT = 0x23;
inline constexpr uint8_t MCS_SELECT_PRESET = 0x24;
inline constexpr uint8_t MCS_DOWNLOAD = 0x25;
inline constexpr uint8_t MCS_PRESETNAME = 0x26;
inline constexpr uint8_t MCS_READ_BLOCK = 0x27;
inline constexpr uint8_t MCS_READ_PRESET_PAGE = 0x28;
inline constexpr uint8_t MCS_READ_PRESET_NAME = 0x29;
inline constexpr uint8_t MCS_COPY_CHANNEL = 0x2A;
inline constexpr uint8_t MCS_GET_STATUS = 0x2C;
inline constexpr uint8_t MCS_PASS_SUBMIT = 0x2D;
inline constexpr uint8_t MCS_SET_LOCK = 0x2F;
inline constexpr uint8_t MCS_COMP = 0x30;
inline constexpr uint8_t MCS_LOW_PASS = 0x31;
inline constexpr uint8_t MCS_HIGH_PASS = 0x32;
inline constexpr uint8_t MCS_PEQ = 0x33;
inline constexpr uint8_t MCS_GAIN = 0x34;
inline constexpr uint8_t MCS_MUTE = 0x35;
inline constexpr uint8_t MCS_POLARITY = 0x36;
inline constexpr uint8_t MCS_DELAY = 0x38;
inline constexpr uint8_t MCS_WORK_MODE = 0x39;
inline constexpr uint8_t MCS_MATRIX = 0x3A;
inline constexpr uint8_t MCS_LINK = 0x3B;
inline constexpr uint8_t MCS_EQ_BYPASS = 0x3C;
inline constexpr uint8_t MCS_CHANNEL_NAME = 0x3D;
inline constexpr uint8_t MCS_GATE = 0x3E;
inline constexpr uint8_t MCS_INPUT_SOURCE = 0x3F;
inline constexpr uint8_t MCS_GET_LEVELS = 0x40;
inline constexpr uint8_t MCS_WORKING_STATUS = 0x6A;
inline constexpr uint8_t MCS_SET_IP = 0xB8;
inline constexpr uint8_t MCS_SET_ID = 0xBB;

// ---- Reply codes ------------------------------------------------------------
// A reply carries the code of its request, except these two.
inline constexpr uint8_t MCS_ACK = 0x01;
inline constexpr uint8_t MCS_IMAGE_BLOCK = 0x24; // one block of the current image

// ---- Fixed unit IDs ---------------------------------------------------------
inline constexpr uint8_t DiscoverUnit = 1;       // MCS_DISCOVER
inline constexpr uint8_t DisconnectUnit = 1;     // MCS_DISCONNECT from Disconnect
inline constexpr uint8_t RefusedModelUnit = 255; // MCS_DISCONNECT after a refused model
inline constexpr uint8_t SetIpUnit = 253;        // MCS_SET_IP

// ---- Frame layout -----------------------------------------------------------
inline constexpr uint8_t FrameDle = 0x10;
inline constexpr uint8_t FrameStx = 0x02;
inline constexpr uint8_t FrameEtx = 0x03;
inline constexpr int FrameOverhead = 9;  // frame bytes besides the payload
inline constexpr int FrameLenOffset = 4; // offset of LEN
inline constexpr int FramePayloadOffset = 6;

// Whole length of the frame whose LEN byte is `len`: LEN + 8.
constexpr int FrameLengthForLen(uint8_t len)
{
    return int(len) + 8;
}

// ---- Parameter records carried by the commands --------------------------------
// Plain values; their byte layout in the parameter image is the image's
// business.

// One equaliser band: gain index 0..240 (120 = 0 dB), frequency index 0..300,
// Q index 0..100, band type (PeqType).
struct PeqBandRecord
{
    uint16_t GainIndex = 0;
    uint16_t FreqIndex = 0;
    uint8_t QIndex = 0;
    uint8_t Type = 0;
    friend bool operator==(const PeqBandRecord &, const PeqBandRecord &) = default;
};

// Noise gate of an input: times as milliseconds - 1, threshold position + 180.
struct GateRecord
{
    uint16_t Attack = 0;
    uint16_t Release = 0;
    uint16_t Hold = 0;
    uint16_t Threshold = 0;
    friend bool operator==(const GateRecord &, const GateRecord &) = default;
};

// Compressor of an output: ratio index 0..15, knee in whole dB, times as
// milliseconds - 1, threshold position + 180.
struct CompressorRecord
{
    uint8_t Ratio = 0;
    uint8_t Knee = 0;
    uint16_t Attack = 0;
    uint16_t Release = 0;
    uint16_t Threshold = 0;
    friend bool operator==(const CompressorRecord &, const CompressorRecord &) = default;
};

// High and low cut of an output: frequency indices and slope codes.
struct CrossoverRecord
{
    uint16_t HighPassFreq = 0;
    uint16_t LowPassFreq = 0;
    uint8_t HighPassSlope = 0;
    uint8_t LowPassSlope = 0;
    friend bool operator==(const CrossoverRecord &, const CrossoverRecord &) = default;
};

// ---- Records ------------------------------------------------------------------

class LCmd
{
public:
    uint8_t Unit = 0;
    uint8_t Code = 0;
    ByteVector Data;

    LCmd() = default;
    LCmd(uint8_t unit, uint8_t code)
        : Unit(unit),
          Code(code) {}
    LCmd(uint8_t unit, uint8_t code, ByteVector payload)
        : Unit(unit),
          Code(code),
          Data(std::move(payload)) {}

    // Parses received bytes. With `framed`, `bytes` is one whole frame: it is
    // accepted when it starts 10 02 and ends 10 03 <check>; the check byte is
    // not verified. An accepted frame gives unit (byte 2), code (byte 5) and
    // LEN - 1 payload bytes from offset 6. A frame that is not accepted gives
    // its first byte as the code and leaves the unit 0. The payload never reaches
    // past the bytes that are there: a frame shorter than its LEN promises gives
    // the payload bytes it holds (an accepted frame's trailer is never taken as
    // payload), and LEN 0 gives an empty payload.
    // Without `framed`, every byte is payload and unit and code stay 0.
    LCmd(ByteSpan bytes, bool framed);
    LCmd(const ByteVector &bytes, bool framed)
        : LCmd(ByteSpan(bytes), framed) {}

    virtual ~LCmd() = default;

    LCmd(const LCmd &) = default;
    LCmd &operator=(const LCmd &) = default;
    LCmd(LCmd &&) = default;
    LCmd &operator=(LCmd &&) = default;

    // The whole frame of `record` with `framed`, else its payload alone.
    static ByteVector Pack(const LCmd &record, bool framed);
};

// The generic record: any code with up to four payload bytes.
class CM_MCS_CMD : public LCmd
{
public:
    CM_MCS_CMD(uint8_t unit, uint8_t code)
        : LCmd(unit, code) {}
    CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1)
        : LCmd(unit, code, {b1}) {}
    CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1, uint8_t b2)
        : LCmd(unit, code, {b1, b2}) {}
    CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
        : LCmd(unit, code, {b1, b2, b3, b4}) {}
};

// The payloads of the requests whose code is fixed, built from the record's
// arguments after the unit, in wire order. Numbers given as int travel as
// their bits 0 to 15, low byte first.
namespace payload {
ByteVector None();
// Delay display unit: 0 ms, 1 m, 2 ft.
ByteVector DelayUnit(uint8_t delayUnit);
ByteVector ReadEeprom(int address, uint8_t count);
// The count is a signed byte: 0 to 127 data bytes follow it, none when it is
// negative. Data bytes missing from `bytes` are sent as 0, so the payload
// always holds as many bytes as its count says.
ByteVector WriteEeprom(int address, int8_t count, ByteSpan bytes);
// One page of a stored preset: the page index goes first on the wire, then
// the slot index (preset number - 1), then `count` bytes (none when count is
// 0 or less; bytes missing from `bytes` are sent as 0).
ByteVector Download(uint8_t slotIndex, uint8_t page, int count, ByteSpan bytes);
// Exactly 14 name bytes (a shorter name is completed with blanks).
ByteVector PresetName(ByteSpan name);
// A kind byte, then exactly 4 password bytes (completed with zero bytes).
ByteVector PassSubmit(uint8_t kind, ByteSpan password);
// Exactly 4 password bytes (completed with zero bytes).
ByteVector Password(ByteSpan password);
ByteVector Compressor(uint8_t channel, CompressorRecord comp);
// High or low cut: channel, frequency index, slope code.
ByteVector Cut(uint8_t channel, int freqIndex, uint8_t slope);
ByteVector Peq(uint8_t channel, uint8_t band, PeqBandRecord peq, bool bypass);
// Channel and one 16-bit value (gain step, delay in samples).
ByteVector ChannelWord(uint8_t channel, int value);
// Two bytes that travel unchanged (mute: channel and value; test signal:
// mode and sine index).
ByteVector TwoBytes(uint8_t first, uint8_t second);
// Channel, then 1 for any non-zero value.
ByteVector Polarity(uint8_t channel, int value);
// Output channel and the low byte of its input mask.
ByteVector Matrix(uint8_t channel, int mask);
// Channel, then exactly 8 name bytes (completed with zero bytes).
ByteVector ChannelName(uint8_t channel, ByteSpan name);
ByteVector Gate(uint8_t channel, GateRecord gate);
} // namespace payload

// A request whose code is fixed: constructed from the unit and then the
// arguments of its payload builder.
template <uint8_t TCode, auto Payload>
class LRecord;

template <uint8_t TCode, typename... Args, ByteVector (*Payload)(Args...)>
class LRecord<TCode, Payload> : public LCmd
{
public:
    explicit LRecord(uint8_t unit, Args... args)
        : LCmd(unit, TCode, Payload(args...)) {}
};

using CM_MCS_MCU_RESET = LRecord<MCS_MCU_RESET, &payload::None>;
using CM_MCS_DELAYUNIT = LRecord<MCS_DELAYUNIT, &payload::DelayUnit>;
using CM_MCS_READ_EEPROM = LRecord<MCS_READ_EEPROM, &payload::ReadEeprom>;
using CM_MCS_WRITE_EEPROM = LRecord<MCS_WRITE_EEPROM, &payload::WriteEeprom>;
using CM_MCS_DOWNLOAD = LRecord<MCS_DOWNLOAD, &payload::Download>;
using CM_MCS_PRESETNAME = LRecord<MCS_PRESETNAME, &payload::PresetName>;
using CM_MCS_PASS_SUBMIT = LRecord<MCS_PASS_SUBMIT, &payload::PassSubmit>;
using CM_MCS_SET_LOCK = LRecord<MCS_SET_LOCK, &payload::Password>;
using CM_MCS_COMP = LRecord<MCS_COMP, &payload::Compressor>;
using CM_MCS_LOW_PASS = LRecord<MCS_LOW_PASS, &payload::Cut>;
using CM_MCS_HIGH_PASS = LRecord<MCS_HIGH_PASS, &payload::Cut>;
using CM_MCS_PEQ = LRecord<MCS_PEQ, &payload::Peq>;
using CM_MCS_GAIN = LRecord<MCS_GAIN, &payload::ChannelWord>;
using CM_MCS_MUTE = LRecord<MCS_MUTE, &payload::TwoBytes>;
using CM_MCS_POLARITY = LRecord<MCS_POLARITY, &payload::Polarity>;
using CM_MCS_DELAY = LRecord<MCS_DELAY, &payload::ChannelWord>;
using CM_MCS_WORK_MODE = LRecord<MCS_WORK_MODE, &payload::TwoBytes>;
using CM_MCS_MATRIX = LRecord<MCS_MATRIX, &payload::Matrix>;
using CM_MCS_CHANNEL_NAME = LRecord<MCS_CHANNEL_NAME, &payload::ChannelName>;
using CM_MCS_GATE = LRecord<MCS_GATE, &payload::Gate>;

// Field widths of the texts that travel in records.
inline constexpr int PresetNameWidth = 14;
inline constexpr int ChannelNameWidth = 8;
inline constexpr int PasswordWidth = 4;
inline constexpr uint8_t PresetNamePad = ' ';
inline constexpr uint8_t ChannelNamePad = 0;
inline constexpr uint8_t PasswordPad = 0;

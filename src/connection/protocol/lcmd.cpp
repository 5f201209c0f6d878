#include "connection/protocol/lcmd.h"

#include <algorithm>

LCmd::LCmd(ByteSpan bytes, bool framed)
{
    if (!framed) {
        Data.assign(bytes.begin(), bytes.end());
        return;
    }
    const size_t n = bytes.size();
    const bool accepted = n >= 4 && bytes[0] == FrameDle && bytes[1] == FrameStx && bytes[n - 3] == FrameDle && bytes[n - 2] == FrameEtx;
    size_t end = n; // payload never reaches past this offset
    if (accepted) {
        Unit = bytes[2];
        Code = n > 5 ? bytes[5] : 0;
        end = n - 3; // the trailer 10 03 <check> is not payload
    } else {
        Code = n > 0 ? bytes[0] : 0;
    }
    const size_t len = n > size_t(FrameLenOffset) ? bytes[FrameLenOffset] : 0;
    if (len <= 1 || end <= size_t(FramePayloadOffset))
        return;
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
    out.push_back(0x00);
    out.push_back(record.Unit);
    out.push_back(uint8_t(record.Data.size() + 1));
    out.push_back(record.Code);
    out.insert(out.end(), record.Data.begin(), record.Data.end());
    out.push_back(FrameDle);
    out.push_back(FrameEtx);
    uint8_t check = 0;
    for (uint8_t b : out)
        check ^= b;
    out.push_back(check);
    return out;
}

void LCmd::AddFixed(ByteSpan text, int width, uint8_t pad)
{
    for (int i = 0; i < width; ++i)
        Data.push_back(size_t(i) < text.size() ? text[size_t(i)] : pad);
}

CM_MCS_CMD::CM_MCS_CMD(uint8_t unit, uint8_t code)
    : LCmd(unit, code) {}

CM_MCS_CMD::CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1)
    : LCmd(unit, code)
{
    AddByte(b1);
}

CM_MCS_CMD::CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1, uint8_t b2)
    : LCmd(unit, code)
{
    AddByte(b1);
    AddByte(b2);
}

CM_MCS_CMD::CM_MCS_CMD(uint8_t unit, uint8_t code, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
    : LCmd(unit, code)
{
    AddByte(b1);
    AddByte(b2);
    AddByte(b3);
    AddByte(b4);
}

CM_MCS_CMD::~CM_MCS_CMD() = default;

CM_MCS_MCU_RESET::CM_MCS_MCU_RESET(uint8_t unit)
    : LCmd(unit, MCS_MCU_RESET) {}
CM_MCS_MCU_RESET::~CM_MCS_MCU_RESET() = default;

CM_MCS_DELAYUNIT::CM_MCS_DELAYUNIT(uint8_t unit, uint8_t delayUnit)
    : LCmd(unit, MCS_DELAYUNIT)
{
    AddByte(delayUnit);
}
CM_MCS_DELAYUNIT::~CM_MCS_DELAYUNIT() = default;

CM_MCS_READ_EEPROM::CM_MCS_READ_EEPROM(uint8_t unit, int address, uint8_t count)
    : LCmd(unit, MCS_READ_EEPROM)
{
    AddWord(unsigned(address));
    AddByte(count);
}
CM_MCS_READ_EEPROM::~CM_MCS_READ_EEPROM() = default;

CM_MCS_WRITE_EEPROM::CM_MCS_WRITE_EEPROM(uint8_t unit, int address, int8_t count, ByteSpan bytes)
    : LCmd(unit, MCS_WRITE_EEPROM)
{
    AddWord(unsigned(address));
    AddByte(uint8_t(count));
    if (count > 0)
        AddFixed(bytes, count, 0);
}
CM_MCS_WRITE_EEPROM::~CM_MCS_WRITE_EEPROM() = default;

CM_MCS_DOWNLOAD::CM_MCS_DOWNLOAD(uint8_t unit, uint8_t slotIndex, uint8_t page, int count,
                                 ByteSpan bytes)
    : LCmd(unit, MCS_DOWNLOAD)
{
    AddByte(page);
    AddByte(slotIndex);
    if (count > 0)
        AddFixed(bytes, count, 0);
}
CM_MCS_DOWNLOAD::~CM_MCS_DOWNLOAD() = default;

CM_MCS_PRESETNAME::CM_MCS_PRESETNAME(uint8_t unit, ByteSpan name)
    : LCmd(unit, MCS_PRESETNAME)
{
    AddFixed(name, PresetNameWidth, PresetNamePad);
}
CM_MCS_PRESETNAME::~CM_MCS_PRESETNAME() = default;

CM_MCS_PASS_SUBMIT::CM_MCS_PASS_SUBMIT(uint8_t unit, uint8_t kind, ByteSpan password)
    : LCmd(unit, MCS_PASS_SUBMIT)
{
    AddByte(kind);
    AddFixed(password, PasswordWidth, PasswordPad);
}
CM_MCS_PASS_SUBMIT::~CM_MCS_PASS_SUBMIT() = default;

CM_MCS_SET_LOCK::CM_MCS_SET_LOCK(uint8_t unit, ByteSpan password)
    : LCmd(unit, MCS_SET_LOCK)
{
    AddFixed(password, PasswordWidth, PasswordPad);
}
CM_MCS_SET_LOCK::~CM_MCS_SET_LOCK() = default;

CM_MCS_COMP::CM_MCS_COMP(uint8_t unit, uint8_t channel, CompressorRecord comp)
    : LCmd(unit, MCS_COMP)
{
    AddByte(channel);
    AddByte(comp.Ratio);
    AddByte(comp.Knee);
    AddWord(comp.Attack);
    AddWord(comp.Release);
    AddWord(comp.Threshold);
}
CM_MCS_COMP::~CM_MCS_COMP() = default;

CM_MCS_LOW_PASS::CM_MCS_LOW_PASS(uint8_t unit, uint8_t channel, int freqIndex, uint8_t slope)
    : LCmd(unit, MCS_LOW_PASS)
{
    AddByte(channel);
    AddWord(unsigned(freqIndex));
    AddByte(slope);
}
CM_MCS_LOW_PASS::~CM_MCS_LOW_PASS() = default;

CM_MCS_HIGH_PASS::CM_MCS_HIGH_PASS(uint8_t unit, uint8_t channel, int freqIndex, uint8_t slope)
    : LCmd(unit, MCS_HIGH_PASS)
{
    AddByte(channel);
    AddWord(unsigned(freqIndex));
    AddByte(slope);
}
CM_MCS_HIGH_PASS::~CM_MCS_HIGH_PASS() = default;

CM_MCS_PEQ::CM_MCS_PEQ(uint8_t unit, uint8_t channel, uint8_t band, PeqBandRecord peq, bool bypass)
    : LCmd(unit, MCS_PEQ)
{
    AddByte(channel);
    AddByte(band);
    AddWord(peq.GainIndex);
    AddWord(peq.FreqIndex);
    AddByte(peq.QIndex);
    AddByte(peq.Type);
    AddByte(bypass ? 1 : 0);
}
CM_MCS_PEQ::~CM_MCS_PEQ() = default;

CM_MCS_GAIN::CM_MCS_GAIN(uint8_t unit, uint8_t channel, int step)
    : LCmd(unit, MCS_GAIN)
{
    AddByte(channel);
    AddWord(unsigned(step));
}
CM_MCS_GAIN::~CM_MCS_GAIN() = default;

CM_MCS_MUTE::CM_MCS_MUTE(uint8_t unit, uint8_t channel, uint8_t value)
    : LCmd(unit, MCS_MUTE)
{
    AddByte(channel);
    AddByte(value);
}
CM_MCS_MUTE::~CM_MCS_MUTE() = default;

CM_MCS_POLARITY::CM_MCS_POLARITY(uint8_t unit, uint8_t channel, int value)
    : LCmd(unit, MCS_POLARITY)
{
    AddByte(channel);
    AddByte(value != 0 ? 1 : 0);
}
CM_MCS_POLARITY::~CM_MCS_POLARITY() = default;

CM_MCS_DELAY::CM_MCS_DELAY(uint8_t unit, uint8_t channel, int samples)
    : LCmd(unit, MCS_DELAY)
{
    AddByte(channel);
    AddWord(unsigned(samples));
}
CM_MCS_DELAY::~CM_MCS_DELAY() = default;

CM_MCS_WORK_MODE::CM_MCS_WORK_MODE(uint8_t unit, uint8_t mode, uint8_t sineIndex)
    : LCmd(unit, MCS_WORK_MODE)
{
    AddByte(mode);
    AddByte(sineIndex);
}
CM_MCS_WORK_MODE::~CM_MCS_WORK_MODE() = default;

CM_MCS_MATRIX::CM_MCS_MATRIX(uint8_t unit, uint8_t channel, int mask)
    : LCmd(unit, MCS_MATRIX)
{
    AddByte(channel);
    AddByte(unsigned(mask));
}
CM_MCS_MATRIX::~CM_MCS_MATRIX() = default;

CM_MCS_CHANNEL_NAME::CM_MCS_CHANNEL_NAME(uint8_t unit, uint8_t channel, ByteSpan name)
    : LCmd(unit, MCS_CHANNEL_NAME)
{
    AddByte(channel);
    AddFixed(name, ChannelNameWidth, ChannelNamePad);
}
CM_MCS_CHANNEL_NAME::~CM_MCS_CHANNEL_NAME() = default;

CM_MCS_GATE::CM_MCS_GATE(uint8_t unit, uint8_t channel, GateRecord gate)
    : LCmd(unit, MCS_GATE)
{
    AddByte(channel);
    AddWord(gate.Attack);
    AddWord(gate.Release);
    AddWord(gate.Hold);
    AddWord(gate.Threshold);
}
CM_MCS_GATE::~CM_MCS_GATE() = default;

#pragma once

#include <cstdint>

// The command and reply codes the processor understands, and the units it
// listens to besides its own.
namespace procsim::op {

// Requests.
inline constexpr std::uint8_t McuReset = 0x04;
inline constexpr std::uint8_t Connect = 0x10;
inline constexpr std::uint8_t Disconnect = 0x11;
inline constexpr std::uint8_t Poll = 0x12;
inline constexpr std::uint8_t GetModel = 0x13;
inline constexpr std::uint8_t GetPresetNumber = 0x14;
inline constexpr std::uint8_t DelayUnit = 0x15;
inline constexpr std::uint8_t Discover = 0x16;
inline constexpr std::uint8_t ReadMemory = 0x19;  // address u16, count
inline constexpr std::uint8_t WriteMemory = 0x1A; // address u16, count, bytes
inline constexpr std::uint8_t RecallPreset = 0x20;
inline constexpr std::uint8_t StorePreset = 0x21;
inline constexpr std::uint8_t ReadAll = 0x22;
inline constexpr std::uint8_t FactoryDefault = 0x23;
inline constexpr std::uint8_t SelectPreset = 0x24;
inline constexpr std::uint8_t Download = 0x25; // page, slot index, bytes
inline constexpr std::uint8_t PresetName = 0x26;
inline constexpr std::uint8_t ReadBlock = 0x27;
inline constexpr std::uint8_t ReadPresetPage = 0x28;
inline constexpr std::uint8_t ReadPresetName = 0x29;
inline constexpr std::uint8_t CopyChannel = 0x2A;
inline constexpr std::uint8_t GetStatus = 0x2C;
inline constexpr std::uint8_t PassSubmit = 0x2D; // kind, 4 password bytes
inline constexpr std::uint8_t SetLock = 0x2F;    // 4 password bytes
inline constexpr std::uint8_t Compressor = 0x30;
inline constexpr std::uint8_t LowPass = 0x31;
inline constexpr std::uint8_t HighPass = 0x32;
inline constexpr std::uint8_t Peq = 0x33;
inline constexpr std::uint8_t Gain = 0x34;
inline constexpr std::uint8_t Mute = 0x35;
inline constexpr std::uint8_t Polarity = 0x36;
inline constexpr std::uint8_t Delay = 0x38;
inline constexpr std::uint8_t WorkMode = 0x39;
inline constexpr std::uint8_t Matrix = 0x3A;
inline constexpr std::uint8_t Link = 0x3B;
inline constexpr std::uint8_t EqBypass = 0x3C;
inline constexpr std::uint8_t ChannelName = 0x3D;
inline constexpr std::uint8_t Gate = 0x3E;
inline constexpr std::uint8_t InputSource = 0x3F;
inline constexpr std::uint8_t GetLevels = 0x40;
inline constexpr std::uint8_t WorkingStatus = 0x6A;
inline constexpr std::uint8_t SetIp = 0xB8;
inline constexpr std::uint8_t SetId = 0xBB;

// Replies that do not carry their request's code.
inline constexpr std::uint8_t Ack = 0x01;        // payload: the acknowledged code
inline constexpr std::uint8_t ImageBlock = 0x24; // reply to ReadBlock

// Units.
inline constexpr std::uint8_t DiscoverUnit = 1; // the unit a discovery names
inline constexpr std::uint8_t SetIpUnit = 253;  // the address-setting unit
inline constexpr std::uint8_t BroadcastUnit = 255;

} // namespace procsim::op

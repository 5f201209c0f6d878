#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Frame handling on the processor's side of a link, written from the wire
// format alone:
//
//   offset 0     0x10
//   offset 1     0x02
//   offset 2     request: 0x00; reply: the processor's unit ID
//   offset 3     request: the unit ID addressed; reply: 0x00
//   offset 4     LEN = payload bytes + 1
//   offset 5     command or reply code
//   offset 6     LEN - 1 payload bytes
//   LEN + 5      0x10
//   LEN + 6      0x03
//   LEN + 7      check byte: XOR of every byte before it
//
// A frame is LEN + 8 bytes long; payload bytes are never escaped.
namespace procsim {

using Bytes = std::vector<std::uint8_t>;

namespace wire {
inline constexpr std::uint8_t Dle = 0x10;
inline constexpr std::uint8_t Stx = 0x02;
inline constexpr std::uint8_t Etx = 0x03;
inline constexpr std::size_t ReplyUnitAt = 2;
inline constexpr std::size_t RequestUnitAt = 3;
inline constexpr std::size_t LenAt = 4;
inline constexpr std::size_t CodeAt = 5;
inline constexpr std::size_t PayloadAt = 6;
inline constexpr std::size_t Overhead = 8; // frame length = LEN + Overhead
} // namespace wire

// A request as the processor reads it.
struct Request
{
    std::uint8_t Unit = 0; // the unit addressed (offset 3)
    std::uint8_t Code = 0;
    Bytes Data; // the LEN - 1 payload bytes
};

// Reads the request at the start of `bytes` (a leading HID report ID 0 is
// skipped, and anything after the frame's LEN + 8 bytes, such as report
// padding, is ignored). Nothing is returned when the bytes do not hold a
// whole frame with the start and end marks. The check byte is not tested.
std::optional<Request> ReadRequest(const Bytes &bytes);

// Builds a request frame: 10 02 00 unit LEN code payload 10 03 check.
Bytes PackRequest(std::uint8_t unit, std::uint8_t code, const Bytes &payload = {});

// Builds a reply frame: 10 02 unit 00 LEN code payload 10 03 check.
Bytes PackReply(std::uint8_t unit, std::uint8_t code, const Bytes &payload);

// One line of upper-case hex bytes separated by blanks ("10 02 00 01 ...").
std::string HexLine(const std::uint8_t *bytes, std::size_t count);
inline std::string HexLine(const Bytes &bytes)
{
    return HexLine(bytes.data(), bytes.size());
}

// Bytes that never start a frame; written ahead of a reply to test how a
// receiver skips noise.
const Bytes &NoiseBytes();

// Cuts a byte stream into frames. Bytes before a 10 02 start are skipped; a
// start whose length byte is 0 or whose end marks are wrong is dropped one
// byte at a time, so noise cannot hide a following frame for long and the
// pending bytes never exceed one frame of the largest length.
class StreamAssembler
{
public:
    // Appends bytes and returns every frame they complete, in order.
    std::vector<Bytes> Feed(const std::uint8_t *bytes, std::size_t count);
    std::vector<Bytes> Feed(const Bytes &bytes) { return Feed(bytes.data(), bytes.size()); }
    void Clear() { pending_.clear(); }
    std::size_t PendingSize() const { return pending_.size(); }

private:
    Bytes pending_;
};

} // namespace procsim

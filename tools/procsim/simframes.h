#pragma once

#include "connection/protocol/lcmd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Frame handling on the processor's side of a link: requests come in as
// 10 02 00 unit LEN code payload 10 03 check, replies go out with the
// processor's own unit ID in byte 2.
namespace procsim {

using Bytes = ByteVector;

// Reads the request at the start of `bytes` (a leading HID report ID 0 is
// skipped, and anything after the frame's LEN + 8 bytes, such as report
// padding, is ignored): its Unit is the unit the
// request is addressed to (byte 3). Nothing is returned when the bytes do not
// hold a whole frame with the start and end marks.
std::optional<LCmd> ReadRequest(const Bytes &bytes);

// Builds a reply frame: 10 02 unit 00 LEN code payload 10 03 check.
Bytes PackReply(std::uint8_t unit, std::uint8_t code, const Bytes &payload);

// One line of upper-case hex bytes separated by blanks ("10 02 00 01 ...").
std::string HexLine(const std::uint8_t *bytes, std::size_t count);
inline std::string HexLine(const Bytes &bytes) { return HexLine(bytes.data(), bytes.size()); }

// Bytes that never start a frame; written ahead of a reply to test how a
// receiver skips noise.
const Bytes &NoiseBytes();

// Cuts a byte stream into frames. Bytes before a 10 02 start are skipped; a
// start whose length byte is 0 or whose end marks are wrong is dropped one
// byte at a time, so noise cannot hide a following frame for long and the
// pending bytes never exceed one frame of the largest length.
class StreamAssembler {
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

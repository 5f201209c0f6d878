#include "simframes.h"

#include <utility>

namespace procsim {

namespace {
constexpr std::uint8_t Dle = FrameDle;
constexpr std::uint8_t Stx = FrameStx;
constexpr std::uint8_t Etx = FrameEtx;

// The frame length that a start at bytes[0] promises, or 0 when the bytes
// cannot begin a frame.
std::size_t PromisedLength(const std::uint8_t *bytes, std::size_t count)
{
    if (count < 5 || bytes[0] != Dle || bytes[1] != Stx || bytes[FrameLenOffset] == 0)
        return 0;
    return std::size_t(FrameLengthForLen(bytes[FrameLenOffset]));
}

bool EndMarksRight(const std::uint8_t *frame, std::size_t length)
{
    return frame[length - 3] == Dle && frame[length - 2] == Etx;
}
} // namespace

std::optional<LCmd> ReadRequest(const Bytes &bytes)
{
    ByteSpan frame(bytes);
    // A HID output report starts with its report ID 0.
    if (frame.size() > 2 && frame[0] == 0x00 && frame[1] == Dle && frame[2] == Stx)
        frame = frame.subspan(1);
    const std::size_t length = PromisedLength(frame.data(), frame.size());
    if (length == 0 || frame.size() < length || !EndMarksRight(frame.data(), length))
        return std::nullopt;
    LCmd request(frame.first(length), true);
    request.Unit = frame[3];
    return request;
}

Bytes PackReply(std::uint8_t unit, std::uint8_t code, const Bytes &payload)
{
    // A reply is a request frame with the unit moved from byte 3 to byte 2;
    // the check byte, an XOR of all bytes, stays right.
    LCmd record(unit, code);
    record.Data = payload;
    Bytes frame = LCmd::Pack(record, true);
    std::swap(frame[2], frame[3]);
    return frame;
}

std::string HexLine(const std::uint8_t *bytes, std::size_t count)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            line.push_back(' ');
        line.push_back(Digits[bytes[i] >> 4]);
        line.push_back(Digits[bytes[i] & 0x0F]);
    }
    return line;
}

const Bytes &NoiseBytes()
{
    static const Bytes noise = {0x55, 0xAA, 0x00, 0xFF, 0x03, 0x02, 0x7E};
    return noise;
}

std::vector<Bytes> StreamAssembler::Feed(const std::uint8_t *bytes, std::size_t count)
{
    std::vector<Bytes> frames;
    pending_.insert(pending_.end(), bytes, bytes + count);
    std::size_t start = 0;
    for (;;) {
        // Skip to the next possible start mark.
        while (start < pending_.size() && pending_[start] != Dle)
            ++start;
        const std::size_t left = pending_.size() - start;
        if (left < 2)
            break;
        if (pending_[start + 1] != Stx) {
            ++start;
            continue;
        }
        if (left < 5)
            break;
        const std::size_t length = PromisedLength(pending_.data() + start, left);
        if (length == 0) {
            ++start;
            continue;
        }
        if (left < length)
            break;
        if (!EndMarksRight(pending_.data() + start, length)) {
            ++start;
            continue;
        }
        frames.emplace_back(pending_.begin() + std::ptrdiff_t(start),
                            pending_.begin() + std::ptrdiff_t(start + length));
        start += length;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(start));
    return frames;
}

} // namespace procsim

/*
 * Reads single request frames, builds request and reply frames with their XOR check byte, formats
 * bytes as hex, and cuts a byte stream into frames. PromisedLength and EndMarksRight are shared by
 * ReadRequest and StreamAssembler::Feed, so a datagram and a stream accept the same frames, and
 * neither tests the check byte. Feed keeps unused bytes in pending_ between calls, so one
 * assembler must be fed one stream's bytes in the order they arrived.
 */
#include "simframes.h"

namespace procsim {

namespace {

// The frame length that a start at bytes[0] promises, or 0 when the bytes
// cannot begin a frame.
std::size_t PromisedLength(const std::uint8_t *bytes, std::size_t count)
{
    // Fewer than five bytes means the length byte has not arrived yet. A LEN of 0 is refused
    // because every frame holds at least its code. A LEN of 3, for example, promises 3 + 8 = 11
    // bytes.
    if (count <= wire::LenAt || bytes[0] != wire::Dle || bytes[1] != wire::Stx || bytes[wire::LenAt] == 0)
        return 0;
    return std::size_t(bytes[wire::LenAt]) + wire::Overhead;
}

bool EndMarksRight(const std::uint8_t *frame, std::size_t length)
{
    // The caller must already hold `length` bytes. The end marks are the two bytes before the
    // check byte: offsets 8 and 9 of an 11-byte frame.
    return frame[length - 3] == wire::Dle && frame[length - 2] == wire::Etx;
}

// Header, payload, end marks and check byte; `unitAt` is where the unit goes.
Bytes Pack(std::size_t unitAt, std::uint8_t unit, std::uint8_t code, const Bytes &payload)
{
    Bytes frame;
    // The extra 1 is the code byte, which LEN counts but the payload does not.
    frame.reserve(payload.size() + wire::Overhead + 1);
    // Both unit slots start at zero and one is then overwritten: offset 2 for a reply, offset 3
    // for a request.
    for (std::uint8_t b : {wire::Dle, wire::Stx, std::uint8_t(0x00), std::uint8_t(0x00)})
        frame.push_back(b);
    frame[unitAt] = unit;
    // The payload must stay at most 254 bytes for LEN to fit in one byte.
    frame.push_back(std::uint8_t(payload.size() + 1));
    frame.push_back(code);
    for (std::uint8_t b : payload)
        frame.push_back(b);
    frame.push_back(wire::Dle);
    frame.push_back(wire::Etx);
    std::uint8_t check = 0;
    for (std::uint8_t b : frame)
        check ^= b;
    frame.push_back(check);
    return frame;
}

} // namespace

std::optional<Request> ReadRequest(const Bytes &bytes)
{
    const std::uint8_t *frame = bytes.data();
    std::size_t size = bytes.size();
    // A HID output report starts with its report ID 0.
    if (size > 2 && frame[0] == 0x00 && frame[1] == wire::Dle && frame[2] == wire::Stx) {
        ++frame;
        --size;
    }
    const std::size_t length = PromisedLength(frame, size);
    // A frame cut short is refused. Bytes after the promised length, such as report padding, are
    // ignored.
    if (length == 0 || size < length || !EndMarksRight(frame, length))
        return std::nullopt;
    Request request;
    request.Unit = frame[wire::RequestUnitAt];
    request.Code = frame[wire::CodeAt];
    // PromisedLength has already refused LEN 0, so LEN - 1 cannot go below zero.
    request.Data.assign(frame + wire::PayloadAt, frame + wire::PayloadAt + (frame[wire::LenAt] - 1));
    return request;
}

Bytes PackRequest(std::uint8_t unit, std::uint8_t code, const Bytes &payload)
{
    return Pack(wire::RequestUnitAt, unit, code, payload);
}

Bytes PackReply(std::uint8_t unit, std::uint8_t code, const Bytes &payload)
{
    return Pack(wire::ReplyUnitAt, unit, code, payload);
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
    // None of these is 0x10, so Feed skips all of them while it looks for the next start mark.
    static const Bytes noise = {0x55, 0xAA, 0x00, 0xFF, 0x03, 0x02, 0x7E};
    return noise;
}

std::vector<Bytes> StreamAssembler::Feed(const std::uint8_t *bytes, std::size_t count)
{
    std::vector<Bytes> frames;
    // New bytes go after whatever an earlier call left over.
    pending_.insert(pending_.end(), bytes, bytes + count);
    std::size_t start = 0;
    for (;;) {
        // Skip to the next possible start mark.
        while (start < pending_.size() && pending_[start] != wire::Dle)
            ++start;
        const std::size_t left = pending_.size() - start;
        // A lone trailing 0x10 may still start a frame, so it is kept for the next call.
        if (left < 2)
            break;
        // Only this 0x10 is dropped; the search resumes at the very next byte.
        if (pending_[start + 1] != wire::Stx) {
            ++start;
            continue;
        }
        // The length byte has not arrived; wait for more bytes.
        if (left <= wire::LenAt)
            break;
        const std::size_t length = PromisedLength(pending_.data() + start, left);
        if (length == 0) {
            ++start;
            continue;
        }
        // The frame is incomplete; its bytes stay pending from `start` on.
        if (left < length)
            break;
        // Stepping one byte, not the whole promised length, still finds a real frame that begins
        // inside this span.
        if (!EndMarksRight(pending_.data() + start, length)) {
            ++start;
            continue;
        }
        frames.emplace_back(pending_.begin() + std::ptrdiff_t(start),
                            pending_.begin() + std::ptrdiff_t(start + length));
        start += length;
    }
    // Skipped and used bytes go; a partial frame remains at the front for the next Feed.
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(start));
    return frames;
}

} // namespace procsim

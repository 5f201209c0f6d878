#pragma once

#include <cstdint>
#include <vector>

#include "connection/linkengine.h"

namespace linktest {

// A frame as the processor's protocol builds it: byte 2 is 0 in requests and
// the processor's unit in replies.
inline LinkFrame MakeFrame(std::uint8_t unit, std::uint8_t code, std::vector<std::uint8_t> payload = {},
                           std::uint8_t replyUnit = 0)
{
    LinkFrame f{0x10, 0x02, replyUnit, unit, std::uint8_t(payload.size() + 1), code};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0x10);
    f.push_back(0x03);
    std::uint8_t check = 0;
    for (std::uint8_t b : f)
        check ^= b;
    f.push_back(check);
    return f;
}

} // namespace linktest

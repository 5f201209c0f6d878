#pragma once

// What the simulated processor's tests share: requests as frames and the
// frame checks the editor makes.

#include "simframes.h"

#include "connection/protocol/lcmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace proctest {

using procsim::Bytes;

inline constexpr uint8_t Unit = 1;

inline Bytes Frame(const LCmd &request)
{
    return LCmd::Pack(request, true);
}

inline Bytes Text(const char *text, size_t width, uint8_t pad)
{
    Bytes bytes(width, pad);
    std::memcpy(bytes.data(), text, std::min(width, std::strlen(text)));
    return bytes;
}

// The frame checks the editor makes, plus the length and check byte.
inline ::testing::AssertionResult WellFramed(const Bytes &frame)
{
    if (frame.size() < 9 || frame[0] != 0x10 || frame[1] != 0x02)
        return ::testing::AssertionFailure() << "bad start: " << procsim::HexLine(frame);
    if (frame.size() != size_t(frame[4]) + 8)
        return ::testing::AssertionFailure() << "length byte disagrees: " << procsim::HexLine(frame);
    if (frame[frame.size() - 3] != 0x10 || frame[frame.size() - 2] != 0x03)
        return ::testing::AssertionFailure() << "bad end: " << procsim::HexLine(frame);
    uint8_t check = 0;
    for (uint8_t b : frame)
        check ^= b;
    if (check != 0)
        return ::testing::AssertionFailure() << "bad check byte: " << procsim::HexLine(frame);
    return ::testing::AssertionSuccess();
}

} // namespace proctest

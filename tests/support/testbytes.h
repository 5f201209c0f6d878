#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Byte vectors written as int lists in the tests.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

// A frame written out byte by byte as the wire format has it, independent of
// the record codec: 10 02, the two address bytes (a request carries 00 and the
// unit, a reply the processor's unit and 00), LEN, code, payload, 10 03 and
// the XOR of every byte before it.
inline std::vector<uint8_t> HandFrame(uint8_t byte2, uint8_t byte3, uint8_t code,
                                      const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> f;
    f.reserve(payload.size() + 9);
    for (uint8_t b : {uint8_t(0x10), uint8_t(0x02), byte2, byte3, uint8_t(payload.size() + 1), code})
        f.push_back(b);
    for (uint8_t b : payload)
        f.push_back(b);
    f.push_back(0x10);
    f.push_back(0x03);
    uint8_t x = 0;
    for (uint8_t b : f)
        x ^= b;
    f.push_back(x);
    return f;
}

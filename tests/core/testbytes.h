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

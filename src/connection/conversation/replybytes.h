#pragma once

#include <cstddef>

#include "connection/conversation/connection.h"

// Range-checked access to a reply's data bytes, for the reply handlers: a
// missing byte ends the handler with ReplyTooShort.

inline uint8_t At(const ByteVector &data, size_t i)
{
    if (i >= data.size())
        throw ReplyTooShort(i + 1);
    return data[i];
}

inline void Need(const ByteVector &data, size_t count)
{
    if (data.size() < count)
        throw ReplyTooShort(count);
}

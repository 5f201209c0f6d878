#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "connection/protocol/lunitcontrol.h"

// The values each field of the parameter image may hold, as the processor
// and the editor's own controls know them. Nothing the processor ever gave
// back lies outside these ranges, so a file that holds such a value was made
// elsewhere or is damaged, and none of it goes to the processor.
//
// Fields with no range of their own are not listed: the preset and channel
// names (any byte), the polarity words (0 normal, any other value inverted)
// and the presence byte of a stored slot image (it says whether the slot is
// used at all). The unit info is the processor's memory, which the editor
// does not interpret.

struct ImageFieldRange
{
    std::string_view Name;
    int First; // image offset of the first instance
    int Size;  // 1 byte or a 16-bit word, low byte first
    int Count; // instances, `Stride` bytes apart (one per channel of a side)
    int Stride;
    int InnerCount; // instances inside each of the above (the bands of an output)
    int InnerStride;
    int Min;
    int Max;
};

namespace ImageRanges {
namespace L = ImageLayout;
inline constexpr int In = L::Inputs;
inline constexpr int Out = L::Outputs;
inline constexpr int Band = L::Outputs + L::OutBands;

// clang-format off
inline constexpr auto Table = std::to_array<ImageFieldRange>({
    // name                   first (image offset)                     size count stride        inner      stride       min max
    {"slot number",           L::SlotNumber,                            1, 1, 0,             1,         0,            1,  SlotCount},
    {"input source",          In + L::InSource,                         2, 4, L::InputSize,  1,         0,            0,  1},
    {"gate attack",           In + L::InGate + 0,                       2, 4, L::InputSize,  1,         0,            0,  998},
    {"gate release",          In + L::InGate + 2,                       2, 4, L::InputSize,  1,         0,            0,  2999},
    {"gate hold",             In + L::InGate + 4,                       2, 4, L::InputSize,  1,         0,            9,  998},
    {"gate threshold",        In + L::InGate + 6,                       2, 4, L::InputSize,  1,         0,            0,  180},
    {"input gain",            In + L::InGain,                           2, 4, L::InputSize,  1,         0,            0,  400},
    {"input link mask",       In + L::InLinkMask,                       2, 4, L::InputSize,  1,         0,            0,  0x0F},
    {"matrix mask",           Out + L::OutMatrix,                       2, 4, L::OutputSize, 1,         0,            0,  0x0F},
    {"high pass frequency",   Out + L::OutCrossover + L::CutHighFreq,   2, 4, L::OutputSize, 1,         0,            0,  300},
    {"low pass frequency",    Out + L::OutCrossover + L::CutLowFreq,    2, 4, L::OutputSize, 1,         0,            0,  300},
    {"high pass slope",       Out + L::OutCrossover + L::CutHighSlope,  1, 4, L::OutputSize, 1,         0,            0,  20},
    {"low pass slope",        Out + L::OutCrossover + L::CutLowSlope,   1, 4, L::OutputSize, 1,         0,            0,  20},
    {"band gain",             Band + 0,                                 2, 4, L::OutputSize, BandCount, L::BandSize,  0,  240},
    {"band frequency",        Band + 2,                                 2, 4, L::OutputSize, BandCount, L::BandSize,  0,  300},
    {"band q",                Band + 4,                                 1, 4, L::OutputSize, BandCount, L::BandSize,  0,  100},
    {"band type",             Band + 5,                                 1, 4, L::OutputSize, BandCount, L::BandSize,  0,  6},
    {"compressor ratio",      Out + L::OutCompressor + 0,               1, 4, L::OutputSize, 1,         0,            0,  15},
    {"compressor knee",       Out + L::OutCompressor + 1,               1, 4, L::OutputSize, 1,         0,            0,  12},
    {"compressor attack",     Out + L::OutCompressor + 2,               2, 4, L::OutputSize, 1,         0,            0,  998},
    {"compressor release",    Out + L::OutCompressor + 4,               2, 4, L::OutputSize, 1,         0,            9,  2999},
    {"compressor threshold",  Out + L::OutCompressor + 6,               2, 4, L::OutputSize, 1,         0,            0,  220},
    {"output gain",           Out + L::OutGain,                         2, 4, L::OutputSize, 1,         0,            0,  400},
    {"output delay",          Out + L::OutDelay,                        2, 4, L::OutputSize, 1,         0,            0,  32640},
    {"output link mask",      Out + L::OutLinkMask,                     2, 4, L::OutputSize, 1,         0,            0,  0x0F},
    {"input mute mask",       L::InputMuteMask,                         2, 1, 0,             1,         0,            0,  0x0F},
    {"output mute mask",      L::OutputMuteMask,                        2, 1, 0,             1,         0,            0,  0x0F},
    {"band bypass mask",      L::BandBypassMasks,                       2, 4, 2,             1,         0,            0,  0x7F},
    {"work mode",             L::WorkMode,                              2, 1, 0,             1,         0,            0,  3},
    {"sine index",            L::SineIndex,                             2, 1, 0,             1,         0,            0,  30},
    {"delay unit",            L::DelayUnit,                             2, 1, 0,             1,         0,            0,  2},
    {"work status",           L::WorkStatus,                            2, 1, 0,             1,         0,            0,  2},
    {"eq bypass mask",        L::EqBypassMask,                          2, 1, 0,             1,         0,            0,  0x0F},
});
// clang-format on
} // namespace ImageRanges

// The first field of an image found outside its range.
struct ImageFault
{
    std::string_view Field; // empty: every field is in range
    int Offset = -1;        // image offset of the field
    int Value = 0;
    int Min = 0;
    int Max = 0;

    explicit operator bool() const { return !Field.empty(); }
};

// Checks the fields that lie whole inside image bytes [first, end) of
// `image` (bytes in the image layout, at least `end` of them).
ImageFault FindImageFault(ByteSpan image, int first, int end);

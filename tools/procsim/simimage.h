#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The processor's parameter image, its layout written down as tables of
// (offset, size, name). Every 16-bit value is stored low byte first.
namespace procsim {

struct Field
{
    std::size_t offset;
    std::size_t size;
    std::string_view name;
};

namespace layout {

// The whole image (430 bytes).
inline constexpr Field Image[] = {
    {0, 1, "slot number"},             // 0 in the current image, 1..30 in a stored one
    {1, 1, "slot present"},            // 0xFF in a stored image that holds a preset
    {2, 14, "preset name"},            // padded with blanks
    {16, 4 * 24, "inputs"},            // input record k at 16 + 24 k
    {112, 4 * 74, "outputs"},          // output record k at 112 + 74 k
    {408, 2, "input mute mask"},       // bit k: input k
    {410, 2, "output mute mask"},      // bit k: output k + 1
    {412, 4 * 2, "band bypass masks"}, // one word per output, bit b: band b
    {420, 2, "work mode"},
    {422, 2, "sine index"},
    {424, 2, "delay unit"},
    {426, 2, "work status"},
    {428, 2, "eq bypass mask"}, // bit k: output k + 1
};

// One input record (24 bytes).
inline constexpr Field Input[] = {
    {0, 8, "name"}, // padded with zero bytes
    {8, 2, "source"},
    {10, 8, "gate"},
    {18, 2, "gain"},
    {20, 2, "polarity"},
    {22, 2, "link mask"},
};

// One output record (74 bytes).
inline constexpr Field Output[] = {
    {0, 8, "name"},
    {8, 2, "matrix mask"},
    {10, 6, "crossover"},
    {16, 7 * 6, "bands"}, // band b at 16 + 6 b
    {58, 8, "compressor"},
    {66, 2, "gain"},
    {68, 2, "polarity"},
    {70, 2, "delay"},
    {72, 2, "link mask"},
};

inline constexpr Field Band[] = {
    {0, 2, "gain"},
    {2, 2, "frequency"},
    {4, 1, "q"},
    {5, 1, "type"},
};

inline constexpr Field Gate[] = {
    {0, 2, "attack"},
    {2, 2, "release"},
    {4, 2, "hold"},
    {6, 2, "threshold"},
};

inline constexpr Field Compressor[] = {
    {0, 1, "ratio"},
    {1, 1, "knee"},
    {2, 2, "attack"},
    {4, 2, "release"},
    {6, 2, "threshold"},
};

inline constexpr Field Crossover[] = {
    {0, 2, "high pass frequency"},
    {2, 2, "low pass frequency"},
    {4, 1, "high pass slope"},
    {5, 1, "low pass slope"},
};

// The field of that name; a name missing from the table does not compile
// where it is used as a constant.
template <std::size_t N>
constexpr const Field &Find(const Field (&table)[N], std::string_view name)
{
    for (const Field &f : table)
        if (f.name == name)
            return f;
    throw "no field of that name";
}

// The bytes a table covers; its fields follow each other without a gap.
template <std::size_t N>
constexpr std::size_t Span(const Field (&table)[N])
{
    std::size_t end = 0;
    for (const Field &f : table) {
        if (f.offset != end)
            throw "gap or overlap in the layout";
        end += f.size;
    }
    return end;
}

inline constexpr std::size_t ImageSize = Span(Image);
inline constexpr std::size_t InputSize = Span(Input);
inline constexpr std::size_t OutputSize = Span(Output);
inline constexpr std::size_t BandSize = Span(Band);
inline constexpr std::size_t GateSize = Span(Gate);
inline constexpr std::size_t CompressorSize = Span(Compressor);
inline constexpr std::size_t CrossoverSize = Span(Crossover);

static_assert(ImageSize == 430);
static_assert(Find(Image, "inputs").size == 4 * InputSize);
static_assert(Find(Image, "outputs").size == 4 * OutputSize);
static_assert(Find(Output, "bands").size == 7 * BandSize);
static_assert(Find(Input, "gate").size == GateSize);
static_assert(Find(Output, "compressor").size == CompressorSize);
static_assert(Find(Output, "crossover").size == CrossoverSize);

// Offsets of whole fields in the image.
constexpr std::size_t ImageAt(std::string_view name)
{
    return Find(Image, name).offset;
}
constexpr std::size_t InputAt(int k, std::string_view name)
{
    return ImageAt("inputs") + InputSize * std::size_t(k) + Find(Input, name).offset;
}
constexpr std::size_t OutputAt(int k, std::string_view name)
{
    return ImageAt("outputs") + OutputSize * std::size_t(k) + Find(Output, name).offset;
}
constexpr std::size_t BandAt(int k, int band, std::string_view name)
{
    return OutputAt(k, "bands") + BandSize * std::size_t(band) + Find(Band, name).offset;
}
constexpr std::size_t GateAt(int k, std::string_view name)
{
    return InputAt(k, "gate") + Find(Gate, name).offset;
}
constexpr std::size_t CompressorAt(int k, std::string_view name)
{
    return OutputAt(k, "compressor") + Find(Compressor, name).offset;
}
constexpr std::size_t CrossoverAt(int k, std::string_view name)
{
    return OutputAt(k, "crossover") + Find(Crossover, name).offset;
}

} // namespace layout

inline constexpr int Channels = 8; // 0..3 inputs A..D, 4..7 outputs 1..4
inline constexpr int Bands = 7;
inline constexpr int PresetSlots = 30; // U01..U30
inline constexpr std::size_t PresetNameSize = 14;
inline constexpr std::size_t ChannelNameSize = 8;
inline constexpr std::size_t UnitInfoSize = 34;
inline constexpr std::size_t ChunkSize = 50; // image bytes per block or page
inline constexpr int Chunks = 9;

using ImageBytes = std::array<std::uint8_t, layout::ImageSize>;

// Reading and writing 16-bit values, low byte first.
inline std::uint16_t WordOf(const ImageBytes &image, std::size_t at)
{
    return std::uint16_t(image[at] | (image[at + 1] << 8));
}
inline void PutWord(ImageBytes &image, std::size_t at, std::uint16_t value)
{
    image[at] = std::uint8_t(value & 0xFF);
    image[at + 1] = std::uint8_t(value >> 8);
}

// The image the processor holds after a factory default ("F00").
const ImageBytes &FactoryImage();

} // namespace procsim

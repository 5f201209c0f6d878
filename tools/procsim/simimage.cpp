/*
 * Builds the factory-default parameter image the first time FactoryImage is called and returns the
 * same const image on every call after that. The image starts all zero, so every field not set
 * here stays zero. Offsets come from the layout helpers in simimage.h.
 */
#include "simimage.h"

#include <cstring>

namespace procsim {

namespace {

using namespace layout;

void PutText(ImageBytes &image, std::size_t at, const char *text)
{
    // Only the characters are copied, not the terminator, so the field bytes after a shorter text
    // keep what they held.
    std::memcpy(image.data() + at, text, std::strlen(text));
}

ImageBytes MakeFactoryImage()
{
    ImageBytes image{};
    // The blank fill matters for a shorter name; "Default Preset" is exactly 14 characters and
    // covers all of it.
    std::memset(image.data() + ImageAt("preset name"), ' ', PresetNameSize);
    PutText(image, ImageAt("preset name"), "Default Preset");
    static const char *const inputNames[] = {"InA", "InB", "InC", "InD"};
    static const char *const outputNames[] = {"Out1", "Out2", "Out3", "Out4"};
    static const std::uint16_t bandFrequencies[Bands] = {31, 71, 118, 161, 200, 240, 270};
    for (int k = 0; k < 4; ++k) {
        PutText(image, InputAt(k, "name"), inputNames[k]);
        PutWord(image, GateAt(k, "attack"), 49);
        PutWord(image, GateAt(k, "release"), 499);
        PutWord(image, GateAt(k, "hold"), 99);
        PutWord(image, InputAt(k, "gain"), 280);
        // Bit k alone links each channel only to itself; input 2, for example, gets 0x0004. The
        // matrix mask below follows the same rule.
        PutWord(image, InputAt(k, "link mask"), std::uint16_t(1u << k));

        PutText(image, OutputAt(k, "name"), outputNames[k]);
        PutWord(image, OutputAt(k, "matrix mask"), std::uint16_t(1u << k));
        PutWord(image, CrossoverAt(k, "low pass frequency"), 300);
        // All seven bands of an output get the same gain and q; only their frequencies differ,
        // taken from the table.
        for (int b = 0; b < Bands; ++b) {
            PutWord(image, BandAt(k, b, "gain"), 120);
            PutWord(image, BandAt(k, b, "frequency"), bandFrequencies[b]);
            image[BandAt(k, b, "q")] = 25;
        }
        PutWord(image, CompressorAt(k, "attack"), 49);
        PutWord(image, CompressorAt(k, "release"), 499);
        PutWord(image, CompressorAt(k, "threshold"), 220);
        PutWord(image, OutputAt(k, "gain"), 280);
        PutWord(image, OutputAt(k, "link mask"), std::uint16_t(1u << k));
    }
    return image;
}

} // namespace

const ImageBytes &FactoryImage()
{
    // A function-local static is built once, and C++ makes that first initialization thread-safe.
    static const ImageBytes image = MakeFactoryImage();
    return image;
}

} // namespace procsim

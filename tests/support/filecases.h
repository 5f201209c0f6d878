#pragma once

// Preset and unit files written byte by byte as the processor's image layout
// has them, with no help from the editor's own packer or range table, and
// the cases of a field set to its first value out of range. The offsets and
// bounds below are written out by hand from the image's description.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace filecases {

inline constexpr char Magic[] = "***ORBILONV010**";

using Image = std::array<uint8_t, 430>;

inline void Word(Image &im, int at, int value)
{
    im[size_t(at)] = uint8_t(value & 0xFF);
    im[size_t(at) + 1] = uint8_t((value >> 8) & 0xFF);
}

// A valid image, with a few values away from the processor's defaults so
// that a load of it is seen on the wire.
inline Image BaseImage()
{
    Image im{};
    std::memcpy(im.data() + 2, "File Check    ", 14);
    const int bandFreq[7] = {31, 71, 118, 161, 200, 240, 270};
    for (int k = 0; k < 4; ++k) {
        const int in = 16 + 24 * k;
        im[size_t(in)] = uint8_t('a' + k); // name
        Word(im, in + 8, 0);               // source
        Word(im, in + 10, 49);             // gate attack
        Word(im, in + 12, 499);            // gate release
        Word(im, in + 14, 99);             // gate hold
        Word(im, in + 16, 20);             // gate threshold
        Word(im, in + 18, 260 + k);        // gain
        Word(im, in + 20, 0);              // polarity
        Word(im, in + 22, 1 << k);         // link mask
        const int out = 112 + 74 * k;
        im[size_t(out)] = uint8_t('p' + k);
        Word(im, out + 8, 1 << k);  // matrix
        Word(im, out + 10, 10 + k); // high-pass frequency
        Word(im, out + 12, 290);    // low-pass frequency
        im[size_t(out) + 14] = 3;   // high-pass slope
        im[size_t(out) + 15] = 10;  // low-pass slope
        for (int b = 0; b < 7; ++b) {
            const int band = out + 16 + 6 * b;
            Word(im, band, 120 + b); // gain
            Word(im, band + 2, bandFreq[b]);
            im[size_t(band) + 4] = 25; // Q
            im[size_t(band) + 5] = uint8_t(b % 7);
        }
        im[size_t(out) + 58] = 5;    // ratio
        im[size_t(out) + 59] = 2;    // knee
        Word(im, out + 60, 49);      // attack
        Word(im, out + 62, 499);     // release
        Word(im, out + 64, 200);     // threshold
        Word(im, out + 66, 300 + k); // gain
        Word(im, out + 68, 0);       // polarity
        Word(im, out + 70, 480 * k); // delay
        Word(im, out + 72, 1 << k);  // link mask
    }
    Word(im, 408, 0x0002); // input mutes
    Word(im, 410, 0x0004); // output mutes
    Word(im, 418, 0x0041); // band bypass of Out4
    return im;
}

// A preset file: the magic, image bytes 2 to 419, CR LF.
inline QByteArray PresetFile(const Image &im)
{
    QByteArray f(Magic, 16);
    f.append(reinterpret_cast<const char *>(im.data()) + 2, 418);
    f.append("\r\n", 2);
    return f;
}

// A unit file whose slots `used` (1 to 30) hold `im` as stored slot images
// (slot number, 0xFF, the image from the name on); the others 430 bytes 'd'.
inline QByteArray UnitFile(const Image &im, const std::vector<int> &used, int size = 13010)
{
    QByteArray f(Magic, 16);
    for (int i = 0; i < 34; ++i)
        f.append(char(0x40 + i)); // unit info
    for (int n = 1; n <= 30; ++n) {
        bool isUsed = false;
        for (int u : used)
            isUsed = isUsed || u == n;
        if (isUsed) {
            Image slot = im;
            slot[0] = uint8_t(n);
            slot[1] = 0xFF;
            f.append(reinterpret_cast<const char *>(slot.data()), 430);
        } else {
            f.append(430, 'd');
        }
        f.append("\r\n", 2);
    }
    return f.left(size);
}

// One field at its first value out of range. `Offset` is the image offset
// (a preset file holds it at Offset + 14).
struct FieldCase
{
    const char *Name;
    int Offset;
    int Size;  // 1 or 2
    int Value; // out of range
    int Edge;  // the valid bound next to it
};

inline void Put(Image &im, const FieldCase &c, int value)
{
    if (c.Size == 1)
        im[size_t(c.Offset)] = uint8_t(value);
    else
        Word(im, c.Offset, value);
}

// Where image byte `offset` of unit-file slot n (1 to 30) lies in the file.
inline int UnitOffset(int n, int offset)
{
    return 16 + 34 + 432 * (n - 1) + offset;
}

// Sets the field of the case in slot n of a unit file.
inline void PutInUnit(QByteArray &file, int n, const FieldCase &c, int value)
{
    const int at = UnitOffset(n, c.Offset);
    file[at] = char(value & 0xFF);
    if (c.Size == 2)
        file[at + 1] = char((value >> 8) & 0xFF);
}

// Every kind of field a preset file holds, each in a different channel or
// band, one past its last valid value (or one below its first where that is
// not 0).
inline const std::vector<FieldCase> &PresetCases()
{
    static const std::vector<FieldCase> cases = {
        {"InputSourceInD", 16 + 24 * 3 + 8, 2, 2, 1},               // 0 analog, 1 digital
        {"GateAttackInB", 16 + 24 * 1 + 10, 2, 999, 998},           // 0 to 998
        {"GateReleaseInC", 16 + 24 * 2 + 12, 2, 3000, 2999},        // 0 to 2999
        {"GateHoldInAAbove", 16 + 14, 2, 999, 998},                 // 9 to 998
        {"GateHoldInABelow", 16 + 14, 2, 8, 9},                     //
        {"GateThresholdInD", 16 + 24 * 3 + 16, 2, 181, 180},        // 0 to 180
        {"InputGainInA", 16 + 18, 2, 401, 400},                     // 0 to 400
        {"InputLinkMaskInC", 16 + 24 * 2 + 22, 2, 16, 15},          // four inputs
        {"MatrixOut4", 112 + 74 * 3 + 8, 2, 16, 15},                // four inputs
        {"HighPassFreqOut1", 112 + 10, 2, 301, 300},                // 0 to 300
        {"LowPassFreqOut2", 112 + 74 + 12, 2, 301, 300},            // 0 to 300
        {"HighPassSlopeOut3", 112 + 74 * 2 + 14, 1, 21, 20},        // 0 to 20
        {"LowPassSlopeOut1", 112 + 15, 1, 21, 20},                  // 0 to 20
        {"LowPassSlope200Out1", 112 + 15, 1, 200, 20},              //
        {"BandGainOut2Band6", 112 + 74 + 16 + 36, 2, 241, 240},     // 0 to 240
        {"BandFreqOut4Band0", 112 + 74 * 3 + 16 + 2, 2, 301, 300},  // 0 to 300
        {"BandQOut1Band3", 112 + 16 + 18 + 4, 1, 101, 100},         // 0 to 100
        {"BandTypeOut3Band5", 112 + 74 * 2 + 16 + 30 + 5, 1, 7, 6}, // 0 to 6
        {"CompRatioOut1", 112 + 58, 1, 16, 15},                     // 0 to 15
        {"CompKneeOut2", 112 + 74 + 59, 1, 13, 12},                 // 0 to 12
        {"CompAttackOut3", 112 + 74 * 2 + 60, 2, 999, 998},         // 0 to 998
        {"CompReleaseOut4Above", 112 + 74 * 3 + 62, 2, 3000, 2999}, // 9 to 2999
        {"CompReleaseOut4Below", 112 + 74 * 3 + 62, 2, 8, 9},       //
        {"CompThresholdOut1", 112 + 64, 2, 221, 220},               // 0 to 220
        {"OutputGainOut4", 112 + 74 * 3 + 66, 2, 401, 400},         // 0 to 400
        {"OutputGain9999Out1", 112 + 66, 2, 9999, 400},             //
        {"DelayOut2", 112 + 74 + 70, 2, 32641, 32640},              // 0 to 32640
        {"OutputLinkMaskOut4", 112 + 74 * 3 + 72, 2, 16, 15},       // four outputs
        {"InputMuteMask", 408, 2, 16, 15},                          // four inputs
        {"OutputMuteMask", 410, 2, 16, 15},                         // four outputs
        {"BandBypassMaskOut4", 418, 2, 128, 127},                   // seven bands
    };
    return cases;
}

// The fields that only a stored slot image holds.
inline const std::vector<FieldCase> &SlotOnlyCases()
{
    static const std::vector<FieldCase> cases = {
        {"SlotNumberZero", 0, 1, 0, 1},   // 1 to 30
        {"SlotNumber31", 0, 1, 31, 30},   //
        {"WorkMode", 420, 2, 4, 3},       // 0 to 3
        {"SineIndex", 422, 2, 31, 30},    // 0 to 30
        {"DelayUnit", 424, 2, 3, 2},      // 0 ms, 1 m, 2 ft
        {"WorkStatus", 426, 2, 3, 2},     // 0 to 2
        {"EqBypassMask", 428, 2, 16, 15}, // four outputs
    };
    return cases;
}

// The right header and random bytes after it.
inline QByteArray RandomPresetFile(unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray f(Magic, 16);
    while (f.size() < 436)
        f.append(char(random() & 0xFF));
    return f;
}

} // namespace filecases

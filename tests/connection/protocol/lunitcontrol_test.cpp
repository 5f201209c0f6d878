/*
 * Checks LUnitControl, which keeps a unit's 430-byte parameter image, 30 slot images, slot flags,
 * unit info and preset names, and reports changes to an LUnitHost. Setters write a value into
 * every channel of the target's link group and then send one record through the host, with the
 * channel as given, unless the host reports it is updating. Getters read the same image back.
 * Dumps arrive as chunks of a block index plus 50 bytes into one staging area shared by preset and
 * slot dumps, and block 8 or later copies that area into the current image or a slot image.
 * Channels 0..3 are inputs at offset 16 + 24k, and 4..7 are outputs at 112 + 74k.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>

#include "support/testbytes.h"
#include "connection/protocol/lunitcontrol.h"

namespace {

// One recorded SendCommand call; the defaulted comparison lets whole send logs be compared at
// once.
struct Sent
{
    uint8_t unit;
    uint8_t code;
    ByteVector data;
    bool noMerge;
    bool framed;
    bool operator==(const Sent &) const = default;
};

// Prints a Sent in gtest failure messages; std::dec is restored so that later flags print in
// decimal.
std::ostream &operator<<(std::ostream &os, const Sent &s)
{
    os << "{unit " << int(s.unit) << " code 0x" << std::hex << int(s.code) << " data";
    for (uint8_t b : s.data)
        os << ' ' << int(b);
    return os << std::dec << " noMerge " << s.noMerge << " framed " << s.framed << '}';
}

// Host double that records every sent record and overlay invalidation, plus the text of each
// recall and store row, and reports the unit id and updating flag the test sets.
class RecordingHost : public LUnitHost
{
public:
    // Every record in the send logs carries this unit, so expected Sent values use 3.
    int unitId = 3;
    bool updating = false;
    std::vector<Sent> sent;
    std::vector<int> overlays;
    // Row text keyed by row number, so a later write to the same row replaces the earlier one.
    std::map<int, std::string> recallRows, storeRows;

    int GetUnitId() const override { return unitId; }
    bool IsUpdating() const override { return updating; }
    void SendCommand(const LCmd &record, bool noMerge, bool framed) override
    {
        sent.push_back({record.Unit, record.Code, record.Data, noMerge, framed});
    }
    void InvalidateOverlays(int channel) override { overlays.push_back(channel); }
    void SetRecallPresetName(int row, const ByteVector &name) override
    {
        recallRows[row] = std::string(name.begin(), name.end());
    }
    void SetStorePresetName(int row, const ByteVector &name) override
    {
        storeRows[row] = std::string(name.begin(), name.end());
    }
};

// Writes a little-endian word, the order the image uses for every 16-bit field.
void PutWord(ParameterImage &image, int offset, int value)
{
    image[size_t(offset)] = uint8_t(value);
    image[size_t(offset) + 1] = uint8_t(value >> 8);
}

// Copies up to the terminating zero but not the zero itself; the image's zero bytes serve as
// padding.
void PutText(ParameterImage &image, int offset, const char *text)
{
    for (int i = 0; text[i]; ++i)
        image[size_t(offset + i)] = uint8_t(text[i]);
}

// The default image written out from the layout table by plain offsets.
ParameterImage ExpectedDefaultImage()
{
    // Per input: name at +0, gate words 49, 499, 99, 0 from +10, gain 280 at +18, and a link word
    // holding the input's own bit at +22. Per output: name at +0, own-bit matrix at +8, low-pass
    // 300 at +12, and seven 6-byte PEQ bands from +16 (gain 120, the frequency from freqs, q 25).
    // Each output also holds compressor words 49, 499, 220 from +60, gain 280 at +66 and its link
    // word at +72.
    ParameterImage e{};
    PutText(e, 2, "Default Preset");
    const char *inNames[] = {"InA", "InB", "InC", "InD"};
    const char *outNames[] = {"Out1", "Out2", "Out3", "Out4"};
    const int freqs[] = {31, 71, 118, 161, 200, 240, 270};
    for (int k = 0; k < 4; ++k) {
        const int in = 16 + 24 * k;
        PutText(e, in, inNames[k]);
        PutWord(e, in + 10, 49);
        PutWord(e, in + 12, 499);
        PutWord(e, in + 14, 99);
        PutWord(e, in + 16, 0);
        PutWord(e, in + 18, 280);
        PutWord(e, in + 22, 1 << k);
        const int out = 112 + 74 * k;
        PutText(e, out, outNames[k]);
        PutWord(e, out + 8, 1 << k);
        PutWord(e, out + 12, 300);
        for (int b = 0; b < 7; ++b) {
            PutWord(e, out + 16 + 6 * b, 120);
            PutWord(e, out + 18 + 6 * b, freqs[b]);
            e[size_t(out + 20 + 6 * b)] = 25;
        }
        PutWord(e, out + 60, 49);
        PutWord(e, out + 62, 499);
        PutWord(e, out + 64, 220);
        PutWord(e, out + 66, 280);
        PutWord(e, out + 72, 1 << k);
    }
    return e;
}

// Offsets used by the tests, spelled out independently of the layout constants.
int InBase(int k)
{
    return 16 + 24 * k;
}
int OutBase(int k)
{
    return 112 + 74 * k;
}

} // namespace

// A fresh control starts from the default image, and slot flags, unit info and all 30 slot images
// start zeroed.
TEST(LUnitControl, DefaultImage)
{
    LUnitControl u;
    EXPECT_EQ(u.Image(), ExpectedDefaultImage());
    // The static default and a fresh control's image must be the same bytes.
    EXPECT_EQ(LUnitControl::DefaultImage(), ExpectedDefaultImage());
    EXPECT_EQ(std::string(u.GetPresetName().begin(), u.GetPresetName().end()), "Default Preset");
    // Channel 4 is Out1; names are 8 bytes padded with zeros.
    EXPECT_EQ(std::string(u.GetName(4).begin(), u.GetName(4).end()), std::string("Out1\0\0\0\0", 8));
    // The other stores start zeroed.
    for (uint8_t f : u.SlotFlags())
        EXPECT_EQ(f, 0);
    for (uint8_t b : u.Info())
        EXPECT_EQ(b, 0);
    for (int n = 1; n <= 30; ++n)
        for (uint8_t b : *u.GetSlotImage(n))
            ASSERT_EQ(b, 0);
    // So does the dump's assembly: a dump of its last block alone completes
    // the image with zeros before that block.
    ByteVector lastBlock(51, 0);
    // Block 8 covers dump bytes 400..449, so bytes 2..399 come from the zero-initialised staging
    // area.
    lastBlock[0] = 8;
    EXPECT_TRUE(u.ReceivePresetChunk(lastBlock));
    for (int i = 2; i < 400; ++i)
        ASSERT_EQ(u.Image()[size_t(i)], 0) << i;
}

// Channel 5's PEQ band 3 has frequency 161, the fourth entry of freqs. Matrix and link words hold
// a channel's own bit on its side, so output 6 reads 0x0004 and input 3 reads 0x0008.
TEST(LUnitControl, DefaultGetters)
{
    LUnitControl u;
    EXPECT_EQ(u.GetGain(0), 280);
    EXPECT_EQ(u.GetGain(7), 280);
    EXPECT_EQ(u.GetGate(2), (GateRecord{49, 499, 99, 0}));
    EXPECT_EQ(u.GetCompressor(5), (CompressorRecord{0, 0, 49, 499, 220}));
    EXPECT_EQ(u.GetCrossover(6), (CrossoverRecord{0, 300, 0, 0}));
    EXPECT_EQ(u.GetPeqBand(4, 0), (PeqBandRecord{120, 31, 25, 0}));
    EXPECT_EQ(u.GetPeqBand(7, 6), (PeqBandRecord{120, 270, 25, 0}));
    EXPECT_EQ(u.GetDefaultPeqBand(5, 3), (PeqBandRecord{120, 161, 25, 0}));
    EXPECT_EQ(u.GetMatrix(6), 0x0004);
    EXPECT_EQ(u.GetLinkWord(3), 0x0008);
    EXPECT_EQ(u.GetLinkMask(7), 0x0008);
}

// Channels, bands and sides that do not exist give zero values.
TEST(LUnitControl, GettersOutsideTheirRange)
{
    // Compressor, crossover and PEQ exist only on outputs 4..7, gate only on inputs 0..3, and PEQ
    // bands run 0..6. Slot flags use 0..29 and slot images 1..30. A word needs both bytes inside
    // 0..429, so offset 429 reads 0.
    LUnitControl u;
    EXPECT_EQ(u.GetCompressor(0), CompressorRecord{});
    EXPECT_EQ(u.GetCrossover(3), CrossoverRecord{});
    EXPECT_EQ(u.GetPeqBand(0, 0), PeqBandRecord{});
    EXPECT_EQ(u.GetPeqBand(4, 7), PeqBandRecord{});
    EXPECT_EQ(u.GetPeqBand(4, -1), PeqBandRecord{});
    EXPECT_EQ(u.GetDefaultPeqBand(2, 0), PeqBandRecord{});
    EXPECT_EQ(u.GetDefaultPeqBand(4, 200), PeqBandRecord{});
    EXPECT_FALSE(u.IsPeqBandBypassed(1, 0));
    EXPECT_FALSE(u.IsPeqBandBypassed(4, 40));
    EXPECT_EQ(u.GetGate(4), GateRecord{});
    EXPECT_EQ(u.GetDelay(0), 0);
    EXPECT_EQ(u.GetInputSource(5), 0);
    EXPECT_EQ(u.GetMatrix(1), 0);
    EXPECT_EQ(u.GetEqBypassMask(0), 0);
    for (int ch : {-1, 8, 1000}) {
        EXPECT_EQ(u.GetGain(ch), 0);
        EXPECT_EQ(u.GetPolarity(ch), 0);
        EXPECT_EQ(u.GetMute(ch), 0);
        EXPECT_EQ(u.GetLinkMask(ch), 0);
        EXPECT_EQ(u.GetLinkWord(ch), 0);
        EXPECT_TRUE(u.GetName(ch).empty());
    }
    EXPECT_FALSE(u.IsSlotUsed(-1));
    EXPECT_FALSE(u.IsSlotUsed(30));
    EXPECT_EQ(u.GetSlotImage(0), nullptr);
    EXPECT_EQ(u.GetSlotImage(31), nullptr);
    EXPECT_EQ(u.GetImageWord(429), 0);
    EXPECT_EQ(u.GetImageWord(-1), 0);
    u.SetImageWord(429, 0xFFFF); // would reach past the image: dropped
    // SetImageBytes keeps the bytes that fit and drops the rest: at 428 the 3 is dropped, and at
    // -1 the 7 is dropped while the 8 lands at offset 0.
    u.SetImageBytes(428, Bytes({1, 2, 3}));
    EXPECT_EQ(u.Image()[428], 1);
    EXPECT_EQ(u.Image()[429], 2);
    u.SetImageBytes(-1, Bytes({7, 8}));
    EXPECT_EQ(u.Image()[0], 8);
    // Offsets at the end of the int range are dropped without overflowing.
    const ParameterImage before = u.Image();
    u.SetImageWord(std::numeric_limits<int>::max(), 0xFFFF);
    u.SetImageWord(std::numeric_limits<int>::min(), 0xFFFF);
    u.SetImageBytes(std::numeric_limits<int>::max() - 1, Bytes({1, 2, 3}));
    u.SetImageByte(std::numeric_limits<int>::max(), 1);
    EXPECT_EQ(u.GetImageWord(std::numeric_limits<int>::max()), 0);
    EXPECT_EQ(u.Image(), before);
}

// GetLinkMask takes the channel's own link word if that word holds the channel's own bit.
// Otherwise it takes the word of the lowest channel below it on the same side that holds the bit,
// and failing that just the own bit. Example: channel 5 is bit 1 on the output side, so with
// output 4's word 0x0003 and its own 0x0000 the group is 0x0003.
TEST(LUnitControl, LinkGroups)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> masks; // channel, link word
        int ch;
        uint16_t group;
    };
    const Case cases[] = {
        {"default: own bit", {}, 5, 0x0002},
        {"lower output's mask holds it", {{4, 0x0003}, {5, 0x0000}}, 5, 0x0003},
        {"own mask wins", {{0, 0x0003}, {1, 0x0006}}, 1, 0x0006},
        {"lowest lower channel first", {{0, 0x0005}, {1, 0x0006}, {2, 0x0000}}, 2, 0x0005},
        {"higher channel's mask is not looked at", {{6, 0x0000}, {7, 0x0006}}, 6, 0x0004},
        {"no mask holds it: own bit", {{0, 0x0001}, {1, 0x0001}}, 1, 0x0002},
        {"own mask kept with high bits", {{4, 0x0103}}, 4, 0x0103},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LUnitControl u;
        // Link words live at input +22 and output +72; writing them raw through SetImageWord sends
        // nothing.
        for (auto [ch, mask] : c.masks)
            u.SetImageWord(ch < 4 ? InBase(ch) + 22 : OutBase(ch - 4) + 72, uint16_t(mask));
        EXPECT_EQ(u.GetLinkMask(c.ch), c.group);
    }
}

// Every setter: the bytes it stores, the record it sends, its noMerge flag and
// the overlays it invalidates. The image must equal the default image with
// exactly the listed bytes changed.
TEST(LUnitControl, Setters)
{
    // One expected change: these bytes copied over the snapshot at this offset.
    struct Patch
    {
        int offset;
        ByteVector bytes;
    };
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> links; // channel, link word set before
        std::function<void(LUnitControl &)> act;
        // Byte runs written over the snapshot taken after the links are set; every other byte must
        // stay as it was.
        std::vector<Patch> stored;
        // The full send log in order; noMerge is true only for the link mask and channel name
        // records.
        std::vector<Sent> sent;
        // Channels passed to InvalidateOverlays: the PEQ, high-pass and low-pass setters report
        // the channel given, even an input or band 7.
        std::vector<int> overlays;
    };
    // Packs as gain word 100, frequency word 0x0123 (0x23, 0x01), q 40 and type 2; the sent record
    // appends a bypass byte of 1 or 0.
    const PeqBandRecord band{100, 0x0123, 40, 2};
    // Offsets exercised: input gate at +10, gain +18 and source +8. On outputs, matrix sits at +8,
    // high-pass frequency +10 and slope +14, low-pass frequency +12 and slope +15, PEQ band b +16
    // + 6b, compressor +58, gain +66, polarity +68 and delay +70. Shared words: input mute bits
    // 408, output mute bits 410, PEQ bypass bits for output k at 412 + 2k, delay unit 424, working
    // status 426 and EQ bypass mask 428.
    const Case cases[] = {
        {"gain on a group of two outputs",
         {{4, 0x0003}, {5, 0x0000}},
         [](LUnitControl &u) { u.SetGain(5, 70); },
         {{OutBase(0) + 66, Bytes({70, 0})}, {OutBase(1) + 66, Bytes({70, 0})}},
         {{3, 0x34, Bytes({5, 70, 0}), false, true}},
         {}},
        {"gain on an input",
         {},
         [](LUnitControl &u) { u.SetGain(2, 0x0190); },
         {{InBase(2) + 18, Bytes({0x90, 0x01})}},
         {{3, 0x34, Bytes({2, 0x90, 0x01}), false, true}},
         {}},
        {"gain step above 400 stored and sent unchanged",
         {},
         [](LUnitControl &u) { u.SetGain(0, 999); },
         {{InBase(0) + 18, Bytes({0xE7, 0x03})}},
         {{3, 0x34, Bytes({0, 0xE7, 0x03}), false, true}},
         {}},
        {"polarity stores the value, sends 1",
         {},
         [](LUnitControl &u) { u.SetPolarity(4, 2); },
         {{OutBase(0) + 68, Bytes({2, 0})}},
         {{3, 0x36, Bytes({4, 1}), false, true}},
         {}},
        {"mute on an input group",
         {{0, 0x0005}, {2, 0x0005}},
         [](LUnitControl &u) { u.SetMute(2, 1); },
         {{408, Bytes({0x05, 0})}},
         {{3, 0x35, Bytes({2, 1}), false, true}},
         {}},
        {"mute on an output",
         {},
         [](LUnitControl &u) { u.SetMute(7, 3); },
         {{410, Bytes({0x08, 0})}},
         {{3, 0x35, Bytes({7, 3}), false, true}},
         {}},
        {"polarity on a group found through a lower output's mask",
         {{4, 0x0005}, {6, 0x0000}},
         [](LUnitControl &u) { u.SetPolarity(6, 1); },
         {{OutBase(0) + 68, Bytes({1, 0})}, {OutBase(2) + 68, Bytes({1, 0})}},
         {{3, 0x36, Bytes({6, 1}), false, true}},
         {}},
        {"mute cleared on an input group, other bits kept",
         {{0, 0x0003}, {1, 0x0003}},
         [](LUnitControl &u) {
             // Setting mute bits 0..3 first shows that clearing group 0x0003 keeps bits 2 and 3,
             // so 0x0F becomes 0x0C.
             u.SetImageWord(408, 0x000F);
             u.SetMute(1, 0);
         },
         {{408, Bytes({0x0C, 0})}},
         {{3, 0x35, Bytes({1, 0}), false, true}},
         {}},
        {"gate on an input group",
         {{1, 0x0006}},
         [](LUnitControl &u) { u.SetGate(1, GateRecord{1, 2, 3, 0x0104}); },
         {{InBase(1) + 10, Bytes({1, 0, 2, 0, 3, 0, 4, 1})}, {InBase(2) + 10, Bytes({1, 0, 2, 0, 3, 0, 4, 1})}},
         {{3, 0x3E, Bytes({1, 1, 0, 2, 0, 3, 0, 4, 1}), false, true}},
         {}},
        {"gate on an output stores nothing",
         {},
         [](LUnitControl &u) { u.SetGate(4, GateRecord{1, 2, 3, 4}); },
         {},
         {{3, 0x3E, Bytes({4, 1, 0, 2, 0, 3, 0, 4, 0}), false, true}},
         {}},
        {"compressor on an output",
         {},
         [](LUnitControl &u) { u.SetCompressor(6, CompressorRecord{15, 12, 0x0102, 0x0304, 0x0506}); },
         {{OutBase(2) + 58, Bytes({15, 12, 2, 1, 4, 3, 6, 5})}},
         {{3, 0x30, Bytes({6, 15, 12, 2, 1, 4, 3, 6, 5}), false, true}},
         {}},
        {"compressor on a group of three outputs",
         {{5, 0x000E}, {6, 0x0000}, {7, 0x0000}},
         [](LUnitControl &u) { u.SetCompressor(7, CompressorRecord{2, 6, 9, 99, 200}); },
         {{OutBase(1) + 58, Bytes({2, 6, 9, 0, 99, 0, 200, 0})},
          {OutBase(2) + 58, Bytes({2, 6, 9, 0, 99, 0, 200, 0})},
          {OutBase(3) + 58, Bytes({2, 6, 9, 0, 99, 0, 200, 0})}},
         {{3, 0x30, Bytes({7, 2, 6, 9, 0, 99, 0, 200, 0}), false, true}},
         {}},
        {"compressor on an input stores nothing",
         {},
         [](LUnitControl &u) { u.SetCompressor(0, CompressorRecord{1, 1, 1, 1, 1}); },
         {},
         {{3, 0x30, Bytes({0, 1, 1, 1, 0, 1, 0, 1, 0}), false, true}},
         {}},
        {"peq band with bypass on a group: record and bypass bit for every member",
         {{4, 0x0009}, {7, 0x0009}},
         [band](LUnitControl &u) { u.SetPeqBand(7, 3, band, true); },
         {{OutBase(0) + 16 + 18, Bytes({100, 0, 0x23, 0x01, 40, 2})},
          {OutBase(3) + 16 + 18, Bytes({100, 0, 0x23, 0x01, 40, 2})},
          {412, Bytes({0x08, 0})},
          {418, Bytes({0x08, 0})}},
         {{3, 0x33, Bytes({7, 3, 100, 0, 0x23, 0x01, 40, 2, 1}), false, true}},
         {7}},
        {"peq band on an input stores nothing",
         {},
         [band](LUnitControl &u) { u.SetPeqBand(1, 0, band, false); },
         {},
         {{3, 0x33, Bytes({1, 0, 100, 0, 0x23, 0x01, 40, 2, 0}), false, true}},
         {1}},
        {"peq band 7 is sent, stored nowhere",
         {},
         [band](LUnitControl &u) { u.SetPeqBand(4, 7, band, true); },
         {},
         {{3, 0x33, Bytes({4, 7, 100, 0, 0x23, 0x01, 40, 2, 1}), false, true}},
         {4}},
        {"high pass keeps the low-pass fields",
         {},
         [](LUnitControl &u) { u.SetHighPass(5, CrossoverRecord{0x0102, 7, 9, 8}); },
         {{OutBase(1) + 10, Bytes({2, 1})}, {OutBase(1) + 14, Bytes({9})}},
         {{3, 0x32, Bytes({5, 2, 1, 9}), false, true}},
         {5}},
        {"high pass on a group",
         {{4, 0x0003}, {5, 0x0003}},
         [](LUnitControl &u) { u.SetHighPass(5, CrossoverRecord{42, 7, 3, 8}); },
         {{OutBase(0) + 10, Bytes({42, 0})}, {OutBase(0) + 14, Bytes({3})}, {OutBase(1) + 10, Bytes({42, 0})}, {OutBase(1) + 14, Bytes({3})}},
         {{3, 0x32, Bytes({5, 42, 0, 3}), false, true}},
         {5}},
        {"low pass on a group",
         {{4, 0x0003}, {5, 0x0003}},
         [](LUnitControl &u) { u.SetLowPass(4, CrossoverRecord{7, 250, 9, 4}); },
         {{OutBase(0) + 12, Bytes({250, 0})}, {OutBase(0) + 15, Bytes({4})}, {OutBase(1) + 12, Bytes({250, 0})}, {OutBase(1) + 15, Bytes({4})}},
         {{3, 0x31, Bytes({4, 250, 0, 4}), false, true}},
         {4}},
        {"delay on an output",
         {},
         [](LUnitControl &u) { u.SetDelay(6, 32640); },
         {{OutBase(2) + 70, Bytes({0x80, 0x7F})}},
         {{3, 0x38, Bytes({6, 0x80, 0x7F}), false, true}},
         {}},
        {"delay on a group",
         {{6, 0x000C}, {7, 0x000C}},
         [](LUnitControl &u) { u.SetDelay(7, 480); },
         {{OutBase(2) + 70, Bytes({0xE0, 0x01})}, {OutBase(3) + 70, Bytes({0xE0, 0x01})}},
         {{3, 0x38, Bytes({7, 0xE0, 0x01}), false, true}},
         {}},
        {"delay on an input is sent, not stored",
         {},
         [](LUnitControl &u) { u.SetDelay(2, 100); },
         {},
         {{3, 0x38, Bytes({2, 100, 0}), false, true}},
         {}},
        {"delay unit",
         {},
         [](LUnitControl &u) { u.SetDelayUnit(2); },
         {{424, Bytes({2, 0})}},
         {{3, 0x15, Bytes({2}), false, true}},
         {}},
        {"matrix: that output only, low byte sent",
         {{4, 0x0003}, {5, 0x0003}},
         [](LUnitControl &u) { u.SetMatrix(4, 0x010B); },
         {{OutBase(0) + 8, Bytes({0x0B, 0x01})}},
         {{3, 0x3A, Bytes({4, 0x0B}), false, true}},
         {}},
        {"input source: that input only",
         {{0, 0x0003}, {1, 0x0003}},
         [](LUnitControl &u) { u.SetInputSource(0, 1); },
         {{InBase(0) + 8, Bytes({1, 0})}},
         {{3, 0x3F, Bytes({0, 1}), false, true}},
         {}},
        {"input source on an output is sent, not stored",
         {},
         [](LUnitControl &u) { u.SetInputSource(5, 1); },
         {},
         {{3, 0x3F, Bytes({5, 1}), false, true}},
         {}},
        {"link mask: stored whole, low byte sent, no merge",
         {},
         [](LUnitControl &u) { u.SetLinkMask(4, 0x0103); },
         {{OutBase(0) + 72, Bytes({0x03, 0x01})}},
         {{3, 0x3B, Bytes({4, 0x03}), true, true}},
         {}},
        {"channel name: 8 bytes, no merge",
         {},
         [](LUnitControl &u) { u.SetChannelName(1, Bytes({'K', 0, 'c', 'k', ' ', 'd', 'r', 'u', 'm'})); },
         {{InBase(1), Bytes({'K', 0, 'c', 'k', ' ', 'd', 'r', 'u'})}},
         {{3, 0x3D, Bytes({1, 'K', 0, 'c', 'k', ' ', 'd', 'r', 'u'}), true, true}},
         {}},
        {"short channel name completed with zero bytes",
         {},
         [](LUnitControl &u) { u.SetChannelName(6, Bytes({'S', 'u', 'b'})); },
         {{OutBase(2), Bytes({'S', 'u', 'b', 0, 0, 0, 0, 0})}},
         {{3, 0x3D, Bytes({6, 'S', 'u', 'b', 0, 0, 0, 0, 0}), true, true}},
         {}},
        {"eq bypass mask: stored, not sent",
         {},
         [](LUnitControl &u) { u.SetEqBypassMask(5, 0x000A); },
         {{428, Bytes({0x0A, 0})}},
         {},
         {}},
        {"eq bypass mask on an input: nothing",
         {},
         [](LUnitControl &u) { u.SetEqBypassMask(1, 0x000A); },
         {},
         {},
         {}},
        {"working status: stored, not sent",
         {},
         [](LUnitControl &u) { u.SetWorkingStatus(2); },
         {{426, Bytes({2, 0})}},
         {},
         {}},
        {"channel outside 0..7: sent unchanged, stored nowhere",
         {},
         [](LUnitControl &u) {
             u.SetGain(9, 1);
             // Channel -1 goes out cast to a byte, as 0xFF.
             u.SetMute(-1, 1);
             u.SetLinkMask(8, 1);
         },
         {},
         {{3, 0x34, Bytes({9, 1, 0}), false, true},
          {3, 0x35, Bytes({0xFF, 1}), false, true},
          {3, 0x3B, Bytes({8, 1}), true, true}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        LUnitControl u(&host);
        for (auto [ch, mask] : c.links)
            u.SetImageWord(ch < 4 ? InBase(ch) + 22 : OutBase(ch - 4) + 72, uint16_t(mask));
        // The snapshot is taken after the link words are set, so they do not count as changes.
        ParameterImage expected = u.Image();
        for (const Patch &p : c.stored)
            std::copy(p.bytes.begin(), p.bytes.end(), expected.begin() + p.offset);
        // Setters aimed at the wrong side still send their record but store nothing: gate or input
        // source on an output, and compressor, PEQ or delay on an input. Matrix and input source
        // change only the named channel, not its group.
        c.act(u);
        // Byte-by-byte comparison, so a failure names the offset.
        for (int i = 0; i < ImageLayout::Size; ++i)
            EXPECT_EQ(int(u.Image()[size_t(i)]), int(expected[size_t(i)])) << "image byte " << i;
        EXPECT_EQ(host.sent, c.sent);
        EXPECT_EQ(host.overlays, c.overlays);
    }
}

// While the window sets its controls, the setters store but send nothing;
// the overlay curves are still invalidated.
TEST(LUnitControl, UpdatingStoresWithoutSending)
{
    // While IsUpdating is true nothing reaches SendCommand. The PEQ, high-pass and low-pass
    // changes still invalidate overlays 4, 5 and 6, and the link mask and channel name are still
    // stored.
    RecordingHost host;
    host.updating = true;
    LUnitControl u(&host);
    u.SetGain(0, 100);
    u.SetPeqBand(4, 0, PeqBandRecord{1, 2, 3, 4}, true);
    u.SetHighPass(5, CrossoverRecord{10, 0, 2, 0});
    u.SetLowPass(6, CrossoverRecord{0, 20, 0, 3});
    u.SetLinkMask(1, 3);
    u.SetChannelName(0, Bytes({'X'}));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.overlays, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(u.GetGain(0), 100);
    EXPECT_EQ(u.GetPeqBand(4, 0), (PeqBandRecord{1, 2, 3, 4}));
    EXPECT_TRUE(u.IsPeqBandBypassed(4, 0));
    EXPECT_EQ(u.GetCrossover(5).HighPassFreq, 10);
    EXPECT_EQ(u.GetCrossover(6).LowPassSlope, 3);
    EXPECT_EQ(u.GetLinkWord(1), 3);
    EXPECT_EQ(u.GetName(0)[0], 'X');

    host.updating = false;
    u.SetPeqBand(4, 0, PeqBandRecord{1, 2, 3, 4}, false);
    EXPECT_FALSE(u.IsPeqBandBypassed(4, 0)); // the bypass bit is cleared again
    // Once updating ends, the next setter sends again, carrying the host's unit.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].unit, 3);
}

// Polarity 2 is stored but reads back as 1. The EQ bypass mask is one word for all outputs, so
// setting it through output 4 reads back through output 7. Work mode and sine index come from
// words 420 and 422.
TEST(LUnitControl, GettersReadWhatSettersStored)
{
    LUnitControl u;
    u.SetPolarity(4, 2);
    EXPECT_EQ(u.GetPolarity(4), 1);
    u.SetMute(1, 1);
    EXPECT_EQ(u.GetMute(1), 1);
    EXPECT_EQ(u.GetMute(5), 0);
    u.SetMute(1, 0);
    EXPECT_EQ(u.GetMute(1), 0);
    u.SetDelay(7, 480);
    EXPECT_EQ(u.GetDelay(7), 480);
    u.SetDelayUnit(1);
    EXPECT_EQ(u.GetDelayUnit(), 1);
    u.SetInputSource(3, 1);
    EXPECT_EQ(u.GetInputSource(3), 1);
    u.SetEqBypassMask(4, 0x0F);
    EXPECT_EQ(u.GetEqBypassMask(7), 0x0F);
    u.SetWorkingStatus(1);
    EXPECT_EQ(u.GetWorkingStatus(), 1);
    u.SetImageWord(420, 3);
    u.SetImageWord(422, 30);
    EXPECT_EQ(u.GetWorkMode(), 3);
    EXPECT_EQ(u.GetSineIndex(), 30);
}

namespace {

// A reply chunk: block index, then 50 bytes whose values follow their offset
// in the dump plus `salt`.
ByteVector Chunk(int block, int salt, int count = 50)
{
    // Each value is its dump offset plus salt, cut to 8 bits, so a byte landing at the wrong
    // offset shows up; a smaller count gives a short chunk.
    ByteVector v = {uint8_t(block)};
    for (int i = 0; i < count; ++i)
        v.push_back(uint8_t(50 * block + i + salt));
    return v;
}

} // namespace

TEST(LUnitControl, PresetChunksInOrder)
{
    LUnitControl u;
    for (int b = 0; b <= 7; ++b) {
        EXPECT_TRUE(u.ReceivePresetChunk(Chunk(b, 1)));
        EXPECT_EQ(u.Image(), ExpectedDefaultImage()) << "completes only at block 8";
    }
    // Image bytes 2..429 take dump bytes 2..429 from staging; no dump writes image bytes 0 and 1.
    EXPECT_TRUE(u.ReceivePresetChunk(Chunk(8, 1)));
    EXPECT_EQ(u.Image()[0], 0); // bytes 0 and 1 keep their values
    EXPECT_EQ(u.Image()[1], 0);
    for (int i = 2; i < 430; ++i)
        ASSERT_EQ(u.Image()[size_t(i)], uint8_t(i + 1)) << i;
    // The dump's first two bytes are assembled too: a slot completed now
    // holds them with the rest.
    EXPECT_TRUE(u.ReceiveSlotChunk(1, Chunk(8, 1)));
    // Slot byte 0 holds the slot number, and slot byte i + 1 holds dump byte i, starting from dump
    // byte 0.
    for (int i = 0; i < 430; ++i)
        ASSERT_EQ((*u.GetSlotImage(1))[size_t(i + 1)], uint8_t(i + 1)) << i;
}

TEST(LUnitControl, PresetChunksOutOfOrder)
{
    LUnitControl u;
    // A first dump fills the staging area.
    for (int b = 0; b <= 8; ++b)
        u.ReceivePresetChunk(Chunk(b, 1));
    // The next dump's block 8 comes before its block 7: the image completes
    // with the stale bytes of the first dump's block 7.
    for (int b : {0, 1, 2, 3, 4, 5, 6, 8})
        u.ReceivePresetChunk(Chunk(b, 2));
    // Dump bytes 350..399 form block 7, which still holds salt 1 from the first dump.
    for (int i = 2; i < 430; ++i) {
        const int salt = (i >= 350 && i < 400) ? 1 : 2;
        ASSERT_EQ(u.Image()[size_t(i)], uint8_t(i + salt)) << i;
    }
    // The late block 7 changes the staging area only.
    const ParameterImage before = u.Image();
    u.ReceivePresetChunk(Chunk(7, 2));
    EXPECT_EQ(u.Image(), before);
    // The next completion takes the late block's bytes.
    u.ReceivePresetChunk(Chunk(8, 2));
    // Byte 350 now carries salt 2: 350 + 2 = 352, cut to 8 bits.
    EXPECT_EQ(u.Image()[350], uint8_t(352));
}

TEST(LUnitControl, ChunksThatDoNotFit)
{
    LUnitControl u;
    EXPECT_FALSE(u.ReceivePresetChunk({})); // no index byte
    EXPECT_FALSE(u.ReceiveSlotChunk(1, {}));
    // Bytes past the 450 staging bytes are dropped; a block far out changes nothing.
    // A block past the last completes the image with what the dump holds:
    // the far block stored nothing in it.
    EXPECT_TRUE(u.ReceivePresetChunk(Chunk(200, 0)));
    for (int i = 2; i < 430; ++i)
        ASSERT_EQ(u.Image()[size_t(i)], 0) << i;
    // Eighty data bytes at block 8 would cover dump bytes 400..479; only 400..449 are kept, and
    // image byte 429 gets 429 cut to 8 bits.
    ByteVector longChunk = Chunk(8, 0, 80);
    EXPECT_TRUE(u.ReceivePresetChunk(longChunk));
    EXPECT_EQ(u.Image()[429], uint8_t(429));
    // A short chunk stores what it has and clears the rest of its block, as
    // a slot completed now shows.
    EXPECT_TRUE(u.ReceiveSlotChunk(2, Chunk(1, 5)));
    // Preset and slot chunks share one staging area, so this preset chunk shows up in slot 2 when
    // slot block 8 completes it. It carries one byte, so dump byte 50 becomes 0xAB and 51..99 are
    // cleared.
    EXPECT_TRUE(u.ReceivePresetChunk(Bytes({1, 0xAB})));
    EXPECT_TRUE(u.ReceiveSlotChunk(2, Chunk(8, 0)));
    EXPECT_EQ((*u.GetSlotImage(2))[51], 0xAB);
    for (int i = 52; i < 101; ++i)
        ASSERT_EQ((*u.GetSlotImage(2))[size_t(i)], 0) << i;
}

// A dump whose chunks come short after a full one: the new image holds what
// the short chunks carried and zero for the rest of their blocks, never the
// bytes of the dump before.
struct ShortChunkCase
{
    // Also used as the instantiated test's name.
    const char *name;
    bool slot;      // stored-preset dump into slot 5, else the current image
    int shortBlock; // the block that comes short
    // A count of 0 sends only the index byte.
    int count;      // its data bytes
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const ShortChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShortChunk : public ::testing::TestWithParam<ShortChunkCase>
{
};

TEST_P(ShortChunk, ClearsWhatItDidNotFill)
{
    const ShortChunkCase &c = GetParam();
    LUnitControl u;
    const auto receive = [&](const ByteVector &chunk) {
        return c.slot ? u.ReceiveSlotChunk(5, chunk) : u.ReceivePresetChunk(chunk);
    };
    // A full first dump with salt 1 fills every staging byte, so any stale byte would show as d +
    // 1 instead of 0 or d + 2.
    for (int b = 0; b <= 8; ++b)
        receive(Chunk(b, 1));
    for (int b = 0; b <= 8; ++b)
        EXPECT_TRUE(receive(b == c.shortBlock ? Chunk(b, 2, c.count) : Chunk(b, 2)));
    // Dump byte d: the image's byte d, the slot image's byte d + 1.
    const auto dumpByte = [&](int d) {
        return c.slot ? (*u.GetSlotImage(5))[size_t(d + 1)] : u.Image()[size_t(d)];
    };
    // Example: shortBlock 0 with count 25 leaves dump bytes 25..49 zero, while every other byte
    // holds d + 2 from the second dump.
    for (int d = 2; d < 430; ++d) {
        const int inBlock = d - 50 * c.shortBlock;
        const bool missing = inBlock >= c.count && inBlock < 50;
        ASSERT_EQ(dumpByte(d), missing ? 0 : uint8_t(d + 2)) << d;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LUnitControl, ShortChunk,
    ::testing::Values(ShortChunkCase{"ImageBlockIndexOnly", false, 3, 0},
                      ShortChunkCase{"ImageBlockHalf", false, 0, 25},
                      ShortChunkCase{"ImageLastBlockShort", false, 8, 10},
                      ShortChunkCase{"SlotPageIndexOnly", true, 3, 0},
                      ShortChunkCase{"SlotLastPageShort", true, 8, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LUnitControl, SlotChunks)
{
    LUnitControl u;
    for (int b = 0; b <= 7; ++b)
        u.ReceiveSlotChunk(3, Chunk(b, 0));
    // Blocks 0..7 leave the slot image untouched; only block 8 completes it.
    for (uint8_t b : *u.GetSlotImage(3))
        ASSERT_EQ(b, 0);
    u.ReceiveSlotChunk(3, Chunk(8, 0));
    const SlotImage &slot = *u.GetSlotImage(3);
    // Slot byte 0 is the slot number, bytes 1..430 take dump bytes 0..429 (salt 0, so i - 1), and
    // byte 431 stays zero.
    EXPECT_EQ(slot[0], 3);
    for (int i = 1; i <= 430; ++i)
        ASSERT_EQ(slot[size_t(i)], uint8_t(i - 1)) << i;
    EXPECT_EQ(slot[431], 0);
    EXPECT_EQ(u.Image(), ExpectedDefaultImage()); // the current image is untouched
    // Completing slot 3 leaves the other slot images as they were.
    for (int n : {1, 2, 4, 30})
        EXPECT_EQ((*u.GetSlotImage(n))[0], 0) << n;
    // A preset number outside 1..30 keeps no slot image.
    EXPECT_FALSE(u.ReceiveSlotChunk(31, Chunk(8, 0)));
    EXPECT_FALSE(u.ReceiveSlotChunk(0, Chunk(8, 0)));
}

TEST(LUnitControl, CopyChannel)
{
    LUnitControl u;
    // Give InA and Out1 settings of their own.
    u.SetGate(0, GateRecord{5, 6, 7, 8});
    u.SetGain(0, 111);
    u.SetPolarity(0, 1);
    u.SetMute(0, 1);
    u.SetInputSource(0, 1);
    u.SetLinkMask(0, 0x0001);
    u.SetChannelName(0, Bytes({'V', 'o', 'x'}));
    u.SetCompressor(4, CompressorRecord{3, 4, 5, 6, 7});
    u.SetPeqBand(4, 2, PeqBandRecord{130, 150, 60, 1}, true);
    u.SetHighPass(4, CrossoverRecord{40, 0, 5, 0});
    u.SetDelay(4, 96);
    u.SetMute(4, 1);
    u.SetEqBypassMask(4, 0x0001);
    u.SetMatrix(4, 0x000F);

    // Copying an input takes its gate, gain, polarity, mute bit and link word; the target keeps
    // its own input source and name.
    u.CopyChannel(0, 1);
    EXPECT_EQ(u.GetGate(1), (GateRecord{5, 6, 7, 8}));
    EXPECT_EQ(u.GetGain(1), 111);
    EXPECT_EQ(u.GetPolarity(1), 1);
    EXPECT_EQ(u.GetMute(1), 1);
    EXPECT_EQ(u.GetLinkWord(1), 0x0001);
    EXPECT_EQ(u.GetInputSource(1), 0); // kept
    EXPECT_EQ(std::string(u.GetName(1).begin(), u.GetName(1).begin() + 3), "InB");

    // Copying an output takes compressor, PEQ bands and their bypass bits, crossover, delay, gain,
    // mute bit and EQ bypass bit. Mask 0x0001 thus becomes 0x0003, with bit 1 set for output 5.
    // The target keeps its link word, matrix and name.
    u.CopyChannel(4, 5);
    EXPECT_EQ(u.GetCompressor(5), (CompressorRecord{3, 4, 5, 6, 7}));
    EXPECT_EQ(u.GetPeqBand(5, 2), (PeqBandRecord{130, 150, 60, 1}));
    EXPECT_TRUE(u.IsPeqBandBypassed(5, 2));
    EXPECT_EQ(u.GetCrossover(5), (CrossoverRecord{40, 300, 5, 0}));
    EXPECT_EQ(u.GetDelay(5), 96);
    EXPECT_EQ(u.GetGain(5), 280);
    EXPECT_EQ(u.GetMute(5), 1);
    EXPECT_EQ(u.GetEqBypassMask(5), 0x0003);
    EXPECT_EQ(u.GetLinkWord(5), 0x0002); // kept
    EXPECT_EQ(u.GetMatrix(5), 0x0002);   // kept
    EXPECT_EQ(std::string(u.GetName(5).begin(), u.GetName(5).begin() + 4), "Out2");

    // Clearing bits copies too.
    u.CopyChannel(6, 4);
    // Output 6 has all these bits clear, so copying it clears output 4's mute bit, EQ bypass bit 0
    // (0x0003 becomes 0x0002) and band-2 bypass bit.
    EXPECT_EQ(u.GetMute(4), 0);
    EXPECT_EQ(u.GetEqBypassMask(4), 0x0002);
    EXPECT_FALSE(u.IsPeqBandBypassed(4, 2));
}

// After InB took InA's link word (0x0001), no mask holds InB: it is a group of
// its own, and a setter stores into InB alone.
TEST(LUnitControl, CopiedLinkWordLeavesAGroupOfOne)
{
    RecordingHost host;
    LUnitControl u(&host);
    u.CopyChannel(0, 1);
    EXPECT_EQ(u.GetLinkWord(1), 0x0001);
    EXPECT_EQ(u.GetLinkMask(1), 0x0002);
    u.SetGain(1, 300);
    EXPECT_EQ(u.GetGain(1), 300);
    EXPECT_EQ(u.GetGain(0), 280);
    // One record per setter call, whatever the group holds.
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST(LUnitControl, CopyChannelAcrossSidesOrOutOfRangeChangesNothing)
{
    LUnitControl u;
    u.SetGain(0, 1);
    u.SetGain(4, 2);
    const ParameterImage before = u.Image();
    // Pairs that cross the input/output sides, fall outside 0..7 or name the same channel are all
    // ignored.
    for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {7, 3}, {-1, 0}, {0, 8}, {9, 5}, {2, 2}})
        u.CopyChannel(from, to);
    EXPECT_EQ(u.Image(), before);
}

TEST(LUnitControl, SlotFlagsNamesAndInfo)
{
    RecordingHost host;
    LUnitControl u(&host);

    // As these cases read back, 0xFF marks a slot used while 0x00 and 0x01 do not; a full 30-byte
    // reply returns true.
    ByteVector flags(30, 0xFF);
    flags[1] = 0x00;
    flags[2] = 0x01;
    EXPECT_TRUE(u.SetSlotFlags(flags));
    EXPECT_TRUE(u.IsSlotUsed(0));
    EXPECT_FALSE(u.IsSlotUsed(1));
    EXPECT_FALSE(u.IsSlotUsed(2));
    EXPECT_TRUE(u.IsSlotUsed(29));
    // A short reply stores the flags it has; the slots past its end hold nothing.
    EXPECT_FALSE(u.SetSlotFlags(Bytes({0x00, 0xFF})));
    EXPECT_FALSE(u.IsSlotUsed(0));
    EXPECT_TRUE(u.IsSlotUsed(1));
    for (int k = 2; k < 30; ++k)
        EXPECT_FALSE(u.IsSlotUsed(k)) << k;
    // SetSlotUsed marks one slot, indexed 0..29.
    u.SetSlotUsed(2);
    EXPECT_TRUE(u.IsSlotUsed(2));
    u.SetSlotUsed(30); // outside: ignored
    u.SetSlotUsed(-1);

    // Byte 0 is not part of the name; the next 14 bytes are, and the rows show their zero bytes as
    // spaces.
    const char reply[] = "\x04Live\0Show\0\0\0\0\0\0";
    // Slot 5's name goes to recall row 5 and store row 4.
    EXPECT_TRUE(u.SetSlotName(5, ByteSpan(reinterpret_cast<const uint8_t *>(reply), 15)));
    EXPECT_EQ(host.recallRows[5], "Live Show     ");
    EXPECT_EQ(host.storeRows[4], "Live Show     ");
    EXPECT_FALSE(u.SetSlotName(6, Bytes({5, 'a', 'b'}))); // short: no row
    // Slot 31 is rejected even with a full-length reply.
    EXPECT_FALSE(u.SetSlotName(31, ByteVector(15, 'x')));
    EXPECT_EQ(host.recallRows.size(), 1u);

    // Fills every row with the default preset name, replacing the slot 5 name set above.
    u.ResetSlotNames();
    EXPECT_EQ(host.recallRows.size(), 30u); // rows 1..30
    EXPECT_EQ(host.storeRows.size(), 30u);  // rows 0..29
    EXPECT_EQ(host.recallRows.count(0), 0u);
    EXPECT_EQ(host.recallRows[30], "Default Preset");
    EXPECT_EQ(host.storeRows[0], "Default Preset");
    EXPECT_EQ(host.recallRows[5], "Default Preset");

    const std::string name = "Stage Left 123XYZ";
    // Only the first 14 bytes are kept, so "Stage Left 123" stays and "XYZ" is dropped.
    EXPECT_TRUE(u.SetPresetName(ByteSpan(reinterpret_cast<const uint8_t *>(name.data()), name.size())));
    EXPECT_EQ(std::string(u.GetPresetName().begin(), u.GetPresetName().end()), "Stage Left 123");
    // A short name returns false but still overwrites the start of the stored name.
    EXPECT_FALSE(u.SetPresetName(Bytes({'A', 'B'})));
    EXPECT_EQ(std::string(u.GetPresetName().begin(), u.GetPresetName().end()), "ABage Left 123");

    // Unit info keeps 34 bytes, so of these 40 byte 33 holds 34 and the rest is dropped; a
    // two-byte update then overwrites only bytes 0 and 1.
    ByteVector info(40);
    for (size_t i = 0; i < info.size(); ++i)
        info[i] = uint8_t(i + 1);
    u.SetUnitInfo(info);
    EXPECT_EQ(u.Info()[33], 34);
    u.SetUnitInfo(Bytes({9, 9}));
    EXPECT_EQ(u.Info()[0], 9);
    EXPECT_EQ(u.Info()[2], 3);
    // None of the slot, name or info calls sends a record.
    EXPECT_TRUE(host.sent.empty());
}

// Without a host, setters still store, and the calls that would send, invalidate overlays or fill
// rows still run; SetSlotName still reports success.
TEST(LUnitControl, WithoutHost)
{
    LUnitControl u;
    u.SetGain(4, 10);
    u.SetPeqBand(4, 0, PeqBandRecord{1, 2, 3, 4}, false);
    u.ResetSlotNames();
    EXPECT_TRUE(u.SetSlotName(1, ByteVector(15, 'x')));
    EXPECT_EQ(u.GetGain(4), 10);
}

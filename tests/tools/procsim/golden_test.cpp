// The simulated processor held to the wire format and to the parameter
// image's layout. Every request and every expected reply below is written out
// byte for byte, check byte included; nothing here is packed or parsed by the
// code under test, and the image is read back only through its block replies.

#include "simprocessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

using procsim::Bytes;
using procsim::SimProcessor;
using procsim::SimSettings;

namespace {

// "10 02 00 ..." as bytes.
Bytes Hex(const char *text)
{
    // Parses whitespace-separated hex tokens. An empty text gives no bytes, which the tables use
    // to mean that no reply is expected.
    Bytes bytes;
    // The loop ends at the terminating zero, or earlier at the first text that strtol cannot read
    // as hex.
    for (const char *p = text; *p != 0;) {
        char *end = nullptr;
        // With base 16, strtol skips leading whitespace and stops at the first character that is
        // not a hex digit. Each call therefore consumes one token such as "10" (0x10) and leaves
        // end at the space after it.
        const long value = std::strtol(p, &end, 16);
        // No digits were read, because the text is used up or the rest is not hex. Parsing stops
        // there and reports no error.
        if (end == p)
            break;
        // A value above FF would be cut to its low byte; every token in the tables has two digits.
        bytes.push_back(std::uint8_t(value));
        p = end;
    }
    return bytes;
}

// One request and the reply it must get ("" for none).
struct Exchange
{
    // The request as hex text, with its check byte.
    const char *request;
    // The expected reply as hex text; an empty string means Handle must return no bytes at all.
    const char *reply;
};

// The exchanges run in order on the one processor. State set by one request, such as a selected
// preset, a lock or a new unit ID, carries into the next.
void Converse(SimProcessor &processor, const std::vector<Exchange> &exchanges)
{
    for (const Exchange &e : exchanges) {
        // Tags any failure with the request text, so a mismatch inside a long conversation names
        // its exchange.
        SCOPED_TRACE(e.request);
        // The check byte is part of the text. For the connect request 10 02 00 01 01 10 10 03, the
        // XOR of those eight bytes is 11, the byte that ends it in the tables.
        const Bytes reply = processor.Handle(Hex(e.request));
        // EXPECT rather than ASSERT lets the remaining exchanges run after a mismatch. The message
        // prints the actual reply in the same hex form as the table.
        EXPECT_EQ(reply, Hex(e.reply)) << "got " << procsim::HexLine(reply);
    }
}

// The requests for blocks 0 to 8 of the current image.
const char *const BlockRequests[] = {
    "10 02 00 01 02 27 00 10 03 25",
    "10 02 00 01 02 27 01 10 03 24",
    "10 02 00 01 02 27 02 10 03 27",
    "10 02 00 01 02 27 03 10 03 26",
    "10 02 00 01 02 27 04 10 03 21",
    "10 02 00 01 02 27 05 10 03 20",
    "10 02 00 01 02 27 06 10 03 23",
    "10 02 00 01 02 27 07 10 03 22",
    "10 02 00 01 02 27 08 10 03 2D",
};

// The current image as the nine block replies carry it: after the header
// 10 02 01 00 34 24 and the block index, 50 bytes each, then 10 03 and the
// XOR of every byte before it.
Bytes ReadImage(SimProcessor &processor)
{
    // Returns an empty vector as soon as one reply has the wrong size. The caller's ASSERT on 430
    // bytes then fails, instead of this code reading past a short reply.
    Bytes image;
    // Block N carries image offsets 50*N to 50*N+49 at reply bytes 7 to 56. For example, offset
    // 178 lies in block 3 at block byte 28, which is reply byte 35.
    for (std::uint8_t block = 0; block < 9; ++block) {
        const Bytes reply = processor.Handle(Hex(BlockRequests[block]));
        // A block reply is 60 bytes: seven header bytes up to and including the block index, 50
        // data bytes, 10 03 and the check byte. Its LEN byte 34 (52) counts the code, the index
        // and the 50 data bytes.
        EXPECT_EQ(reply.size(), 60u);
        // Stops at the first short or long reply, so no index below is read out of range.
        if (reply.size() != 60)
            return {};
        // The reply code is 24 although the request code is 27. The echoed index must equal the
        // block that was asked for.
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 7), (Bytes{0x10, 0x02, 0x01, 0x00, 0x34, 0x24, block}));
        EXPECT_EQ(reply[57], 0x10);
        EXPECT_EQ(reply[58], 0x03);
        // The check is the XOR of reply bytes 0 to 58, end marks included, and is compared with
        // byte 59.
        std::uint8_t check = 0;
        for (std::size_t i = 0; i < 59; ++i)
            check ^= reply[i];
        EXPECT_EQ(reply[59], check);
        // Only the 50 data bytes go into the image; header, marks and check are left out.
        image.insert(image.end(), reply.begin() + 7, reply.begin() + 57);
    }
    // Nine blocks give 450 bytes. The last 20 bytes of block 8 lie past the 430-byte image and are
    // dropped.
    image.resize(430);
    return image;
}

} // namespace

// ---------------------------------------------------------------------------
// Each kind of request gets its reply, on a processor fresh from the factory.

struct ReplyCase
{
    // The label shown in the failure trace.
    const char *name;
    const char *request;
    // The expected reply; empty when the processor must stay silent.
    const char *reply;
};

TEST(SimGoldenReplies, EachRequestKindGetsItsReply)
{
    // Some rows pin down how framing is read. A leading 00 report ID and trailing zero padding are
    // skipped, and a wrong check byte still gets the normal reply. Wrong end marks, a LEN of 0, or
    // a frame shorter than its LEN says get no reply at all.
    const ReplyCase cases[] = {
        {"connect", "10 02 00 01 01 10 10 03 11",
         "10 02 01 00 01 10 10 03 11"},
        {"disconnect", "10 02 00 01 01 11 10 03 10",
         "10 02 01 00 02 01 11 10 03 12"},
        {"poll", "10 02 00 01 01 12 10 03 13",
         "10 02 01 00 02 01 12 10 03 11"},
        {"model", "10 02 00 01 01 13 10 03 12",
         "10 02 01 00 0D 13 4F 52 42 49 4C 4F 4E 20 56 30 31 30 10 03 02"},
        {"preset number", "10 02 00 01 01 14 10 03 15",
         "10 02 01 00 02 14 00 10 03 16"},
        {"discovery", "10 02 00 01 01 16 10 03 17",
         "10 02 01 00 05 16 A9 FE 43 0A 10 03 0D"},
        {"unit info", "10 02 00 01 04 19 00 00 22 10 03 3F",
         "10 02 01 00 23 19 00 4F 52 42 49 4C 4F 4E 20 55 4E 49 54 20 49 4E 46 4F 52 4D 41 54 49 4F 4E 00 00 00 00 00 00 00 00 00 10 03 2B"},
        {"read all", "10 02 00 01 01 22 10 03 23",
         "10 02 01 00 1F 22 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 3D"},
        {"image block 0", "10 02 00 01 02 27 00 10 03 25",
         "10 02 01 00 34 24 00 00 00 44 65 66 61 75 6C 74 20 50 72 65 73 65 74 49 6E 41 00 00 00 00 00 00 00 31 00 F3 01 63 00 00 00 18 01 00 00 01 00 49 6E 42 00 00 00 00 00 00 00 10 03 E5"},
        {"image block 2", "10 02 00 01 02 27 02 10 03 27",
         "10 02 01 00 34 24 02 F3 01 63 00 00 00 18 01 00 00 08 00 4F 75 74 31 00 00 00 00 01 00 00 00 2C 01 00 00 78 00 1F 00 19 00 78 00 47 00 19 00 78 00 76 00 19 00 78 00 A1 00 10 03 57"},
        {"image block 8", "10 02 00 01 02 27 08 10 03 2D",
         "10 02 01 00 34 24 08 18 01 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 09"},
        {"select preset", "10 02 00 01 02 24 03 10 03 25",
         "10 02 01 00 02 01 24 10 03 27"},
        {"preset name", "10 02 00 01 02 29 03 10 03 28",
         "10 02 01 00 10 29 03 44 65 66 61 75 6C 74 20 50 72 65 73 65 74 10 03 74"},
        {"status", "10 02 00 01 01 2C 10 03 2D",
         "10 02 01 00 08 2C 00 00 00 00 00 00 00 10 03 24"},
        {"password", "10 02 00 01 06 2D 00 38 30 36 37 10 03 22",
         "10 02 01 00 03 2D 00 01 10 03 2F"},
        {"download page", "10 02 00 01 35 25 00 1D 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 10 03 0C",
         "10 02 01 00 02 25 00 10 03 27"},
        {"unknown code", "10 02 00 01 02 77 01 10 03 74",
         "10 02 01 00 02 01 77 10 03 74"},
        {"output report with its ID 0 and padding", "00 10 02 00 01 01 12 10 03 13 00 00 00 00 00 00",
         "10 02 01 00 02 01 12 10 03 11"},
        {"wrong check byte, not tested", "10 02 00 01 01 12 10 03 00", "10 02 01 00 02 01 12 10 03 11"},
        {"wrong end marks", "10 02 00 01 01 12 10 04 13", ""},
        {"length byte 0", "10 02 00 01 00 12 10 03 13", ""},
        {"shorter than its length byte says", "10 02 00 01 02 12 10 03 13", ""},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new processor for each row keeps one row's state, such as the preset selected by 24
        // 03, out of the rows after it.
        SimProcessor processor;
        Converse(processor, {{c.request, c.reply}});
    }
}

TEST(SimGoldenReplies, StoredPresetPagesStartAtThePresenceByte)
{
    SimProcessor processor;
    // After 24 03 selects a slot, a page read with 28 carries the slot's presence byte 00 first,
    // then image bytes from offset 2 on. So page byte p, for p of at least 1, is image byte p + 1.
    // Page 8 starts at page byte 400, which is image byte 401: the 01 that follows 18 at the start
    // of block 8.
    Converse(processor, {
                            {"10 02 00 01 02 24 03 10 03 25", "10 02 01 00 02 01 24 10 03 27"},
                            {"10 02 00 01 02 28 00 10 03 2A",
                             "10 02 01 00 34 28 00 00 44 65 66 61 75 6C 74 20 50 72 65 73 65 74 49 6E 41 00 00 00 00 00 00 00 31 00 F3 01 63 00 00 00 18 01 00 00 01 00 49 6E 42 00 00 00 00 00 00 00 31 10 03 D8"},
                            {"10 02 00 01 02 28 08 10 03 22",
                             "10 02 01 00 34 28 08 01 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 1D"},
                        });
}

// All channels muted: every level reads FF FF FF and no limiter acts.
// Unmuted, each level b1 * 2^24 + b0 * 2^16 + b2 * 2^8 lies where the
// processor's meters sweep, about -75 to +5 dB against 2^27.
TEST(SimGoldenReplies, Levels)
{
    SimProcessor processor;
    const Bytes request = Hex("10 02 00 01 01 40 10 03 41");
    // Fifty rounds read the meters again and again, and every reading is held to the range before
    // any channel is muted.
    for (int round = 0; round < 50; ++round) {
        const Bytes reply = processor.Handle(request);
        // A level reply is 34 bytes: six header bytes, eight 3-byte levels, one further byte, 10
        // 03 and the check. Its LEN 1A (26) counts the code and those 25 bytes.
        ASSERT_EQ(reply.size(), 34u);
        ASSERT_EQ(Bytes(reply.begin(), reply.begin() + 6), Hex("10 02 01 00 1A 40"));
        for (int c = 0; c < 8; ++c) {
            const std::uint8_t *b = &reply[6 + 3 * std::size_t(c)];
            // The middle byte of each triple is the most significant. Bytes 00 08 00 give 8 * 2^24
            // = 2^27, which is 0 dB against the reference.
            const double value = double(b[1]) * 16777216.0 + double(b[0]) * 65536.0 + double(b[2]) * 256.0;
            // Adding 0.000001 keeps log10 finite when all three bytes are 0. The limits of -76 and
            // +6 leave a margin of one dB around the sweep.
            const double db = 20.0 * std::log10((value + 0.000001) / 134217728.0);
            EXPECT_GT(db, -76.0) << "channel " << c;
            EXPECT_LT(db, 6.0) << "channel " << c;
        }
    }
    // Mutes channels 0 to 7 one by one with 35, the channel and 01, each acknowledged with 01 35,
    // before the last level read.
    Converse(processor, {
                            {"10 02 00 01 03 35 00 01 10 03 37",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 01 01 10 03 36",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 02 01 10 03 35",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 03 01 10 03 34",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 04 01 10 03 33",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 05 01 10 03 32",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 06 01 10 03 31",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 03 35 07 01 10 03 30",
                             "10 02 01 00 02 01 35 10 03 36"},
                            {"10 02 00 01 01 40 10 03 41",
                             "10 02 01 00 1A 40 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 10 03 5A"},
                        });
}

// ---------------------------------------------------------------------------
// Each edit changes the image bytes of the field it names, at the offsets of
// the image's layout, and no other byte.

struct EditCase
{
    // The label shown in the failure trace.
    const char *name;
    // Run in order on a fresh processor before its image is read back.
    std::vector<Exchange> exchanges;
    std::vector<std::pair<std::size_t, const char *>> bytes; // image offset, bytes from there
};

// The image after each case's conversation must equal the factory image with only the listed
// fields overwritten. Every other byte is checked to be left unchanged.
TEST(SimGoldenEdits, EachEditLandsAtItsOffset)
{
    // Channel bytes 00 to 03 name InA to InD, and 04 to 07 name Out1 to Out4. Gains sit 24 bytes
    // apart for inputs (34, 82) and 74 apart for outputs (178, 252, 326). Mute bits are per group:
    // InB sets bit 1 (02) at 408, and Out3 sets bit 2 (04) at 410. Band bypass words are per
    // output from 412, so band 6 of Out4 sets 40 at 418. Pairs that restate a factory value, such
    // as 252 18 01, record a neighbouring field that must stay unchanged.
    const EditCase cases[] = {
        {"gain of Out1, both bytes",
         {{"10 02 00 01 04 34 04 05 01 10 03 30", "10 02 01 00 02 01 34 10 03 37"}},
         {{178, "05 01"}, {252, "18 01"}}},
        {"gain of InC, a payload byte 0x10 unescaped",
         {{"10 02 00 01 04 34 02 10 01 10 03 23", "10 02 01 00 02 01 34 10 03 37"}},
         {{82, "10 01"}}},
        {"polarity of Out4",
         {{"10 02 00 01 03 36 07 01 10 03 33", "10 02 01 00 02 01 36 10 03 35"}},
         {{402, "01 00"}}},
        {"polarity of InA",
         {{"10 02 00 01 03 36 00 01 10 03 34", "10 02 01 00 02 01 36 10 03 35"}},
         {{36, "01 00"}}},
        {"mute of InB",
         {{"10 02 00 01 03 35 01 01 10 03 36", "10 02 01 00 02 01 35 10 03 36"}},
         {{408, "02 00"}}},
        {"mute of Out3",
         {{"10 02 00 01 03 35 06 01 10 03 31", "10 02 01 00 02 01 35 10 03 36"}},
         {{410, "04 00"}}},
        {"delay of Out2",
         {{"10 02 00 01 04 38 05 03 02 10 03 38", "10 02 01 00 02 01 38 10 03 3B"}},
         {{256, "03 02"}}},
        {"delay unit",
         {{"10 02 00 01 02 15 02 10 03 15", "10 02 01 00 02 01 15 10 03 16"}},
         {{424, "02 00"}}},
        {"test signal",
         {{"10 02 00 01 03 39 03 0C 10 03 35", "10 02 01 00 02 01 39 10 03 3A"}},
         {{420, "03 00 0C 00"}}},
        {"matrix of Out3",
         {{"10 02 00 01 03 3A 06 0B 10 03 34", "10 02 01 00 02 01 3A 10 03 39"}},
         {{268, "0B 00"}}},
        {"link mask of Out1",
         {{"10 02 00 01 03 3B 04 03 10 03 3F", "10 02 01 00 02 01 3B 10 03 38"}},
         {{184, "03 00"}}},
        {"link mask of InD",
         {{"10 02 00 01 03 3B 03 0C 10 03 37", "10 02 01 00 02 01 3B 10 03 38"}},
         {{110, "0C 00"}}},
        {"EQ bypass of Out2",
         {{"10 02 00 01 03 3C 05 01 10 03 3B", "10 02 01 00 02 01 3C 10 03 3F"}},
         {{428, "02 00"}}},
        {"name of InA",
         {{"10 02 00 01 0A 3D 00 4B 69 63 6B 00 00 00 00 10 03 1D", "10 02 01 00 02 01 3D 10 03 3E"}},
         {{16, "4B 69 63 6B 00 00 00 00"}, {40, "49 6E 42 00"}}},
        {"name of Out4",
         {{"10 02 00 01 0A 3D 07 53 75 62 77 6F 6F 66 65 10 03 00", "10 02 01 00 02 01 3D 10 03 3E"}},
         {{334, "53 75 62 77 6F 6F 66 65"}}},
        {"gate of InB",
         {{"10 02 00 01 0A 3E 01 02 01 04 03 06 05 08 07 10 03 3D", "10 02 01 00 02 01 3E 10 03 3D"}},
         {{50, "02 01 04 03 06 05 08 07"}, {26, "31 00 F3 01 63 00 00 00"}}},
        {"compressor of Out2",
         {{"10 02 00 01 0A 30 05 03 04 05 01 06 02 C8 00 10 03 F0", "10 02 01 00 02 01 30 10 03 33"}},
         {{244, "03 04 05 01 06 02 C8 00"}, {170, "00 00 31 00"}}},
        {"high pass of Out3",
         {{"10 02 00 01 05 32 06 28 00 03 10 03 1A", "10 02 01 00 02 01 32 10 03 31"}},
         {{270, "28 00 2C 01 03 00"}}},
        {"low pass of Out1",
         {{"10 02 00 01 05 31 04 FA 00 05 10 03 CF", "10 02 01 00 02 01 31 10 03 32"}},
         {{122, "00 00 FA 00 00 05"}}},
        {"band 6 of Out4 with its bypass",
         {{"10 02 00 01 0A 33 07 06 82 00 18 01 5A 02 01 10 03 FA", "10 02 01 00 02 01 33 10 03 30"}},
         {{386, "82 00 18 01 5A 02"}, {380, "78 00 F0 00 19 00"}, {418, "40 00"}}},
        {"band 0 of Out1",
         {{"10 02 00 01 0A 33 04 00 6E 00 2C 01 00 01 00 10 03 7F", "10 02 01 00 02 01 33 10 03 30"}},
         {{128, "6E 00 2C 01 00 01"}, {412, "00 00"}}},
        {"input source of InD",
         {{"10 02 00 01 03 3F 03 01 10 03 3E", "10 02 01 00 02 01 3F 10 03 3C"}},
         {{96, "01 00"}}},
        {"working status",
         {{"10 02 00 01 02 6A 02 10 03 6A", "10 02 01 00 02 01 6A 10 03 69"}},
         {{426, "02 00"}}},
        {"preset name",
         {{"10 02 00 01 0F 26 53 74 61 67 65 20 20 20 20 20 20 20 20 20 10 03 4D", "10 02 01 00 02 01 26 10 03 25"}},
         {{2, "53 74 61 67 65 20 20 20 20 20 20 20 20 20"}}},
        {"gain of a linked pair",
         {{"10 02 00 01 03 3B 04 03 10 03 3F", "10 02 01 00 02 01 3B 10 03 38"},
          {"10 02 00 01 03 3B 05 00 10 03 3D", "10 02 01 00 02 01 3B 10 03 38"},
          {"10 02 00 01 04 34 05 46 00 10 03 73", "10 02 01 00 02 01 34 10 03 37"}},
         {{184, "03 00"}, {258, "00 00"}, {178, "46 00"}, {252, "46 00"}, {326, "18 01"}}},
        {"gate of a linked pair",
         {{"10 02 00 01 03 3B 00 09 10 03 31", "10 02 01 00 02 01 3B 10 03 38"},
          {"10 02 00 01 03 3B 03 09 10 03 32", "10 02 01 00 02 01 3B 10 03 38"},
          {"10 02 00 01 04 34 03 C8 00 10 03 FB", "10 02 01 00 02 01 34 10 03 37"},
          {"10 02 00 01 0A 3E 03 01 00 02 00 03 00 04 00 10 03 33", "10 02 01 00 02 01 3E 10 03 3D"}},
         {{38, "09 00"}, {110, "09 00"}, {26, "01 00 02 00 03 00 04 00"}, {98, "01 00 02 00 03 00 04 00"}, {34, "C8 00"}, {106, "C8 00"}, {50, "31 00"}}},
        {"copy of Out1 to Out2",
         {{"10 02 00 01 04 34 04 6F 00 10 03 5B", "10 02 01 00 02 01 34 10 03 37"},
          {"10 02 00 01 03 35 04 01 10 03 33", "10 02 01 00 02 01 35 10 03 36"},
          {"10 02 00 01 03 2A 04 05 10 03 28", "10 02 01 00 02 01 2A 10 03 29"}},
         {{178, "6F 00"}, {252, "6F 00"}, {410, "03 00"}, {186, "4F 75 74 32"}, {194, "02 00"}, {258, "02 00"}}},
        {"copy of InA to InB",
         {{"10 02 00 01 0A 3E 00 0A 00 0B 00 0C 00 0D 00 10 03 34", "10 02 01 00 02 01 3E 10 03 3D"},
          {"10 02 00 01 03 36 00 01 10 03 34", "10 02 01 00 02 01 36 10 03 35"},
          {"10 02 00 01 03 2A 00 01 10 03 28", "10 02 01 00 02 01 2A 10 03 29"}},
         {{26, "0A 00 0B 00 0C 00 0D 00"}, {36, "01 00"}, {50, "0A 00 0B 00 0C 00 0D 00 18 01 01 00 01 00"}, {40, "49 6E 42 00"}}},
        {"refused while locked",
         {{"10 02 00 01 05 2F 31 32 33 34 10 03 2E", "10 02 01 00 02 01 2F 10 03 2C"},
          {"10 02 00 01 01 10 10 03 11", "10 02 01 00 01 10 10 03 11"},
          {"10 02 00 01 04 34 04 00 00 10 03 34", "10 02 01 00 02 01 34 10 03 37"}},
         {{178, "18 01"}}},
    };
    // The factory image is read once, from its own processor, and every case compares against it.
    SimProcessor fresh;
    const Bytes factory = ReadImage(fresh);
    ASSERT_EQ(factory.size(), 430u);
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh processor for each case, so no edit, link or lock carries over to the next case.
        SimProcessor processor;
        Converse(processor, c.exchanges);
        const Bytes image = ReadImage(processor);
        ASSERT_EQ(image.size(), 430u);
        // The expected image starts as the factory image, with each listed field written over it
        // at its offset. Later pairs win where two pairs overlap.
        Bytes expected = factory;
        for (const auto &[at, text] : c.bytes) {
            const Bytes field = Hex(text);
            std::copy(field.begin(), field.end(), expected.begin() + std::ptrdiff_t(at));
        }
        // Comparing byte by byte puts the offset of each wrong byte in the failure message, rather
        // than printing two 430-byte vectors.
        for (std::size_t i = 0; i < 430; ++i)
            EXPECT_EQ(image[i], expected[i]) << "image byte " << i;
    }
}

// ---------------------------------------------------------------------------
// Presets, unit information, lock and unit addressing, as conversations.

TEST(SimGoldenPresets, StoreRecallAndReadBack)
{
    // The name and Out1's gain are set, then 21 05 stores the current image as preset 5. Read-all
    // (22) then shows FF in the fifth byte after its code, and the preset number reads 05. Name
    // lookup 29 takes 04 for that slot, while select 24 takes 05.
    SimProcessor processor;
    // Recall 20 00 puts the factory gain 18 01 back at block 3 byte 28, which is image offset 178.
    // Recall 20 05 then returns 05 01 there and the stored name at offset 2. The stored page 3
    // shows the same bytes one place later than block 3, as the page layout requires.
    Converse(processor, {
                            {"10 02 00 01 0F 26 53 74 61 67 65 20 20 20 20 20 20 20 20 20 10 03 4D",
                             "10 02 01 00 02 01 26 10 03 25"},
                            {"10 02 00 01 04 34 04 05 01 10 03 30",
                             "10 02 01 00 02 01 34 10 03 37"},
                            {"10 02 00 01 02 21 05 10 03 26",
                             "10 02 01 00 02 01 21 10 03 22"},
                            {"10 02 00 01 01 22 10 03 23",
                             "10 02 01 00 1F 22 00 00 00 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 C2"},
                            {"10 02 00 01 01 14 10 03 15",
                             "10 02 01 00 02 14 05 10 03 13"},
                            {"10 02 00 01 02 29 04 10 03 2F",
                             "10 02 01 00 10 29 04 53 74 61 67 65 20 20 20 20 20 20 20 20 20 10 03 59"},
                            {"10 02 00 01 02 24 05 10 03 23",
                             "10 02 01 00 02 01 24 10 03 27"},
                            {"10 02 00 01 02 28 00 10 03 2A",
                             "10 02 01 00 34 28 00 FF 53 74 61 67 65 20 20 20 20 20 20 20 20 20 49 6E 41 00 00 00 00 00 00 00 31 00 F3 01 63 00 00 00 18 01 00 00 01 00 49 6E 42 00 00 00 00 00 00 00 31 10 03 0D"},
                            {"10 02 00 01 02 28 03 10 03 29",
                             "10 02 01 00 34 28 03 00 78 00 C8 00 19 00 78 00 F0 00 19 00 78 00 0E 01 19 00 00 00 31 00 F3 01 DC 00 05 01 00 00 00 00 01 00 4F 75 74 32 00 00 00 00 02 00 00 00 2C 01 00 10 03 00"},
                            {"10 02 00 01 02 28 08 10 03 22",
                             "10 02 01 00 34 28 08 01 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 1D"},
                            {"10 02 00 01 02 20 00 10 03 22",
                             "10 02 01 00 02 01 20 10 03 23"},
                            {"10 02 00 01 02 27 03 10 03 26",
                             "10 02 01 00 34 24 03 19 00 78 00 C8 00 19 00 78 00 F0 00 19 00 78 00 0E 01 19 00 00 00 31 00 F3 01 DC 00 18 01 00 00 00 00 01 00 4F 75 74 32 00 00 00 00 02 00 00 00 2C 01 10 03 08"},
                            {"10 02 00 01 02 20 05 10 03 27",
                             "10 02 01 00 02 01 20 10 03 23"},
                            {"10 02 00 01 02 27 00 10 03 25",
                             "10 02 01 00 34 24 00 00 00 53 74 61 67 65 20 20 20 20 20 20 20 20 20 49 6E 41 00 00 00 00 00 00 00 31 00 F3 01 63 00 00 00 18 01 00 00 01 00 49 6E 42 00 00 00 00 00 00 00 10 03 CF"},
                            {"10 02 00 01 02 27 03 10 03 26",
                             "10 02 01 00 34 24 03 19 00 78 00 C8 00 19 00 78 00 F0 00 19 00 78 00 0E 01 19 00 00 00 31 00 F3 01 DC 00 05 01 00 00 00 00 01 00 4F 75 74 32 00 00 00 00 02 00 00 00 2C 01 10 03 15"},
                        });
}

// Nine pages of a unit-file slot, the last of 19 bytes: the presence byte,
// then the image from the name on.
TEST(SimGoldenPresets, DownloadedPagesReadBack)
{
    // Each 25 request carries the page index, the slot 1D and up to 50 data bytes, and each reply
    // echoes the page index. Page 8 has LEN 16 (22), which counts the code, page, slot and 19 data
    // bytes.
    SimProcessor processor;
    // Afterwards read-all shows FF in its last slot byte, at index 1D. Name lookup 29 1D returns
    // page bytes 1 to 14. After 24 1E selects the slot, pages 0 and 8 read back as downloaded,
    // page 8 with its 19 bytes followed by zeros.
    Converse(processor, {
                            {"10 02 00 01 35 25 00 1D FF 0F 16 1D 24 2B 32 39 40 47 4E 55 5C 63 6A 71 78 7F 86 8D 94 9B A2 A9 B0 B7 BE C5 CC D3 DA E1 E8 EF F6 FD 04 0B 12 19 20 27 2E 35 3C 43 4A 51 58 5F 10 03 ED",
                             "10 02 01 00 02 25 00 10 03 27"},
                            {"10 02 00 01 35 25 01 1D 66 6D 74 7B 82 89 90 97 9E A5 AC B3 BA C1 C8 CF D6 DD E4 EB F2 F9 00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69 70 77 7E 85 8C 93 9A A1 A8 AF B6 BD 10 03 B7",
                             "10 02 01 00 02 25 01 10 03 26"},
                            {"10 02 00 01 35 25 02 1D C4 CB D2 D9 E0 E7 EE F5 FC 03 0A 11 18 1F 26 2D 34 3B 42 49 50 57 5E 65 6C 73 7A 81 88 8F 96 9D A4 AB B2 B9 C0 C7 CE D5 DC E3 EA F1 F8 FF 06 0D 14 1B 10 03 10",
                             "10 02 01 00 02 25 02 10 03 25"},
                            {"10 02 00 01 35 25 03 1D 22 29 30 37 3E 45 4C 53 5A 61 68 6F 76 7D 84 8B 92 99 A0 A7 AE B5 BC C3 CA D1 D8 DF E6 ED F4 FB 02 09 10 17 1E 25 2C 33 3A 41 48 4F 56 5D 64 6B 72 79 10 03 75",
                             "10 02 01 00 02 25 03 10 03 24"},
                            {"10 02 00 01 35 25 04 1D 80 87 8E 95 9C A3 AA B1 B8 BF C6 CD D4 DB E2 E9 F0 F7 FE 05 0C 13 1A 21 28 2F 36 3D 44 4B 52 59 60 67 6E 75 7C 83 8A 91 98 9F A6 AD B4 BB C2 C9 D0 D7 10 03 1E",
                             "10 02 01 00 02 25 04 10 03 23"},
                            {"10 02 00 01 35 25 05 1D DE E5 EC F3 FA 01 08 0F 16 1D 24 2B 32 39 40 47 4E 55 5C 63 6A 71 78 7F 86 8D 94 9B A2 A9 B0 B7 BE C5 CC D3 DA E1 E8 EF F6 FD 04 0B 12 19 20 27 2E 35 10 03 A3",
                             "10 02 01 00 02 25 05 10 03 22"},
                            {"10 02 00 01 35 25 06 1D 3C 43 4A 51 58 5F 66 6D 74 7B 82 89 90 97 9E A5 AC B3 BA C1 C8 CF D6 DD E4 EB F2 F9 00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69 70 77 7E 85 8C 93 10 03 E4",
                             "10 02 01 00 02 25 06 10 03 21"},
                            {"10 02 00 01 35 25 07 1D 9A A1 A8 AF B6 BD C4 CB D2 D9 E0 E7 EE F5 FC 03 0A 11 18 1F 26 2D 34 3B 42 49 50 57 5E 65 6C 73 7A 81 88 8F 96 9D A4 AB B2 B9 C0 C7 CE D5 DC E3 EA F1 10 03 21",
                             "10 02 01 00 02 25 07 10 03 20"},
                            {"10 02 00 01 16 25 08 1D F8 FF 06 0D 14 1B 22 29 30 37 3E 45 4C 53 5A 61 68 6F 76 10 03 07",
                             "10 02 01 00 02 25 08 10 03 2F"},
                            {"10 02 00 01 01 22 10 03 23",
                             "10 02 01 00 1F 22 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF 10 03 C2"},
                            {"10 02 00 01 02 29 1D 10 03 36",
                             "10 02 01 00 10 29 1D 0F 16 1D 24 2B 32 39 40 47 4E 55 5C 63 6A 10 03 6D"},
                            {"10 02 00 01 02 24 1E 10 03 38",
                             "10 02 01 00 02 01 24 10 03 27"},
                            {"10 02 00 01 02 28 00 10 03 2A",
                             "10 02 01 00 34 28 00 FF 0F 16 1D 24 2B 32 39 40 47 4E 55 5C 63 6A 71 78 7F 86 8D 94 9B A2 A9 B0 B7 BE C5 CC D3 DA E1 E8 EF F6 FD 04 0B 12 19 20 27 2E 35 3C 43 4A 51 58 5F 10 03 FC"},
                            {"10 02 00 01 02 28 08 10 03 22",
                             "10 02 01 00 34 28 08 F8 FF 06 0D 14 1B 22 29 30 37 3E 45 4C 53 5A 61 68 6F 76 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 03 35"},
                        });
}

TEST(SimGoldenPresets, UnitInformationWriteAndRead)
{
    SimProcessor processor;
    // The unit information requests take two offset bytes, low byte first, then a length. 1A
    // writes 33 bytes (21) from offset 1. Reading 34 bytes (22) from offset 0 returns the
    // untouched byte 00 and then the 33 written bytes. Reading 20 bytes (14) from offset 30 (1E
    // 00) returns only the four bytes at offsets 30 to 33, BD to C0, with no offset echoed.
    Converse(processor, {
                            {"10 02 00 01 25 1A 01 00 21 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF C0 10 03 DF",
                             "10 02 01 00 02 01 1A 10 03 19"},
                            {"10 02 00 01 04 19 00 00 22 10 03 3F",
                             "10 02 01 00 23 19 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF C0 10 03 FA"},
                            {"10 02 00 01 04 19 1E 00 14 10 03 17",
                             "10 02 01 00 05 19 BD BE BF C0 10 03 60"},
                        });
}

TEST(SimGoldenLock, PasswordUnlocksUntilTheNextConnect)
{
    SimSettings settings;
    settings.password = std::array<std::uint8_t, 4>{'A', 'B', '1', '2'};
    // With a password set, connect locks the processor. Status (2C) then reports 01 in the sixth
    // byte after its code. A gain sent while locked still gets its 01 34 acknowledgement.
    SimProcessor processor(settings);
    // 41 42 31 33 differs from the password in its last byte, and 2D 03 carries the right bytes
    // behind a 03. Both are answered 00. Only 2D 00 with 41 42 31 32 answers 01 and clears the
    // status byte, until the next connect sets it again.
    Converse(processor, {
                            {"10 02 00 01 01 10 10 03 11",
                             "10 02 01 00 01 10 10 03 11"},
                            {"10 02 00 01 01 2C 10 03 2D",
                             "10 02 01 00 08 2C 00 00 00 00 00 01 00 10 03 25"},
                            {"10 02 00 01 04 34 00 0A 00 10 03 3A",
                             "10 02 01 00 02 01 34 10 03 37"},
                            {"10 02 00 01 06 2D 00 41 42 31 33 10 03 2A",
                             "10 02 01 00 03 2D 00 00 10 03 2E"},
                            {"10 02 00 01 06 2D 03 41 42 31 32 10 03 28",
                             "10 02 01 00 03 2D 03 00 10 03 2D"},
                            {"10 02 00 01 06 2D 00 41 42 31 32 10 03 2B",
                             "10 02 01 00 03 2D 00 01 10 03 2F"},
                            {"10 02 00 01 01 2C 10 03 2D",
                             "10 02 01 00 08 2C 00 00 00 00 00 00 00 10 03 24"},
                            {"10 02 00 01 01 10 10 03 11",
                             "10 02 01 00 01 10 10 03 11"},
                            {"10 02 00 01 01 2C 10 03 2D",
                             "10 02 01 00 08 2C 00 00 00 00 00 01 00 10 03 25"},
                        });
    // The image is read after the last connect has locked the processor again; block reads are
    // still answered while it is locked.
    const Bytes image = ReadImage(processor);
    ASSERT_EQ(image.size(), 430u);
    EXPECT_EQ(image[34], 0x18); // the gain sent while locked was not taken
    EXPECT_EQ(image[35], 0x01);
}

TEST(SimGoldenUnits, WhichUnitsAreAnsweredAndWithWhichId)
{
    SimSettings settings;
    // With unit ID 7, each reply carries 07 as its first address byte.
    settings.unitId = 7;
    SimProcessor processor(settings);
    // Poll to unit 01 and gain to unit 02 go unanswered. Connect (10) and discovery (16) addressed
    // to 01, and disconnect to FF, are still answered as unit 07. B8 sent to FD sets the four
    // bytes that discovery then returns. BB 09 sent to unit 09 moves the processor to ID 9: it
    // answers that very request as 09, then ignores 07 and answers 09.
    Converse(processor, {
                            {"10 02 00 07 01 12 10 03 15",
                             "10 02 07 00 02 01 12 10 03 17"},
                            {"10 02 00 01 01 12 10 03 13",
                             ""},
                            {"10 02 00 02 04 34 04 10 00 10 03 27",
                             ""},
                            {"10 02 00 01 01 10 10 03 11",
                             "10 02 07 00 01 10 10 03 17"},
                            {"10 02 00 FF 01 11 10 03 EE",
                             "10 02 07 00 02 01 11 10 03 14"},
                            {"10 02 00 01 01 16 10 03 17",
                             "10 02 07 00 05 16 A9 FE 43 0A 10 03 0B"},
                            {"10 02 00 FD 05 B8 C0 A8 01 32 10 03 1A",
                             "10 02 07 00 02 01 B8 10 03 BD"},
                            {"10 02 00 01 01 16 10 03 17",
                             "10 02 07 00 05 16 C0 A8 01 32 10 03 4E"},
                            {"10 02 00 09 02 BB 09 10 03 B8",
                             "10 02 09 00 02 01 BB 10 03 B0"},
                            {"10 02 00 07 01 12 10 03 15",
                             ""},
                            {"10 02 00 09 01 12 10 03 1B",
                             "10 02 09 00 02 01 12 10 03 19"},
                        });
}

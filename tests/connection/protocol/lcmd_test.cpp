/*
 * Checks the LCmd codec. Pack turns a record's unit, code and payload into a frame, or, when
 * unframed, into the bare payload. The byte constructor parses a frame back into those three
 * fields. Each record class (CM_MCS_*) is checked only for the code and payload bytes it builds,
 * so the Pack cases can use any record. As the golden cases show, a request frame is 0x10 0x02, a
 * zero byte, the unit, LEN (payload size plus one, for the code), the code, the payload, 0x10 0x03
 * and a check byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/testbytes.h"
#include "connection/protocol/lcmd.h"

namespace {

// Builds bytes from an explicit length so that embedded zero bytes are kept; a C string alone
// would stop at the first one.
ByteVector Text(const char *s, size_t n)
{
    return ByteVector(s, s + n);
}

// The request frame of (unit, code, payload), built byte by byte as the wire
// format says, to compare Pack against.
ByteVector ReferenceFrame(uint8_t unit, uint8_t code, const ByteVector &payload)
{
    // The 0x00 matches the zero byte that request frames carry ahead of the unit.
    return HandFrame(0x00, unit, code, payload);
}

} // namespace

// Each case is compared twice: against literal bytes and against the hand-built reference, so a
// wrong reference shows up too. Example: gain 280 on channel 4 gives payload 4, 0x18, 0x01 (280 is
// 0x0118, low byte first), so LEN is 4 and the frame is 12 bytes.
TEST(LCmdPack, GoldenFrames)
{
    struct Case
    {
        const char *name;
        LCmd record;
        ByteVector frame;
    };
    // Unit numbers come from the named constants: the discover frame shows DiscoverUnit as 1 in
    // byte 3, and the set-ip frame shows unit 253 (0xFD).
    const Case cases[] = {
        {"discover", CM_MCS_CMD(DiscoverUnit, MCS_DISCOVER),
         Bytes({0x10, 0x02, 0x00, 0x01, 0x01, 0x16, 0x10, 0x03, 0x17})},
        {"poll via base constructor", LCmd(1, MCS_POLL),
         Bytes({0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x13})},
        {"gain 280 on Out1", CM_MCS_GAIN(1, 4, 280),
         Bytes({0x10, 0x02, 0x00, 0x01, 0x04, 0x34, 0x04, 0x18, 0x01, 0x10, 0x03, 0x2D})},
        // A payload byte 0x10 goes out unchanged; the frame stays LEN + 8.
        {"payload byte 0x10", CM_MCS_CMD(2, MCS_READ_BLOCK, 0x10),
         Bytes({0x10, 0x02, 0x00, 0x02, 0x02, 0x27, 0x10, 0x10, 0x03, 0x36})},
        {"set ip to unit 253", CM_MCS_CMD(SetIpUnit, MCS_SET_IP, 192, 168, 2, 1),
         Bytes({0x10, 0x02, 0x00, 0xFD, 0x05, 0xB8, 0xC0, 0xA8, 0x02, 0x01, 0x10, 0x03, 0x2A})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LCmd::Pack(c.record, true), c.frame);
        EXPECT_EQ(LCmd::Pack(c.record, true), ReferenceFrame(c.record.Unit, c.record.Code, c.record.Data));
    }
}

// Frame size is payload plus 9 in every case here. Poll with no payload gives 9 bytes and LEN 1,
// the PEQ record's 9 payload bytes give 18 and LEN 10, and a 52-byte download (page, slot, 50 data
// bytes) gives 61.
TEST(LCmdPack, LengthsAndUnframed)
{
    const CM_MCS_CMD empty(1, MCS_POLL);
    EXPECT_EQ(LCmd::Pack(empty, true).size(), 9u);
    EXPECT_EQ(LCmd::Pack(empty, true)[4], 1);
    // Unframed packing returns only the payload, so a record without one packs to nothing.
    EXPECT_TRUE(LCmd::Pack(empty, false).empty());

    const CM_MCS_PEQ peq(1, 4, 0, PeqBandRecord{120, 170, 25, 0}, false);
    const ByteVector f = LCmd::Pack(peq, true);
    EXPECT_EQ(f.size(), 18u);
    EXPECT_EQ(f[4], 10);
    EXPECT_EQ(LCmd::Pack(peq, false), peq.Data);

    // The largest request: a preset page of 50 bytes.
    const ByteVector page(50, 0xAA);
    EXPECT_EQ(LCmd::Pack(CM_MCS_DOWNLOAD(1, 0, 0, 50, page), true).size(), 61u);

    // LEN is kept in one byte.
    LCmd big(1, 0x77);
    // Three hundred bytes of 0x10 check that LEN wraps to 301 mod 256 while the frame still holds
    // every byte, and that no 0x10 is doubled (309 = 300 + 9).
    big.Data.assign(300, 0x10);
    const ByteVector g = LCmd::Pack(big, true);
    EXPECT_EQ(g.size(), 309u);
    EXPECT_EQ(g[4], uint8_t(301));
    EXPECT_EQ(g, ReferenceFrame(1, 0x77, big.Data));
}

// Each record class: its code and its payload bytes in wire order.
TEST(LCmdRecords, CodesAndPayloads)
{
    // Bytes 0..33, each equal to its index, so any shift in the EEPROM payload shows in the
    // values.
    const ByteVector unitInfo = [] {
        ByteVector v(34);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = uint8_t(i);
        return v;
    }();
    // The 19-byte page matches the count passed with it; the count-0 and negative cases reuse it
    // to show that the count, not the source size, decides what is sent.
    const ByteVector page8(19, 0x5A);
    struct Case
    {
        const char *name;
        LCmd record;
        uint8_t code;
        ByteVector payload;
    };
    // Words go out low byte first: EEPROM address 0x1234 becomes 0x34, 0x12, and low-pass
    // frequency 300 becomes 0x2C, 0x01. Counts are one byte: -1 becomes 0xFF with no data
    // following, and a source shorter than its count is padded with zeros. Names are fixed width:
    // preset names are 14 bytes padded with spaces, channel names 8 bytes and pass text 4 bytes
    // padded with zeros, and lock text is cut to 4 bytes.
    const Case cases[] = {
        {"mcu reset", CM_MCS_MCU_RESET(1), 0x04, {}},
        {"cmd 1 byte", CM_MCS_CMD(1, MCS_RECALL_PRESET, 30), 0x20, Bytes({30})},
        {"cmd 2 bytes", CM_MCS_CMD(1, MCS_COPY_CHANNEL, 0, 3), 0x2A, Bytes({0, 3})},
        {"delay unit", CM_MCS_DELAYUNIT(1, 2), 0x15, Bytes({2})},
        {"read eeprom", CM_MCS_READ_EEPROM(1, 0x1234, 34), 0x19, Bytes({0x34, 0x12, 34})},
        {"write eeprom 33 bytes", CM_MCS_WRITE_EEPROM(1, 1, 33, ByteSpan(unitInfo).subspan(1)), 0x1A,
         [&] {
             ByteVector v = Bytes({1, 0, 33});
             v.insert(v.end(), unitInfo.begin() + 1, unitInfo.end());
             return v;
         }()},
        {"write eeprom negative count", CM_MCS_WRITE_EEPROM(1, 1, -1, unitInfo), 0x1A,
         Bytes({1, 0, 0xFF})},
        {"write eeprom short source", CM_MCS_WRITE_EEPROM(1, 2, 3, Bytes({9})), 0x1A,
         Bytes({2, 0, 3, 9, 0, 0})},
        {"download page then slot", CM_MCS_DOWNLOAD(1, /*slot*/ 4, /*page*/ 8, 19, page8), 0x25,
         [&] {
             ByteVector v = Bytes({8, 4});
             v.insert(v.end(), page8.begin(), page8.end());
             return v;
         }()},
        {"download count 0", CM_MCS_DOWNLOAD(1, 4, 2, 0, page8), 0x25, Bytes({2, 4})},
        {"download negative count", CM_MCS_DOWNLOAD(1, 4, 2, -5, page8), 0x25, Bytes({2, 4})},
        // Fixed-width names never stop at a zero byte.
        {"preset name", CM_MCS_PRESETNAME(1, Text("AB\0CDEFGHIJKLMNOP", 17)), 0x26,
         Text("AB\0CDEFGHIJKLM", 14)},
        {"preset name short", CM_MCS_PRESETNAME(1, Text("Live", 4)), 0x26, Text("Live          ", 14)},
        {"channel name", CM_MCS_CHANNEL_NAME(1, 5, Text("K\0ck drum", 9)), 0x3D,
         [] {
             ByteVector v = {5};
             const ByteVector n = Text("K\0ck dru", 8);
             v.insert(v.end(), n.begin(), n.end());
             return v;
         }()},
        {"channel name short", CM_MCS_CHANNEL_NAME(1, 0, Text("Vox", 3)), 0x3D,
         Bytes({0, 'V', 'o', 'x', 0, 0, 0, 0, 0})},
        {"set lock", CM_MCS_SET_LOCK(1, Text("AB\0DE", 5)), 0x2F, Bytes({'A', 'B', 0, 'D'})},
        {"pass submit", CM_MCS_PASS_SUBMIT(1, 0, Text("XY", 2)), 0x2D, Bytes({0, 'X', 'Y', 0, 0})},
        {"compressor", CM_MCS_COMP(1, 6, CompressorRecord{15, 12, 0x0102, 0x0304, 0x0506}), 0x30,
         Bytes({6, 15, 12, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05})},
        {"low pass", CM_MCS_LOW_PASS(1, 7, 300, 9), 0x31, Bytes({7, 0x2C, 0x01, 9})},
        {"high pass", CM_MCS_HIGH_PASS(1, 4, 0x1FF, 3), 0x32, Bytes({4, 0xFF, 0x01, 3})},
        {"peq", CM_MCS_PEQ(1, 5, 6, PeqBandRecord{240, 300, 100, 6}, true), 0x33,
         Bytes({5, 6, 240, 0, 0x2C, 0x01, 100, 6, 1})},
        {"gain 280", CM_MCS_GAIN(1, 2, 280), 0x34, Bytes({2, 0x18, 0x01})},
        {"gain wider than 16 bits", CM_MCS_GAIN(1, 2, 0x12345), 0x34, Bytes({2, 0x45, 0x23})},
        {"mute byte unchanged", CM_MCS_MUTE(1, 3, 7), 0x35, Bytes({3, 7})},
        {"polarity 5 sends 1", CM_MCS_POLARITY(1, 4, 5), 0x36, Bytes({4, 1})},
        {"polarity 0", CM_MCS_POLARITY(1, 4, 0), 0x36, Bytes({4, 0})},
        {"delay", CM_MCS_DELAY(1, 7, 32640), 0x38, Bytes({7, 0x80, 0x7F})},
        {"work mode", CM_MCS_WORK_MODE(1, 3, 30), 0x39, Bytes({3, 30})},
        {"matrix low byte", CM_MCS_MATRIX(1, 5, 0x10F), 0x3A, Bytes({5, 0x0F})},
        {"gate", CM_MCS_GATE(1, 1, GateRecord{49, 499, 99, 0x0180}), 0x3E,
         Bytes({1, 49, 0, 0xF3, 0x01, 99, 0, 0x80, 0x01})},
    };
    // Further narrowing shown by the cases: gain keeps only its low 16 bits (0x12345 sends 0x45,
    // 0x23), polarity sends 1 for any nonzero value, matrix sends only its low byte, and mute
    // sends its byte unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.Unit, 1);
        EXPECT_EQ(c.record.Code, c.code);
        EXPECT_EQ(c.record.Data, c.payload);
    }
}

// Parsing reads the unit from byte 2, LEN from byte 4 and the code from byte 5. It ignores byte 3
// and leaves the check byte unverified. The payload starts at byte 6 and runs for LEN minus one
// bytes, but never into the final 0x10 0x03; LEN 0 gives none. For frames lacking the start bytes
// or the trailer, or with LEN past the end, the cases expect unit 0 and the first byte as the
// code.
TEST(LCmdParse, Frames)
{
    struct Case
    {
        const char *name;
        ByteVector frame;
        uint8_t unit;
        uint8_t code;
        ByteVector payload;
    };
    const Case cases[] = {
        {"reply, check byte not verified",
         Bytes({0x10, 0x02, 0x07, 0x00, 0x03, 0x14, 0x05, 0x09, 0x10, 0x03, 0xEE}), 7, 0x14, Bytes({5, 9})},
        {"byte 3 is not read", Bytes({0x10, 0x02, 0x07, 0x63, 0x01, 0x01, 0x10, 0x03, 0x00}), 7, 0x01, {}},
        {"payload byte 0x10",
         Bytes({0x10, 0x02, 0x01, 0x00, 0x03, 0x24, 0x10, 0x10, 0x10, 0x03, 0x00}), 1, 0x24, Bytes({0x10, 0x10})},
        {"trailer missing gives first byte as code",
         Bytes({0x10, 0x02, 0x07, 0x00, 0x03, 0x14, 0x05, 0x09, 0x00, 0x00, 0x00}), 0, 0x10, Bytes({5, 9})},
        {"start missing", Bytes({0x55, 0x02, 0x07, 0x00, 0x01, 0x14, 0x10, 0x03, 0x00}), 0, 0x55, {}},
        {"LEN larger than the frame holds: cut before the trailer",
         Bytes({0x10, 0x02, 0x07, 0x00, 0x20, 0x14, 0x05, 0x09, 0x10, 0x03, 0x00}), 7, 0x14, Bytes({5, 9})},
        {"LEN 0: empty payload", Bytes({0x10, 0x02, 0x07, 0x00, 0x00, 0x14, 0x10, 0x03, 0x00}), 7, 0x14, {}},
        {"LEN smaller than the frame", Bytes({0x10, 0x02, 0x07, 0x00, 0x02, 0x14, 0x05, 0x09, 0x10, 0x03, 0x00}),
         7, 0x14, Bytes({5})},
        {"bad frame, LEN beyond its end",
         Bytes({0x10, 0x02, 0x07, 0x00, 0xFF, 0x14, 0x05, 0x09}), 0, 0x10, Bytes({5, 9})},
        {"empty", {}, 0, 0, {}},
        {"one byte", Bytes({0x10}), 0, 0x10, {}},
        {"four bytes", Bytes({0x10, 0x02, 0x10, 0x03}), 0, 0x10, {}},
        {"shortest accepted frame", Bytes({0x10, 0x02, 0x10, 0x03, 0x00}), 0x10, 0, {}},
        {"accepted, six bytes", Bytes({0x10, 0x02, 0x05, 0x10, 0x03, 0x00}), 5, 0, {}},
        {"accepted, LEN says more, nothing there",
         Bytes({0x10, 0x02, 0x05, 0x00, 0x09, 0x10, 0x03, 0x00}),
         5,
         0x10,
         {}},
    };
    // The five-byte frame 0x10 0x02 0x10 0x03 0x00 is the shortest the cases accept, and byte 2
    // then reads as unit 0x10. Four bytes or fewer give unit 0, with the first byte (or 0 when
    // empty) as the code.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LCmd r(c.frame, true);
        EXPECT_EQ(r.Unit, c.unit);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Data, c.payload);
    }
}

TEST(LCmdParse, RoundTripAndUnframed)
{
    const CM_MCS_PEQ peq(9, 5, 3, PeqBandRecord{0x1010, 0x0310, 0x10, 2}, true);
    // Band words 0x1010 and 0x0310 and the q byte 0x10 put 0x10 bytes in the payload, which must
    // come back unchanged after the round trip.
    ByteVector frame = LCmd::Pack(peq, true);
    frame[2] = 9; // a reply carries the unit in byte 2
    const LCmd back(frame, true);
    EXPECT_EQ(back.Unit, 9);
    EXPECT_EQ(back.Code, MCS_PEQ);
    EXPECT_EQ(back.Data, peq.Data);

    // With framed false, all bytes become the payload, even ones that look like a frame start, and
    // unit and code stay 0.
    const LCmd raw(Bytes({0x10, 0x02, 0x00}), false);
    EXPECT_EQ(raw.Unit, 0);
    EXPECT_EQ(raw.Code, 0);
    EXPECT_EQ(raw.Data, Bytes({0x10, 0x02, 0x00}));
}

// The simulated processor: the replies the editor relies on, and its memory
// of presets, lock and link groups.

#include "procsim_testing.h"
#include "simframes.h"
#include "simprocessor.h"

#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using procsim::Bytes;
using procsim::SimProcessor;
using procsim::SimSettings;
using namespace proctest;

namespace {

// Sends one request and parses the reply as the editor does (unit from byte
// 2); nothing when the processor stays silent.
std::optional<LCmd> Ask(SimProcessor &processor, const LCmd &request)
{
    // The request goes in framed exactly as the editor would send it. An empty reply is the only
    // sign of silence, so callers can tell a dropped frame from any real answer.
    const Bytes reply = processor.Handle(Frame(request));
    if (reply.empty())
        return std::nullopt;
    // A badly framed reply only fails the check here; it is still parsed, so the caller's own
    // expectations can report what came back.
    EXPECT_TRUE(WellFramed(reply));
    return LCmd(reply, true);
}

// Reads a little-endian 16-bit value: the byte at `at` is the low half and the next byte the high
// half. For example, bytes 0x18 0x01 read as 0x0118 = 280, the factory input gain seen below. `at
// + 1` must lie inside the image.
uint16_t Word(const SimProcessor::Image &image, size_t at)
{
    return uint16_t(image[at] | image[at + 1] << 8);
}

// Offsets of a channel's record in the image.
constexpr size_t InputAt(int k)
{
    // Input records follow one another from `ImageLayout::Inputs`, `InputSize` bytes apart. Input
    // k is edited through channel k.
    return size_t(ImageLayout::Inputs + ImageLayout::InputSize * k);
}
constexpr size_t OutputAt(int k)
{
    // Output records follow one another from `ImageLayout::Outputs`. Output k is edited through
    // channel k + 4 in the requests below, so channel 5 lands at `OutputAt(1)`.
    return size_t(ImageLayout::Outputs + ImageLayout::OutputSize * k);
}

} // namespace

// ---------------------------------------------------------------------------
// Each request gets the reply code and payload that the editor's handlers read.

struct ReplyCase
{
    const char *name;
    LCmd request;
    // Expected reply code, which need not equal the request's code. Block reads come back as
    // `MCS_IMAGE_BLOCK`, and plain edits as `MCS_ACK` carrying the request code as their payload.
    uint8_t code;
    Bytes payload; // compared when `checkPayload`
    bool checkPayload;
    size_t size; // payload size otherwise
};

TEST(SimProcessorReplies, EachRequestGetsItsReply)
{
    // The factory image is the reference for every image-derived payload below.
    const SimProcessor::Image &factory = SimProcessor::FactoryImage();
    // A block reply is the block number followed by 50 image bytes, so block 0 is 0 plus image
    // bytes 0 to 49, 51 bytes in all.
    Bytes block0(factory.begin(), factory.begin() + 50);
    block0.insert(block0.begin(), 0);
    // Block 8 starts at image offset 8 * 50 = 400 and takes whatever the image holds from there.
    // It is then zero-filled so that it has the same 51-byte length as every other block.
    Bytes block8(factory.begin() + 400, factory.end());
    block8.insert(block8.begin(), 8);
    block8.resize(51, 0);
    // A preset name reply is the slot index followed by 14 name bytes padded with spaces. A fresh
    // processor reports "Default Preset" for slot 3.
    Bytes name3 = Text("Default Preset", 14, ' ');
    name3.insert(name3.begin(), 3);
    // With default settings this text is accepted for password kind 0 (reply {0, 1}). Kind 3 gets
    // {3, 0}, because the reply echoes the kind and then 1 or 0 for accepted.
    const Bytes password = Text("8067", 4, 0);

    // Codes with no reply of their own, even the unknown 0x77, are acknowledged with `MCS_ACK` and
    // the request code as the only payload byte.
    const ReplyCase cases[] = {
        {"connect", CM_MCS_CMD(Unit, MCS_CONNECT), MCS_CONNECT, {}, true, 0},
        {"model", CM_MCS_CMD(Unit, MCS_GET_MODEL), MCS_GET_MODEL, Text("ORBILON V010", 12, 0), true, 0},
        {"status", CM_MCS_CMD(Unit, MCS_GET_STATUS), MCS_GET_STATUS, {0, 0, 0, 0, 0, 0, 0}, true, 0},
        {"read all", CM_MCS_CMD(Unit, MCS_READ_ALL), MCS_READ_ALL, Bytes(30, 0x00), true, 0},
        {"preset number", CM_MCS_CMD(Unit, MCS_GET_PRESET_NUMBER), MCS_GET_PRESET_NUMBER, {0}, true, 0},
        {"preset name", CM_MCS_CMD(Unit, MCS_READ_PRESET_NAME, 3), MCS_READ_PRESET_NAME, name3, true, 0},
        {"image block 0", CM_MCS_CMD(Unit, MCS_READ_BLOCK, 0), MCS_IMAGE_BLOCK, block0, true, 0},
        {"image block 8", CM_MCS_CMD(Unit, MCS_READ_BLOCK, 8), MCS_IMAGE_BLOCK, block8, true, 0},
        {"unit info", CM_MCS_READ_EEPROM(Unit, 0, 34), MCS_READ_EEPROM, {}, false, 34},
        {"levels", CM_MCS_CMD(Unit, MCS_GET_LEVELS), MCS_GET_LEVELS, {}, false, 25},
        {"preset page", CM_MCS_CMD(Unit, MCS_READ_PRESET_PAGE, 2), MCS_READ_PRESET_PAGE, {}, false, 51},
        {"download page", CM_MCS_DOWNLOAD(Unit, 4, 2, 50, Bytes(50, 7)), MCS_DOWNLOAD, {2}, true, 0},
        {"password", CM_MCS_PASS_SUBMIT(Unit, 0, password), MCS_PASS_SUBMIT, {0, 1}, true, 0},
        {"password of another kind", CM_MCS_PASS_SUBMIT(Unit, 3, password), MCS_PASS_SUBMIT, {3, 0}, true, 0},
        {"poll", CM_MCS_CMD(Unit, MCS_POLL), MCS_ACK, {MCS_POLL}, true, 0},
        {"gain", CM_MCS_GAIN(Unit, 4, 250), MCS_ACK, {MCS_GAIN}, true, 0},
        {"preset name store", CM_MCS_PRESETNAME(Unit, Text("Stage", 14, ' ')), MCS_ACK, {MCS_PRESETNAME}, true, 0},
        {"store", CM_MCS_CMD(Unit, MCS_STORE_PRESET, 5), MCS_ACK, {MCS_STORE_PRESET}, true, 0},
        {"recall", CM_MCS_CMD(Unit, MCS_RECALL_PRESET, 0), MCS_ACK, {MCS_RECALL_PRESET}, true, 0},
        {"select", CM_MCS_CMD(Unit, MCS_SELECT_PRESET, 1), MCS_ACK, {MCS_SELECT_PRESET}, true, 0},
        {"factory default", CM_MCS_CMD(Unit, MCS_FACTORY_DEFAULT), MCS_ACK, {MCS_FACTORY_DEFAULT}, true, 0},
        {"unit info write", CM_MCS_WRITE_EEPROM(Unit, 1, 33, Bytes(33, 1)), MCS_ACK, {MCS_WRITE_EEPROM}, true, 0},
        {"copy channel", CM_MCS_CMD(Unit, MCS_COPY_CHANNEL, 4, 5), MCS_ACK, {MCS_COPY_CHANNEL}, true, 0},
        {"reset", CM_MCS_MCU_RESET(Unit), MCS_ACK, {MCS_MCU_RESET}, true, 0},
        {"unknown code", CM_MCS_CMD(Unit, 0x77, 1), MCS_ACK, {0x77}, true, 0},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh processor for each case keeps a store, factory default or reset from changing
        // what later cases read.
        SimProcessor processor;
        const std::optional<LCmd> reply = Ask(processor, c.request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Unit, Unit);
        EXPECT_EQ(reply->Code, c.code);
        // For replies such as the unit info, levels and preset pages, the contents vary or do not
        // matter here, so only their length is checked.
        if (c.checkPayload) {
            EXPECT_EQ(reply->Data, c.payload);
        } else {
            EXPECT_EQ(reply->Data.size(), c.size);
        }
    }
}

TEST(SimProcessorReplies, ModelTextAndInputSwitchComeFromSettings)
{
    SimSettings settings;
    // The model text is returned as given, even though it is longer than the 12 bytes of the
    // default.
    settings.model = "ORBILON V011 TEST";
    settings.inputSwitch = 1;
    SimProcessor processor(settings);
    const std::optional<LCmd> model = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_MODEL));
    ASSERT_TRUE(model);
    EXPECT_EQ(std::string(model->Data.begin(), model->Data.end()), "ORBILON V011 TEST");
    const std::optional<LCmd> status = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_STATUS));
    ASSERT_TRUE(status);
    ASSERT_GE(status->Data.size(), 7u);
    // Status byte 5 is the lock flag, which is 0 here because no password is set. Byte 6 reports
    // `inputSwitch`.
    EXPECT_EQ(status->Data[5], 0);
    EXPECT_EQ(status->Data[6], 1);
}

// Which units a processor with ID 7 answers, and with which ID.
TEST(SimProcessorReplies, UnitAddressing)
{
    struct Case
    {
        const char *name;
        LCmd request;
        bool answered;
        uint8_t replyUnit;
    };
    // A processor with ID 7 ignores requests for other units, except for connect, discovery,
    // disconnect, address and ID requests. Those are answered with its own ID, or with the new ID
    // once it has been taken.
    const Case cases[] = {
        {"own unit", CM_MCS_CMD(7, MCS_POLL), true, 7},
        {"other unit", CM_MCS_CMD(1, MCS_POLL), false, 0},
        {"other unit, gain", CM_MCS_GAIN(2, 4, 100), false, 0},
        {"connect to another unit tells the own ID", CM_MCS_CMD(1, MCS_CONNECT), true, 7},
        {"discovery to unit 1", CM_MCS_CMD(DiscoverUnit, MCS_DISCOVER), true, 7},
        {"disconnect to unit 1", CM_MCS_CMD(DisconnectUnit, MCS_DISCONNECT), true, 7},
        {"disconnect to unit 255", CM_MCS_CMD(RefusedModelUnit, MCS_DISCONNECT), true, 7},
        {"address to unit 253", CM_MCS_CMD(SetIpUnit, MCS_SET_IP, 10, 0, 0, 5), true, 7},
        {"new ID, addressed to it", CM_MCS_CMD(9, MCS_SET_ID, 9), true, 9},
        {"new ID out of range", CM_MCS_CMD(7, MCS_SET_ID, 251), true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimSettings settings;
        settings.unitId = 7;
        SimProcessor processor(settings);
        const std::optional<LCmd> reply = Ask(processor, c.request);
        // Whether a reply came is checked before the unit byte, so a silent case never reads an
        // empty optional.
        ASSERT_EQ(reply.has_value(), c.answered);
        if (reply) {
            EXPECT_EQ(reply->Unit, c.replyUnit);
        }
    }
}

TEST(SimProcessorReplies, NewIdAndAddressAreKept)
{
    SimProcessor processor;
    // The address request is accepted without being sent to the processor's current ID, and the
    // four address bytes are kept in order.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(SetIpUnit, MCS_SET_IP, 192, 168, 1, 50)));
    EXPECT_EQ(processor.IpAddress(), (std::array<uint8_t, 4>{192, 168, 1, 50}));
    // This is sent to unit 7 while the processor still has its default ID, and it is answered
    // anyway. After it, unit 1 gets silence and only unit 7 is answered.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(7, MCS_SET_ID, 7)));
    EXPECT_EQ(processor.UnitId(), 7);
    EXPECT_FALSE(Ask(processor, CM_MCS_CMD(1, MCS_POLL)));
    const std::optional<LCmd> poll = Ask(processor, CM_MCS_CMD(7, MCS_POLL));
    ASSERT_TRUE(poll);
    EXPECT_EQ(poll->Unit, 7);
}

TEST(SimProcessorReplies, MalformedFramesAreNotAnswered)
{
    // A valid frame is start marks 0x10 0x02, unit, a zero byte, length, code and payload, then
    // end marks 0x10 0x03 and a check byte. Each variant below spoils one part.
    const Bytes good = Frame(CM_MCS_CMD(Unit, MCS_POLL));
    Bytes badEnd = good;
    // The second end mark (0x03) is turned into 0x04.
    badEnd[badEnd.size() - 2] = 0x04;
    Bytes lenZero = good;
    // The length byte sits at index 4, and zero is never a valid length.
    lenZero[4] = 0;
    Bytes shortFrame(good.begin(), good.end() - 1);
    Bytes padded = good; // a report filled up after the frame
    // Bytes after a complete frame are ignored, so a frame padded out to a fixed 64-byte report is
    // still answered.
    padded.resize(64, 0);
    Bytes report = padded; // the same behind its report ID 0
    // A leading zero byte before the start marks is skipped, like the report ID in front of an
    // output report.
    report.insert(report.begin(), 0x00);
    struct Case
    {
        const char *name;
        Bytes frame;
        bool answered;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"wrong end marks", badEnd, false},
        {"length byte 0", lenZero, false},
        {"one byte short", shortFrame, false},
        {"noise", {0x55, 0xAA, 0x10}, false},
        {"frame with padding after it", padded, true},
        {"output report with its ID and padding", report, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcessor processor;
        EXPECT_EQ(!processor.Handle(c.frame).empty(), c.answered);
    }
}

TEST(SimProcessorReplies, SilentAfterGivenFrameCount)
{
    SimSettings settings;
    // Only the first two frames get answers. Every later frame is dropped before it has any
    // effect.
    settings.silentAfter = 2;
    SimProcessor processor(settings);
    EXPECT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_GET_MODEL)));
    EXPECT_FALSE(Ask(processor, CM_MCS_CMD(Unit, MCS_GET_MODEL)));
    EXPECT_FALSE(Ask(processor, CM_MCS_GAIN(Unit, 0, 1)));
    // Input 0 keeps its factory gain of 280, so the frame that went unanswered was not applied to
    // the image either.
    EXPECT_EQ(Word(processor.CurrentImage(), InputAt(0) + 18), 280); // not applied either
}

TEST(SimProcessorReplies, LevelsMoveAndMutedChannelsReadSilent)
{
    SimProcessor processor;
    // Channel 5 is muted, which is output 1.
    ASSERT_TRUE(Ask(processor, CM_MCS_MUTE(Unit, 5, 1)));
    const std::optional<LCmd> first = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_LEVELS));
    const std::optional<LCmd> second = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_LEVELS));
    ASSERT_TRUE(first && second);
    // Levels take 3 bytes per channel, channel k at 3k, so muted channel 5 is bytes 15 to 17, each
    // 0xFF.
    ASSERT_EQ(first->Data.size(), 25u);
    // Two reads in a row must differ, so the levels move between requests rather than staying
    // fixed.
    EXPECT_NE(first->Data, second->Data);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first->Data[size_t(3 * 5 + i)], 0xFF);
    // Channel 0 is not muted and must show some non-zero level.
    EXPECT_NE(first->Data[0] | first->Data[1] | first->Data[2], 0);
}

// ---------------------------------------------------------------------------
// Edits change the whole link group of the named channel.

TEST(SimProcessorEdits, EditsApplyToTheLinkGroup)
{
    struct Case
    {
        const char *name;
        std::vector<LCmd> setup;
        LCmd edit;
        // Each expected value is read with `Word`, so it covers two bytes at that offset.
        std::vector<std::pair<size_t, uint16_t>> words; // image offset, expected 16-bit value
    };
    const Case cases[] = {
        {"gain of Out2 in group Out1+Out2",
         {CM_MCS_CMD(Unit, MCS_LINK, 4, 0x03), CM_MCS_CMD(Unit, MCS_LINK, 5, 0x00)},
         CM_MCS_GAIN(Unit, 5, 70),
         {{OutputAt(0) + 66, 70}, {OutputAt(1) + 66, 70}, {OutputAt(2) + 66, 280}}},
        {"own mask wins", {CM_MCS_CMD(Unit, MCS_LINK, 0, 0x03), CM_MCS_CMD(Unit, MCS_LINK, 1, 0x06)}, CM_MCS_GAIN(Unit, 1, 100), {{InputAt(0) + 18, 280}, {InputAt(1) + 18, 100}, {InputAt(2) + 18, 100}}},
        {"unlinked input alone", {}, CM_MCS_POLARITY(Unit, 2, 1), {{InputAt(2) + 20, 1}, {InputAt(3) + 20, 0}}},
        {"mask holding no one falls back to the channel",
         {CM_MCS_CMD(Unit, MCS_LINK, 6, 0x00)},
         CM_MCS_DELAY(Unit, 6, 480),
         {{OutputAt(2) + 70, 480}, {OutputAt(3) + 70, 0}}},
        {"mute group",
         {CM_MCS_CMD(Unit, MCS_LINK, 4, 0x0F), CM_MCS_CMD(Unit, MCS_LINK, 5, 0x0F), CM_MCS_CMD(Unit, MCS_LINK, 6, 0x0F),
          CM_MCS_CMD(Unit, MCS_LINK, 7, 0x0F)},
         CM_MCS_MUTE(Unit, 6, 1),
         {{410, 0x0F}}},
        {"gate group", {CM_MCS_CMD(Unit, MCS_LINK, 0, 0x09), CM_MCS_CMD(Unit, MCS_LINK, 3, 0x09)}, CM_MCS_GATE(Unit, 3, GateRecord{1, 2, 3, 4}), {{InputAt(0) + 10, 1}, {InputAt(3) + 12, 2}, {InputAt(3) + 16, 4}, {InputAt(1) + 10, 49}}},
        {"compressor group", {CM_MCS_CMD(Unit, MCS_LINK, 5, 0x06)}, CM_MCS_COMP(Unit, 5, {3, 4, 10, 20, 200}), {{OutputAt(2) + 58, 0x0403}, {OutputAt(1) + 64, 200}, {OutputAt(0) + 58, 0}}},
        {"band and bypass bit", {CM_MCS_CMD(Unit, MCS_LINK, 4, 0x03)}, CM_MCS_PEQ(Unit, 4, 2, PeqBandRecord{130, 150, 40, 1}, true), {{OutputAt(1) + 16 + 12, 130}, {OutputAt(1) + 16 + 14, 150}, {OutputAt(1) + 16 + 16, 0x0128}, {412, 0x04}, {414, 0x04}, {416, 0}}},
        {"high pass keeps the low pass", {}, CM_MCS_HIGH_PASS(Unit, 7, 40, 3), {{OutputAt(3) + 10, 40}, {OutputAt(3) + 12, 300}, {OutputAt(3) + 14, 3}}},
        {"low pass", {CM_MCS_CMD(Unit, MCS_LINK, 6, 0x0C)}, CM_MCS_LOW_PASS(Unit, 6, 250, 5), {{OutputAt(2) + 12, 250}, {OutputAt(3) + 12, 250}, {OutputAt(3) + 14, 0x0500}}},
        {"EQ bypass of the group", {CM_MCS_CMD(Unit, MCS_LINK, 4, 0x05)}, CM_MCS_CMD(Unit, MCS_EQ_BYPASS, 4, 1), {{428, 0x05}}},
        {"matrix of one output only", {CM_MCS_CMD(Unit, MCS_LINK, 4, 0x03)}, CM_MCS_MATRIX(Unit, 5, 0x0F), {{OutputAt(1) + 8, 0x0F}, {OutputAt(0) + 8, 0x01}}},
        {"input source of one input only", {CM_MCS_CMD(Unit, MCS_LINK, 0, 0x03)}, CM_MCS_CMD(Unit, MCS_INPUT_SOURCE, 1, 1), {{InputAt(1) + 8, 1}, {InputAt(0) + 8, 0}}},
        {"delay of an input changes nothing", {}, CM_MCS_DELAY(Unit, 2, 96), {{InputAt(2) + 20, 0}}},
        {"delay unit", {}, CM_MCS_DELAYUNIT(Unit, 2), {{424, 2}}},
        {"test signal", {}, CM_MCS_WORK_MODE(Unit, 3, 12), {{420, 3}, {422, 12}}},
        {"working status", {}, CM_MCS_CMD(Unit, MCS_WORKING_STATUS, 2), {{426, 2}}},
        {"link mask itself", {}, CM_MCS_CMD(Unit, MCS_LINK, 7, 0x0C), {{OutputAt(3) + 72, 0x0C}}},
        {"band out of range changes nothing", {}, CM_MCS_PEQ(Unit, 4, 7, PeqBandRecord{1, 1, 1, 1}, true), {{412, 0}, {OutputAt(1) + 16, 120}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcessor processor;
        // Setup links must each be answered before the edit, or the expected words would test the
        // wrong state.
        for (const LCmd &s : c.setup)
            ASSERT_TRUE(Ask(processor, s));
        const std::optional<LCmd> reply = Ask(processor, c.edit);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Code, MCS_ACK);
        for (const auto &[at, value] : c.words)
            EXPECT_EQ(Word(processor.CurrentImage(), at), value) << "at image offset " << at;
    }
}

TEST(SimProcessorEdits, NamesAndChannelCopy)
{
    SimProcessor processor;
    // A channel name is 8 bytes at the start of the channel's record. The preset name is 14 bytes
    // at image offset 2.
    ASSERT_TRUE(Ask(processor, CM_MCS_CHANNEL_NAME(Unit, 5, Text("Sub", 8, 0))));
    ASSERT_TRUE(Ask(processor, CM_MCS_PRESETNAME(Unit, Text("Stage", 14, ' '))));
    ASSERT_TRUE(Ask(processor, CM_MCS_GAIN(Unit, 4, 111)));
    ASSERT_TRUE(Ask(processor, CM_MCS_MUTE(Unit, 4, 1)));
    // The copy takes gain and mute from output 0 to output 1, but output 1 keeps its own link mask
    // and matrix (both 0x02).
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_COPY_CHANNEL, 4, 5)));
    // Acknowledged like any edit, but the copy from input 0 to output 2 is not done, so output 2
    // keeps gain 280.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_COPY_CHANNEL, 0, 6))); // across sides: refused
    const SimProcessor::Image &image = processor.CurrentImage();
    EXPECT_EQ(Bytes(image.begin() + OutputAt(1), image.begin() + OutputAt(1) + 8), Text("Sub", 8, 0));
    EXPECT_EQ(Bytes(image.begin() + 2, image.begin() + 16), Text("Stage", 14, ' '));
    EXPECT_EQ(Word(image, OutputAt(1) + 66), 111);  // gain copied
    // Mute bits 0 and 1 both set: output 0 was muted and the bit came along with the copy.
    EXPECT_EQ(Word(image, 410), 0x03);              // mute bit copied
    EXPECT_EQ(Word(image, OutputAt(1) + 72), 0x02); // link mask kept
    EXPECT_EQ(Word(image, OutputAt(1) + 8), 0x02);  // matrix kept
    EXPECT_EQ(Word(image, OutputAt(2) + 66), 280);
}

// ---------------------------------------------------------------------------
// Presets: store, recall, read back by pages, download and the unit info.

namespace {

// The 430-byte stored dump of preset n, read as the editor does.
Bytes ReadStoredDump(SimProcessor &processor, uint8_t n)
{
    // The page reads only return preset n after it has been selected, so selecting it must come
    // first.
    std::optional<LCmd> ack = Ask(processor, CM_MCS_CMD(Unit, MCS_SELECT_PRESET, n));
    EXPECT_TRUE(ack && ack->Code == MCS_ACK);
    Bytes dump;
    // Nine pages of 50 bytes each follow their page number. The 450 bytes gathered are cut to 430,
    // and any short or missing page returns an empty dump.
    for (uint8_t page = 0; page <= 8; ++page) {
        const std::optional<LCmd> reply = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_PRESET_PAGE, page));
        EXPECT_TRUE(reply && reply->Code == MCS_READ_PRESET_PAGE && reply->Data.size() == 51 &&
                    reply->Data[0] == page);
        if (!reply || reply->Data.size() != 51)
            return {};
        dump.insert(dump.end(), reply->Data.begin() + 1, reply->Data.end());
    }
    dump.resize(430);
    return dump;
}

Bytes ReadCurrentImage(SimProcessor &processor)
{
    Bytes image;
    // The same walk as the page reads, but over the current image's blocks, and it needs no
    // selection.
    for (uint8_t block = 0; block <= 8; ++block) {
        const std::optional<LCmd> reply = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_BLOCK, block));
        EXPECT_TRUE(reply && reply->Code == MCS_IMAGE_BLOCK && reply->Data.size() == 51 && reply->Data[0] == block);
        if (!reply || reply->Data.size() != 51)
            return {};
        image.insert(image.end(), reply->Data.begin() + 1, reply->Data.end());
    }
    image.resize(430);
    return image;
}

} // namespace

TEST(SimProcessorPresets, StoreRecallAndReadBack)
{
    SimProcessor processor;
    ASSERT_TRUE(Ask(processor, CM_MCS_GAIN(Unit, 4, 123)));
    ASSERT_TRUE(Ask(processor, CM_MCS_PRESETNAME(Unit, Text("Stage", 14, ' '))));
    // Storing to preset 5 puts the current image, the gain of 123 and the name included, into the
    // preset memory.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_STORE_PRESET, 5)));

    std::optional<LCmd> flags = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_ALL));
    ASSERT_TRUE(flags && flags->Data.size() == 30);
    for (size_t k = 0; k < 30; ++k)
        EXPECT_EQ(flags->Data[k], k == 4 ? 0xFF : 0x00) << "slot " << k;
    std::optional<LCmd> number = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_PRESET_NUMBER));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Data, Bytes{5});
    // The name read takes the zero-based index too: index 4 returns preset 5's name "Stage",
    // prefixed by 4.
    std::optional<LCmd> name = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_PRESET_NAME, 4));
    ASSERT_TRUE(name);
    Bytes expectedName = Text("Stage", 14, ' ');
    expectedName.insert(expectedName.begin(), 4);
    EXPECT_EQ(name->Data, expectedName);

    // The stored dump starts at the presence byte of the image.
    const Bytes dump = ReadStoredDump(processor, 5);
    ASSERT_EQ(dump.size(), 430u);
    EXPECT_EQ(dump[0], 0xFF);
    const Bytes current = ReadCurrentImage(processor);
    ASSERT_EQ(current.size(), 430u);
    // Image bytes from offset 2 on equal dump bytes from offset 1 on, so the dump has one byte
    // fewer in front than the image.
    EXPECT_TRUE(std::equal(current.begin() + 2, current.end(), dump.begin() + 1));
    // `StoredPreset` keeps the image layout, so output offsets apply to it unchanged.
    EXPECT_EQ(Word(processor.StoredPreset(5), OutputAt(0) + 66), 123);

    // Recall F00 brings the factory image back, recall U05 the stored one.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_RECALL_PRESET, 0)));
    // Recalling preset 0 loads the factory image rather than a stored slot, and reports preset 0
    // as current.
    EXPECT_EQ(processor.CurrentImage(), SimProcessor::FactoryImage());
    EXPECT_EQ(processor.CurrentPreset(), 0);
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_RECALL_PRESET, 5)));
    EXPECT_EQ(processor.CurrentPreset(), 5);
    EXPECT_EQ(ReadCurrentImage(processor), current);

    // A factory default empties the preset memory.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_FACTORY_DEFAULT)));
    flags = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_ALL));
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->Data, Bytes(30, 0x00));
    EXPECT_EQ(processor.CurrentImage(), SimProcessor::FactoryImage());
}

TEST(SimProcessorPresets, DownloadedPagesReadBackUnchanged)
{
    // Record bytes 1 to 419 of a unit-file slot: the presence byte, then the
    // image from the name on; 9 pages of 50 bytes, the last of 19.
    Bytes record(440, 0);
    // Byte 0 holds the slot number 30, which `StoredPreset(30)[0]` reads back below. Byte 1 is the
    // presence flag 0xFF, and the rest is a known pattern.
    record[0] = 30;
    record[1] = 0xFF;
    for (size_t i = 2; i < 420; ++i)
        record[i] = uint8_t(i * 7 + 1);
    SimProcessor processor;
    for (uint8_t page = 0; page <= 8; ++page) {
        // Eight full pages make 400 bytes, and the last page carries 19, giving 419 bytes from
        // record[1] to record[419].
        const int count = page < 8 ? 50 : 19;
        const ByteSpan bytes(record.data() + 1 + 50 * page, size_t(count));
        // The slot index is zero-based: 29 stores preset 30.
        const std::optional<LCmd> reply = Ask(processor, CM_MCS_DOWNLOAD(Unit, 29, page, count, bytes));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Code, MCS_DOWNLOAD);
        // Each download reply echoes only the page number.
        EXPECT_EQ(reply->Data, Bytes{page});
    }
    EXPECT_TRUE(processor.PresetPresent(30));
    EXPECT_EQ(processor.StoredPreset(30)[0], 30);
    const Bytes dump = ReadStoredDump(processor, 30);
    ASSERT_EQ(dump.size(), 430u);
    // The dump read back equals exactly what was downloaded, presence byte first.
    EXPECT_TRUE(std::equal(record.begin() + 1, record.begin() + 420, dump.begin()));
    std::optional<LCmd> flags = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_ALL));
    ASSERT_TRUE(flags);
    // The flag at zero-based index 29, preset 30, now marks the slot as used.
    EXPECT_EQ(flags->Data[29], 0xFF);
}

TEST(SimProcessorPresets, UnitInfoWriteAndRead)
{
    SimProcessor processor;
    Bytes info(33);
    for (size_t i = 0; i < info.size(); ++i)
        info[i] = uint8_t(0xA0 + i);
    // The write puts 33 bytes at offset 1, so the read from 0 finds them at reply bytes 1 to 33.
    ASSERT_TRUE(Ask(processor, CM_MCS_WRITE_EEPROM(Unit, 1, 33, info)));
    const std::optional<LCmd> reply = Ask(processor, CM_MCS_READ_EEPROM(Unit, 0, 34));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->Data.size(), 34u);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), reply->Data.begin() + 1));
    // A read past the block is cut to what exists.
    const std::optional<LCmd> tail = Ask(processor, CM_MCS_READ_EEPROM(Unit, 30, 20));
    ASSERT_TRUE(tail);
    // The block is 34 bytes, so a read at offset 30 for 20 bytes returns only 34 - 30 = 4.
    EXPECT_EQ(tail->Data.size(), 4u);
}

// The editor's own image, filled from the replies of a full read and of an
// upload, ends up equal to what the processor holds.
TEST(SimProcessorPresets, EditorImageFilledFromRepliesMatches)
{
    SimProcessor processor;
    ASSERT_TRUE(Ask(processor, CM_MCS_GAIN(Unit, 6, 77)));
    ASSERT_TRUE(Ask(processor, CM_MCS_CHANNEL_NAME(Unit, 2, Text("Vox", 8, 0))));
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_STORE_PRESET, 3)));
    // This band edit comes after the store, so the current image and preset 3 differ. Each
    // comparison below then proves which one was sent.
    ASSERT_TRUE(Ask(processor, CM_MCS_PEQ(Unit, 4, 6, PeqBandRecord{200, 280, 90, 2}, true)));

    LUnitControl editor;
    const std::optional<LCmd> flags = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_ALL));
    ASSERT_TRUE(flags);
    ASSERT_TRUE(editor.SetSlotFlags(flags->Data));
    // Preset 3 is zero-based flag 2.
    EXPECT_TRUE(editor.IsSlotUsed(2));
    for (uint8_t block = 0; block <= 8; ++block) {
        const std::optional<LCmd> reply = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_BLOCK, block));
        ASSERT_TRUE(reply);
        // The blocks are fed in order 0 to 8, and each reply is handed to the editor whole, block
        // number included.
        ASSERT_TRUE(editor.ReceivePresetChunk(reply->Data));
    }
    EXPECT_EQ(editor.Image(), processor.CurrentImage());

    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_SELECT_PRESET, 3)));
    for (uint8_t page = 0; page <= 8; ++page) {
        const std::optional<LCmd> reply = Ask(processor, CM_MCS_CMD(Unit, MCS_READ_PRESET_PAGE, page));
        ASSERT_TRUE(reply);
        // Selection must come first here as well, or the pages would not belong to preset 3.
        ASSERT_TRUE(editor.ReceiveSlotChunk(3, reply->Data));
    }
    const SlotImage *slot = editor.GetSlotImage(3);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(std::equal(processor.StoredPreset(3).begin(), processor.StoredPreset(3).end(), slot->begin()));
}

// ---------------------------------------------------------------------------
// Lock and password.

TEST(SimProcessorLock, PasswordUnlocksEditingUntilTheNextConnect)
{
    SimSettings settings;
    // With a password set, every connect starts a locked session.
    settings.password = std::array<uint8_t, 4>{'8', '0', '6', '7'};
    SimProcessor processor(settings);
    auto lockByte = [&] {
        const std::optional<LCmd> status = Ask(processor, CM_MCS_CMD(Unit, MCS_GET_STATUS));
        // -1 stands for a missing or too-short status reply, so a lost reply cannot pass as either
        // lock state.
        return status && status->Data.size() > 5 ? int(status->Data[5]) : -1;
    };
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_EQ(lockByte(), 1);

    // Edits are acknowledged but not taken while locked.
    std::optional<LCmd> ack = Ask(processor, CM_MCS_GAIN(Unit, 0, 10));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->Code, MCS_ACK);
    // A locked processor acknowledges the gain edit but leaves input 0 at its factory 280.
    EXPECT_EQ(Word(processor.CurrentImage(), InputAt(0) + 18), 280);

    struct Try
    {
        const char *text;
        Bytes expected;
    };
    // Wrong digits and a three-character text, sent zero-padded to 4 bytes, are both refused with
    // {0, 0}. Only the exact text unlocks.
    const Try tries[] = {{"8068", {0, 0}}, {"806", {0, 0}}, {"8067", {0, 1}}};
    for (const Try &t : tries) {
        SCOPED_TRACE(t.text);
        const std::optional<LCmd> result = Ask(processor, CM_MCS_PASS_SUBMIT(Unit, 0, Text(t.text, 4, 0)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Code, MCS_PASS_SUBMIT);
        EXPECT_EQ(result->Data, t.expected);
    }
    EXPECT_EQ(lockByte(), 0);
    // Once unlocked, the same gain edit is applied.
    ASSERT_TRUE(Ask(processor, CM_MCS_GAIN(Unit, 0, 10)));
    EXPECT_EQ(Word(processor.CurrentImage(), InputAt(0) + 18), 10);

    // The password stays: the next connection starts locked again.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_EQ(lockByte(), 1);
}

TEST(SimProcessorLock, SetLockLocksTheNextConnection)
{
    SimProcessor processor;
    // A default processor starts without a lock.
    EXPECT_FALSE(processor.Locked());
    // Setting the lock does not lock the session it was set in. It takes effect on the following
    // connect.
    ASSERT_TRUE(Ask(processor, CM_MCS_SET_LOCK(Unit, Text("AB", 4, 0))));
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_TRUE(processor.Locked());
    std::optional<LCmd> result = Ask(processor, CM_MCS_PASS_SUBMIT(Unit, 0, Text("AB", 4, 0)));
    ASSERT_TRUE(result);
    // The text given to the lock request is the password for the next session.
    EXPECT_EQ(result->Data, (Bytes{0, 1}));
    EXPECT_FALSE(processor.Locked());
}

TEST(SimProcessorLock, LockOnGoodbyeLocksOnlyTheSessionAfterADisconnect)
{
    SimSettings settings;
    // With this setting, the lock comes into force only after a disconnect.
    settings.lockOnGoodbye = true;
    SimProcessor processor(settings);
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    ASSERT_TRUE(Ask(processor, CM_MCS_SET_LOCK(Unit, Text("AB", 4, 0))));
    EXPECT_FALSE(processor.Locked());
    // A new connect without a goodbye is the same session to this processor.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_FALSE(processor.Locked());
    // The disconnect is addressed to unit 1 and still ends the session, so the following connect
    // is locked.
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(1, MCS_DISCONNECT)));
    ASSERT_TRUE(Ask(processor, CM_MCS_CMD(Unit, MCS_CONNECT)));
    EXPECT_TRUE(processor.Locked());
    const std::optional<LCmd> result = Ask(processor, CM_MCS_PASS_SUBMIT(Unit, 0, Text("AB", 4, 0)));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Data, (Bytes{0, 1}));
}

// ---------------------------------------------------------------------------
// The stream assembler of the processor's side.

TEST(SimStreamAssembler, CutsStreamsIntoFrames)
{
    const Bytes poll = Frame(CM_MCS_CMD(Unit, MCS_POLL));
    // The gain value puts 0x10 inside the payload, so the assembler must not take that byte as the
    // start of a new frame.
    const Bytes gain = Frame(CM_MCS_GAIN(Unit, 4, 0x0110)); // carries a payload byte 0x10
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Start marks followed by length byte 0 must be dropped, without losing the poll that follows.
    Bytes lenZero = {0x10, 0x02, 0x00, 0x01, 0x00};
    // This begins like a frame, but its end marks are wrong. The assembler must look again behind
    // the false start, so the gain frame in its tail is still found.
    Bytes falseStart = {0x10, 0x02, 0x00, 0x01, 0x02, 0x12, 0x00, 0x00, 0x00, 0x00}; // wrong end marks
    struct Case
    {
        const char *name;
        Bytes stream;
        size_t pieceSize; // fed in pieces of this size
        std::vector<Bytes> frames;
    };
    const Case cases[] = {
        {"one frame", poll, 100, {poll}},
        {"two frames in one read", join({poll, gain}), 100, {poll, gain}},
        {"byte by byte", join({gain, poll}), 1, {gain, poll}},
        {"noise before", join({procsim::NoiseBytes(), poll}), 3, {poll}},
        {"0x10 0x10 0x02", join({{0x55, 0x10}, poll}), 100, {poll}},
        {"length byte 0", join({lenZero, poll}), 2, {poll}},
        {"false start swallows no frame", join({falseStart, gain}), 100, {gain}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        procsim::StreamAssembler assembler;
        std::vector<Bytes> frames;
        // The stream is fed in `pieceSize` chunks, and the last chunk holds what is left.
        for (size_t at = 0; at < c.stream.size(); at += c.pieceSize) {
            const size_t n = std::min(c.pieceSize, c.stream.size() - at);
            for (Bytes &f : assembler.Feed(c.stream.data() + at, n))
                frames.push_back(std::move(f));
        }
        EXPECT_EQ(frames, c.frames);
        // After each stream, no bytes are left waiting for more input.
        EXPECT_EQ(assembler.PendingSize(), 0u);
    }
}

TEST(SimStreamAssembler, PendingBytesStayBounded)
{
    procsim::StreamAssembler assembler;
    Bytes noise(5000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i % 3 == 0 ? 0x10 : i % 3 == 1 ? 0x02
                                                          : 0xFF);
    EXPECT_TRUE(assembler.Feed(noise).empty());
    EXPECT_LE(assembler.PendingSize(), 263u);
}

TEST(SimFrames, ReplyLayoutAndLogLine)
{
    const Bytes reply = procsim::PackReply(7, MCS_GET_PRESET_NUMBER, {5, 9});
    // Length 3 counts the code and two payload bytes. The frame is 3 + 8 = 11 bytes, and the last
    // byte makes the XOR of all bytes zero.
    EXPECT_EQ(reply, (Bytes{0x10, 0x02, 0x07, 0x00, 0x03, 0x14, 0x05, 0x09, 0x10, 0x03, 0x1D}));
    EXPECT_TRUE(WellFramed(reply));
    // `HexLine` writes each byte as two uppercase hex digits, separated by single spaces.
    EXPECT_EQ(procsim::HexLine(Frame(CM_MCS_CMD(DiscoverUnit, MCS_DISCOVER))), "10 02 00 01 01 16 10 03 17");
}

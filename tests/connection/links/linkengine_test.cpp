/*
 * Drives LinkEngine by hand, with no port or thread, standing in for the link's worker. Transmit
 * hands over a frame and returns true only when the link was idle and the frame is to be written
 * at once. TakePendingSend yields the frame to write, and SendNext(0) moves on after a reply and
 * says whether another frame goes out. OnTimeout decides between a resend, a give-up or nothing,
 * and OnBytes cuts received bytes into frames. The suites cover how queued frames replace one
 * another, resend counts and give-up points per profile, the idle poll, frame assembly and
 * round-trip time.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "connection/links/linkengine.h"
#include "linktestsupport.h"

using linktest::MakeFrame;

namespace {

// Command codes given to MakeFrame. In the merge cases, Gain frames replace each other only when
// their first payload byte matches, and Peq frames only when their first two bytes match.
constexpr std::uint8_t Gain = 0x34, Peq = 0x33, Link = 0x3B, Levels = 0x40, Store = 0x21;

// What the link writes from here on, in order, when every frame it writes is
// answered, until it goes idle.
std::vector<LinkFrame> Drain(LinkEngine &engine)
{
    // The cap of 100 turns makes a link that never goes idle fail the test instead of hanging it.
    // Each turn takes what is written, then answers it through SendNext(0).
    std::vector<LinkFrame> written;
    for (int i = 0; i < 100; ++i) {
        if (auto frame = engine.TakePendingSend())
            written.push_back(*frame);
        if (!engine.SendNext(0))
            break;
    }
    return written;
}

// Whether the link is idle: only then does its poll timer make a poll.
bool Idle(LinkEngine &engine)
{
    // Goes by whether the poll timer returns a poll frame; a busy or paused link returns none.
    return engine.OnPollTimer().has_value();
}

// One frame handed over by a test: its code, its payload, and the no-merge flag passed to
// Transmit.
struct Hand
{
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    bool noMerge;
};

struct MergeCase
{
    const char *name;
    std::vector<Hand> handed;       // handed over while a reply is outstanding
    // expectedQueue lists indices into handed, in the order those frames are written after the
    // first.
    std::vector<int> expectedQueue; // indices into handed, in the order they go out
};

void PrintTo(const MergeCase &c, std::ostream *os)
{
    *os << c.name;
}

class MergeTest : public ::testing::TestWithParam<MergeCase>
{};

TEST_P(MergeTest, QueueHoldsTheRightFrames)
{
    const MergeCase &c = GetParam();
    LinkEngine engine(SerialLinkProfile);
    const LinkFrame first = MakeFrame(1, 0x12);
    // The first frame is written at once, so every later one has to wait in the queue; hence the
    // false return values below.
    ASSERT_TRUE(engine.Transmit(first, false, 0)); // busy from here on
    std::vector<LinkFrame> frames;
    for (const Hand &h : c.handed) {
        frames.push_back(MakeFrame(1, h.code, h.payload));
        EXPECT_FALSE(engine.Transmit(frames.back(), h.noMerge, 0));
    }
    std::vector<LinkFrame> expected{first};
    for (int i : c.expectedQueue)
        expected.push_back(frames[std::size_t(i)]);
    EXPECT_EQ(Drain(engine), expected);
}

// In NoMergeOfSameCodeLetsTheThirdReplaceTheFirst, the queue holds channel 4 value 1, then channel
// 4 value 2 marked no-merge. Value 3 then takes the place of value 1, so the order is indices 2,
// 1. A no-merge frame is never replaced, yet it does not stop a later frame from replacing an
// earlier one. RequestsWithoutPayload collapse by code alone: three Levels frames leave only the
// last.
INSTANTIATE_TEST_SUITE_P(
    LinkEngine, MergeTest,
    ::testing::Values(
        MergeCase{"BurstOnOneChannelLeavesTheLast",
                  {{Gain, {4, 1, 0}, false}, {Gain, {4, 2, 0}, false}, {Gain, {4, 3, 0}, false}},
                  {2}},
        MergeCase{"OtherChannelIsNeverReplaced",
                  {{Gain, {4, 1, 0}, false}, {Gain, {5, 2, 0}, false}, {Gain, {4, 3, 0}, false}},
                  {0, 1, 2}},
        MergeCase{"NoMergeBetweenSameCodeKeepsThree",
                  {{Gain, {4, 1, 0}, false}, {Link, {4, 3}, true}, {Gain, {4, 2, 0}, false}},
                  {0, 1, 2}},
        MergeCase{"NoMergeOfSameCodeLetsTheThirdReplaceTheFirst",
                  {{Gain, {4, 1, 0}, false}, {Gain, {4, 2, 0}, true}, {Gain, {4, 3, 0}, false}},
                  {2, 1}},
        MergeCase{"NoMergeOfAnotherChannelDoesNotLetItsCodeReplace",
                  {{Gain, {4, 1, 0}, false}, {Gain, {5, 2, 0}, true}, {Gain, {5, 3, 0}, false}},
                  {0, 1, 2}},
        MergeCase{"NoMergeFramesStayApart",
                  {{Gain, {4, 1, 0}, true}, {Gain, {4, 2, 0}, true}},
                  {0, 1}},
        MergeCase{"EqualiserBandsAreSeparateParameters",
                  {{Peq, {4, 0, 1, 0, 2, 0, 3, 0, 0}, false}, {Peq, {4, 1, 1, 0, 2, 0, 3, 0, 0}, false}},
                  {0, 1}},
        MergeCase{"OneEqualiserBandCollapses",
                  {{Peq, {4, 1, 1, 0, 2, 0, 3, 0, 0}, false}, {Peq, {4, 1, 9, 0, 2, 0, 3, 0, 0}, false}},
                  {1}},
        MergeCase{"RequestsWithoutPayloadMergeByCode",
                  {{Levels, {}, false}, {Levels, {}, false}, {Levels, {}, false}},
                  {2}},
        MergeCase{"DifferentCodesAppend",
                  {{Gain, {4, 1, 0}, false}, {Levels, {}, false}, {Gain, {4, 2, 0}, false}},
                  {0, 1, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

// Once g2 has been written, the queue is empty, so g3 cannot replace it even though g3 is for the
// same channel and is appended instead. In the second case, g4 is not merged into g3, which was
// handed over with no-merge.
TEST(LinkEngineQueue, FrameAfterTheWaitingOneWasSentIsAppended)
{
    const LinkFrame g1 = MakeFrame(1, Gain, {4, 1, 0}), g2 = MakeFrame(1, Gain, {4, 2, 0});
    const LinkFrame g3 = MakeFrame(1, Gain, {4, 3, 0}), g4 = MakeFrame(1, Gain, {4, 4, 0});
    // The frames handed over after the waiting one has left, the first of
    // them with or without merging, and what goes out after the waiting one.
    struct
    {
        std::vector<Hand> after;
        std::vector<LinkFrame> out;
    } const cases[] = {
        {{{Gain, {4, 3, 0}, false}}, {g2, g3}},
        {{{Gain, {4, 3, 0}, true}, {Gain, {4, 4, 0}, false}}, {g2, g3, g4}},
    };
    for (const auto &c : cases) {
        LinkEngine engine(SerialLinkProfile);
        engine.Transmit(g1, false, 0);
        // Stands for the worker writing g1; after this, g2 has to queue.
        ASSERT_TRUE(engine.TakePendingSend().has_value()); // the worker writes it
        engine.Transmit(g2, false, 0);                     // queued, waiting
        ASSERT_TRUE(engine.SendNext(0));                   // its reply: the waiting frame leaves
        for (const Hand &h : c.after)
            engine.Transmit(MakeFrame(1, h.code, h.payload), h.noMerge, 0);
        EXPECT_EQ(Drain(engine), c.out) << c.after.size();
    }
}

TEST(LinkEngineQueue, SendNextDrainsInOrderThenGoesIdle)
{
    LinkEngine engine(UsbLinkProfile);
    EXPECT_TRUE(engine.Transmit(MakeFrame(1, 0x10), false, 0));
    // On an idle link, Transmit returns true and the frame is the pending send right away.
    EXPECT_EQ(engine.TakePendingSend(), MakeFrame(1, 0x10));
    engine.Transmit(MakeFrame(1, 0x13), true, 0);
    engine.Transmit(MakeFrame(1, 0x2C), true, 0);
    EXPECT_TRUE(engine.SendNext(0));
    EXPECT_EQ(engine.TakePendingSend(), MakeFrame(1, 0x13));
    EXPECT_TRUE(engine.SendNext(0));
    EXPECT_EQ(engine.TakePendingSend(), MakeFrame(1, 0x2C));
    // Still busy: the last frame written has had no reply yet.
    EXPECT_FALSE(Idle(engine));
    EXPECT_FALSE(engine.SendNext(0));
    EXPECT_TRUE(Idle(engine));
}

TEST(LinkEngineQueue, UnsendableFramesDoNotMakeTheLinkBusy)
{
    LinkEngine engine(UsbLinkProfile);
    // An empty frame and a 129-byte frame are refused on USB, and neither leaves the link busy.
    // The serial profile accepts 1024 bytes.
    EXPECT_FALSE(engine.Transmit({}, false, 0));
    EXPECT_FALSE(engine.Transmit(LinkFrame(129, 0x10), false, 0));
    EXPECT_TRUE(engine.Transmit(MakeFrame(1, 0x10), false, 0)); // still idle: written at once
    LinkEngine serial(SerialLinkProfile);
    EXPECT_TRUE(serial.Transmit(LinkFrame(1024, 0x10), false, 0));
}

// ---- time-outs and resends ----

struct RetryCase
{
    const char *name;
    LinkProfile profile;
    // Counted resends, set through SetRetries.
    int retryLimit;
    // Resends granted on top of the counted ones; only the serial profile uses them.
    int uncounted;
    int expectedWrites;  // first write and resends
    int giveUpAtTimeout; // 1-based
};

void PrintTo(const RetryCase &c, std::ostream *os)
{
    *os << c.name;
}

class RetryTest : public ::testing::TestWithParam<RetryCase>
{};

TEST_P(RetryTest, WritesAndGivesUpAtTheRightTimeOut)
{
    const RetryCase &c = GetParam();
    LinkEngine engine(c.profile);
    engine.SetRetries(c.retryLimit);
    engine.SetUncountedResends(c.uncounted);
    const LinkFrame frame = MakeFrame(7, Gain, {4, 1, 0});
    engine.Transmit(frame, false, 0);
    // The first write; resends are counted from here.
    ASSERT_TRUE(engine.TakePendingSend());
    int writes = 1;
    int giveUp = 0;
    int unit = -1;
    for (int t = 1; t <= 20 && giveUp == 0; ++t) {
        const auto action = engine.OnTimeout();
        if (action.What == LinkEngine::TimeoutAction::Resend) {
            EXPECT_EQ(action.Frame, frame);
            ++writes;
        } else if (action.What == LinkEngine::TimeoutAction::GiveUp) {
            giveUp = t;
            unit = action.UnitByte;
        }
    }
    EXPECT_EQ(writes, c.expectedWrites);
    EXPECT_EQ(giveUp, c.giveUpAtTimeout);
    // The give-up carries the frame's unit byte, which is the 7 passed to MakeFrame.
    EXPECT_EQ(unit, 7);
    // Nothing is left to resend, and the link stays busy until its owner acts.
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::None);
    EXPECT_FALSE(Idle(engine));
}

// Serial with 2 counted and 1 uncounted resend writes 1 + 1 + 2 = 4 times and gives up at the
// fourth time-out. USB with 3 resends writes 4 times but gives up only at the eighth time-out,
// after four silent waits, and with none it gives up at the fifth. The network ignores uncounted
// resends: 1 retry makes 2 writes.
INSTANTIATE_TEST_SUITE_P(
    LinkEngine, RetryTest,
    ::testing::Values(RetryCase{"SerialTwoResends", SerialLinkProfile, 2, 0, 3, 3},
                      RetryCase{"SerialNoResend", SerialLinkProfile, 0, 0, 1, 1},
                      RetryCase{"SerialUncountedResend", SerialLinkProfile, 0, 1, 2, 2},
                      RetryCase{"SerialUncountedAndCounted", SerialLinkProfile, 2, 1, 4, 4},
                      RetryCase{"UsbThreeResendsFourSilentWaits", UsbLinkProfile, 3, 0, 4, 8},
                      RetryCase{"UsbNoResend", UsbLinkProfile, 0, 0, 1, 5},
                      RetryCase{"UsbHasNoUncountedResends", UsbLinkProfile, 0, 1, 1, 5},
                      RetryCase{"NetworkHasNoUncountedResends", NetLinkProfile, 1, 1, 2, 2},
                      RetryCase{"NetworkTwoResends", NetLinkProfile, 2, 0, 3, 3},
                      RetryCase{"NetworkNoResend", NetLinkProfile, 0, 0, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LinkEngineTimeout, UsbSecondGiveUpWithoutResendComesAtTheFirstTimeOut)
{
    LinkEngine engine(UsbLinkProfile);
    engine.SetRetries(0);
    engine.Transmit(MakeFrame(1, 0x10), false, 0);
    engine.TakePendingSend();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::None);
    // The USB profile waits four silent time-outs before its first give-up.
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::GiveUp);
    // The owner reacts; the next frame the link writes gives up at once.
    engine.Send(MakeFrame(1, 0x13));
    engine.TakePendingSend();
    // After one give-up, a USB link gives up at the first time-out of its next frame instead of
    // the fifth.
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::GiveUp);
}

TEST(LinkEngineTimeout, AnsweredFrameIsNeverResent)
{
    // With no counted resend, the first time-out of the next frame shows
    // whether the uncounted resend is still there.
    struct
    {
        LinkProfile profile;
        LinkEngine::TimeoutAction::Kind nextFrameFirstTimeout;
    } const cases[] = {{SerialLinkProfile, LinkEngine::TimeoutAction::Resend},
                       {UsbLinkProfile, LinkEngine::TimeoutAction::None},
                       {NetLinkProfile, LinkEngine::TimeoutAction::GiveUp}};
    // SetUncountedResends(1) is granted before the store frame is answered, and the test checks
    // that it is still there for the next frame. Serial uses it to resend. USB only waits, since
    // its first time-out is silent. The network has none, so with retries at 0 it gives up.
    for (const auto &[profile, nextFrameFirstTimeout] : cases) {
        LinkEngine engine(profile);
        engine.SetUncountedResends(1);
        const LinkFrame store = MakeFrame(1, Store, {3});
        engine.Transmit(store, true, 0);
        engine.TakePendingSend();
        std::vector<LinkFrame> frames;
        const LinkFrame ack = MakeFrame(1, 0x01);
        engine.OnBytes(ack.data(), ack.size(), frames);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_FALSE(engine.SendNext(0));
        for (int t = 0; t < 20; ++t)
            EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::None);
        // Idle: the next frame is written at once, and the uncounted resend
        // is kept for its reply.
        engine.SetRetries(0);
        const LinkFrame next = MakeFrame(1, Gain, {4, 1, 0});
        EXPECT_TRUE(engine.Transmit(next, true, 0));
        // A frame that has not been taken for writing starts no time-out count.
        EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::None); // not written yet
        EXPECT_EQ(engine.TakePendingSend(), next);
        EXPECT_EQ(engine.OnTimeout().What, nextFrameFirstTimeout);
    }
}

// The first frame uses up its one counted resend. The next frame, written after the reply, gets a
// fresh resend before it gives up.
TEST(LinkEngineTimeout, ResendCountStartsAgainWithEveryFrame)
{
    LinkEngine engine(SerialLinkProfile);
    engine.SetRetries(1);
    engine.Transmit(MakeFrame(1, 0x13), false, 0);
    engine.TakePendingSend();
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::Resend);
    std::vector<LinkFrame> frames;
    const LinkFrame reply = MakeFrame(1, 0x13, {'O'});
    // Queued while 0x13 waits; the reply then lets SendNext write it.
    engine.Transmit(MakeFrame(1, 0x2C), true, 0);
    engine.OnBytes(reply.data(), reply.size(), frames);
    ASSERT_TRUE(engine.SendNext(0));
    engine.TakePendingSend();
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::Resend);
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::GiveUp);
}

TEST(LinkEngineTimeout, EachFrameNamesTheRequestItAnswered)
{
    LinkEngine engine(NetLinkProfile);
    engine.SetRetries(0);
    const LinkFrame connect = MakeFrame(1, 0x10), model = MakeFrame(1, 0x13);
    const LinkFrame reply = MakeFrame(1, 0x10, {}, 1);
    std::vector<LinkFrame> frames;
    engine.Transmit(connect, true, 0);
    engine.TakePendingSend();
    engine.Transmit(model, true, 0);
    engine.OnBytes(reply.data(), reply.size(), frames);
    // The reply to connect names connect even though model has already been handed over.
    EXPECT_EQ(engine.AnsweredRequest(), connect);
    engine.SendNext(0);
    engine.TakePendingSend();
    EXPECT_EQ(engine.OnTimeout().What, LinkEngine::TimeoutAction::GiveUp);
    engine.OnBytes(reply.data(), reply.size(), frames); // late, after the give-up
    // A reply that comes after the give-up still comes out as a frame, but it names no request.
    EXPECT_TRUE(engine.AnsweredRequest().empty());
    EXPECT_EQ(frames.size(), 2u);
}

TEST(LinkEngineQueue, FrameNotYetWrittenOutlivesAFrameThatNobodyAskedFor)
{
    const LinkFrame stray = MakeFrame(1, 0x01, {}, 1);
    const LinkFrame first = MakeFrame(1, Gain, {4, 1, 0}), second = MakeFrame(1, Gain, {5, 1, 0});
    std::vector<LinkFrame> frames;

    // Handed over while idle, and a stray frame completes before the worker
    // has written it.
    LinkEngine early(SerialLinkProfile);
    // The stray frame comes before the worker has written first, so it is not taken as first's
    // reply; first still goes out and keeps the link busy.
    ASSERT_TRUE(early.Transmit(first, false, 0));
    early.OnBytes(stray.data(), stray.size(), frames);
    EXPECT_TRUE(early.AnsweredRequest().empty());
    EXPECT_TRUE(early.SendNext(0));
    EXPECT_EQ(early.TakePendingSend(), first);
    EXPECT_FALSE(Idle(early));

    // Handed over by the handler of a stray frame that came while idle.
    LinkEngine handler(SerialLinkProfile);
    handler.OnBytes(stray.data(), stray.size(), frames);
    ASSERT_TRUE(handler.Transmit(first, false, 0));
    EXPECT_TRUE(handler.SendNext(0));
    EXPECT_EQ(handler.TakePendingSend(), first);
    // The handler's frame has been written, so second waits behind it, and the next time-out
    // resends first.
    EXPECT_FALSE(handler.Transmit(second, false, 0)); // queued behind the first
    EXPECT_EQ(handler.OnTimeout().Frame, first);
    EXPECT_EQ(Drain(handler), std::vector<LinkFrame>{second});

    // Two handed over after such a stray frame, before the worker has moved
    // on from it: the first is written, the second waits for its reply.
    LinkEngine two(SerialLinkProfile);
    two.OnBytes(stray.data(), stray.size(), frames);
    // Both frames use no-merge. After the stray frame, only the first is written; the second waits
    // for the first's reply.
    ASSERT_TRUE(two.Transmit(first, true, 0));
    EXPECT_FALSE(two.Transmit(second, true, 0));
    EXPECT_TRUE(two.SendNext(0));
    EXPECT_EQ(two.TakePendingSend(), first);
    EXPECT_EQ(Drain(two), std::vector<LinkFrame>{second});
}

// ---- idle poll ----

TEST(LinkEnginePoll, PollsOnlyWhenIdleAndSetsTheLinksTimeout)
{
    struct
    {
        LinkProfile profile;
        int timeout;
    } const cases[] = {{SerialLinkProfile, 2000}, {UsbLinkProfile, 5000}, {NetLinkProfile, 5000}};
    for (const auto &c : cases) {
        LinkEngine engine(c.profile);
        engine.SetPollUnitId(9);
        const auto poll = engine.OnPollTimer();
        ASSERT_TRUE(poll.has_value());
        EXPECT_EQ(*poll, MakeFrame(9, 0x12));
        // The poll sets the link's time-out to the profile's own value: 2000 ms for serial, 5000
        // ms for USB and network.
        EXPECT_EQ(engine.Timeout(), c.timeout);

        engine.SetTimeout(100);
        engine.SetPollPaused(true);
        EXPECT_FALSE(engine.OnPollTimer().has_value());
        engine.SetPollPaused(false);
        engine.Transmit(MakeFrame(1, 0x10), false, 0);
        EXPECT_FALSE(engine.OnPollTimer().has_value()); // busy
        // On a busy link no poll is made, so the time-out set by hand stays at 100 ms.
        EXPECT_EQ(engine.Timeout(), 100);
    }
}

// ---- assembler ----

struct AssemblerCase
{
    const char *name;
    LinkProfile profile;
    std::vector<std::uint8_t> bytes;
    std::vector<LinkFrame> expected;
};

void PrintTo(const AssemblerCase &c, std::ostream *os)
{
    *os << c.name;
}

class AssemblerTest : public ::testing::TestWithParam<AssemblerCase>
{};

TEST_P(AssemblerTest, CutsTheRightFrames)
{
    const AssemblerCase &c = GetParam();
    LinkEngine engine(c.profile);
    std::vector<LinkFrame> frames;
    engine.OnBytes(c.bytes.data(), c.bytes.size(), frames);
    EXPECT_EQ(frames, c.expected);
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A frame's length is its byte 4 plus 8. Here byte 4 is the payload size plus 1, so LEN 3 gives 11
// bytes.
const LinkFrame Reply = MakeFrame(1, 0x14, {5, 9}, 7); // LEN 3, 11 bytes

// An image-block reply of the largest size, 60 bytes.
LinkFrame FullBlockReply()
{
    // The payload is mostly 0x10, the byte that opens a frame. 51 payload bytes make LEN 52, and
    // 52 + 8 gives a 60-byte frame.
    std::vector<std::uint8_t> payload(51, 0x10);
    payload[0] = 3;
    return MakeFrame(1, 0x24, payload, 1);
}
const LinkFrame BlockReply = FullBlockReply();

// SerialDeliversLengthZeroAtEightBytes: byte 4 is 0, so the frame ends at 0 + 8 = 8 bytes. In the
// USB and network length-zero cases, the empty frame is dropped and the Reply after it is still
// found.
INSTANTIATE_TEST_SUITE_P(
    LinkEngine, AssemblerTest,
    ::testing::Values(
        AssemblerCase{"NoiseAndRepeatedStartAreDropped", SerialLinkProfile, Concat({{0x55, 0x10}, Reply}), {Reply}},
        AssemblerCase{"TwoFramesInOneRead", UsbLinkProfile, Concat({Reply, Reply}), {Reply, Reply}},
        AssemblerCase{"SerialDeliversLengthZeroAtEightBytes", SerialLinkProfile, {0x10, 0x02, 0x07, 0x00, 0x00, 0x01, 0x10, 0x03}, {{0x10, 0x02, 0x07, 0x00, 0x00, 0x01, 0x10, 0x03}}},
        AssemblerCase{"UsbLengthZeroDoesNotJam", UsbLinkProfile, Concat({{0x10, 0x02, 0x07, 0x00, 0x00, 0x01, 0x10, 0x03, 0x00}, Reply}), {Reply}},
        AssemblerCase{"NetworkLengthZeroDoesNotJam", NetLinkProfile, Concat({{0x10, 0x02, 0x00, 0x00, 0x00}, Reply}), {Reply}},
        AssemblerCase{"JunkOnly", UsbLinkProfile, std::vector<std::uint8_t>(500, 0x55), {}},
        // The tail of a broken frame whose check byte is 0x02: its 0x10 starts nothing.
        AssemblerCase{"LoneDleBeforeStxStartsNoFrameSerial", SerialLinkProfile, Concat({{0x10, 0x03, 0x02}, BlockReply}), {BlockReply}},
        AssemblerCase{"LoneDleBeforeStxStartsNoFrameUsb", UsbLinkProfile, Concat({{0x10, 0x03, 0x02}, BlockReply}), {BlockReply}},
        AssemblerCase{"LoneDleBeforeStxStartsNoFrameNetwork", NetLinkProfile, Concat({{0x10, 0x55, 0x02}, Reply}), {Reply}},
        // A 0x10 after a lone 0x10 may itself start the next frame.
        AssemblerCase{"DoubledDleKeepsTheSecond", SerialLinkProfile, Concat({{0x10}, Reply}), {Reply}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LinkEngineAssembler, FrameIsCompleteAtItsLengthByte)
{
    // Twice in a row: nothing of the first frame is left to spoil the second.
    LinkEngine engine(SerialLinkProfile);
    std::vector<LinkFrame> frames;
    for (std::size_t n = 0; n < 2; ++n) {
        // The first 10 of Reply's 11 bytes yield nothing; its last byte completes it.
        engine.OnBytes(Reply.data(), 10, frames);
        EXPECT_EQ(frames.size(), n);
        engine.OnBytes(Reply.data() + 10, 1, frames);
        ASSERT_EQ(frames.size(), n + 1);
        EXPECT_EQ(frames.back(), Reply);
    }
}

TEST(LinkEngineAssembler, FalseStartInNoiseStaysBounded)
{
    // A start followed by the largest length absorbs at most 263 bytes, then
    // the assembler finds the next frame again.
    std::vector<std::uint8_t> bytes{0x10, 0x02, 0x00, 0x01, 0xFF};
    bytes.resize(263, 0x55);
    bytes.insert(bytes.end(), Reply.begin(), Reply.end());
    for (const LinkProfile &profile : {SerialLinkProfile, UsbLinkProfile}) {
        LinkEngine engine(profile);
        std::vector<LinkFrame> frames;
        for (std::size_t i = 0; i < 263; ++i) {
            engine.OnBytes(&bytes[i], 1, frames);
            ASSERT_EQ(frames.size(), i < 262 ? 0u : 1u) << i; // out with its 263rd byte
        }
        engine.OnBytes(bytes.data() + 263, bytes.size() - 263, frames);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].size(), 263u);
        EXPECT_EQ(frames[1], Reply);
    }
}

TEST(LinkEngineRoundTrip, MeasuredFromTheSendAndCapped)
{
    LinkEngine engine(NetLinkProfile);
    engine.Transmit(MakeFrame(1, 0x10), false, 1000);
    // Measured from the send time given to Transmit: 1042 − 1000 = 42 ms. A gap of 2^33 ms is
    // capped at 0xFFFFFFFF, and a time before the send gives 0.
    EXPECT_EQ(engine.RoundTripMs(1042), 42u);
    EXPECT_EQ(engine.RoundTripMs(1000 + (std::int64_t(1) << 33)), 0xFFFFFFFFu);
    EXPECT_EQ(engine.RoundTripMs(500), 0u);
}

} // namespace

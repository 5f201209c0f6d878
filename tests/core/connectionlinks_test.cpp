/*
 * Runs scripted sequences of frame hand-overs, replies and idle polls through a LinkEngine and a
 * RequestTracker side by side. Each hand-over reaches the tracker, together with the engine's last
 * code, busy flag and queue length, before the engine itself gets the frame. Each reply checks
 * that the tracker names the code of the frame the engine wrote last. At the end both must agree
 * on busy state and queue length.
 */
#include <gtest/gtest.h>

#include "connection/connectionlinks.h"
#include "connection/linkengine.h"

namespace {

// One step against the link: hand over a frame, answer the outstanding
// request, or let the idle poll fire.
struct Step
{
    // Hand passes a frame to both the tracker and the engine, Reply answers whatever the engine
    // has outstanding, and Poll fires the engine's idle timer.
    enum Kind { Hand, Reply, Poll } What;
    uint8_t Code = 0;
    uint8_t Channel = 0;
    // Passed as the no-merge flag to both Transmit calls, so the engine must not fold this frame
    // into a queued one.
    bool NoMerge = false;
};

// Short builders that keep the case tables below readable, e.g. H(0x34, 4) hands over code 0x34
// for channel 4, which may merge.
Step H(uint8_t code, uint8_t channel, bool noMerge = false) { return {Step::Hand, code, channel, noMerge}; }
Step R() { return {Step::Reply}; }
Step P() { return {Step::Poll}; }

struct TrackCase
{
    const char *name;
    std::vector<Step> steps;
};

class TrackerAgainstEngine : public ::testing::TestWithParam<TrackCase>
{
};

// The tracker names, for every reply, the request that the link engine
// really had outstanding.
TEST_P(TrackerAgainstEngine, NamesTheRequestEachReplyAnswers)
{
    LinkEngine engine(SerialLinkProfile);
    RequestTracker tracker;
    // Starts at -1, so a reply that arrives before any frame was written fails the comparison.
    int written = -1; // code of the frame the engine wrote last
    auto take = [&] {
        auto f = engine.TakePendingSend();
        ASSERT_TRUE(f.has_value());
        // Byte 5 of the written frame is the code byte the tracker's answer is compared against.
        written = (*f)[5];
    };
    int replies = 0;
    for (const Step &s : GetParam().steps) {
        switch (s.What) {
        case Step::Hand: {
            LCmd r(1, s.Code);
            r.Data = {s.Channel};
            const ByteVector frame = LCmd::Pack(r, true);
            // The tracker is told first, with the engine's state as it was before this frame, so
            // it must predict merging and queueing on its own.
            tracker.Transmit(frame, s.NoMerge, engine.LastCode(), engine.Busy(), engine.SendQueue().size());
            if (engine.Transmit(frame, s.NoMerge, 0))
                take();
            break;
        }
        case Step::Reply: {
            ASSERT_TRUE(engine.Busy());
            // The tracker gets the queue length before SendNext removes the next frame.
            const int named = tracker.OnReply(engine.SendQueue().size());
            EXPECT_EQ(named, written) << "reply " << replies;
            ++replies;
            // A reply frees the link, and the engine may then write the next queued frame at once.
            if (engine.SendNext(0))
                take();
            break;
        }
        case Step::Poll:
            // Only the engine is told of a poll frame, so the tracker has to account for polls
            // from the queue lengths it is given later.
            if (auto poll = engine.OnPollTimer(); poll && engine.Transmit(*poll, false, 0))
                take();
            break;
        }
    }
    // After the last step both sides must agree on whether a request is still open and on how many
    // frames wait.
    EXPECT_EQ(tracker.Busy(), engine.Busy());
    EXPECT_EQ(tracker.Queued(), engine.SendQueue().size());
}

// The last argument names each instance after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TrackerAgainstEngine,
    ::testing::Values(
        TrackCase{"OneAtATime", {H(0x20, 1, true), R(), H(0x27, 0, true), R()}},
        TrackCase{"QueuedInOrder", {H(0x26, 0, true), H(0x21, 5, true), H(0x12, 0), R(), R(), R()}},
        TrackCase{"MergedGainBurst",
                  {H(0x34, 4), H(0x34, 4), H(0x34, 4), H(0x34, 4), H(0x20, 1, true), R(), R(), R()}},
        TrackCase{"NoMergeBetweenMergeables",
                  {H(0x34, 4), H(0x34, 4), H(0x34, 4, true), H(0x34, 4), R(), R(), R()}},
        TrackCase{"LevelRequestsCollapse",
                  {H(0x40, 0), H(0x40, 0), H(0x40, 0), R(), H(0x40, 0), H(0x40, 0), R(), R()}},
        TrackCase{"IdlePollBeforeTransfer",
                  {H(0x12, 0), R(), P(), H(0x20, 3, true), R(), R(), H(0x27, 0, true), R()}},
        TrackCase{"IdlePollAnsweredThenTransfer",
                  {H(0x34, 4), R(), P(), R(), H(0x21, 2, true), R()}},
        TrackCase{"PollWhileBusyDoesNothing", {H(0x29, 0, true), P(), R(), P(), R(), H(0x23, 0, true), R()}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

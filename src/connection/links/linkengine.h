#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "connection/protocol/lcmd.h"

// The state machine that every link to the processor runs: the send queue
// with its merge rule, the busy flag, the resend slot with its time-out and
// resend counting, the idle poll and the frame assembler.
//
// LinkEngine knows nothing of threads, clocks or ports. The link classes
// (LCommProc, LUsbProc, LNetProc) drive one instance from their worker thread
// and from the GUI thread under one lock, and tests drive it directly: every
// elapsed reply time-out is one call of OnTimeout, and times are plain
// millisecond numbers handed in by the caller.

using LinkFrame = ByteVector;

// Status codes a link reports to its owner.
enum LinkStatusCode : int {
    LinkStatusNoReply = 0,     // no reply after the resends; param: unit byte
    LinkStatusArmFailed = 1,   // serial: the port wait could not start; worker ended
    LinkStatusStopTimeout = 5, // the worker did not end within 5000 ms of Close
    LinkStatusWaitFailed = 6,  // serial: the port wait failed; worker ended
};

// What distinguishes the three links.
struct LinkProfile
{
    int SilentWaits;             // time-outs that pass silently after the last resend
    std::size_t LengthTestFrom;  // the assembler tests the length from this many bytes
    int PollTimeout;             // reply time-out set by the idle poll, ms
    std::size_t TxCapacity;      // longest frame the link sends
    bool GrantsUncountedResends; // whether UncountedResends applies
};

inline constexpr LinkProfile SerialLinkProfile{0, 5, 2000, 1024, true};
inline constexpr LinkProfile UsbLinkProfile{4, 9, 5000, 128, false};
inline constexpr LinkProfile NetLinkProfile{0, 9, 5000, 128, false};

inline constexpr int DefaultReplyTimeout = 800;
inline constexpr int DefaultRetryLimit = 2;
inline constexpr int DefaultPollInterval = 2000;

// Which parameter a frame sets, for the merge rule: the command code, and for
// frames with a payload its first byte (the channel of every mergeable
// command); equaliser band frames also compare the band.
struct MergeKey
{
    int Code = -1;
    int Channel = -1;
    int Band = -1;
    bool operator==(const MergeKey &) const = default;
};
MergeKey MergeKeyOf(const LinkFrame &frame);

// The idle poll frame (MCS_POLL to the given unit).
LinkFrame PollFrameFor(std::uint8_t unit);

// Cuts frames out of received bytes: bytes are dropped until 0x10 0x02
// starts a frame, which is complete when it holds LEN + 8 bytes (LEN is its
// byte 4), tested from `lengthTestFrom` bytes on. A length that can never be
// complete under that test drops the start and searches again.
class FrameAssembler
{
public:
    explicit FrameAssembler(std::size_t lengthTestFrom)
        : lengthTestFrom_(lengthTestFrom) {}
    // Feeds one byte; a completed frame is appended to `frames`.
    void Feed(std::uint8_t byte, std::vector<LinkFrame> &frames);
    const LinkFrame &Partial() const { return rx_; }
    void Clear() { rx_.clear(); }

private:
    std::size_t lengthTestFrom_;
    LinkFrame rx_;
};

class LinkEngine
{
public:
    explicit LinkEngine(const LinkProfile &profile);

    const LinkProfile &Profile() const { return profile_; }

    // ---- send queue (GUI thread) ----

    // Hands a frame to the link. With no reply outstanding the frame becomes
    // the next one to write (PendingSend true); otherwise it is queued, or
    // takes the place of the waiting frame of the same parameter when the
    // frame handed over just before set that parameter too and merging is
    // allowed. Returns true when the worker has a frame to write.
    bool Transmit(const LinkFrame &frame, bool noMerge, std::int64_t nowMs);

    // After a received frame: writes the next queued frame, or goes idle.
    // Returns true when the worker has a frame to write.
    bool SendNext(std::int64_t nowMs);

    // The idle poll: when the link is idle and the poll is not paused, sets
    // the reply time-out to the link's poll time-out and returns the poll
    // frame, which the caller hands to Transmit with merging allowed.
    std::optional<LinkFrame> OnPollTimer();

    bool Busy() const { return busy_; }
    const std::deque<LinkFrame> &SendQueue() const { return queue_; }
    std::optional<std::size_t> Waiting() const { return waiting_; }
    int LastCode() const { return lastKey_.Code; }
    void ClearQueue();
    // Every frame handed over and not yet written, in the order it would
    // have gone out (the one about to be written first, then the queue);
    // they are no longer the link's to send.
    std::vector<LinkFrame> TakeUnsent();

    bool PollPaused() const { return pollPaused_; }
    void SetPollPaused(bool paused) { pollPaused_ = paused; }
    int PollUnitId() const { return pollUnitId_; }
    void SetPollUnitId(int unit) { pollUnitId_ = unit; }

    // ---- worker side ----

    // Loads a frame into the resend slot and marks it for writing. Empty
    // frames and frames longer than the link's capacity are not sent.
    bool Send(const LinkFrame &frame);
    bool PendingSend() const { return sendPending_; }
    // The frame to write now; clears the resend count and starts waiting for
    // the reply.
    std::optional<LinkFrame> TakePendingSend();

    struct TimeoutAction
    {
        enum Kind { None,
                    Resend,
                    GiveUp } What = None;
        LinkFrame Frame;  // Resend: the frame to write again
        int UnitByte = 0; // GiveUp: byte 3 of the frame given up
    };
    // One reply time-out elapsed without any event. Time-outs count only
    // while a reply is outstanding.
    TimeoutAction OnTimeout();

    // Feeds received bytes to the assembler; complete frames are appended to
    // `frames`. Each complete frame also ends the wait for a reply.
    void OnBytes(const std::uint8_t *data, std::size_t n, std::vector<LinkFrame> &frames);
    const LinkFrame &RxFrame() const { return assembler_.Partial(); }
    // A whole frame that the transport found itself (a link whose frames
    // arrive whole): it ends the wait for a reply as a frame assembled by
    // OnBytes does, and leaves the assembler as it is.
    void OnFrame() { FrameDone(); }

    // The request the frame just received ended the wait for: the frame
    // written last while its reply was outstanding; empty when no reply was
    // outstanding (after a give-up, or for a frame nobody asked for).
    const LinkFrame &AnsweredRequest() const { return answered_; }

    // Round-trip time of the frame just received, ms, capped to 32 bits.
    std::uint32_t RoundTripMs(std::int64_t nowMs) const;

    int Timeout() const { return timeout_; }
    void SetTimeout(int ms) { timeout_ = ms; }
    int RetryLimit() const { return retryLimit_; }
    void SetRetries(int count) { retryLimit_ = count; }
    int UncountedResends() const { return uncounted_; }
    void SetUncountedResends(int count) { uncounted_ = count; }
    int ResendCount() const { return resendCount_; }
    bool AwaitingReply() const { return awaiting_; }
    bool HasResendFrame() const { return !tx_.empty(); }
    int TxUnitByte() const { return tx_.size() > 3 ? tx_[3] : 0; }

private:
    void FrameDone();

    LinkProfile profile_;

    // queue
    bool busy_ = false;
    std::deque<LinkFrame> queue_;
    std::optional<std::size_t> waiting_;
    MergeKey lastKey_;
    bool pollPaused_ = false;
    int pollUnitId_ = 1;
    std::int64_t sendStart_ = 0;

    // resend slot and time-outs
    LinkFrame tx_;
    bool sendPending_ = false;
    bool awaiting_ = false;
    int timeout_ = DefaultReplyTimeout;
    int retryLimit_ = DefaultRetryLimit;
    int uncounted_ = 0;
    int resendCount_ = 0;
    int extraWaits_ = 0;

    FrameAssembler assembler_;
    LinkFrame answered_;
};

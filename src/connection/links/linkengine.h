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
    bool GrantsUncountedResends; // whether the uncounted resends apply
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
        : m_lengthTestFrom(lengthTestFrom) {}
    // Feeds one byte; a completed frame is appended to `frames`.
    void Feed(std::uint8_t byte, std::vector<LinkFrame> &frames);
    const LinkFrame &Partial() const { return m_rx; }
    void Clear() { m_rx.clear(); }

private:
    std::size_t m_lengthTestFrom;
    LinkFrame m_rx;
};

class LinkEngine
{
public:
    explicit LinkEngine(const LinkProfile &profile);

    const LinkProfile &Profile() const { return m_profile; }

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

    void ClearQueue();
    // Every frame handed over and not yet written, in the order it would
    // have gone out (the one about to be written first, then the queue);
    // they are no longer the link's to send.
    std::vector<LinkFrame> TakeUnsent();

    void SetPollPaused(bool paused) { m_pollPaused = paused; }
    void SetPollUnitId(int unit) { m_pollUnitId = unit; }

    // ---- worker side ----

    // Loads a frame into the resend slot and marks it for writing. Empty
    // frames and frames longer than the link's capacity are not sent.
    bool Send(const LinkFrame &frame);
    bool PendingSend() const { return m_sendPending; }
    // The frame that TakePendingSend would hand out (valid while PendingSend).
    const LinkFrame &PendingFrame() const { return m_tx; }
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
        int Code = -1;    // GiveUp: byte 5 (the command code) of that frame
    };
    // One reply time-out elapsed without any event. Time-outs count only
    // while a reply is outstanding.
    TimeoutAction OnTimeout();

    // Feeds received bytes to the assembler; complete frames are appended to
    // `frames`. Each complete frame also ends the wait for a reply.
    void OnBytes(const std::uint8_t *data, std::size_t n, std::vector<LinkFrame> &frames);
    // A whole frame that the transport found itself (a link whose frames
    // arrive whole): it ends the wait for a reply as a frame assembled by
    // OnBytes does, and leaves the assembler as it is.
    void OnFrame() { FrameDone(); }

    // The request the frame just received ended the wait for: the frame
    // written last while its reply was outstanding; empty when no reply was
    // outstanding (after a give-up, or for a frame nobody asked for).
    const LinkFrame &AnsweredRequest() const { return m_answered; }

    // Round-trip time of the frame just received, ms, capped to 32 bits.
    std::uint32_t RoundTripMs(std::int64_t nowMs) const;

    int Timeout() const { return m_timeout; }
    void SetTimeout(int ms) { m_timeout = ms; }
    int RetryLimit() const { return m_retryLimit; }
    void SetRetries(int count) { m_retryLimit = count; }
    void SetUncountedResends(int count) { m_uncounted = count; }
    int TxUnitByte() const { return m_tx.size() > 3 ? m_tx[3] : 0; }

private:
    void FrameDone();

    LinkProfile m_profile;

    // queue
    bool m_busy = false;
    std::deque<LinkFrame> m_queue;
    std::optional<std::size_t> m_waiting;
    MergeKey m_lastKey;
    bool m_pollPaused = false;
    int m_pollUnitId = 1;
    std::int64_t m_sendStart = 0;

    // resend slot and time-outs
    LinkFrame m_tx;
    bool m_sendPending = false;
    bool m_awaiting = false;
    int m_timeout = DefaultReplyTimeout;
    int m_retryLimit = DefaultRetryLimit;
    int m_uncounted = 0;
    int m_resendCount = 0;
    int m_extraWaits = 0;

    FrameAssembler m_assembler;
    LinkFrame m_answered;
};

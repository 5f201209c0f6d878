#include "connection/links/linkengine.h"

#include <limits>

MergeKey MergeKeyOf(const LinkFrame &frame)
{
    MergeKey key;
    if (frame.size() > 5)
        key.Code = frame[5];
    const int len = frame.size() > 4 ? frame[4] : 0;
    if (len >= 2 && frame.size() > 6)
        key.Channel = frame[6];
    if (key.Code == MCS_PEQ && len >= 3 && frame.size() > 7)
        key.Band = frame[7];
    return key;
}

LinkFrame PollFrameFor(std::uint8_t unit)
{
    return LCmd::Pack(LCmd(unit, MCS_POLL), true);
}

LinkEngine::LinkEngine(const LinkProfile &profile)
    : profile_(profile),
      assembler_(profile.LengthTestFrom)
{
}

bool LinkEngine::Transmit(const LinkFrame &frame, bool noMerge, std::int64_t nowMs)
{
    // A frame the link cannot send would leave it busy for ever.
    if (frame.empty() || frame.size() > profile_.TxCapacity)
        return false;
    const MergeKey key = MergeKeyOf(frame);
    bool send = false;
    if (!busy_) {
        busy_ = true;
        sendStart_ = nowMs;
        send = Send(frame);
    } else if (noMerge) {
        queue_.push_back(frame);
    } else if (waiting_ && key == lastKey_ && MergeKeyOf(queue_[*waiting_]) == key) {
        queue_[*waiting_] = frame;
    } else {
        queue_.push_back(frame);
        waiting_ = queue_.size() - 1;
    }
    lastKey_ = key;
    return send;
}

bool LinkEngine::SendNext(std::int64_t nowMs)
{
    if (queue_.empty()) {
        // A frame handed over while the received one was being handled, with
        // the link idle before, has not been written yet: its busy period
        // goes on.
        busy_ = sendPending_;
        return sendPending_;
    }
    sendStart_ = nowMs;
    LinkFrame next = std::move(queue_.front());
    queue_.pop_front();
    if (waiting_) {
        if (*waiting_ == 0)
            waiting_.reset();
        else
            --*waiting_;
    }
    return Send(next);
}

std::optional<LinkFrame> LinkEngine::OnPollTimer()
{
    if (pollPaused_ || !queue_.empty() || busy_)
        return std::nullopt;
    timeout_ = profile_.PollTimeout;
    return PollFrameFor(static_cast<std::uint8_t>(pollUnitId_));
}

void LinkEngine::ClearQueue()
{
    queue_.clear();
    waiting_.reset();
}

std::vector<LinkFrame> LinkEngine::TakeUnsent()
{
    std::vector<LinkFrame> out;
    if (sendPending_) {
        sendPending_ = false;
        out.push_back(tx_);
    }
    for (LinkFrame &frame : queue_)
        out.push_back(std::move(frame));
    ClearQueue();
    return out;
}

bool LinkEngine::Send(const LinkFrame &frame)
{
    if (frame.empty() || frame.size() > profile_.TxCapacity)
        return false;
    tx_ = frame;
    sendPending_ = true;
    return true;
}

std::optional<LinkFrame> LinkEngine::TakePendingSend()
{
    if (!sendPending_)
        return std::nullopt;
    sendPending_ = false;
    resendCount_ = 0;
    awaiting_ = true;
    return tx_;
}

LinkEngine::TimeoutAction LinkEngine::OnTimeout()
{
    TimeoutAction action;
    // An idle link has nothing to resend: the last frame was answered or
    // given up.
    if (!awaiting_ || tx_.empty())
        return action;
    if (profile_.GrantsUncountedResends && uncounted_ >= 1) {
        --uncounted_;
        action.What = TimeoutAction::Resend;
        action.Frame = tx_;
        return action;
    }
    if (resendCount_ < retryLimit_) {
        extraWaits_ = 0;
        ++resendCount_;
        action.What = TimeoutAction::Resend;
        action.Frame = tx_;
        return action;
    }
    if (extraWaits_ < profile_.SilentWaits) {
        ++extraWaits_;
        return action;
    }
    action.What = TimeoutAction::GiveUp;
    action.UnitByte = tx_.size() > 3 ? tx_[3] : 0;
    resendCount_ = 0;
    tx_.clear();
    awaiting_ = false;
    return action;
}

void LinkEngine::FrameDone()
{
    // Any received frame answers the outstanding request. A frame handed over
    // but not yet written is no part of that exchange: it stays to be written.
    if (awaiting_)
        answered_ = tx_;
    else
        answered_.clear();
    awaiting_ = false;
    if (!sendPending_)
        tx_.clear();
    resendCount_ = 0;
}

void FrameAssembler::Feed(std::uint8_t byte, std::vector<LinkFrame> &frames)
{
    if (rx_.empty() && byte != FrameDle)
        return;
    if (rx_.size() == 1 && byte != FrameStx) {
        // A 0x10 not followed by 0x02 starts nothing; only a 0x10 right
        // after it may be the start of the next frame.
        if (byte != FrameDle)
            rx_.clear();
        return;
    }
    rx_.push_back(byte);
    if (rx_.size() < 5)
        return;
    const std::size_t expected = std::size_t(rx_[4]) + 8;
    if (rx_.size() >= lengthTestFrom_ && rx_.size() == expected) {
        frames.push_back(std::move(rx_));
        rx_.clear();
        return;
    }
    if (expected < lengthTestFrom_) {
        // A length this test can never complete (LEN 0): drop the start and
        // look for the next frame in what followed it.
        LinkFrame rest(rx_.begin() + 1, rx_.end());
        rx_.clear();
        for (std::uint8_t b : rest)
            Feed(b, frames);
    }
}

void LinkEngine::OnBytes(const std::uint8_t *data, std::size_t n, std::vector<LinkFrame> &frames)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = frames.size();
        assembler_.Feed(data[i], frames);
        if (frames.size() != before)
            FrameDone();
    }
}

std::uint32_t LinkEngine::RoundTripMs(std::int64_t nowMs) const
{
    const std::int64_t ms = nowMs - sendStart_;
    constexpr std::int64_t cap = std::numeric_limits<std::uint32_t>::max();
    if (ms < 0)
        return 0;
    return ms >= cap ? std::uint32_t(cap) : std::uint32_t(ms);
}

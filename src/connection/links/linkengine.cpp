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
    : m_profile(profile),
      m_assembler(profile.LengthTestFrom)
{
}

bool LinkEngine::Transmit(const LinkFrame &frame, bool noMerge, std::int64_t nowMs)
{
    // A frame the link cannot send would leave it busy for ever.
    if (frame.empty() || frame.size() > m_profile.TxCapacity)
        return false;
    const MergeKey key = MergeKeyOf(frame);
    bool send = false;
    if (!m_busy) {
        m_busy = true;
        m_sendStart = nowMs;
        send = Send(frame);
    } else if (noMerge) {
        m_queue.push_back(frame);
    } else if (m_waiting && key == m_lastKey && MergeKeyOf(m_queue[*m_waiting]) == key) {
        m_queue[*m_waiting] = frame;
    } else {
        m_queue.push_back(frame);
        m_waiting = m_queue.size() - 1;
    }
    m_lastKey = key;
    return send;
}

bool LinkEngine::SendNext(std::int64_t nowMs)
{
    // A frame handed over while the received one was being handled, with the
    // link idle before, has not been written yet: its busy period goes on,
    // and the frames queued behind it wait for its reply.
    if (m_sendPending) {
        m_busy = true;
        return true;
    }
    if (m_queue.empty()) {
        m_busy = false;
        return false;
    }
    m_sendStart = nowMs;
    LinkFrame next = std::move(m_queue.front());
    m_queue.pop_front();
    if (m_waiting) {
        if (*m_waiting == 0)
            m_waiting.reset();
        else
            --*m_waiting;
    }
    return Send(next);
}

std::optional<LinkFrame> LinkEngine::OnPollTimer()
{
    if (m_pollPaused || !m_queue.empty() || m_busy)
        return std::nullopt;
    m_timeout = m_profile.PollTimeout;
    return PollFrameFor(static_cast<std::uint8_t>(m_pollUnitId));
}

void LinkEngine::ClearQueue()
{
    m_queue.clear();
    m_waiting.reset();
}

std::vector<LinkFrame> LinkEngine::TakeUnsent()
{
    std::vector<LinkFrame> out;
    if (m_sendPending) {
        m_sendPending = false;
        out.push_back(m_tx);
    }
    for (LinkFrame &frame : m_queue)
        out.push_back(std::move(frame));
    ClearQueue();
    return out;
}

bool LinkEngine::Send(const LinkFrame &frame)
{
    if (frame.empty() || frame.size() > m_profile.TxCapacity)
        return false;
    m_tx = frame;
    m_sendPending = true;
    return true;
}

std::optional<LinkFrame> LinkEngine::TakePendingSend()
{
    if (!m_sendPending)
        return std::nullopt;
    m_sendPending = false;
    m_resendCount = 0;
    m_awaiting = true;
    return m_tx;
}

LinkEngine::TimeoutAction LinkEngine::OnTimeout()
{
    TimeoutAction action;
    // An idle link has nothing to resend: the last frame was answered or
    // given up.
    if (!m_awaiting || m_tx.empty())
        return action;
    if (m_profile.GrantsUncountedResends && m_uncounted >= 1) {
        --m_uncounted;
        action.What = TimeoutAction::Resend;
        action.Frame = m_tx;
        return action;
    }
    if (m_resendCount < m_retryLimit) {
        m_extraWaits = 0;
        ++m_resendCount;
        action.What = TimeoutAction::Resend;
        action.Frame = m_tx;
        return action;
    }
    if (m_extraWaits < m_profile.SilentWaits) {
        ++m_extraWaits;
        return action;
    }
    action.What = TimeoutAction::GiveUp;
    action.UnitByte = m_tx.size() > 3 ? m_tx[3] : 0;
    action.Code = m_tx.size() > 5 ? m_tx[5] : -1;
    m_resendCount = 0;
    m_tx.clear();
    m_awaiting = false;
    return action;
}

void LinkEngine::FrameDone()
{
    // Any received frame answers the outstanding request. A frame handed over
    // but not yet written is no part of that exchange: it stays to be written.
    if (m_awaiting)
        m_answered = m_tx;
    else
        m_answered.clear();
    m_awaiting = false;
    if (!m_sendPending)
        m_tx.clear();
    m_resendCount = 0;
}

void FrameAssembler::Feed(std::uint8_t byte, std::vector<LinkFrame> &frames)
{
    if (m_rx.empty() && byte != FrameDle)
        return;
    if (m_rx.size() == 1 && byte != FrameStx) {
        // A 0x10 not followed by 0x02 starts nothing; only a 0x10 right
        // after it may be the start of the next frame.
        if (byte != FrameDle)
            m_rx.clear();
        return;
    }
    m_rx.push_back(byte);
    if (m_rx.size() < 5)
        return;
    const std::size_t expected = std::size_t(m_rx[4]) + 8;
    if (m_rx.size() >= m_lengthTestFrom && m_rx.size() == expected) {
        frames.push_back(std::move(m_rx));
        m_rx.clear();
        return;
    }
    if (expected < m_lengthTestFrom) {
        // A length this test can never complete (LEN 0): drop the start and
        // look for the next frame in what followed it.
        LinkFrame rest(m_rx.begin() + 1, m_rx.end());
        m_rx.clear();
        for (std::uint8_t b : rest)
            Feed(b, frames);
    }
}

void LinkEngine::OnBytes(const std::uint8_t *data, std::size_t n, std::vector<LinkFrame> &frames)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = frames.size();
        m_assembler.Feed(data[i], frames);
        if (frames.size() != before)
            FrameDone();
    }
}

std::uint32_t LinkEngine::RoundTripMs(std::int64_t nowMs) const
{
    const std::int64_t ms = nowMs - m_sendStart;
    constexpr std::int64_t cap = std::numeric_limits<std::uint32_t>::max();
    if (ms < 0)
        return 0;
    return ms >= cap ? std::uint32_t(cap) : std::uint32_t(ms);
}

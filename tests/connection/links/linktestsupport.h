#pragma once

#include <cstdint>
#include <vector>

#include "connection/protocol/lcmd.h"
#include "connection/links/linkengine.h"

namespace linktest {

// A frame as the processor's protocol builds it: byte 2 is 0 in requests and
// the processor's unit in replies.
inline LinkFrame MakeFrame(std::uint8_t unit, std::uint8_t code, std::vector<std::uint8_t> payload = {},
                           std::uint8_t replyUnit = 0)
{
    LCmd record(unit, code);
    record.Data = std::move(payload);
    LinkFrame f = LCmd::Pack(record, true);
    f[2] = replyUnit;
    f.back() ^= replyUnit; // the check byte covers byte 2 too
    return f;
}

// A request as the editor packs it, to unit 1 or to the given unit.
inline LinkFrame Request(std::uint8_t code, std::vector<std::uint8_t> payload = {})
{
    LCmd record(1, code);
    record.Data = std::move(payload);
    return LCmd::Pack(record, true);
}

inline LinkFrame RequestTo(std::uint8_t unit, std::uint8_t code)
{
    return LCmd::Pack(LCmd(unit, code), true);
}

} // namespace linktest

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <functional>

#include "connection/links/linkproc.h"

namespace linktest {

// Runs the event loop until pred holds or ms have passed.
template <class Pred>
bool WaitUntil(Pred pred, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for ms and once more after, so that every timer of
// this thread that was due within ms has fired, however slow the machine.
inline void Settle(int ms)
{
    WaitUntil([] { return false; }, ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// What a link reported to its owner.
struct Recorder
{
    std::vector<LinkFrame> frames;
    std::vector<LinkFrame> requests; // what each frame answered
    std::vector<std::pair<int, int>> statuses;
    std::function<void(const LinkFrame &)> onFrame;

    void Attach(LinkProc &link)
    {
        QObject::connect(&link, &LinkProc::FrameReceived, &link,
                         [this](const LinkFrame &f, quint32, const LinkFrame &request) {
                             frames.push_back(f);
                             requests.push_back(request);
                             if (onFrame)
                                 onFrame(f);
                         });
        QObject::connect(&link, &LinkProc::LinkStatus, &link,
                         [this](int code, int param) { statuses.emplace_back(code, param); });
    }
};

} // namespace linktest

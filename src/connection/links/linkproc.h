#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <thread>

#include "connection/links/connectionlink.h"
#include "connection/links/linkengine.h"

class TrafficLog;

// The transport under a link: the serial port itself (lcomm.h), or the port
// of a host that owns the transport on the GUI thread (linkhost.h). Used by
// the link's worker thread, but for WriteNow, which the link calls on its own
// thread while the worker waits, and Flush or Discard, which it calls there
// once the worker has ended.
class LinkPort
{
public:
    virtual ~LinkPort() = default;
    // A descriptor the worker waits on for received bytes, or -1 when bytes
    // arrive through LinkProc::Receive.
    virtual int PollFd() const { return -1; }
    // Reads what the descriptor holds. False: the port failed.
    virtual bool ReadAvailable(LinkFrame &bytes)
    {
        (void)bytes;
        return true;
    }
    // Writes one frame; resend is true for the worker's resends.
    virtual void Write(const LinkFrame &frame, bool resend) = 0;
    // Writes one new frame on the link's own thread, when the port can take
    // it there without waiting; false when nothing was written (the worker
    // then writes it).
    virtual bool WriteNow(const LinkFrame &frame)
    {
        (void)frame;
        return false;
    }
    // The link is closing and its worker has ended: what was written, the
    // closing writes among it, goes out in order; waits at most ms for it to
    // leave. Called on the link's own thread, while the port is still open.
    virtual void Flush(int ms) { (void)ms; }
    // The link is being ended at once and its worker has ended: what was
    // written and has not left yet is dropped where the transport can.
    // Called on the link's own thread, while the port is still open.
    virtual void Discard() {}
    // Called with every assembled frame before it is handed on.
    virtual void OnFrameAssembled(const LinkFrame &frame) { (void)frame; }
    // Whether assembled frames are handed to the owner.
    virtual bool DeliverFrames() const { return true; }
    // Whether a failed wait or read is reported (status 1 or 6).
    virtual bool ReportsFailures() const { return false; }
    // Why the last ReadAvailable failed, when the port knows.
    virtual QString FailureText() const { return {}; }
};

// One link to the processor: a LinkEngine, one worker thread, the idle poll
// timer and the hand-off of received frames to the GUI thread. LCommProc,
// LUsbProc and LNetProc derive from it; each opens on its own port (OpenPort)
// for the kind of target it takes (Open): LCommProc on the serial port,
// LUsbProc and LNetProc on the port of their host (linkhost.h), which hands
// the received bytes to Receive or ReceiveFrame.
//
// How a link reports to its owner (all on the thread that created the link,
// the GUI thread):
//  - FrameReceived(frame, roundTripMs, request): one received frame, and the
//    request whose reply was outstanding when it came (the frame written
//    last; empty when none was outstanding, e.g. after a give-up). The
//    request may be the link's own idle poll. The worker waits
//    until every connected slot has returned, and the link stays Busy
//    meanwhile, so frames transmitted from a slot are queued and leave right
//    after it. Connect it directly (the default connection does so). A slot
//    may call Close (the worker's wait is then cancelled), but must not delete
//    the link: close it and delete it later (deleteLater).
//  - LinkStatus(code, param): a LinkStatusCode, posted by the worker; the
//    owner reads the code (param is the unit byte of a frame given up).
// Received frames and statuses still on their way when the link object is
// closed or deleted are dropped. Frames handed to the link before it is
// closed are all written, in order, before Close returns (see Close).
//
// Calling order: construct, Open, Transmit and the setters, Close, delete.
// Everything but the signals' emission by the worker machinery is called on
// the GUI thread.
class LinkProc : public QObject, public ConnectionLink
{
    Q_OBJECT
public:
    ~LinkProc() override;

    bool IsOpen() const;

    // Hands a frame to the link: sent at once when the link is idle (written
    // here, before Transmit returns, while the worker sleeps and the port
    // takes it at once; else by the worker), else queued behind the
    // outstanding reply. Merging: a frame replaces the
    // waiting queued frame when both set the same parameter and the frame
    // handed over just before set it too, unless noMerge. Frames handed to a
    // link that is not open vanish.
    void Transmit(const LinkFrame &frame, bool noMerge) override;
    // Transmit with merging allowed.
    void Send(const LinkFrame &frame) { Transmit(frame, false); }

    // Stops the poll and the worker. Every frame handed over and not yet
    // written (the one about to go and the queue) is written first, in
    // order, without waiting for replies, and what was written is given
    // the reply time-out (at most half the close time-out) to leave; a frame
    // that would start after that is dropped. Waits at most CloseTimeout
    // (5000 ms) for the worker: one that does not end in that time is left to
    // end on its own with what it uses, and status 5 is posted.
    void Close() override;
    // Close without the closing writes: the frames not yet written are
    // dropped, and the port discards what it has not delivered (Discard in
    // place of Flush).
    void Abort() override;

    // Bytes received from the device, for the link's assembler (USB link;
    // GUI thread).
    void Receive(const std::uint8_t *data, std::size_t n);
    // A whole frame that the transport has found itself (network link; GUI
    // thread): it is delivered as it is, in order with what Receive handed
    // over, without passing the assembler.
    void ReceiveFrame(const LinkFrame &frame);

    void SetTimeout(int ms) override;
    void SetRetries(int count) override;
    void SetUncountedResends(int count) override;
    void SetPollPaused(bool paused) override;
    void SetPollUnitId(int unit) override;
    void SetPollInterval(int ms);
    int PollInterval() const { return m_pollInterval; }
    void SetCloseTimeout(int ms) { m_closeTimeout = ms; }
    int CloseTimeout() const { return m_closeTimeout; }
    // The serial link's traffic lines go to this log (set it before Open);
    // the USB and network lines come from their controller and endpoint.
    void SetTrafficLog(TrafficLog *log);

signals:
    void FrameReceived(const LinkFrame &frame, quint32 roundTripMs, const LinkFrame &request);
    void LinkStatus(int code, int param);

protected:
    LinkProc(const LinkProfile &profile, QObject *parent);

    // Starts the poll timer and the worker over the port. False when already
    // open, the port is null or the worker cannot start.
    bool OpenPort(std::unique_ptr<LinkPort> port);
    TrafficLog *Log() const;
    // The link's kind and port or address, as its log lines name it.
    void SetWhere(const QString &where);
    QString Where() const;

private:
    struct Shared;
    static void WorkerMain(const std::shared_ptr<Shared> &s);
    void OnPollTimer();

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    QTimer m_pollTimer;
    int m_pollInterval = DefaultPollInterval;
    int m_closeTimeout = 5000;
};

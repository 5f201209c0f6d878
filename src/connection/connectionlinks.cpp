/*
 * Adapts the serial, USB and network link processes to the connection's link interface, and tracks
 * which request each received frame answers. The factory creates one link process per kind and
 * wraps it in a ProcLink, which owns it and schedules its deletion when dropped. Before each frame
 * goes out, ProcLink shows it to its RequestTracker along with the link's state read just
 * beforehand. Each received frame gets its answered code from the tracker and then goes to the
 * events under the link's serial. Closing the link clears the tracker.
 */
#include "connection/connectionlinks.h"

#include "connection/lcomm.h"
#include "connection/lnet.h"
#include "connection/lusb.h"

// ---------------------------------------------------------------------------
// RequestTracker

void RequestTracker::Transmit(const ByteVector &frame, bool noMerge, int linkLastCode, bool linkBusy,
                              size_t linkQueued)
{
    const MergeKey key = MergeKeyOf(frame);
    // A last code differing from the last key handed over means the link sent a frame of its own,
    // its idle poll.
    const bool pollHanded = linkLastCode >= 0 && linkLastCode != LastKey.Code;
    const bool pollBusy = linkBusy && linkQueued == 0 && linkLastCode == MCS_POLL;
    // Only with nothing outstanding: the poll is then counted as outstanding, and this frame
    // queues behind it.
    if (!Outstanding && (pollHanded || pollBusy)) {
        // The link handed itself an idle poll that is still unanswered: this
        // frame waits behind it.
        Outstanding = MCS_POLL;
        LastKey = MergeKeyOf(PollFrameFor(0));
        Waiting.reset();
    }
    if (!Outstanding) {
        Outstanding = key.Code;
    } else if (noMerge) {
        Queue.push_back(key);
    } else if (Waiting && key == LastKey && Queue[*Waiting] == key) {
        // Takes the waiting frame's place: nothing more to answer.
    } else {
        Queue.push_back(key);
        // This entry is the one later equal frames merge into until another frame is handed over.
        Waiting = Queue.size() - 1;
    }
    LastKey = key;
}

int RequestTracker::OnReply(size_t linkQueued)
{
    // The link may have merged a frame into one it was about to send; it then
    // holds fewer frames than counted here.
    while (Queue.size() > linkQueued) {
        Queue.pop_front();
        if (Waiting)
            Waiting = *Waiting > 0 ? std::optional<size_t>(*Waiting - 1) : std::nullopt;
    }
    const int answered = Outstanding.value_or(-1);
    // With nothing outstanding the reply is taken as the answer to the poll, so MCS_POLL is
    // returned.
    if (!Outstanding) {
        // An answer to the link's own idle poll (or to nothing): the poll's
        // code is now the last one handed over.
        LastKey = MergeKeyOf(PollFrameFor(0));
        return MCS_POLL;
    }
    if (Queue.empty()) {
        Outstanding.reset();
    } else {
        // The oldest queued frame becomes the one the next reply answers.
        Outstanding = Queue.front().Code;
        Queue.pop_front();
        if (Waiting)
            Waiting = *Waiting > 0 ? std::optional<size_t>(*Waiting - 1) : std::nullopt;
    }
    return answered;
}

void RequestTracker::Clear()
{
    Outstanding.reset();
    Queue.clear();
    Waiting.reset();
}

// ---------------------------------------------------------------------------
// The adapter over LCommProc, LUsbProc and LNetProc.

namespace {

class ProcLink : public ConnectionLink
{
public:
    ProcLink(LinkKind kind, LinkProc *link, NetEndpoint *net, quint64 serial, LinkEvents &events)
        : Kind(kind), Link(link), Net(net)
    {
        // The lambda captures this; the destructor's disconnect stops it from reaching a destroyed
        // adapter. The tracker is asked before the hand-off, while the link's queue count still
        // matches the moment of arrival.
        QObject::connect(link, &LinkProc::FrameReceived, link,
                         [this, serial, &events](const LinkFrame &frame, quint32 ms) {
                             const int code = Tracker.OnReply(Link ? Link->QueuedFrames() : 0);
                             events.LinkFrame(serial, frame, ms, code);
                         });
        QObject::connect(link, &LinkProc::LinkStatus, link, [serial, &events](int code, int param) {
            events.LinkStatus(serial, code, param);
        });
    }

    ~ProcLink() override
    {
        if (Link) {
            Link->disconnect();
            Link->Close();
            // A link may be dropped from inside its own frame hand-off.
            Link->deleteLater();
        }
    }

    bool Open(const QString &where) override
    {
        switch (Kind) {
        case LinkKind::Com:
            return static_cast<LCommProc *>(Link.data())->Open(where);
        case LinkKind::Usb:
            return static_cast<LUsbProc *>(Link.data())->Open();
        case LinkKind::Net: {
            if (!Net)
                return false;
            // When IpFromText yields 0, the endpoint keeps its current address.
            if (const quint32 ip = IpFromText(where))
                Net->SetDeviceIp(ip);
            if (!static_cast<LNetProc *>(Link.data())->Open())
                return false;
            Net->SetTcpActive(true);
            return true;
        }
        }
        return false;
    }

    void Close() override
    {
        if (!Link)
            return;
        Link->Close();
        Tracker.Clear();
        if (Kind == LinkKind::Net && Net)
            Net->SetTcpActive(false);
    }

    void Transmit(const ByteVector &frame, bool noMerge) override
    {
        if (!Link || !Link->IsOpen())
            return;
        // The tracker reads the link's state before Link->Transmit changes it.
        Tracker.Transmit(frame, noMerge, Link->LastCode(), Link->Busy(), Link->QueuedFrames());
        Link->Transmit(frame, noMerge);
    }

    void SetTimeout(int ms) override
    {
        if (Link)
            Link->SetTimeout(ms);
    }
    void SetRetries(int count) override
    {
        if (Link)
            Link->SetRetries(count);
    }
    void SetPollPaused(bool paused) override
    {
        if (Link)
            Link->SetPollPaused(paused);
    }
    void SetPollUnitId(int unit) override
    {
        if (Link)
            Link->SetPollUnitId(unit);
    }

private:
    LinkKind Kind;
    QPointer<LinkProc> Link;
    QPointer<NetEndpoint> Net;
    RequestTracker Tracker;
};

} // namespace

ProcLinkFactory::ProcLinkFactory(UsbController *usb, NetEndpoint *net) : Usb(usb), Net(net) {}

std::unique_ptr<ConnectionLink> ProcLinkFactory::CreateLink(LinkKind kind, quint64 serial, LinkEvents &events)
{
    LinkProc *link = nullptr;
    switch (kind) {
    case LinkKind::Com:
        // Created without a parent; the ProcLink destructor closes it and schedules its deletion.
        link = new LCommProc();
        break;
    case LinkKind::Usb:
        link = new LUsbProc(Usb.data());
        break;
    case LinkKind::Net:
        link = new LNetProc(Net.data());
        break;
    }
    return std::make_unique<ProcLink>(kind, link, Net.data(), serial, events);
}

bool ProcLinkFactory::HasUsbDevice() const
{
    return Usb && Usb->HasDevice();
}

void ProcLinkFactory::RefreshUsbDevices()
{
    if (Usb)
        Usb->Enumerate();
}

void ProcLinkFactory::ReopenUsbDevice()
{
    if (Usb)
        Usb->ReopenDevice();
}

void ProcLinkFactory::SetDeviceAddress(const QString &address)
{
    // The endpoint retargets its UDP destination and its TCP client itself.
    if (Net)
        if (const quint32 ip = IpFromText(address))
            Net->SetDeviceIp(ip);
}

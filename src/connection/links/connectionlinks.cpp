#include "connection/links/connectionlinks.h"

#include "connection/links/lcomm.h"
#include "connection/links/lnet.h"
#include "connection/links/lusb.h"

// ---------------------------------------------------------------------------
// The conversation's hold on a link object: it routes the link's reports,
// named by the serial number, to the events, and lets the object go later,
// as a link may be dropped from inside its own frame hand-off.

namespace {

class ProcLink : public ConnectionLink
{
public:
    ProcLink(LinkProc *link, quint64 serial, LinkEvents &events)
        : Link(link)
    {
        // The link names the request whose reply was outstanding.
        QObject::connect(link, &LinkProc::FrameReceived, link,
                         [serial, &events](const LinkFrame &frame, quint32 ms, const LinkFrame &request) {
                             const int code = request.size() > 5 ? request[5] : -1;
                             events.FrameFromLink(serial, frame, ms, code);
                         });
        QObject::connect(link, &LinkProc::LinkStatus, link, [serial, &events](int code, int param) {
            events.StatusFromLink(serial, code, param);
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

    bool Open(const LinkTarget &target) override { return Link && Link->Open(target); }

    void Close() override
    {
        if (Link)
            Link->Close();
    }

    void Transmit(const ByteVector &frame, bool noMerge) override
    {
        if (Link)
            Link->Transmit(frame, noMerge);
    }

    void SetTimeout(int ms) override { Forward(&ConnectionLink::SetTimeout, ms); }
    void SetRetries(int count) override { Forward(&ConnectionLink::SetRetries, count); }
    void SetUncountedResends(int count) override { Forward(&ConnectionLink::SetUncountedResends, count); }
    void SetPollPaused(bool paused) override { Forward(&ConnectionLink::SetPollPaused, paused); }
    void SetPollUnitId(int unit) override { Forward(&ConnectionLink::SetPollUnitId, unit); }

private:
    // An operation of the link object, while it exists.
    template <typename Arg, typename Value>
    void Forward(void (ConnectionLink::*op)(Arg), Value value)
    {
        if (ConnectionLink *link = Link.data())
            (link->*op)(value);
    }

    QPointer<LinkProc> Link;
};

} // namespace

ProcLinkFactory::ProcLinkFactory(UsbController *usb, NetEndpoint *net)
    : Usb(usb),
      Net(net) {}

std::unique_ptr<ConnectionLink> ProcLinkFactory::CreateLink(LinkKind kind, quint64 serial, LinkEvents &events)
{
    LinkProc *link = nullptr;
    switch (kind) {
    case LinkKind::Com:
        link = new LCommProc();
        break;
    case LinkKind::Usb:
        link = new LUsbProc(Usb.data());
        break;
    case LinkKind::Net:
        link = new LNetProc(Net.data());
        break;
    }
    if (Traffic)
        link->SetTrafficLog(Traffic);
    return std::make_unique<ProcLink>(link, serial, events);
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

void ProcLinkFactory::SetDeviceAddress(quint32 ip)
{
    // The endpoint retargets its UDP destination and its TCP client itself.
    if (Net && ip != 0)
        Net->SetDeviceIp(ip);
}

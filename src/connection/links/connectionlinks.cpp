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
        : m_link(link)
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
        if (m_link) {
            m_link->disconnect();
            m_link->Close();
            // A link may be dropped from inside its own frame hand-off.
            m_link->deleteLater();
        }
    }

    bool Open(const LinkTarget &target) override { return m_link && m_link->Open(target); }

    void Close() override
    {
        if (m_link)
            m_link->Close();
    }

    void Abort() override
    {
        if (m_link)
            m_link->Abort();
    }

    void Transmit(const ByteVector &frame, bool noMerge) override
    {
        if (m_link)
            m_link->Transmit(frame, noMerge);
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
        if (ConnectionLink *link = m_link.data())
            (link->*op)(value);
    }

    QPointer<LinkProc> m_link;
};

} // namespace

ProcLinkFactory::ProcLinkFactory(UsbController *usb, NetEndpoint *net)
    : m_usb(usb),
      m_net(net) {}

std::unique_ptr<ConnectionLink> ProcLinkFactory::CreateLink(LinkKind kind, quint64 serial, LinkEvents &events)
{
    LinkProc *link = nullptr;
    switch (kind) {
    case LinkKind::Com:
        link = new LCommProc();
        break;
    case LinkKind::Usb:
        link = new LUsbProc(m_usb.data());
        break;
    case LinkKind::Net:
        link = new LNetProc(m_net.data());
        break;
    }
    if (m_traffic)
        link->SetTrafficLog(m_traffic);
    return std::make_unique<ProcLink>(link, serial, events);
}

bool ProcLinkFactory::HasUsbDevice() const
{
    return m_usb && m_usb->HasDevice();
}

void ProcLinkFactory::RefreshUsbDevices()
{
    if (m_usb)
        m_usb->Enumerate();
}

void ProcLinkFactory::ReopenUsbDevice()
{
    if (m_usb)
        m_usb->ReopenDevice();
}

void ProcLinkFactory::SetDeviceAddress(quint32 ip)
{
    // The endpoint retargets its UDP destination and its TCP client itself.
    if (m_net && ip != 0)
        m_net->SetDeviceIp(ip);
}

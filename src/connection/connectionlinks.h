#pragma once

#include <QPointer>

#include <deque>
#include <memory>
#include <optional>

#include "connection/connection.h"
#include "connection/linkengine.h"

class LinkProc;
class NetEndpoint;
class UsbController;

// Which request a received frame answers. The link keeps one request
// outstanding and sends queued frames in order (merging some of them), and it
// slips in an idle poll of its own when it has been idle for a while; this
// follows the same rules over what the connection hands it, so that the
// acknowledgement of a poll is not taken for that of a transfer step.
class RequestTracker
{
public:
    // A frame handed to the link, with the link's state just before: its
    // LastCode, Busy and queued frames (they show an idle poll that the link
    // sent itself and that is still unanswered).
    void Transmit(const ByteVector &frame, bool noMerge, int linkLastCode, bool linkBusy,
                  size_t linkQueued);
    // A frame arrived: the code of the request it answers, or -1 when none
    // was outstanding. linkQueued: the link's queued frames at that moment,
    // used to correct merges the link made that could not be foreseen.
    int OnReply(size_t linkQueued);
    // The link was emptied (closed).
    void Clear();

    bool Busy() const { return Outstanding.has_value(); }
    size_t Queued() const { return Queue.size(); }

private:
    std::optional<int> Outstanding;
    std::deque<MergeKey> Queue;
    std::optional<size_t> Waiting;
    MergeKey LastKey;
};

// The links the editor really uses: the serial port, USB HID through the
// controller and the network through the endpoint.
class ProcLinkFactory : public LinkFactory
{
public:
    ProcLinkFactory(UsbController *usb, NetEndpoint *net);

    std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial, LinkEvents &events) override;
    bool HasUsbDevice() const override;
    void RefreshUsbDevices() override;
    void ReopenUsbDevice() override;
    void SetDeviceAddress(const QString &address) override;

private:
    QPointer<UsbController> Usb;
    QPointer<NetEndpoint> Net;
};

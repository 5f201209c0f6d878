#pragma once

#include <QPointer>

#include <memory>

#include "connection/links/connectionlink.h"
#include "connection/links/trafficlog.h"

class LinkProc;
class NetEndpoint;
class TrafficLog;
class UsbController;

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
    void SetDeviceAddress(quint32 ip) override;
    // Where every link made from now on writes its traffic lines.
    void SetTrafficLog(TrafficLog *log) { m_traffic = log; }

private:
    QPointer<TrafficLog> m_traffic;
    QPointer<UsbController> m_usb;
    QPointer<NetEndpoint> m_net;
};

#pragma once

#include <QObject>

#include <memory>

#include "connection/conversation/connection.h"

class NetEndpoint;
class ProcLinkFactory;
class TrafficLog;
class UsbController;

// What the editor keeps of the processor for the whole run, without any
// window: the USB controller, the network endpoint, the traffic log, the
// factory of link objects and the conversation. The main window owns one.
//
// The real session makes the USB controller and the network endpoint; a
// test hands in its own link factory and gets neither, so nothing is bound
// or sent on the network.
class EditorSession : public QObject
{
    Q_OBJECT
public:
    // The real links: USB through the system's HID devices, the network
    // endpoint, the serial ports.
    // The conversation reports to `window` and opens `dialogs` (neither
    // owned; both outlive the session).
    EditorSession(ConnectionHost &window, ConnectionDialogs &dialogs, QObject *parent = nullptr);
    // The links of `links` (not owned; it outlives the session); no USB
    // controller and no network endpoint.
    EditorSession(ConnectionHost &window, ConnectionDialogs &dialogs, LinkFactory &links, QObject *parent = nullptr);
    ~EditorSession() override;

    Connection &Conn() { return *m_conversation; }
    LUnitControl &Image() { return m_conversation->GetUnitControl(); }
    TrafficLog &Traffic() { return *m_log; }
    // Null in a session without them.
    NetEndpoint *Net() const { return m_endpoint.get(); }
    UsbController *Usb() const { return m_controller.get(); }

    // Binds the UDP endpoint, points the endpoints at the processor's
    // default address and sends the discovery. Nothing without an endpoint.
    // False when the port could not be bound.
    bool StartNetwork();
    // Starts looking for the USB device.
    void StartUsb();
    // Closes the links (serial, USB, network, in that order) and ends the
    // conversation. Nothing can be sent afterwards.
    void Shutdown();

private:
    std::unique_ptr<TrafficLog> m_log;
    std::unique_ptr<UsbController> m_controller;
    std::unique_ptr<NetEndpoint> m_endpoint;
    std::unique_ptr<ProcLinkFactory> m_realLinks;
    std::unique_ptr<Connection> m_conversation;
};

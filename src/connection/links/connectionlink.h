#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <variant>

#include "connection/protocol/lcmd.h"

// What the conversation needs of a link to the processor, whichever kind it
// is. The conversation holds at most one link object at a time and creates
// it through a LinkFactory; connectionlinks.h gives the real ones.

enum class LinkKind { Com,
                      Usb,
                      Net };

// Where a link is opened: the serial port by its device path, the processor
// on the network by its IPv4 address (first octet in the low byte; 0 keeps
// the endpoint's target), the USB link on the device its controller holds.
struct SerialTarget
{
    QString Path;
};
struct NetTarget
{
    quint32 Ip = 0;
};
struct UsbTarget
{
};
using LinkTarget = std::variant<UsbTarget, SerialTarget, NetTarget>;

// One link to the processor (serial port, USB HID or network): what the
// conversation holds and what every link class implements (linkproc.h).
class ConnectionLink
{
public:
    virtual ~ConnectionLink() = default;
    // The target of the link's kind; another kind's target opens nothing.
    // False too when the link is already open or cannot start.
    virtual bool Open(const LinkTarget &target) = 0;
    // Ends the link; the frames handed over before are written first, in
    // order (within the link's reply time-out). Where the transport can
    // tell (the network link), what the processor has not taken a moment
    // later is discarded as by Abort, so that nothing arrives after the
    // editor has gone offline.
    virtual void Close() = 0;
    // Ends a link that has failed, or that a new one replaces, at once: the
    // frames handed over and not yet written are dropped, and what the
    // transport still holds undelivered is discarded (the network link
    // resets its TCP connection), so that nothing handed over before reaches
    // the processor later, once it can be reached again.
    virtual void Abort() = 0;
    virtual void Transmit(const ByteVector &frame, bool noMerge) = 0;
    virtual void SetTimeout(int ms) = 0;
    virtual void SetRetries(int count) = 0;
    virtual void SetUncountedResends(int count) = 0;
    virtual void SetPollPaused(bool paused) = 0;
    virtual void SetPollUnitId(int unit) = 0;
};

// Where a link reports to. Each link object is created with a serial number;
// reports name it, so that a report of a link that has been replaced or
// destroyed can be told apart. Both are called on the GUI thread: a frame
// while the link waits for its handling, a status as a posted event.
class LinkEvents
{
public:
    virtual ~LinkEvents() = default;
    // requestCode: the command code of the request that was outstanding when
    // the frame came, or -1 when none was.
    virtual void FrameFromLink(quint64 serial, const ByteVector &frame, quint32 ms, int requestCode) = 0;
    virtual void StatusFromLink(quint64 serial, int code, int param) = 0;
};

class LinkFactory
{
public:
    virtual ~LinkFactory() = default;
    virtual std::unique_ptr<ConnectionLink> CreateLink(LinkKind kind, quint64 serial,
                                                       LinkEvents &events) = 0;
    virtual bool HasUsbDevice() const = 0;
    virtual void RefreshUsbDevices() = 0; // re-enumerate the HID devices
    virtual void ReopenUsbDevice() = 0;   // check the device in and out again
    // The network endpoints' target (first octet in the low byte; 0 changes nothing).
    virtual void SetDeviceAddress(quint32 ip) = 0;
};

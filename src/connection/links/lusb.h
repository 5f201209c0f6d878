#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "connection/links/linkhost.h"

class QSocketNotifier;
class TrafficLog;

// The processor's USB HID device.
inline constexpr std::uint16_t UsbVendorId = 0x0168;
inline constexpr std::uint16_t UsbProductId = 0x0821;

struct HidDeviceInfo
{
    std::string Path;
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
};

// One opened HID device. It is opened, written and closed on the thread of
// its controller; only Read and ReadErrorText run on another thread, the
// controller's reader, and CancelRead may come from any thread. The handle is
// destroyed only after its reader has ended.
class HidHandle
{
public:
    virtual ~HidHandle() = default;
    // Writes one output report, report ID first. Bytes written, or -1.
    virtual int Write(const std::uint8_t *report, std::size_t n) = 0;
    // Reads one input report (its data, without a report ID), waiting at most
    // timeoutMs (-1: until a report comes). Bytes read, 0 on time-out or
    // after CancelRead, -1 when the device failed.
    virtual int Read(std::uint8_t *buffer, std::size_t n, int timeoutMs) = 0;
    // Wakes a Read that is waiting; every later Read returns 0 at once.
    virtual void CancelRead() {}
    // Length of an output report's data, after the report ID.
    virtual std::size_t OutputReportLength() const = 0;
    // Text of the last read error.
    virtual QString ReadErrorText() const = 0;
};

// A HID device reached through its hidraw node. fd is an open descriptor of
// /dev/hidrawN, or of anything else that carries one report per read and per
// write; the handle owns it and closes it when destroyed. Null (and fd
// closed) when the handle cannot be set up.
std::unique_ptr<HidHandle> CreateHidrawHandle(int fd, std::size_t outputReportLength);

// Access to the system's HID devices: hidapi (hidraw) finds them and a
// libudev monitor watches them in the editor, which reads and writes the
// hidraw node itself; a fake device in the tests.
class HidBackend
{
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    virtual std::unique_ptr<HidHandle> Open(const std::string &path, QString &error) = 0;
    // A descriptor that becomes readable when HID devices come or go, or -1
    // when there is no such notification.
    virtual int EventFd() { return -1; }
    // Takes the pending notifications off EventFd.
    virtual void DrainEvents() {}
};

std::unique_ptr<HidBackend> CreateSystemHidBackend();

// Length of the output report (ID 0 or the first) that a HID report
// descriptor declares, in bytes; 0 when it declares none or a length beyond
// the longest report the kernel carries.
std::size_t OutputReportLengthOf(const std::vector<std::uint8_t> &descriptor);

class LUsbProc;

// Finds the processor's HID device and keeps it open while it is attached
// (it "checks the device out"), writes output reports for the USB link and
// hands input reports to it. Lives on the GUI thread, for the whole run, and
// must outlive every LUsbProc made with it.
class UsbController : public LinkHost
{
    Q_OBJECT
public:
    explicit UsbController(std::unique_ptr<HidBackend> backend, QObject *parent = nullptr);
    ~UsbController() override;

    // First enumeration, then plug and unplug notifications and a periodic
    // re-enumeration (for systems whose notifications do not come).
    void Start();
    void SetRescanInterval(int ms);

    // Enumerates the devices: checks out the processor's device when one is
    // attached and none is held; notices when the held one has gone.
    void Enumerate();
    // Whether the processor's device is checked out.
    bool HasDevice() const;
    // Checks the device in and out again.
    void ReopenDevice();

    void SetTrafficLog(TrafficLog *log) { m_log = log; }

    // Writes one frame as an output report: report ID 0, the frame, then zero
    // filler up to the device's output report length. The USB link's worker
    // hands its frames over to the controller's thread for it; nothing is
    // written while no device is held or no USB link exists.
    void UsbWrite(const LinkFrame &frame);

signals:
    // The processor's device was found and opened ("Detect HID").
    void DeviceDetected();
    // The held device has gone; the owner drops a USB link that uses it.
    void DeviceUnplugged();
    // A processor's device is attached but cannot be opened.
    void DeviceOpenFailed(const QString &message);
    // The device failed while being read ("READ ERROR: " and the reason).
    void ReadError(const QString &message);

private:
    void WriteLinkFrame(const LinkFrame &frame, bool) override { UsbWrite(frame); }
    void OnInputReport(const LinkFrame &report);
    void OnReaderFailed(const QString &reason);
    bool CheckOut(const HidDeviceInfo &info);
    void CheckIn();

    std::unique_ptr<HidBackend> m_backend;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_rescan;
    TrafficLog *m_log = nullptr;
    std::string m_devicePath;
    std::string m_failedPath;

    // The held device, shared with the reader.
    std::shared_ptr<HidHandle> m_device;
    std::thread m_reader;
    std::shared_ptr<std::atomic<bool>> m_readerStop;
};

// The USB link: frames as HID output reports through the controller, bytes
// from input reports. After the last resend four time-outs pass silently and
// the fifth gives up. Traffic lines: "USB W 00  " for every write,
// "USB R 00  " for every input report. The controller serves the link from
// its making to its destruction.
class LUsbProc : public LinkProc
{
    Q_OBJECT
public:
    explicit LUsbProc(UsbController *controller, QObject *parent = nullptr)
        : LinkProc(UsbLinkProfile, parent),
          m_attachment(controller, this)
    {
        SetWhere(QStringLiteral("USB"));
    }
    ~LUsbProc() override { Close(); }

    // Starts the link on the device the controller holds. False when already
    // open or there is no controller.
    bool Open() { return OpenPort(m_attachment.OpenPort()); }
    // A UsbTarget: Open().
    bool Open(const LinkTarget &target) override
    {
        return std::holds_alternative<UsbTarget>(target) && Open();
    }

private:
    LinkHost::Attachment m_attachment;
};

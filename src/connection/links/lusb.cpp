/*
 * Connects the processor's USB HID device to a link on the GUI thread. OutputReportLengthOf sizes
 * output reports from a HID report descriptor, which OutputLengthFromSysfs reads from sysfs.
 * SystemHidBackend lists devices through hidapi, watches them with a libudev monitor and opens the
 * hidraw node directly into a HidrawHandle. UsbController enumerates on Start, on each monitor
 * notification and on a timer, and checks out the first matching device that opens. It then runs a
 * reader thread that queues each input report or read failure back to the controller's thread.
 * CheckIn must stop, wake and join that thread before the handle is released.
 */
#include "connection/links/lusb.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "connection/links/linkslog.h"
#include "connection/links/trafficlog.h"
#include "connection/protocol/protocollog.h"

namespace {
// Milliseconds between timed re-enumerations, until SetRescanInterval changes it.
constexpr int DefaultRescanInterval = 3000;
// Longest wait of one reader Read, so the stop flag is looked at at least this often even without
// CancelRead.
constexpr int ReaderPollMs = 100;
// Bytes the reader asks for in each read of an input report.
constexpr std::size_t InputReportBuffer = 128;
// Output report data length used when the sysfs descriptor cannot be read or declares no output
// report.
constexpr std::size_t FallbackOutputReportLength = 64;
// The longest report the kernel's HID layer carries, in bytes.
constexpr std::uint64_t LargestReport = 16384;
} // namespace

// ---- report descriptor ----

std::size_t OutputReportLengthOf(const std::vector<std::uint8_t> &d)
{
    // Only the global items that size a report are tracked; Push and Pop save and restore all
    // three together.
    struct Globals
    {
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };
    Globals g;
    std::vector<Globals> stack;
    std::map<std::uint32_t, std::uint64_t> bits; // output bits per report ID
    std::size_t i = 0;
    while (i < d.size()) {
        const std::uint8_t prefix = d[i];
        if (prefix == 0xFE) { // long item
            if (i + 1 >= d.size())
                break;
            // A long item is the 0xFE prefix, a data-size byte and a long-tag byte, then its data,
            // so 3 + size bytes are skipped.
            i += 3 + d[i + 1];
            continue;
        }
        // A size code of 3 means 4 data bytes; 0, 1 and 2 mean themselves.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A short item cut off by the end of the descriptor ends the scan, keeping what was
        // counted so far.
        if (i + 1 + size > d.size())
            break;
        std::uint32_t value = 0;
        // Item data is little-endian, so two bytes 0x40 0x00 give 64.
        for (std::size_t k = 0; k < size; ++k)
            value |= std::uint32_t(d[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 1) { // global
            switch (tag) {
            case 7: g.reportSize = value; break;
            case 8: g.reportId = value; break;
            case 9: g.reportCount = value; break;
            case 10: stack.push_back(g); break;
            case 11:
                if (!stack.empty()) {
                    g = stack.back();
                    stack.pop_back();
                }
                break;
            default: break;
            }
        } else if (type == 0 && tag == 9) { // Output
            std::uint64_t &total = bits[g.reportId];
            // Each Output item adds size × count bits to its report ID, for example 8 × 64 = 512
            // bits. The cap keeps the sum from overflowing and still maps to a length above
            // LargestReport, which is rejected below.
            total = std::min(total + std::uint64_t(g.reportSize) * g.reportCount, 8 * LargestReport + 8);
        }
        i += 1 + size;
    }
    if (bits.empty())
        return 0;
    // A length no report can have is not believed.
    const std::uint64_t length = (bits.begin()->second + 7) / 8;
    return length > LargestReport ? 0 : std::size_t(length);
}

// ---- hidraw ----

namespace {

QString ErrnoText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text pointer, which may be a static string rather than
    // buffer.
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

// Reads and writes go straight to the node: the kernel lets one thread read
// while another writes, and the handle keeps no state that both touch.
class HidrawHandle : public HidHandle
{
public:
    HidrawHandle(int fd, int wake, std::size_t outputLength)
        : m_fd(fd),
          m_wake(wake),
          m_outputLength(outputLength) {}
    ~HidrawHandle() override
    {
        ::close(m_wake);
        ::close(m_fd);
    }

    int Write(const std::uint8_t *report, std::size_t n) override
    {
        for (;;) {
            const ssize_t r = ::write(m_fd, report, n);
            if (r >= 0)
                return int(r);
            if (errno != EINTR)
                return -1;
        }
    }

    int Read(std::uint8_t *buffer, std::size_t n, int timeoutMs) override
    {
        // The second descriptor is the eventfd that CancelRead makes readable, so a wait ends
        // early on cancel.
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0)
            return errno == EINTR ? 0 : Fail(errno);
        // The eventfd is never read back, so once cancelled it stays readable and every later Read
        // returns 0 at once.
        if (ready == 0 || (fds[1].revents & POLLIN))
            return 0;
        if (!(fds[0].revents & POLLIN))
            return (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) ? Fail(0) : 0;
        const ssize_t r = ::read(m_fd, buffer, n);
        if (r > 0)
            return int(r);
        // End of file on a hidraw node is taken as the device having gone.
        if (r == 0)
            return Fail(0);
        return (errno == EINTR || errno == EAGAIN) ? 0 : Fail(errno);
    }

    void CancelRead() override
    {
        const std::uint64_t one = 1;
        // Adds 1 to the eventfd counter; the result is ignored because the stop flag also ends the
        // reader within ReaderPollMs.
        [[maybe_unused]] const ssize_t r = ::write(m_wake, &one, sizeof one);
    }

    std::size_t OutputReportLength() const override { return m_outputLength; }
    QString ReadErrorText() const override { return m_readError; }

private:
    // Records the text for ReadErrorText (0 meaning the device has gone) and gives the -1 that
    // Read returns.
    int Fail(int error)
    {
        m_readError = error ? ErrnoText(error) : QStringLiteral("the device has gone");
        return -1;
    }

    const int m_fd;
    const int m_wake; // readable once CancelRead has been called
    const std::size_t m_outputLength;
    QString m_readError; // the reader's own
};

} // namespace

std::unique_ptr<HidHandle> CreateHidrawHandle(int fd, std::size_t outputReportLength)
{
    // On failure the fd is closed here as well, so the caller never closes fd itself whatever the
    // outcome.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(fd, wake, outputReportLength);
}

// ---- hidapi and libudev ----

namespace {

// For "/dev/hidraw3" the descriptor is read from
// /sys/class/hidraw/hidraw3/device/report_descriptor.
std::size_t OutputLengthFromSysfs(const std::string &path)
{
    // /dev/hidrawN -> /sys/class/hidraw/hidrawN/device/report_descriptor
    const QString node = QFileInfo(QString::fromStdString(path)).fileName();
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const std::size_t length = OutputReportLengthOf(
            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (length > 0)
            return length;
    }
    return FallbackOutputReportLength;
}

class SystemHidBackend : public HidBackend
{
public:
    SystemHidBackend()
    {
        hid_init();
        m_udev = udev_new();
        if (m_udev) {
            m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
            // A monitor whose filter or receiving cannot be set up is dropped; EventFd then gives
            // -1 and only the timer finds changes.
            if (m_monitor && (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
                              udev_monitor_enable_receiving(m_monitor) < 0)) {
                udev_monitor_unref(m_monitor);
                m_monitor = nullptr;
            }
        }
    }
    ~SystemHidBackend() override
    {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }

    std::vector<HidDeviceInfo> Enumerate() override
    {
        std::vector<HidDeviceInfo> out;
        // A product ID of 0 makes hidapi list every product of the vendor; the controller filters
        // by product itself.
        hid_device_info *list = hid_enumerate(UsbVendorId, 0);
        for (hid_device_info *p = list; p; p = p->next)
            out.push_back({p->path ? std::string(p->path) : std::string(), p->vendor_id, p->product_id});
        hid_free_enumeration(list);
        return out;
    }

    std::unique_ptr<HidHandle> Open(const std::string &path, QString &error) override
    {
        // hidapi only finds the device: its own reads and writes share an
        // error text that they rewrite without a lock.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            error = QStringLiteral("%1: %2").arg(QString::fromStdString(path), ErrnoText(errno));
            return nullptr;
        }
        // Ownership of fd passes to CreateHidrawHandle even when it returns null.
        std::unique_ptr<HidHandle> handle = CreateHidrawHandle(fd, OutputLengthFromSysfs(path));
        if (!handle)
            error = QStringLiteral("%1: the device cannot be opened").arg(QString::fromStdString(path));
        return handle;
    }

    int EventFd() override { return m_monitor ? udev_monitor_get_fd(m_monitor) : -1; }

    void DrainEvents() override
    {
        if (!m_monitor)
            return;
        // The events themselves are discarded, at most 256 per call; the enumeration that follows
        // decides what changed.
        for (int i = 0; i < 256; ++i) {
            udev_device *device = udev_monitor_receive_device(m_monitor);
            if (!device)
                break;
            udev_device_unref(device);
        }
    }

private:
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
};

} // namespace

std::unique_ptr<HidBackend> CreateSystemHidBackend()
{
    return std::make_unique<SystemHidBackend>();
}

// ---- UsbController ----

UsbController::UsbController(std::unique_ptr<HidBackend> backend, QObject *parent)
    : LinkHost(parent),
      m_backend(std::move(backend))
{
    m_rescan.setInterval(DefaultRescanInterval);
    // The timer is connected here but runs only once Start is called.
    connect(&m_rescan, &QTimer::timeout, this, &UsbController::Enumerate);
}

UsbController::~UsbController()
{
    // Stops and joins the reader before members are destroyed, since the reader thread captures
    // this.
    CheckIn();
}

void UsbController::Start()
{
    Enumerate();
    const int fd = m_backend->EventFd();
    // The notifier is made once, so calling Start again adds no second connection.
    if (fd >= 0 && !m_notifier) {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            m_backend->DrainEvents();
            Enumerate();
        });
    }
    m_rescan.start();
}

void UsbController::SetRescanInterval(int ms)
{
    m_rescan.setInterval(ms);
}

void UsbController::Enumerate()
{
    const std::vector<HidDeviceInfo> devices = m_backend->Enumerate();
    auto listed = [&](const std::string &path) {
        return std::any_of(devices.begin(), devices.end(),
                           [&](const HidDeviceInfo &d) { return d.Path == path; });
    };
    // The held device is compared by path only. When it is no longer listed it is checked in, then
    // DeviceUnplugged is emitted.
    if (!m_devicePath.empty() && !listed(m_devicePath)) {
        qCInfo(lcLinks).noquote() << QStringLiteral("USB: the processor's device %1 has gone")
                                         .arg(QString::fromStdString(m_devicePath));
        CheckIn();
        emit DeviceUnplugged();
    }
    // Forgetting a failed path once it disappears lets a replug report its open failure again.
    if (!m_failedPath.empty() && !listed(m_failedPath))
        m_failedPath.clear();
    if (!m_devicePath.empty())
        return;
    for (const HidDeviceInfo &info : devices) {
        if (info.VendorId != UsbVendorId || info.ProductId != UsbProductId)
            continue;
        // A device that fails to open is skipped, and the next matching one is tried.
        if (CheckOut(info)) {
            emit DeviceDetected();
            return;
        }
    }
}

bool UsbController::HasDevice() const
{
    return m_device != nullptr;
}

void UsbController::ReopenDevice()
{
    CheckIn();
    // Clearing the failed path makes a repeated open failure be reported again.
    m_failedPath.clear();
    Enumerate();
}

bool UsbController::CheckOut(const HidDeviceInfo &info)
{
    QString error;
    std::unique_ptr<HidHandle> handle = m_backend->Open(info.Path, error);
    if (!handle) {
        // Each open failure is logged and signalled once per path, not on every rescan.
        if (m_failedPath != info.Path) {
            m_failedPath = info.Path;
            qCWarning(lcLinks).noquote() << QStringLiteral("USB: the processor's device cannot be opened: %1").arg(error);
            emit DeviceOpenFailed(
                QStringLiteral("The processor's USB device is attached but cannot be opened (%1). "
                               "Install packaging/60-orbilon-usb.rules into /usr/lib/udev/rules.d "
                               "(./orbilon.sh does so), then unplug the device and plug it in again.")
                    .arg(error));
        }
        return false;
    }
    // The reader thread holds its own copies of the handle and the stop flag.
    std::shared_ptr<HidHandle> device(std::move(handle));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_device = device;
    m_devicePath = info.Path;
    m_failedPath.clear();
    m_readerStop = stop;
    // The reader hands every input report to the GUI thread; it is joined
    // before the device is checked in, so `this` outlives it.
    m_reader = std::thread([this, device, stop] {
        std::uint8_t buffer[InputReportBuffer];
        while (!stop->load()) {
            const int n = device->Read(buffer, sizeof buffer, ReaderPollMs);
            if (n > 0) {
                LinkFrame report(buffer, buffer + n);
                // The report is copied into the queued call, so the buffer is reused at once.
                // OnInputReport runs on the controller's thread.
                QMetaObject::invokeMethod(
                    this, [this, report] { OnInputReport(report); }, Qt::QueuedConnection);
            } else if (n < 0) {
                const QString reason = device->ReadErrorText();
                QMetaObject::invokeMethod(
                    this, [this, reason] { OnReaderFailed(reason); }, Qt::QueuedConnection);
                // After a failure the thread ends by itself; CheckIn later only joins it.
                break;
            }
        }
    });
    return true;
}

void UsbController::CheckIn()
{
    // Order matters: set the flag, wake a waiting poll so the join does not wait up to
    // ReaderPollMs, join, and only then drop the handle whose descriptors the reader uses.
    if (m_readerStop)
        m_readerStop->store(true);
    if (m_device)
        m_device->CancelRead();
    if (m_reader.joinable())
        m_reader.join();
    // With nothing held every step is skipped, so CheckIn can be called at any time; it emits no
    // signal.
    m_readerStop.reset();
    m_device.reset();
    m_devicePath.clear();
}

void UsbController::OnReaderFailed(const QString &reason)
{
    // An unplugged device fails its reads first: that is an unplug, not an
    // error to show.
    Enumerate();
    // If the held device is no longer listed, Enumerate has already checked it in and emitted
    // DeviceUnplugged, and with no device held nothing more is reported.
    if (m_devicePath.empty())
        return;
    qCWarning(lcLinks).noquote() << QStringLiteral("USB: reading the processor's device %1 failed: %2")
                                        .arg(QString::fromStdString(m_devicePath), reason);
    // The device is released, and the next enumeration may check it out again.
    CheckIn();
    emit ReadError(QStringLiteral("READ ERROR: ") + reason);
}

void UsbController::OnInputReport(const LinkFrame &report)
{
    // Reports are padded: the frame is LEN + 8 bytes from the first data byte.
    const std::size_t n = ShownFrameBytes(report.data(), report.size());
    if (!HasLink())
        return;
    if (m_log)
        m_log->AddBytes(UsbTrafficPrefix(false, 0), report.data(), n);
    AttachedLink()->Receive(report.data(), n);
}

void UsbController::UsbWrite(const LinkFrame &frame)
{
    if (!HasLink() || !m_device || frame.empty())
        return;
    // A frame longer than the report length is sent whole. With length 64 and a 12-byte frame the
    // report is 65 bytes: ID 0, the frame, then 52 zeros.
    const std::size_t length = std::max(m_device->OutputReportLength(), frame.size());
    LinkFrame report(1 + length, 0);
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    if (m_device->Write(report.data(), report.size()) < 0) {
        // errno is saved before the logging calls can change it.
        const int error = errno;
        qCWarning(lcLinks).noquote() << QStringLiteral("USB: writing a %1-byte output report (command %2) failed: %3")
                                            .arg(report.size())
                                            .arg(ByteText(frame.size() > 5 ? frame[5] : 0))
                                            .arg(ErrnoText(error));
    }
    // The frame is logged without its report ID or filler, even when the write failed.
    if (m_log)
        m_log->AddBytes(UsbTrafficPrefix(true, 0), frame.data(), ShownFrameBytes(frame.data(), frame.size()));
}

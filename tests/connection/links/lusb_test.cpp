/*
 * Tests the USB link stack. UsbController lists HID devices through a backend, checks out only the
 * one whose vendor and product IDs match the processor, and reports detection, unplugs, open
 * failures and read errors as signals. LUsbProc writes each frame through that controller as a
 * report-ID byte, the frame and zero filler, and hands read frames to its listeners.
 * OutputReportLengthOf is checked against a table of report descriptors. The hidraw handle is run
 * over a sequenced-packet socket pair, with the test holding the device's end.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <future>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connection/links/lusb.h"
#include "connection/links/trafficlog.h"
#include "fakehid.h"
#include "linktestsupport.h"
#include "simprocessor.h"

using namespace linktest;

namespace {

// Each of the first two devices matches only one of the two IDs, so neither is opened. The
// repeated Enumerate shows that a device already checked out is neither reopened nor announced
// again: one detection and one open in all.
TEST(UsbController, ChecksOutOnlyTheProcessorsDevice)
{
    UsbFixture f;
    f.world->Attach("/dev/hidraw1", 0x1234, UsbProductId);
    f.world->Attach("/dev/hidraw2", UsbVendorId, 0x0999);
    QSignalSpy detected(f.controller.get(), &UsbController::DeviceDetected);
    f.controller->Enumerate();
    EXPECT_FALSE(f.controller->HasDevice());
    f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    f.controller->Enumerate();
    EXPECT_TRUE(f.controller->HasDevice());
    EXPECT_EQ(detected.count(), 1);
    EXPECT_EQ(f.world->opened, std::vector<std::string>{ProcessorPath});
}

// Losing another device leaves the processor checked out with no unplug signal. Losing the
// processor gives one unplug, and attaching it again counts as a second detection.
TEST(UsbController, UnplugOfAnotherDeviceChangesNothing)
{
    UsbFixture f;
    f.world->Attach("/dev/hidraw2", UsbVendorId, 0x0999);
    f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    QSignalSpy unplugged(f.controller.get(), &UsbController::DeviceUnplugged);
    QSignalSpy detected(f.controller.get(), &UsbController::DeviceDetected);
    f.controller->Enumerate();
    f.world->Detach("/dev/hidraw2");
    f.controller->Enumerate();
    EXPECT_TRUE(f.controller->HasDevice());
    EXPECT_EQ(unplugged.count(), 0);
    f.world->Detach(ProcessorPath);
    f.controller->Enumerate();
    EXPECT_FALSE(f.controller->HasDevice());
    EXPECT_EQ(unplugged.count(), 1);
    f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    EXPECT_TRUE(f.controller->HasDevice());
    EXPECT_EQ(detected.count(), 2);
}

// Failing to open on two scans in a row is reported only once. The message must carry both the
// system's reason and the name of the rules file.
TEST(UsbController, ListedDeviceThatCannotBeOpenedIsReportedOnce)
{
    UsbFixture f;
    f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId, false);
    QSignalSpy failed(f.controller.get(), &UsbController::DeviceOpenFailed);
    f.controller->Enumerate();
    f.controller->Enumerate();
    EXPECT_FALSE(f.controller->HasDevice());
    ASSERT_EQ(failed.count(), 1);
    const QString message = failed[0][0].toString();
    EXPECT_TRUE(message.contains("Permission denied"));
    EXPECT_TRUE(message.contains("60-orbilon-usb.rules"));
}

// The same read failure is run twice: first with the device still attached, then after it has been
// detached. A detached device turns the failure into one DeviceUnplugged and no ReadError. An
// attached one gives exactly one ReadError with the "READ ERROR: " prefix.
TEST(UsbController, ReadErrorIsShownButAnUnplugIsNot)
{
    for (const bool unplug : {false, true}) {
        UsbFixture f;
        auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
        QSignalSpy error(f.controller.get(), &UsbController::ReadError);
        QSignalSpy unplugged(f.controller.get(), &UsbController::DeviceUnplugged);
        f.controller->Enumerate();
        if (unplug)
            f.world->Detach(ProcessorPath);
        {
            // The flag is set under the device's mutex and the condition variable is notified, so
            // a reader waiting on it wakes and sees the failure.
            std::lock_guard g(device->m);
            device->failRead = true;
            device->cv.notify_all();
        }
        ASSERT_TRUE(WaitUntil([&] { return error.count() + unplugged.count() > 0; }));
        if (unplug) {
            EXPECT_EQ(error.count(), 0);
            EXPECT_EQ(unplugged.count(), 1);
        } else {
            ASSERT_EQ(error.count(), 1);
            EXPECT_TRUE(error[0][0].toString().startsWith("READ ERROR: "));
        }
    }
}

// The expected report is 0x00, then the poll frame's bytes, then zeros up to 65 bytes in all: one
// ID byte plus 64 bytes of report. A second Open on a link that is already open returns false.
// Only the first write is compared, because resends may follow it.
TEST(UsbLink, OutputReportIsReportIdFrameAndFiller)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    LUsbProc link(f.controller.get());
    ASSERT_TRUE(link.Open());
    EXPECT_FALSE(link.Open());
    const LinkFrame poll = LCmd::Pack(LCmd(1, MCS_POLL), true);
    link.Transmit(poll, false);
    ASSERT_TRUE(WaitUntil([&] { return device->Writes() >= 1; })); // a resend may follow
    LinkFrame expected{0x00};
    expected.insert(expected.end(), poll.begin(), poll.end());
    expected.resize(65, 0x00);
    std::lock_guard g(device->m);
    EXPECT_EQ(device->written[0], expected);
}

// Enumerate opened the device on the test thread. A 10 ms timeout with one retry gives the first
// write plus one resend, and each recorded writer thread must be this thread, even though a worker
// drives the resend.
TEST(UsbLink, DeviceIsWrittenOnlyOnTheThreadThatOpenedIt)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate(); // opens the device on this thread
    LUsbProc link(f.controller.get());
    ASSERT_TRUE(link.Open());
    link.SetTimeout(10);
    link.SetRetries(1);
    link.Transmit(LCmd::Pack(LCmd(1, MCS_CONNECT), true), true);
    ASSERT_TRUE(WaitUntil([&] { return device->Writes() == 2; })); // the first write and a resend
    std::lock_guard g(device->m);
    for (const std::thread::id writer : device->writers)
        EXPECT_EQ(writer, std::this_thread::get_id());
}

// The responder answers the single request with two padded ACK reports, and both must reach the
// recorder. The two back-to-back Receive calls then feed the link directly, and the count must
// reach four, so the second frame is not lost.
TEST(UsbLink, TwoReportsBeforeTheWorkerRunsAreBothKept)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    const LinkFrame ack = LCmd::Pack(LCmd(1, MCS_ACK), true);
    device->responder = [&](const LinkFrame &) { return std::vector<LinkFrame>{Padded(ack), Padded(ack)}; };
    f.controller->Enumerate();
    LUsbProc link(f.controller.get());
    Recorder rec;
    rec.Attach(link);
    ASSERT_TRUE(link.Open());
    link.Transmit(LCmd::Pack(LCmd(1, MCS_STORE_PRESET), true), true);
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 2; }));
    // Both reports reach the link in one go when the GUI thread hands them on
    // before the worker wakes.
    link.Receive(ack.data(), ack.size());
    link.Receive(ack.data(), ack.size());
    ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 4; }));
}

// After the detach is scanned, the controller no longer holds the device while the link stays
// open. The transmit, with a 20 ms timeout, would write and resend within the settle time, yet the
// device must record no write.
TEST(UsbLink, NothingIsWrittenWhileTheDeviceIsUnplugged)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    LUsbProc link(f.controller.get());
    ASSERT_TRUE(link.Open());
    f.world->Detach(ProcessorPath);
    f.controller->Enumerate();
    link.SetTimeout(20);
    link.Transmit(LCmd::Pack(LCmd(1, MCS_CONNECT), true), true);
    // The worker tries its write, and a resend, within this time.
    Settle(100);
    EXPECT_EQ(device->Writes(), 0u);
}

// A one-minute timeout and poll interval stop the worker from adding resends or polls. The written
// frames must then be exactly the two handed over, in order, already by the time Close returns.
TEST(UsbLink, CloseHasWrittenWhatWasHandedOverWhenItReturns)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    LUsbProc link(f.controller.get());
    ASSERT_TRUE(link.Open());
    link.SetTimeout(60000); // the device is silent: nothing is resent meanwhile
    link.SetPollInterval(60000);
    const std::vector<LinkFrame> sent = {LCmd::Pack(LCmd(1, MCS_GET_LEVELS), true),
                                         LCmd::Pack(LCmd(1, MCS_DISCONNECT), true)};
    for (const LinkFrame &frame : sent)
        link.Transmit(frame, true);
    // No event is run between the hand-over and the close.
    link.Close();
    EXPECT_EQ(FramesWritten(*device), sent);
}

// A 20 ms timeout with five retries makes the poll go out at least twice before the ACK is pushed.
// The read line must then appear once.
TEST(UsbLink, TrafficLinesOnEveryWriteAndRead)
{
    UsbFixture f;
    auto device = f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    f.controller->Enumerate();
    TrafficLog log;
    log.SetEnabled(true);
    QStringList lines;
    // Lines written by the worker reach the list on this thread.
    QObject::connect(&log, &TrafficLog::LineAdded, &log, [&](const QString &l) { lines << l; });
    f.controller->SetTrafficLog(&log);
    LUsbProc link(f.controller.get());
    ASSERT_TRUE(link.Open());
    link.SetTimeout(20);
    link.SetRetries(5);
    link.Transmit(LCmd::Pack(LCmd(1, MCS_POLL), true), false);
    ASSERT_TRUE(WaitUntil([&] { return device->Writes() >= 2; })); // resent at least once
    device->Push(Padded(LCmd::Pack(LCmd(1, MCS_ACK), true)));
    // Expected text of the single read line, with the report ID shown first.
    const QString read = "USB R 00  10 02 00 01 01 01 10 03 00 ";
    ASSERT_TRUE(WaitUntil([&] { return lines.contains(read); }));
    link.Close();
    // Gives lines still on their way from the worker time to arrive before they are counted.
    Settle(20);
    // One line for every write, resends included, and one for the read.
    const int writes = int(device->Writes());
    // Every write, resends included, must give one identical write line, and the read gives one
    // line. The total of writes + 1 proves that no other lines were logged.
    EXPECT_EQ(lines.count("USB W 00  10 02 00 01 01 12 10 03 13 "), writes);
    EXPECT_EQ(lines.count(read), 1);
    EXPECT_EQ(lines.size(), writes + 1);
}

// Runs against the machine's real HID devices, so the test only bounds the detections. It passes
// with no processor plugged in.
TEST(UsbController, SystemDevicesCanBeWatched)
{
    // Watching the machine's own devices starts cleanly; whatever is plugged
    // in, at most the one processor is checked out.
    UsbController controller(CreateSystemHidBackend());
    QSignalSpy detected(&controller, &UsbController::DeviceDetected);
    controller.Start();
    controller.Enumerate();
    EXPECT_LE(detected.count(), 1);
}

// With a 10 ms rescan, Start alone finds nothing, because the only device listed has the wrong
// product ID. A later attach is found by a rescan, and the rescans during the 50 ms settle must
// neither announce nor open it again. A detach is then seen by a rescan as one unplug.
TEST(UsbController, WatchingChecksOutTheProcessorWhenItAppears)
{
    UsbFixture f;
    f.world->Attach("/dev/hidraw2", UsbVendorId, 0x0999);
    QSignalSpy detected(f.controller.get(), &UsbController::DeviceDetected);
    QSignalSpy unplugged(f.controller.get(), &UsbController::DeviceUnplugged);
    f.controller->SetRescanInterval(10);
    f.controller->Start();
    EXPECT_EQ(detected.count(), 0);
    EXPECT_FALSE(f.controller->HasDevice());
    // Plugged in later: the next rescan finds it, and only once.
    f.world->Attach(ProcessorPath, UsbVendorId, UsbProductId);
    ASSERT_TRUE(WaitUntil([&] { return detected.count() > 0; }));
    Settle(50); // rescans due meanwhile have run
    EXPECT_EQ(detected.count(), 1);
    EXPECT_TRUE(f.controller->HasDevice());
    EXPECT_EQ(f.world->opened, std::vector<std::string>{ProcessorPath});
    f.world->Detach(ProcessorPath);
    ASSERT_TRUE(WaitUntil([&] { return unplugged.count() > 0; }));
    EXPECT_EQ(unplugged.count(), 1);
    EXPECT_FALSE(f.controller->HasDevice());
}

// Each row pairs a descriptor with the report length in bytes that OutputReportLengthOf must
// return. Per the expected values, a part-byte total rounds up to a whole byte ("bits round up"
// gives 1), and 16384 is the largest length accepted. A longer report, huge size and count fields,
// input-only items, a truncated item or an empty descriptor all give 0.
TEST(HidDescriptor, OutputReportLength)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> descriptor;
        std::size_t expected;
    } const cases[] = {
        {"vendor page, 64 in and 64 out",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40,
          0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0},
         64},
        {"two output items", {0x75, 0x08, 0x95, 0x10, 0x91, 0x02, 0x95, 0x20, 0x91, 0x02}, 48},
        {"bits round up", {0x75, 0x01, 0x95, 0x05, 0x91, 0x02}, 1},
        {"push and pop", {0x75, 0x08, 0x95, 0x08, 0xA4, 0x95, 0x02, 0xB4, 0x91, 0x02}, 8},
        {"the longest report", {0x75, 0x08, 0x96, 0x00, 0x40, 0x91, 0x02}, 16384},
        {"beyond the longest report", {0x75, 0x08, 0x96, 0x01, 0x40, 0x91, 0x02}, 0},
        {"absurd size and count",
         {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0x02, 0x91, 0x02},
         0},
        {"input only", {0x75, 0x08, 0x95, 0x40, 0x81, 0x02}, 0},
        {"cut short", {0x75, 0x08, 0x96, 0x40}, 0},
        {"empty", {}, 0},
    };
    // The case name is streamed into the failure message so that a failing row can be identified.
    for (const Case &c : cases)
        EXPECT_EQ(OutputReportLengthOf(c.descriptor), c.expected) << c.name;
}

// ---- the system's device I/O over a stand-in for the hidraw node ----

// A sequenced-packet socket carries one report per read and per write, as a
// hidraw node does: the handle gets one end, the test plays the device at the
// other.
struct SocketHid
{
    // The end given to the handle. It is -1 after TakeHandleEnd, or if socketpair failed.
    int handleEnd = -1;
    // The test's end, which plays the device. It stays -1 if socketpair failed, which every test
    // checks before using it.
    int device = -1;

    // SOCK_SEQPACKET keeps message boundaries, so each send or recv moves exactly one report.
    SocketHid()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0) {
            handleEnd = fds[0];
            device = fds[1];
        }
    }
    ~SocketHid() { CloseDevice(); }
    // Closing this end makes the handle's reads see the stream end. That is how the device going
    // away is simulated.
    void CloseDevice()
    {
        if (device >= 0)
            ::close(device);
        device = -1;
    }
    // Hands the handle's end over (the handle closes it).
    int TakeHandleEnd() { return std::exchange(handleEnd, -1); }

    // A zero timeout makes poll return at once. The result is true only if a report or an
    // end-of-stream is waiting.
    bool DeviceReadable() const
    {
        pollfd p{device, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // The next report the handle wrote; empty at the end of the stream.
    LinkFrame Received()
    {
        LinkFrame report(4096);
        const ssize_t n = ::recv(device, report.data(), report.size(), 0);
        report.resize(n > 0 ? std::size_t(n) : 0);
        return report;
    }
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE. The result is
    // true only if the whole report went out.
    bool Send(const LinkFrame &report)
    {
        return ::send(device, report.data(), report.size(), MSG_NOSIGNAL) == ssize_t(report.size());
    }
};

// The system's handle on a socket end, listed as the processor's device.
class SocketHidBackend : public HidBackend
{
public:
    // outputLength is passed on to each handle this backend creates, setting the length its output
    // reports are padded to.
    SocketHidBackend(SocketHid &hid, std::size_t outputLength)
        : hid_(hid),
          outputLength_(outputLength) {}
    // When false, Enumerate lists nothing, so the controller's next scan treats the processor as
    // gone.
    bool listed = true;

    std::vector<HidDeviceInfo> Enumerate() override
    {
        if (!listed)
            return {};
        return {{ProcessorPath, UsbVendorId, UsbProductId}};
    }
    // The path is ignored. The single socket end can be handed out once, after which Open fails
    // with "opened twice".
    std::unique_ptr<HidHandle> Open(const std::string &, QString &error) override
    {
        const int fd = hid_.TakeHandleEnd();
        if (fd < 0) {
            error = QStringLiteral("opened twice");
            return nullptr;
        }
        return CreateHidrawHandle(fd, outputLength_);
    }

private:
    SocketHid &hid_;
    std::size_t outputLength_;
};

// With a 64-byte output report, the write is 1 + 64 = 65 bytes with zero filler. With 8 bytes, the
// frame is longer than the report, so the write is the ID byte and the whole frame, not cut short.
// The poll interval stops polls from interleaving. The reply is sent padded and without an ID, and
// the recorder must get exactly the reply's bytes.
TEST(HidrawDevice, WritesReportIdFrameAndFillerAndDeliversReadFrames)
{
    struct Case
    {
        const char *name;
        std::size_t outputLength;
    } const cases[] = {{"report longer than the frame", 64}, {"report shorter than the frame", 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SocketHid hid;
        ASSERT_GE(hid.device, 0);
        UsbController controller(std::make_unique<SocketHidBackend>(hid, c.outputLength));
        controller.Enumerate();
        ASSERT_TRUE(controller.HasDevice());
        LUsbProc link(&controller);
        Recorder rec;
        rec.Attach(link);
        ASSERT_TRUE(link.Open());
        link.SetPollInterval(60000);
        const LinkFrame request = LCmd::Pack(LCmd(1, MCS_GET_MODEL), true);
        link.Transmit(request, true);
        ASSERT_TRUE(WaitUntil([&] { return hid.DeviceReadable(); }));
        LinkFrame expected{0x00};
        expected.insert(expected.end(), request.begin(), request.end());
        expected.resize(std::max(1 + c.outputLength, expected.size()), 0x00);
        EXPECT_EQ(hid.Received(), expected);
        // The answer comes as an input report without a report ID, padded.
        procsim::SimProcessor sim;
        const LinkFrame reply = sim.Handle(request);
        ASSERT_FALSE(reply.empty());
        ASSERT_TRUE(hid.Send(Padded(reply)));
        ASSERT_TRUE(WaitUntil([&] { return rec.frames.size() == 1; }));
        EXPECT_EQ(rec.frames[0], reply);
    }
}

// CancelRead must release a Read already waiting with a -1 timeout and make it return 0, and any
// later Read must also return 0 without waiting.
TEST(HidrawDevice, CancelEndsAWaitingReadAndEveryLaterOne)
{
    SocketHid hid;
    ASSERT_GE(hid.device, 0);
    const std::unique_ptr<HidHandle> handle = CreateHidrawHandle(hid.TakeHandleEnd(), 64);
    ASSERT_TRUE(handle);
    auto read = [&] {
        return std::async(std::launch::async, [&] {
            std::uint8_t buffer[64];
            return handle->Read(buffer, sizeof buffer, -1);
        });
    };
    std::future<int> waiting = read();
    handle->CancelRead();
    const bool woken = waiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!woken)
        hid.Send(LinkFrame(64, 0)); // let the reader go before failing
    ASSERT_TRUE(woken);
    EXPECT_EQ(waiting.get(), 0);
    std::future<int> later = read();
    const bool ended = later.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended)
        hid.Send(LinkFrame(64, 0));
    ASSERT_TRUE(ended);
    EXPECT_EQ(later.get(), 0);
}

// Once the controller is destroyed, the device end must be readable with an empty recv, meaning
// the handle's end was closed. The node is closed only after the reader has ended, as the test
// name requires.
TEST(HidrawDevice, ControllerClosesTheNodeOnlyAfterItsReaderHasEnded)
{
    // Closing with the reader waiting on the node: the controller ends the
    // reader, then closes the node, which the device sees as the end.
    SocketHid hid;
    ASSERT_GE(hid.device, 0);
    {
        UsbController controller(std::make_unique<SocketHidBackend>(hid, 64));
        controller.Enumerate();
        ASSERT_TRUE(controller.HasDevice());
        LUsbProc link(&controller);
        ASSERT_TRUE(link.Open());
        link.Close();
    }
    EXPECT_TRUE(hid.DeviceReadable());
    EXPECT_TRUE(hid.Received().empty());
}

// Closing the device end fails the reader. Whether the next scan still lists the processor decides
// the outcome: if listed, one ReadError with the exact text "READ ERROR: the device has gone"; if
// unlisted, an unplug and no ReadError. In both cases the device is released.
TEST(HidrawDevice, DeviceThatGoesAwayIsAReadErrorOrAnUnplug)
{
    for (const bool unlisted : {false, true}) {
        SCOPED_TRACE(unlisted ? "no longer listed" : "still listed");
        SocketHid hid;
        ASSERT_GE(hid.device, 0);
        auto owned = std::make_unique<SocketHidBackend>(hid, 64);
        // The raw pointer is taken before ownership moves to the controller, so the test can still
        // flip listed afterwards.
        SocketHidBackend *backend = owned.get();
        UsbController controller(std::move(owned));
        QSignalSpy error(&controller, &UsbController::ReadError);
        QSignalSpy unplugged(&controller, &UsbController::DeviceUnplugged);
        controller.Enumerate();
        ASSERT_TRUE(controller.HasDevice());
        backend->listed = !unlisted;
        hid.CloseDevice();
        ASSERT_TRUE(WaitUntil([&] { return error.count() + unplugged.count() > 0; }));
        EXPECT_FALSE(controller.HasDevice());
        if (unlisted) {
            EXPECT_EQ(error.count(), 0);
        } else {
            ASSERT_EQ(error.count(), 1);
            EXPECT_EQ(error[0][0].toString(), "READ ERROR: the device has gone");
        }
    }
}

// The error must be the path, ": ", then the system's text for ENOENT.
TEST(HidrawDevice, NodeThatCannotBeOpenedSaysWhy)
{
    const std::unique_ptr<HidBackend> backend = CreateSystemHidBackend();
    QString error;
    EXPECT_FALSE(backend->Open("/nonexistent/hidraw99", error));
    EXPECT_EQ(error, QStringLiteral("/nonexistent/hidraw99: ") + QString::fromLocal8Bit(std::strerror(ENOENT)));
}

} // namespace

/*
 * Keeps HID devices in memory behind the system's HID interface, so the USB link can be tested
 * with no hardware. FakeHidWorld holds the attached entries. FakeHidBackend lists them to the
 * UsbController and opens them into FakeHidHandle objects that share the entry's FakeHidDevice.
 * Each write is recorded under the device's mutex, and the device's responder turns it into input
 * reports that Read takes from a queue. A device must be attached, and its responder set, before
 * the controller enumerates and the link writes.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection/links/lusb.h"
#include "simprocessor.h"

// A HID device in memory, behind the same interface as the system's devices.
struct FakeHidDevice
{
    // Guards written, writers and input; cv waits on it.
    std::mutex m;
    std::condition_variable cv;
    std::vector<LinkFrame> written;       // whole output reports, report ID first
    std::vector<std::thread::id> writers; // the thread of each write
    std::deque<LinkFrame> input;
    // Once set, Read returns -1 even when reports are queued, because it is checked before input.
    bool failRead = false;
    std::size_t outputLength = 64;
    // Called on every write (on the writer's thread); returns input reports.
    std::function<std::vector<LinkFrame>(const LinkFrame &report)> responder;

    // Wakes every blocked Read, not just one, so none sleeps out its time-out while a report
    // waits.
    void Push(const LinkFrame &report)
    {
        std::lock_guard g(m);
        input.push_back(report);
        cv.notify_all();
    }
    std::size_t Writes()
    {
        std::lock_guard g(m);
        return written.size();
    }
};

class FakeHidHandle : public HidHandle
{
public:
    explicit FakeHidHandle(std::shared_ptr<FakeHidDevice> device)
        : device_(std::move(device)) {}

    // The responder is copied under the lock but run after it is released: its replies go through
    // Push, which takes the same non-recursive mutex and would deadlock inside the locked block.
    // The call always reports all n bytes written.
    int Write(const std::uint8_t *report, std::size_t n) override
    {
        LinkFrame r(report, report + n);
        std::function<std::vector<LinkFrame>(const LinkFrame &)> responder;
        {
            std::lock_guard g(device_->m);
            device_->written.push_back(r);
            device_->writers.push_back(std::this_thread::get_id());
            responder = device_->responder;
        }
        if (responder) {
            for (const LinkFrame &reply : responder(r))
                device_->Push(reply);
        }
        return int(n);
    }

    // Hands out at most one queued report per call and cuts it to n bytes; the rest of that report
    // is lost. A 64-byte report read into a 32-byte buffer returns 32, and the other 32 bytes are
    // gone. It returns 0 on time-out.
    int Read(std::uint8_t *buffer, std::size_t n, int timeoutMs) override
    {
        std::unique_lock lk(device_->m);
        device_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                             [&] { return device_->failRead || !device_->input.empty(); });
        if (device_->failRead)
            return -1;
        if (device_->input.empty())
            return 0;
        LinkFrame report = std::move(device_->input.front());
        device_->input.pop_front();
        const std::size_t count = std::min(n, report.size());
        std::copy(report.begin(), report.begin() + std::ptrdiff_t(count), buffer);
        return int(count);
    }

    std::size_t OutputReportLength() const override { return device_->outputLength; }
    QString ReadErrorText() const override { return QStringLiteral("the device is gone"); }

private:
    std::shared_ptr<FakeHidDevice> device_;
};

// The attached devices; the test changes them and re-enumerates.
struct FakeHidWorld
{
    struct Entry
    {
        HidDeviceInfo info;
        // Each entry gets its own device, which Attach returns so the test can drive it.
        std::shared_ptr<FakeHidDevice> device = std::make_shared<FakeHidDevice>();
        bool openable = true;
    };
    std::mutex m;
    std::vector<Entry> entries;
    std::vector<std::string> opened;

    std::shared_ptr<FakeHidDevice> Attach(const std::string &path, std::uint16_t vendor, std::uint16_t product,
                                          bool openable = true)
    {
        std::lock_guard g(m);
        entries.push_back({{path, vendor, product}});
        entries.back().openable = openable;
        return entries.back().device;
    }
    void Detach(const std::string &path)
    {
        std::lock_guard g(m);
        // Removes every entry with that path. A handle already opened keeps its device, through
        // its shared_ptr.
        std::erase_if(entries, [&](const Entry &e) { return e.info.Path == path; });
    }
};

class FakeHidBackend : public HidBackend
{
public:
    explicit FakeHidBackend(std::shared_ptr<FakeHidWorld> world)
        : world_(std::move(world)) {}

    std::vector<HidDeviceInfo> Enumerate() override
    {
        std::lock_guard g(world_->m);
        std::vector<HidDeviceInfo> out;
        for (const auto &e : world_->entries)
            out.push_back(e.info);
        return out;
    }

    // The first entry with a matching path wins. Its path goes into opened even when it is
    // refused, so a test can see the attempt. An unknown path leaves opened as it was.
    std::unique_ptr<HidHandle> Open(const std::string &path, QString &error) override
    {
        std::lock_guard g(world_->m);
        for (const auto &e : world_->entries) {
            if (e.info.Path != path)
                continue;
            world_->opened.push_back(path);
            if (!e.openable) {
                error = QString::fromStdString(path) + QStringLiteral(": Permission denied");
                return nullptr;
            }
            return std::make_unique<FakeHidHandle>(e.device);
        }
        error = QStringLiteral("no such device");
        return nullptr;
    }

private:
    std::shared_ptr<FakeHidWorld> world_;
};

// ---- helpers for the tests over the fake device ----

inline const std::string ProcessorPath = "/dev/hidraw7";

struct UsbFixture
{
    std::shared_ptr<FakeHidWorld> world = std::make_shared<FakeHidWorld>();
    std::unique_ptr<UsbController> controller;

    // The backend shares this fixture's world, so devices attached or detached later are seen at
    // the controller's next Enumerate.
    UsbFixture() { controller = std::make_unique<UsbController>(std::make_unique<FakeHidBackend>(world)); }
};

inline LinkFrame Padded(LinkFrame frame, std::size_t length = 64)
{
    // Only ever lengthens: a 70-byte frame stays 70 bytes.
    frame.resize(std::max(length, frame.size()), 0);
    return frame;
}

// The frames of the output reports written so far, without report ID and filler.
inline std::vector<LinkFrame> FramesWritten(FakeHidDevice &device)
{
    std::lock_guard g(device.m);
    std::vector<LinkFrame> frames;
    for (const LinkFrame &report : device.written) {
        // report[0] is the report ID, so frame byte 4, the length, sits at report[5], and a frame
        // is that length plus 8. A length of 3 gives 11 bytes, taken from report[1] to report[11];
        // the count is capped at the report's size. Reports of five bytes or fewer give an empty
        // frame.
        const std::size_t n = report.size() > 5 ? std::size_t(report[5]) + 8 : 0;
        frames.emplace_back(report.begin() + 1, report.begin() + std::ptrdiff_t(std::min(1 + n, report.size())));
    }
    return frames;
}

// The simulated processor behind the fake device: each output report's frame
// is answered with input reports made by `shape` from the reply.
inline void AnswerWithSimulator(FakeHidDevice &device, std::shared_ptr<procsim::SimProcessor> sim,
                                std::function<std::vector<LinkFrame>(const LinkFrame &)> shape)
{
    device.responder = [sim, shape](const LinkFrame &report) -> std::vector<LinkFrame> {
        // Only the report ID is cut off, so the simulator also gets the filler. An empty reply
        // yields no input reports. The lambda holds sim by shared_ptr, which keeps the simulator
        // alive for as long as the responder lives.
        const LinkFrame reply = sim->Handle(LinkFrame(report.begin() + 1, report.end()));
        if (reply.empty())
            return {};
        return shape(reply);
    };
}

/*
 * Stands in for the processor at the far end of a pseudo-terminal in the serial-link tests.
 * PtyPeer opens the master side in raw mode and gives the slave's path to the link under test. It
 * collects each whole frame written to it through a stream assembler and answers through the
 * simulated processor, optionally with stray bytes first or in two parts. Reading runs from a
 * socket notifier on the event loop, or, with listen off, only when ReadNow is called.
 */
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "connection/links/linkengine.h"
#include "simprocessor.h"

namespace linktest {

// The processor's end of a pseudo-terminal, answering on the GUI thread
// through the simulated processor.
struct PeerOptions
{
    bool answer = true;
    bool junk = false;
    bool split = false;
    bool listen = true;            // reads what arrives as it comes; else only at ReadNow
    procsim::SimSettings sim = {}; // the processor behind the peer
};

class PtyPeer
{
public:
    using Options = PeerOptions;

    explicit PtyPeer(Options options = {})
        : options_(options),
          sim_(options.sim)
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        path_ = QString::fromLocal8Bit(::ptsname(master_));
        // Raw mode keeps the terminal layer from echoing or translating bytes of binary frames.
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        if (!options_.listen)
            return;
        // Without listen no notifier is made, so Resume does nothing and only ReadNow reads.
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }
    ~PtyPeer() { CloseMaster(); }

    QString Path() const { return path_; }
    const std::vector<LinkFrame> &Requests() const { return requests_; }
    procsim::SimProcessor &Sim() { return sim_; }
    void SetAnswer(bool answer) { options_.answer = answer; }

    void Write(const LinkFrame &bytes)
    {
        [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

    // Takes in what the port has delivered so far.
    void ReadNow() { Read(); }

    // Listens again once the port has been opened anew (a closed port stops
    // the listening).
    void Resume()
    {
        if (notifier_)
            notifier_->setEnabled(true);
    }

    void CloseMaster()
    {
        // The notifier is dropped before the descriptor it watches is closed, and master_ = -1
        // makes a later call, such as the destructor's, close nothing.
        notifier_.reset();
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    void Read()
    {
        std::uint8_t buf[512];
        ssize_t n;
        // The master is non-blocking, so this drains everything waiting and stops when read
        // returns 0 or fails, for example with EAGAIN.
        while ((n = ::read(master_, buf, sizeof buf)) > 0) {
            for (const LinkFrame &frame : assembler_.Feed(buf, std::size_t(n))) {
                requests_.push_back(frame);
                if (options_.answer)
                    Answer(sim_.Handle(frame));
            }
        }
        // A read of 0 or EIO means the slave side has been closed; the notifier stays off until
        // Resume.
        if (notifier_ && (n == 0 || (n < 0 && errno == EIO)))
            notifier_->setEnabled(false);
    }

    void Answer(const LinkFrame &reply)
    {
        if (reply.empty())
            return;
        if (options_.junk)
            Write({0x55, 0x10, 0x00, 0x03, 0x10, 0x10});
        if (!options_.split) {
            Write(reply);
            return;
        }
        // Unlike NetPeer, the split here comes after three bytes, and the rest follows 20 ms
        // later.
        const LinkFrame first(reply.begin(), reply.begin() + 3);
        const LinkFrame rest(reply.begin() + 3, reply.end());
        Write(first);
        QTimer::singleShot(20, [this, rest] { Write(rest); });
    }

    Options options_;
    int master_ = -1;
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    procsim::StreamAssembler assembler_;
    procsim::SimProcessor sim_;
    std::vector<LinkFrame> requests_;
};

} // namespace linktest

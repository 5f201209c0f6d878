/*
 * Opens a serial device with POSIX calls and wraps the descriptor in a SerialPort, which the
 * LinkProc base then drives for reading, writing, draining and discarding. Open checks the
 * settings first, then opens the device non-blocking, takes an exclusive lock, sets raw termios at
 * the chosen speed and flushes both directions before handing the port over. SerialPort keeps the
 * descriptor until it is destroyed and logs first sends and assembled frames to the traffic log it
 * was given.
 */
#include "connection/links/lcomm.h"

#include <QFile>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "connection/links/linkslog.h"
#include "connection/links/trafficlog.h"

namespace {

// Only these eight rates map to a termios speed; any other baud makes Open refuse the settings.
bool SpeedOf(unsigned baud, speed_t &speed)
{
    switch (baud) {
    case 1200: speed = B1200; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
    }
}

class SerialPort : public LinkPort
{
public:
    SerialPort(int fd, bool fullSpeed, TrafficLog *log)
        : m_fd(fd),
          m_fullSpeed(fullSpeed),
          m_log(log) {}
    ~SerialPort() override
    {
        // Unread input goes; what was written (the closing MCS_DISCONNECT)
        // still leaves.
        ::tcflush(m_fd, TCIFLUSH);
        ::close(m_fd);
    }

    int PollFd() const override { return m_fd; }

    // At most 64 reads of 512 bytes (32768 bytes) are taken per call, so a flood of input cannot
    // hold the worker; what remains waits for the next call. True means the port is still usable,
    // false that a read error was recorded in m_failure.
    bool ReadAvailable(LinkFrame &bytes) override
    {
        std::uint8_t buf[512];
        for (int rounds = 0; rounds < 64; ++rounds) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0) {
                bytes.insert(bytes.end(), buf, buf + n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n < 0)
                m_failure = QString::fromLocal8Bit(std::strerror(errno));
            return n == 0; // 0: nothing more; an error: the port is gone
        }
        return true;
    }

    // Resends are written again but not logged, so each frame shows once in the traffic log.
    void Write(const LinkFrame &frame, bool resend) override
    {
        if (!resend && m_log)
            m_log->AddBytes(QStringLiteral("COM W "), frame);
        WriteFrom(frame, 0);
    }

    // Only when the port's output buffer takes the frame at once.
    bool WriteNow(const LinkFrame &frame) override
    {
        // A short write still counts as taken: the frame is logged and WriteFrom finishes the
        // rest; zero or an error writes and logs nothing.
        const ssize_t n = ::write(m_fd, frame.data(), frame.size());
        if (n <= 0)
            return false;
        if (m_log)
            m_log->AddBytes(QStringLiteral("COM W "), frame);
        WriteFrom(frame, std::size_t(n));
        return true;
    }

    // The frame's bytes from `done` on.
    void WriteFrom(const LinkFrame &frame, std::size_t done)
    {
        // The port is non-blocking; a full output buffer gets a short grace.
        for (int tries = 0; done < frame.size() && tries < 20; ++tries) {
            // Up to 20 tries, each failed one waiting at most 10 ms for room, so the grace is
            // about 200 ms; any error other than a full buffer or an interrupt stops at once and
            // the rest of the frame is not written.
            const ssize_t n = ::write(m_fd, frame.data() + done, frame.size() - done);
            if (n > 0) {
                done += std::size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }

    // Checks the output queue about once a millisecond, ms + 1 times at most, returning as soon as
    // it is empty or the ioctl fails.
    void Flush(int ms) override
    {
        // The output queue empties as the port sends; tcdrain would wait
        // without bound.
        for (int waited = 0; waited <= ms; ++waited) {
            int queued = 0;
            if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
                return;
            // A poll on no descriptors serves as a 1 ms sleep.
            pollfd p{-1, 0, 0};
            ::poll(&p, 0, 1);
        }
    }

    // What the port's output queue still holds is dropped.
    void Discard() override { ::tcflush(m_fd, TCOFLUSH); }

    void OnFrameAssembled(const LinkFrame &frame) override
    {
        if (m_log)
            m_log->AddBytes(QStringLiteral("COM R "), frame);
    }

    // Set only when the port was opened at 115200 baud.
    bool DeliverFrames() const override { return m_fullSpeed; }
    bool ReportsFailures() const override { return true; }
    QString FailureText() const override { return m_failure; }

private:
    int m_fd;
    bool m_fullSpeed;
    TrafficLog *m_log;
    QString m_failure;
};

} // namespace

LCommProc::LCommProc(QObject *parent)
    : LinkProc(SerialLinkProfile, parent) {}

bool LCommProc::Open(const LinkTarget &target)
{
    const auto *serial = std::get_if<SerialTarget>(&target);
    if (!serial)
        return false;
    // The path with the default settings, 115200 baud, 8N1.
    if (Open(serial->Path))
        return true;
    // Every search tries each port the system lists, most of which hold no
    // processor: a port that cannot be opened is no fault of its own.
    qCInfo(lcLinks).noquote() << QStringLiteral("serial port: %1").arg(m_lastError);
    return false;
}

bool LCommProc::Open(const QString &path, unsigned baud, int byteSize, int parity, int stopBits)
{
    m_lastError.clear();
    if (IsOpen()) {
        m_lastError = QStringLiteral("The link is already open.");
        return false;
    }
    SetWhere(QStringLiteral("serial port ") + path);
    // All settings are checked before anything is opened, so a refusal leaves no descriptor
    // behind.
    speed_t speed;
    if (!SpeedOf(baud, speed) || byteSize < 5 || byteSize > 8 || parity < NoParity ||
        parity > EvenParity || (stopBits != 1 && stopBits != 2) || path.isEmpty()) {
        m_lastError = QStringLiteral("Unsupported port settings.");
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK makes reads and writes return EAGAIN instead of waiting; O_NOCTTY keeps the port
    // from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    auto fail = [&](const char *what) {
        m_lastError = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(what));
        ::close(fd);
        return false;
    };
    // LOCK_NB makes a port locked by another process fail at once instead of blocking.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail("the port is in use");
    termios tio{};
    // A device that is not a terminal fails here.
    if (::tcgetattr(fd, &tio) != 0)
        return fail("not a serial port");
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // Indexed by byteSize - 5, in range after the check above: 8 data bits pick CS8.
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= sizes[byteSize - 5] | CLOCAL | CREAD;
    if (parity != NoParity)
        tio.c_cflag |= PARENB | (parity == OddParity ? PARODD : 0);
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at zero a read returns at once with whatever has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail("the port settings were refused");
    ::ioctl(fd, TIOCEXCL);
    ::tcflush(fd, TCIOFLUSH);
    auto port = std::make_unique<SerialPort>(fd, baud == 115200, Log());
    if (!OpenPort(std::move(port))) {
        m_lastError = QStringLiteral("The link worker could not start.");
        return false;
    }
    return true;
}

QStringList SystemSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

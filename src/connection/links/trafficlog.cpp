/*
 * Builds the text lines of the traffic window and hides lock passwords in them. TrafficLog formats
 * and emits a line only while enabled. TrafficLine writes each byte as hex, masking the bytes that
 * IsSecretByte picks. UsbTrafficPrefix names the USB direction, and ShownFrameBytes cuts padded
 * reports to their frame length.
 */
#include "connection/links/trafficlog.h"

namespace {

// Whether byte i of a frame carries (or, as the check byte, gives away) a lock
// password. Only requests (byte 2 is 0) carry one.
bool IsSecretByte(const std::uint8_t *data, std::size_t n, std::size_t i)
{
    if (n < 6 || data[0] != 0x10 || data[1] != 0x02 || data[2] != 0x00)
        return false;
    std::size_t first;
    if (data[5] == MCS_SET_LOCK) // 4 password bytes
        first = 6;
    else if (data[5] == MCS_PASS_SUBMIT) // kind byte, then 4 password bytes
        first = 7;
    else
        return false;
    // Byte 4 holds LEN, so LEN 5 gives a 13-byte frame.
    const std::size_t frameLength = std::size_t(data[4]) + 8;
    // Password bytes never reach the last three bytes of the frame. For MCS_SET_LOCK with LEN 5,
    // bytes 6 to 9 and the check byte 12 are masked.
    if (i >= first && i < first + 4 && i < frameLength - 3)
        return true;
    return i + 1 == frameLength;
}
} // namespace

TrafficLog::TrafficLog(QObject *parent)
    : QObject(parent) {}

void TrafficLog::Add(const QString &line)
{
    if (Enabled())
        emit LineAdded(line);
}

void TrafficLog::AddBytes(const QString &prefix, const std::uint8_t *data, std::size_t n)
{
    if (Enabled())
        emit LineAdded(TrafficLine(prefix, data, n));
}

QString TrafficLine(const QString &prefix, const std::uint8_t *data, std::size_t n)
{
    QString line = prefix;
    // Three characters per byte: two hex digits and a space.
    line.reserve(prefix.size() + int(n) * 3);
    for (std::size_t i = 0; i < n; ++i) {
        if (IsSecretByte(data, n, i))
            line += QStringLiteral("** ");
        else
            line += QString::asprintf("%02X ", unsigned(data[i]));
    }
    return line;
}

QString UsbTrafficPrefix(bool write, int reportId)
{
    return QString::asprintf(write ? "USB W %02X  " : "USB R %02X  ", unsigned(reportId & 0xFF));
}

std::size_t ShownFrameBytes(const std::uint8_t *data, std::size_t n)
{
    // Without byte 4 there is no LEN, so all bytes are shown.
    if (n < 5)
        return n;
    const std::size_t frameLength = std::size_t(data[4]) + 8;
    return frameLength < n ? frameLength : n;
}

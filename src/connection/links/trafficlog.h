#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "connection/links/linkengine.h"

// The traffic lines of the links, for the "Hid Data" window: a prefix naming
// link and direction, then "%02X " for each byte. The lock password bytes of
// a request are shown as "** ".
//
// Lines are built only while the log is enabled (the window is visible).
// Add may be called from any thread; LineAdded is emitted in the calling
// thread and reaches receivers on the GUI thread through a queued connection.
class TrafficLog : public QObject
{
    Q_OBJECT
public:
    explicit TrafficLog(QObject *parent = nullptr);

    bool Enabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }

    void Add(const QString &line);

    // Adds prefix + bytes when enabled.
    void AddBytes(const QString &prefix, const std::uint8_t *data, std::size_t n);
    void AddBytes(const QString &prefix, const LinkFrame &frame)
    {
        AddBytes(prefix, frame.data(), frame.size());
    }

signals:
    void LineAdded(const QString &line);

private:
    std::atomic<bool> m_enabled{false};
};

// prefix + "%02X " for each of the n bytes, password bytes masked.
QString TrafficLine(const QString &prefix, const std::uint8_t *data, std::size_t n);
// The "USB W 00  " / "USB R 00  " prefixes.
QString UsbTrafficPrefix(bool write, int reportId);
// How many of n received bytes a line shows: at most the frame's LEN + 8.
std::size_t ShownFrameBytes(const std::uint8_t *data, std::size_t n);

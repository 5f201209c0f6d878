#pragma once

#include <QLoggingCategory>
#include <QString>

// The protocol layer's log: files that cannot be written.
// Warnings are on; the levels below them are off unless turned on
// (QT_LOGGING_RULES="orbilon.protocol=true" turns every level on).
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)

// A command code or a frame byte as the log lines show it: "0x%02X".
QString ByteText(int value);

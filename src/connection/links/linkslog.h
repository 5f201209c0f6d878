#pragma once

#include <QLoggingCategory>

// The links' log: ports and sockets that fail, devices that cannot be opened,
// replies that never come, datagrams that are not frames.
// Warnings are on; the levels below them are off unless turned on
// (QT_LOGGING_RULES="orbilon.links=true" turns every level on).
Q_DECLARE_LOGGING_CATEGORY(lcLinks)

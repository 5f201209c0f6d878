#pragma once

#include <QLoggingCategory>

// The application's log: exceptions that escape an event handler, a missing
// single-instance guard.
// Warnings are on; the levels below them are off unless turned on
// (QT_LOGGING_RULES="orbilon.startup=true" turns every level on).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

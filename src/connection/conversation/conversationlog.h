#pragma once

#include <QLoggingCategory>

// The conversation's log: frames it refuses, replies too short for their
// handler, links that break, files it refuses.
// Warnings are on; the levels below them are off unless turned on
// (QT_LOGGING_RULES="orbilon.conversation=true" turns every level on).
Q_DECLARE_LOGGING_CATEGORY(lcConversation)

/*
 * Defines the logging category that the header declares, so other files can log to it.
 */
#include "editor/startup/startuplog.h"

// Logging rules select this category by its name string.
Q_LOGGING_CATEGORY(lcStartup, "orbilon.startup", QtWarningMsg)

/*
 * Defines the logging category that the link code writes its messages through.
 */
#include "connection/links/linkslog.h"

// QtWarningMsg leaves debug and info messages off by default.
Q_LOGGING_CATEGORY(lcLinks, "orbilon.links", QtWarningMsg)

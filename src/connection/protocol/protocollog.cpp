#include "connection/protocol/protocollog.h"

Q_LOGGING_CATEGORY(lcProtocol, "orbilon.protocol", QtWarningMsg)

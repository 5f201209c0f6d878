/*
 * Defines the protocol log category and formats a byte as hex text.
 */
#include "connection/protocol/protocollog.h"

Q_LOGGING_CATEGORY(lcProtocol, "orbilon.protocol", QtWarningMsg)

QString ByteText(int value)
{
    return QString::asprintf("0x%02X", unsigned(value & 0xFF));
}

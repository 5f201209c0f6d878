#pragma once

#include <QString>
#include <QStringList>

#include "connection/links/linkproc.h"

// The serial ports that the system offers, as device paths, in the system's
// order.
QStringList SystemSerialPorts();

// The serial link: frames over a serial port, opened by its device path
// (e.g. /dev/ttyUSB0), raw, 8 data bits, no parity, one stop bit, no flow
// control, exclusively. Traffic lines: "COM W " for first sends (resends are
// not shown), "COM R " for received frames. Frames are handed to the owner
// only while the port runs at 115200 baud.
class LCommProc : public LinkProc
{
    Q_OBJECT
public:
    explicit LCommProc(QObject *parent = nullptr);

    enum Parity { NoParity = 0,
                  OddParity = 1,
                  EvenParity = 2 };

    // False when the link is already open, the baud rate is not one the port
    // can run at (1200 to 115200), or the port cannot be opened (missing, in
    // use, not a terminal); LastError then says why.
    bool Open(const QString &path, unsigned baud = 115200, int byteSize = 8,
              int parity = NoParity, int stopBits = 1);
    // A SerialTarget: the port at its path, 115200 baud, 8N1.
    bool Open(const LinkTarget &target) override;
    QString LastError() const { return m_lastError; }

private:
    QString m_lastError;
};

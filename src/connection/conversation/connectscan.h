#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// The search for a processor: one attempt per candidate link, first USB or the
// network when such a link is possible, then every serial port in numeric order.
// Each attempt runs under a watchdog; its outcome is judged 100 ms after it ends.
// This is the logic of the connect dialog; the window itself only shows what
// ConnectScanView is told.

// What the scan asks of the main window's connection.
class ScanTarget
{
public:
    virtual ~ScanTarget() = default;
    virtual void ConnectUsb() = 0;
    virtual void ConnectNet() = 0;
    virtual void ConnectCom() = 0;
    virtual void Disconnect() = 0;
    virtual bool HasUsbDevice() const = 0;
    virtual bool HasDeviceIp() const = 0;
    virtual void SetComPortName(const QString &name) = 0;
};

// The connect dialog as the scan sees it. Texts are language keys; the view
// looks them up and appends the suffix.
class ConnectScanView
{
public:
    virtual ~ConnectScanView() = default;
    // lblScan: the key's text and the suffix; an empty key shows the suffix alone.
    virtual void SetScanText(const QString &key, const QString &suffix) = 0;
    virtual void SetAttemptText(const QString &text) = 0;        // lblDeviceID
    virtual void SetScanProgress(int maximum, int position) = 0; // pbScan
    virtual void SetScanButtonsEnabled(bool enabled) = 0;        // btnOK, btnId, btnExit
    virtual void CloseDialog() = 0;
    virtual void CloseProgress() = 0; // the transfer progress dialog, when open
};

struct ScanTimings
{
    int Connect = 100;       // tmConnect: judges the attempt that just ended
    int Run = 100;           // tmRunUsbConnect, tmRunNetConnect, tmRunComConnect
    int LinkBroken = 100;    // tmLinkBroken
    int WatchDogLink = 6000; // USB and network attempts
    int WatchDogSerial = 10000;
};

// Orders serial port names by the number at the end of each name; names with
// the same number keep the order in which the system listed them.
QStringList SortPortNames(const QStringList &names);

class ConnectScan : public QObject
{
    Q_OBJECT
public:
    enum class ExtraKind { None,
                           Usb,
                           Net };

    explicit ConnectScan(ScanTarget &target, QObject *parent = nullptr);

    void SetView(ConnectScanView *view) { m_view = view; }
    void SetTimings(const ScanTimings &t);
    // The serial ports that the system offers, in the system's order.
    void SetPortLister(std::function<QStringList()> lister) { m_portLister = std::move(lister); }

    void StartScan();
    // The dialog's Demo button: a scan that is still under way (its buttons
    // come back after a port that cannot be opened) starts no further attempt,
    // and the attempt's link is dropped.
    void StopScan();
    void ConnectResult(bool ok);
    // The link is lost or cannot be opened: "link broken" is shown and the
    // buttons come back. After an attempt that passed the model check nothing
    // of that attempt runs on; otherwise its watchdog still ends it.
    void LinkBroken();
    // The network endpoint's TCP client is connecting, or has connected to
    // `address`: shown while the network attempt is under way.
    void NetConnecting();
    void NetConnected(const QString &address);

    bool IsConnectOk() const { return ConnectOk != 0; }
    int GetAttemptIndex() const { return AttemptIndex; }
    int GetTotal() const { return int(m_ports.size()) + ExtraAttempts; }
    ExtraKind GetExtraKind() const { return m_extra; }
    const QStringList &GetPorts() const { return m_ports; }
    bool IsScanning() const;

private:
    void ScanPorts();
    void StartSerialAttempt(int portNumber);
    void ShowAttempt();
    void ShowNoDevice();
    void tmConnectTimer();
    void tmWatchDogTimer();
    void tmLinkBrokenTimer();
    bool NetAttemptRunning() const;

    ScanTarget &m_target;
    ConnectScanView *m_view = nullptr;
    ScanTimings m_timings;
    QTimer tmConnect, tmWatchDog, tmRunUsbConnect, tmRunNetConnect, tmRunComConnect, tmLinkBroken;
    std::function<QStringList()> m_portLister;
    QStringList m_ports;
    ExtraKind m_extra = ExtraKind::None;

    int ConnectOk = 0;
    int AttemptIndex = 0;
    int ExtraAttempts = 0;
};

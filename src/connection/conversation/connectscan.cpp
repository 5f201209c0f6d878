#include "connection/conversation/connectscan.h"

#include <algorithm>

#include "connection/links/lcomm.h"

namespace {

// The number at the end of a port name ("/dev/ttyUSB3" gives 3); 0 without one.
qint64 TrailingNumber(const QString &name)
{
    int i = int(name.size());
    while (i > 0 && name.at(i - 1).isDigit())
        --i;
    const QString digits = name.mid(i).right(9);
    return digits.isEmpty() ? 0 : digits.toLongLong();
}

} // namespace

QStringList SortPortNames(const QStringList &names)
{
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return TrailingNumber(a) < TrailingNumber(b);
    });
    return sorted;
}

ConnectScan::ConnectScan(ScanTarget &target, QObject *parent)
    : QObject(parent),
      m_target(target),
      m_portLister(SystemSerialPorts)
{
    for (QTimer *t : {&tmConnect, &tmWatchDog, &tmRunUsbConnect, &tmRunNetConnect,
                      &tmRunComConnect, &tmLinkBroken})
        t->setSingleShot(true);
    SetTimings(m_timings);
    connect(&tmConnect, &QTimer::timeout, this, &ConnectScan::tmConnectTimer);
    connect(&tmWatchDog, &QTimer::timeout, this, &ConnectScan::tmWatchDogTimer);
    connect(&tmRunUsbConnect, &QTimer::timeout, this, [this] { m_target.ConnectUsb(); });
    connect(&tmRunNetConnect, &QTimer::timeout, this, [this] { m_target.ConnectNet(); });
    connect(&tmRunComConnect, &QTimer::timeout, this, [this] { m_target.ConnectCom(); });
    connect(&tmLinkBroken, &QTimer::timeout, this, &ConnectScan::tmLinkBrokenTimer);
}

void ConnectScan::SetTimings(const ScanTimings &t)
{
    m_timings = t;
    tmConnect.setInterval(t.Connect);
    tmRunUsbConnect.setInterval(t.Run);
    tmRunNetConnect.setInterval(t.Run);
    tmRunComConnect.setInterval(t.Run);
    tmLinkBroken.setInterval(t.LinkBroken);
}

bool ConnectScan::IsScanning() const
{
    return tmWatchDog.isActive() || tmConnect.isActive() || tmRunUsbConnect.isActive() ||
           tmRunNetConnect.isActive() || tmRunComConnect.isActive();
}

void ConnectScan::StartScan()
{
    ExtraAttempts = 0;
    // The verdict of an earlier scan's attempt must not judge this scan's.
    ConnectOk = 0;
    if (m_view)
        m_view->SetScanButtonsEnabled(false);
    ScanPorts();
}

void ConnectScan::StopScan()
{
    const bool running = IsScanning();
    for (QTimer *t : {&tmConnect, &tmWatchDog, &tmRunUsbConnect, &tmRunNetConnect, &tmRunComConnect})
        t->stop();
    if (running && ConnectOk == 0)
        m_target.Disconnect();
}

void ConnectScan::ShowAttempt()
{
    if (!m_view)
        return;
    m_view->SetAttemptText(QString::number(AttemptIndex) + "/" + QString::number(GetTotal()));
    m_view->SetScanProgress(GetTotal(), AttemptIndex);
}

void ConnectScan::ScanPorts()
{
    m_ports = SortPortNames(m_portLister ? m_portLister() : QStringList());
    m_extra = ExtraKind::None;
    if (m_target.HasUsbDevice())
        m_extra = ExtraKind::Usb;
    else if (m_target.HasDeviceIp())
        m_extra = ExtraKind::Net;
    if (m_extra != ExtraKind::None)
        ExtraAttempts = 1;

    AttemptIndex = 1;
    ShowAttempt();

    if (m_extra != ExtraKind::None) {
        const bool usb = m_extra == ExtraKind::Usb;
        if (m_view)
            m_view->SetScanText(usb ? "SID_SCAN_USB" : "SID_SCAN_NET", QString());
        tmWatchDog.start(m_timings.WatchDogLink);
        (usb ? tmRunUsbConnect : tmRunNetConnect).start();
    } else if (!m_ports.isEmpty()) {
        StartSerialAttempt(1);
    } else {
        ShowNoDevice();
        tmConnect.start();
    }
}

void ConnectScan::ShowNoDevice()
{
    if (!m_view)
        return;
    m_view->SetScanProgress(GetTotal(), GetTotal());
    m_view->SetScanText("SID_NO_DEVICE", QString());
    m_view->SetAttemptText(QString());
}

void ConnectScan::StartSerialAttempt(int portNumber)
{
    if (portNumber < 1 || portNumber > m_ports.size())
        return;
    const QString &name = m_ports.at(portNumber - 1);
    m_target.SetComPortName(name);
    if (m_view)
        m_view->SetScanText("SID_SCAN", name + " ......");
    tmWatchDog.start(m_timings.WatchDogSerial);
    tmRunComConnect.start();
}

void ConnectScan::ConnectResult(bool ok)
{
    ConnectOk = ok ? 1 : 0;
    tmConnect.start();
}

void ConnectScan::LinkBroken()
{
    // An attempt that has passed the model check has ended the search: once
    // its link is lost, its verdict and its watchdog are not due any more,
    // and would otherwise drop whatever link comes next and try a further
    // candidate behind "link broken". A link that never passed (a port that
    // cannot be opened) keeps its watchdog, which goes on with the next port.
    if (ConnectOk == 1) {
        tmConnect.stop();
        tmWatchDog.stop();
    }
    ConnectOk = 0;
    tmLinkBroken.start();
    if (m_view)
        m_view->CloseProgress();
}

bool ConnectScan::NetAttemptRunning() const
{
    return m_extra == ExtraKind::Net && AttemptIndex == 1 && (tmRunNetConnect.isActive() || tmWatchDog.isActive());
}

void ConnectScan::NetConnecting()
{
    if (m_view && NetAttemptRunning())
        m_view->SetScanText(QString(), QStringLiteral("Network Connecting"));
}

void ConnectScan::NetConnected(const QString &address)
{
    if (m_view && NetAttemptRunning())
        m_view->SetScanText(QString(), QStringLiteral("Connecting IP: ") + address);
}

void ConnectScan::tmWatchDogTimer()
{
    tmWatchDog.stop();
    tmConnect.start();
}

void ConnectScan::tmConnectTimer()
{
    tmConnect.stop();
    if (ConnectOk == 1) {
        // The attempt passed the model check: the connection goes on without us.
        tmWatchDog.stop();
        if (m_view)
            m_view->CloseDialog();
        return;
    }
    // A verdict may come both from the attempt and from its watchdog; an
    // attempt that has already been judged is not judged again.
    tmWatchDog.stop();
    m_target.Disconnect();
    if (AttemptIndex >= GetTotal()) {
        if (m_view)
            m_view->SetScanButtonsEnabled(true);
        ShowNoDevice();
        return;
    }
    ++AttemptIndex;
    ShowAttempt();
    StartSerialAttempt(AttemptIndex - ExtraAttempts);
}

void ConnectScan::tmLinkBrokenTimer()
{
    tmLinkBroken.stop();
    if (m_view) {
        m_view->SetScanButtonsEnabled(true);
        m_view->SetScanText("SID_LINK_BROKEN", QString());
        m_view->SetAttemptText(QString());
    }
}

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
      Target(target),
      PortLister(SystemSerialPorts)
{
    for (QTimer *t : {&tmConnect, &tmWatchDog, &tmRunUsbConnect, &tmRunNetConnect,
                      &tmRunComConnect, &tmLinkBroken})
        t->setSingleShot(true);
    SetTimings(Timings);
    connect(&tmConnect, &QTimer::timeout, this, &ConnectScan::tmConnectTimer);
    connect(&tmWatchDog, &QTimer::timeout, this, &ConnectScan::tmWatchDogTimer);
    connect(&tmRunUsbConnect, &QTimer::timeout, this, [this] { Target.ConnectUsb(); });
    connect(&tmRunNetConnect, &QTimer::timeout, this, [this] { Target.ConnectNet(); });
    connect(&tmRunComConnect, &QTimer::timeout, this, [this] { Target.ConnectCom(); });
    connect(&tmLinkBroken, &QTimer::timeout, this, &ConnectScan::tmLinkBrokenTimer);
}

void ConnectScan::SetTimings(const ScanTimings &t)
{
    Timings = t;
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
    if (View)
        View->SetScanButtonsEnabled(false);
    ScanPorts();
}

void ConnectScan::StopScan()
{
    const bool running = IsScanning();
    for (QTimer *t : {&tmConnect, &tmWatchDog, &tmRunUsbConnect, &tmRunNetConnect, &tmRunComConnect})
        t->stop();
    if (running && ConnectOk == 0)
        Target.Disconnect();
}

void ConnectScan::ShowAttempt()
{
    if (!View)
        return;
    View->SetAttemptText(QString::number(AttemptIndex) + "/" + QString::number(GetTotal()));
    View->SetScanProgress(GetTotal(), AttemptIndex);
}

void ConnectScan::ScanPorts()
{
    Ports = SortPortNames(PortLister ? PortLister() : QStringList());
    Extra = ExtraKind::None;
    if (Target.HasUsbDevice())
        Extra = ExtraKind::Usb;
    else if (Target.HasDeviceIp())
        Extra = ExtraKind::Net;
    if (Extra != ExtraKind::None)
        ExtraAttempts = 1;

    AttemptIndex = 1;
    ShowAttempt();

    if (Extra != ExtraKind::None) {
        const bool usb = Extra == ExtraKind::Usb;
        if (View)
            View->SetScanText(usb ? "SID_SCAN_USB" : "SID_SCAN_NET", QString());
        tmWatchDog.start(Timings.WatchDogLink);
        (usb ? tmRunUsbConnect : tmRunNetConnect).start();
    } else if (!Ports.isEmpty()) {
        StartSerialAttempt(1);
    } else {
        ShowNoDevice();
        tmConnect.start();
    }
}

void ConnectScan::ShowNoDevice()
{
    if (!View)
        return;
    View->SetScanProgress(GetTotal(), GetTotal());
    View->SetScanText("SID_NO_DEVICE", QString());
    View->SetAttemptText(QString());
}

void ConnectScan::StartSerialAttempt(int portNumber)
{
    if (portNumber < 1 || portNumber > Ports.size())
        return;
    const QString &name = Ports.at(portNumber - 1);
    Target.SetComPortName(name);
    if (View)
        View->SetScanText("SID_SCAN", name + " ......");
    tmWatchDog.start(Timings.WatchDogSerial);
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
    if (View)
        View->CloseProgress();
}

bool ConnectScan::NetAttemptRunning() const
{
    return Extra == ExtraKind::Net && AttemptIndex == 1 && (tmRunNetConnect.isActive() || tmWatchDog.isActive());
}

void ConnectScan::NetConnecting()
{
    if (View && NetAttemptRunning())
        View->SetScanText(QString(), QStringLiteral("Network Connecting"));
}

void ConnectScan::NetConnected(const QString &address)
{
    if (View && NetAttemptRunning())
        View->SetScanText(QString(), QStringLiteral("Connecting IP: ") + address);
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
        if (View)
            View->CloseDialog();
        return;
    }
    // A verdict may come both from the attempt and from its watchdog; an
    // attempt that has already been judged is not judged again.
    tmWatchDog.stop();
    Target.Disconnect();
    if (AttemptIndex >= GetTotal()) {
        if (View)
            View->SetScanButtonsEnabled(true);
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
    if (View) {
        View->SetScanButtonsEnabled(true);
        View->SetScanText("SID_LINK_BROKEN", QString());
        View->SetAttemptText(QString());
    }
}

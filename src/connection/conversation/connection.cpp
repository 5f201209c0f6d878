#include "connection/conversation/connection.h"
#include "connection/conversation/conversationlog.h"
#include "connection/conversation/replybytes.h"
#include "connection/protocol/protocollog.h"
#include "connection/links/lnet.h"

namespace {

// A frame passes the framing check when it starts 10 02 and ends 10 03 <check>.
bool PassesFraming(const ByteVector &frame)
{
    const size_t n = frame.size();
    return n >= 8 && frame[0] == FrameDle && frame[1] == FrameStx && frame[n - 3] == FrameDle &&
           frame[n - 2] == FrameEtx;
}

// The link a log line speaks of: its kind and its port or address.
QString WhereOf(std::optional<LinkKind> kind, const QString &portName, uint32_t ip)
{
    switch (kind.value_or(LinkKind::Net)) {
    case LinkKind::Com:
        return QStringLiteral("serial port ") + portName;
    case LinkKind::Usb:
        return QStringLiteral("USB");
    case LinkKind::Net:
        break;
    }
    return kind ? QStringLiteral("network ") + IpText(ip) : QStringLiteral("no link");
}

QString LinkStatusText(int code)
{
    switch (code) {
    case LinkStatusNoReply:
        return QStringLiteral("no reply after the resends");
    case LinkStatusArmFailed:
        return QStringLiteral("the port wait could not start");
    case LinkStatusStopTimeout:
        return QStringLiteral("the link's worker did not stop");
    case LinkStatusWaitFailed:
        return QStringLiteral("the port failed");
    default:
        return QStringLiteral("status %1").arg(code);
    }
}

} // namespace

Connection::Connection(ConnectionHost &window, ConnectionDialogs &dialogs, LinkFactory &links, QObject *parent)
    : QObject(parent),
      m_host(window),
      m_dialogs(dialogs),
      m_links(links),
      m_scanLogic(*this, this)
{
    for (QTimer *t : {&tmProcessShow, &tmDisconnect, &tmLinkBroken, &tmComScan, &tmStartConnect})
        t->setSingleShot(true);
    SetTimings(m_timings);
    connect(&tmProcessShow, &QTimer::timeout, this, &Connection::tmProcessShowTimer);
    connect(&tmDisconnect, &QTimer::timeout, this, &Connection::tmDisconnectTimer);
    connect(&tmLinkBroken, &QTimer::timeout, this, &Connection::tmLinkBrokenTimer);
    connect(&tmComScan, &QTimer::timeout, this, &Connection::tmComScanTimer);
    connect(&tmStartConnect, &QTimer::timeout, this, &Connection::tmStartConnectTimer);
}

Connection::~Connection()
{
    DropAllLinks(LinkEnd::Close);
}

void Connection::SetTimings(const ConnectionTimings &t)
{
    m_timings = t;
    tmProcessShow.setInterval(t.ProcessShow);
    tmDisconnect.setInterval(t.Disconnect);
    tmLinkBroken.setInterval(t.LinkBroken);
    tmComScan.setInterval(t.ComScan);
    tmStartConnect.setInterval(t.StartConnect);
    m_reader.SetUnlockInterval(t.Unlock);
    m_transfers.SetUploadInterval(t.Upload);
    m_levels.SetIntervals(t.LevelInterval, t.UploadWait);
}

void Connection::Route(uint8_t code, ReplyHandler handler)
{
    m_routes[code] = std::move(handler);
}

// ---------------------------------------------------------------------------
// Links

ConnectionLink *Connection::ActiveLink() const
{
    if (ComLink)
        return ComLink.get();
    if (UsbLink)
        return UsbLink.get();
    return NetLink.get();
}

std::optional<LinkKind> Connection::ActiveLinkKind() const
{
    if (ComLink)
        return LinkKind::Com;
    if (UsbLink)
        return LinkKind::Usb;
    if (NetLink)
        return LinkKind::Net;
    return std::nullopt;
}

std::unique_ptr<ConnectionLink> &Connection::ActiveSlot()
{
    if (ComLink)
        return ComLink;
    if (UsbLink)
        return UsbLink;
    return NetLink;
}

bool Connection::IsCurrentLink(quint64 serial) const
{
    return serial != 0 && ((ComLink && serial == m_comSerial) || (UsbLink && serial == m_usbSerial) ||
                           (NetLink && serial == m_netSerial));
}

void Connection::DropLink(std::unique_ptr<ConnectionLink> &slot, LinkEnd end)
{
    if (!slot)
        return;
    // Taken out of its slot first, so that nothing reaches it while it closes.
    std::unique_ptr<ConnectionLink> link = std::move(slot);
    if (&slot == &ComLink)
        m_comSerial = 0;
    else if (&slot == &UsbLink)
        m_usbSerial = 0;
    else
        m_netSerial = 0;
    if (end == LinkEnd::Close)
        link->Close();
    else
        link->Abort();
}

void Connection::DropAllLinks(LinkEnd end)
{
    DropLink(ComLink, end);
    DropLink(UsbLink, end);
    DropLink(NetLink, end);
}

ConnectionLink *Connection::CreateLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot)
{
    const quint64 serial = ++m_nextSerial;
    slot = m_links.CreateLink(kind, serial, *this);
    if (!slot)
        return nullptr;
    if (kind == LinkKind::Com)
        m_comSerial = serial;
    else if (kind == LinkKind::Usb)
        m_usbSerial = serial;
    else
        m_netSerial = serial;
    slot->SetPollUnitId(UnitId);
    return slot.get();
}

void Connection::FrameFromLink(quint64 serial, const ByteVector &frame, quint32 ms, int requestCode)
{
    if (!IsCurrentLink(serial))
        return; // a frame of a link that has been replaced
    OnDeviceReply(frame, ms, requestCode);
}

void Connection::StatusFromLink(quint64 serial, int code, int param)
{
    if (!IsCurrentLink(serial))
        return; // a report of a link that no longer exists
    OnLinkStatus(code, param);
}

// ---------------------------------------------------------------------------
// Dispatch

void Connection::SendCommand(const LCmd &record, bool noMerge, bool framed)
{
    ConnectionLink *link = ActiveLink();
    if (!link)
        return;
    link->Transmit(LCmd::Pack(record, framed), noMerge);
}

void Connection::SendTo(int unit, uint8_t code, bool noMerge)
{
    SendCommand(CM_MCS_CMD(uint8_t(unit), code), noMerge);
}

void Connection::SendTo(int unit, uint8_t code, uint8_t b1, bool noMerge)
{
    SendCommand(CM_MCS_CMD(uint8_t(unit), code, b1), noMerge);
}

void Connection::SetLinkTimeout(int ms)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetTimeout(ms);
}

void Connection::LinkRetries(int count)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetRetries(count);
}

void Connection::SetLinkUncountedResends(int count)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetUncountedResends(count);
}

void Connection::LinkPollPaused(bool paused)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetPollPaused(paused);
}

void Connection::SetUnitId(int id)
{
    if (id == UnitId || id < 1 || id > 250)
        return;
    UnitId = id;
    m_host.ShowUnitId(id);
    if (ConnectionLink *link = ActiveLink())
        link->SetPollUnitId(id);
}

void Connection::SetRecallPresetName(int row, const ByteVector &name)
{
    if (m_device)
        m_device->SetRecallPresetName(row, name);
}

void Connection::SetStorePresetName(int row, const ByteVector &name)
{
    if (m_device)
        m_device->SetStorePresetName(row, name);
}

void Connection::SetPending(PendingOperation operation, int awaitedCode)
{
    m_pendingStep = operation;
    m_pendingAwait = awaitedCode;
}

void Connection::OnDeviceReply(const ByteVector &frame, quint32 ms, int requestCode)
{
    Q_UNUSED(ms);
    const QString where = WhereOf(ActiveLinkKind(), ComPortName, DeviceIp);
    // A frame that fails the framing check carries no trustworthy code.
    if (!PassesFraming(frame)) {
        qCWarning(lcConversation).noquote()
            << QStringLiteral("%1: a frame of %2 bytes (length byte %3) fails the framing check; dropped")
                   .arg(where)
                   .arg(frame.size())
                   .arg(frame.size() > 4 ? QString::number(frame[4]) : QStringLiteral("missing"));
        return;
    }
    const LCmd reply(frame, true);
    // The processor's frames carry a check byte, which the editor does not
    // insist on: the frame is used as it came, and the mismatch logged.
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        check ^= frame[i];
    if (check != frame.back())
        qCWarning(lcConversation).noquote()
            << QStringLiteral("%1: reply %2 from unit %3 (%4 bytes) has check byte %5 where %6 is due; used as received")
                   .arg(where, ByteText(reply.Code))
                   .arg(reply.Unit)
                   .arg(frame.size())
                   .arg(ByteText(frame.back()), ByteText(check));

    if ((ComLink || NetLink) && reply.Unit != UnitId) {
        qCInfo(lcConversation).noquote()
            << QStringLiteral("%1: reply %2 comes from unit %3 while the editor addresses unit %4; ignored")
                   .arg(where, ByteText(reply.Code))
                   .arg(reply.Unit)
                   .arg(UnitId);
        tmComScan.start();
        return;
    }
    if (UsbLink)
        SetUnitId(reply.Unit);

    // A reply carries the code of its request, but for the acknowledgement
    // and the image block.
    if (reply.Code == MCS_ACK) {
        OnAck(requestCode);
        emit Acknowledged(requestCode);
        return;
    }
    const ReplyHandler &handler = m_routes[reply.Code];
    if (!handler)
        return;
    try {
        handler(reply.Unit, reply.Data);
    } catch (const ReplyTooShort &missing) {
        // The handler stopped at the first missing byte; what it did stays done.
        qCWarning(lcConversation).noquote()
            << QStringLiteral("%1: reply %2 from unit %3 carries %4 data bytes, too few for its handler%5; "
                              "the handler stopped there")
                   .arg(where, ByteText(reply.Code))
                   .arg(reply.Unit)
                   .arg(reply.Data.size())
                   .arg(missing.Needed() > 0 ? QStringLiteral(" (it reads %1)").arg(missing.Needed()) : QString());
    }
}

void Connection::OnAck(int requestCode)
{
    const PendingOperation state = m_pendingStep;
    if (state == PendingOperation::None)
        return;
    // The unlock prompt takes the locked state from its timer; an
    // acknowledgement of something else must not clear it.
    if (state == PendingOperation::Locked)
        return;
    // Only the acknowledgement of the request the operation waits for counts
    // (the link names the request whose reply was outstanding).
    if (requestCode != m_pendingAwait)
        return;

    if (state == PendingOperation::FactoryDefault || state == PendingOperation::Reread) {
        SetPending(PendingOperation::None, -1);
        SetLinkTimeout(m_timings.LongReply);
        Send(MCS_READ_ALL, true);
        return;
    }
    m_transfers.Acknowledged(state);
}

void Connection::OnLinkStatus(int code, int param)
{
    Q_UNUSED(param);
    if (code == 0 && m_state.Connecting) {
        DropLink(ActiveSlot());
        m_scanLogic.ConnectResult(false);
    }
    if (m_state.DeviceConnected) {
        qCWarning(lcConversation).noquote() << QStringLiteral("%1: the link broke (%2); the editor goes offline")
                                                   .arg(WhereOf(ActiveLinkKind(), ComPortName, DeviceIp),
                                                        LinkStatusText(code));
        EndConnection(true);
        m_dialogs.ResetScanProgress();
        m_scanLogic.LinkBroken();
        ShowConnectDialogLater();
    }
}

// ---------------------------------------------------------------------------
// Deferred dialogs

void Connection::DeferModal(std::function<void()> show)
{
    QTimer::singleShot(0, this, std::move(show));
}

void Connection::ShowConnectDialogLater()
{
    // A dialog that is already up (a scan under way) is not shown a second time.
    DeferModal([this] {
        if (!m_dialogs.IsConnectDialogVisible())
            m_dialogs.ShowConnectDialog();
    });
}

void Connection::Inform(const QString &key)
{
    DeferModal([this, key] { m_dialogs.ShowInformation(key); });
}

void Connection::ProgressModalLater()
{
    m_progressWanted = true;
    tmProcessShow.start();
}

void Connection::CloseProgress()
{
    m_progressWanted = false;
    tmProcessShow.stop();
    m_dialogs.CloseProgress();
}

void Connection::tmProcessShowTimer()
{
    tmProcessShow.stop();
    // A transfer that has already ended leaves no dialog behind.
    if (m_progressWanted)
        m_dialogs.ShowProgress(true);
}

// ---------------------------------------------------------------------------
// Connect

bool Connection::HasUsbDevice() const
{
    return m_links.HasUsbDevice();
}

void Connection::ResetTransfers()
{
    SetPending(PendingOperation::None, -1);
    m_fileLoadStep = FileLoadState::Idle;
    m_reader.Reset();
    m_transfers.Reset();
}

bool Connection::OpenLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot, const LinkTarget &target,
                          int timeout, int retries)
{
    m_state.DeviceConnected = false;
    ResetTransfers();
    DropAllLinks();
    ConnectionLink *link = CreateLink(kind, slot);
    if (link && link->Open(target)) {
        SetLinkTimeout(timeout);
        LinkRetries(retries);
        m_state.Connecting = true;
        Send(MCS_CONNECT, true);
        return true;
    }
    DropLink(slot);
    return false;
}

void Connection::ConnectCom()
{
    if (!OpenLink(LinkKind::Com, ComLink, SerialTarget{ComPortName}, m_timings.ShortReply, 0))
        m_scanLogic.LinkBroken();
}

void Connection::ConnectUsb()
{
    if (!OpenLink(LinkKind::Usb, UsbLink, UsbTarget{}, m_timings.ShortReply, 3))
        m_scanLogic.ConnectResult(false);
}

void Connection::ConnectNet()
{
    if (!OpenLink(LinkKind::Net, NetLink, NetTarget{DeviceIp}, m_timings.NetReply, 0))
        m_scanLogic.ConnectResult(false);
}

QString Connection::DeviceIpText(uint32_t address)
{
    return IpText(address);
}

void Connection::SetDeviceIp(uint32_t address)
{
    DeviceIp = address;
    SendCommand(CM_MCS_CMD(253, MCS_SET_IP, uint8_t(address), uint8_t(address >> 8),
                           uint8_t(address >> 16), uint8_t(address >> 24)),
                true);
    m_links.SetDeviceAddress(address);
}

QString Connection::OnlineText() const
{
    switch (ActiveLinkKind().value_or(LinkKind::Net)) {
    case LinkKind::Com:
        return ComPortName;
    case LinkKind::Usb:
        return QStringLiteral("USB");
    case LinkKind::Net:
        break;
    }
    return QStringLiteral("IP : ") + DeviceIpText(DeviceIp);
}

void Connection::Disconnect()
{
    EndConnection(false);
}

void Connection::EndConnection(bool linkLost)
{
    const bool ok = m_scanLogic.IsConnectOk();
    const bool wasOnline = m_state.Online;
    const bool answered = m_state.DeviceConnected; // the connect reply locked the address list
    const bool goodbye = ok && ActiveLink();
    if (goodbye)
        SendTo(DisconnectUnit, MCS_DISCONNECT, true);
    // A working link delivers its goodbye and what was handed over before it.
    // A lost link, or one that never passed, is ended at once: what it could
    // not deliver must not reach the processor later, once it can be reached
    // again, long after the editor has gone offline.
    DropAllLinks(goodbye && !linkLost ? LinkEnd::Close : LinkEnd::Abort);

    // Whatever the last attempt did, the editor is now offline, nothing is
    // pending and no levels are requested.
    const bool transferRunning = m_progressWanted || m_transfers.IsRunning() || m_reader.IsReading() ||
                                 m_pendingStep != PendingOperation::None || m_fileLoadStep != FileLoadState::Idle;
    ResetTransfers();
    m_state.DeviceConnected = false;
    m_state.Online = false;
    m_levels.Halt();
    // An upload that has read every preset still writes its unit file.
    if (transferRunning)
        CloseProgress();

    if (!ok && !wasOnline) {
        // A failed attempt leaves the captions, but not a locked address list.
        if (answered)
            m_host.SetAddressListEnabled(true);
        return;
    }
    m_links.RefreshUsbDevices();
    m_host.SetConnectCaption(false);
    m_host.ShowOffline();
    m_host.SetAddressListEnabled(true);
    m_host.SetLinkButtonEnabled(true);
    m_host.SetMainWindowEnabled(true);
    m_host.ClearLevels();
    m_levels.RefreshInputSwitch();
}

void Connection::tmDisconnectTimer()
{
    tmDisconnect.stop();
    if (!ActiveLink())
        return;
    Disconnect();
    m_scanLogic.LinkBroken();
}

void Connection::tmLinkBrokenTimer()
{
    tmLinkBroken.stop();
    if (!ActiveLink())
        return;
    qCWarning(lcConversation).noquote()
        << QStringLiteral("%1: the link broke (the processor's USB device was unplugged); the editor goes offline")
               .arg(WhereOf(ActiveLinkKind(), ComPortName, DeviceIp));
    EndConnection(true);
    m_dialogs.ResetScanProgress();
    m_scanLogic.LinkBroken();
    ShowConnectDialogLater();
}

void Connection::rzbMenuLinkClick()
{
    m_host.SetLinkButtonEnabled(false);
    if (m_state.Online) {
        m_host.SetConnectCaption(false);
        tmDisconnect.start();
        return;
    }
    StartScanClick();
    m_host.SetConnectCaption(true);
    ShowConnectDialogLater();
}

void Connection::StartConnectLater()
{
    tmStartConnect.start();
}

void Connection::UsbDeviceUnplugged()
{
    if (UsbLink)
        tmLinkBroken.start();
}

void Connection::tmStartConnectTimer()
{
    tmStartConnect.stop();
    rzbMenuLinkClick();
}

void Connection::StartScanClick()
{
    m_links.RefreshUsbDevices();
    m_links.ReopenUsbDevice();
    m_scanLogic.StartScan();
}

void Connection::tmComScanTimer()
{
    tmComScan.stop();
    if (!m_dialogs.IsConnectDialogVisible())
        return;
    for (std::unique_ptr<ConnectionLink> *slot : {&ComLink, &UsbLink, &NetLink}) {
        if (*slot) {
            DropLink(*slot);
            m_scanLogic.ConnectResult(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Channel copy and the re-read after a link change

void Connection::CopyChannel(int from, int to, bool refresh)
{
    if (from == to || from < 0 || from > 7 || to < 0 || to > 7)
        return;
    if (m_state.Online) {
        if (refresh)
            SetPending(PendingOperation::Reread, MCS_COPY_CHANNEL);
        SendCommand(CM_MCS_CMD(uint8_t(UnitId), MCS_COPY_CHANNEL, uint8_t(from), uint8_t(to)), true);
        return;
    }
    // Into the target alone: a copy into the target's group would overwrite
    // the channels it leads (or, for a new follower, used to lead). The
    // target keeps its own link word: the grouping changes only through the
    // link words themselves.
    if ((from < 4) != (to < 4))
        return;
    const uint16_t link = UnitControl.GetLinkWord(to);
    UnitControl.CopyChannel(from, to);
    UnitControl.SetImageWord(to < 4 ? ImageLayout::Inputs + ImageLayout::InputSize * to + ImageLayout::InLinkMask
                                    : ImageLayout::Outputs + ImageLayout::OutputSize * (to - 4) +
                                          ImageLayout::OutLinkMask,
                             link);
    if (refresh)
        m_host.ShowUnitParameters();
}

void Connection::RereadAfterLink()
{
    if (!m_state.Online) {
        m_host.ShowUnitParameters();
        return;
    }
    m_levels.Halt();
    SetPending(PendingOperation::Reread, MCS_POLL);
    Send(MCS_POLL, true);
}

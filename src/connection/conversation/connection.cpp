#include "connection/conversation/connection.h"
#include "connection/conversation/replybytes.h"
#include "connection/links/lnet.h"

namespace {

// A frame passes the framing check when it starts 10 02 and ends 10 03 <check>.
bool PassesFraming(const ByteVector &frame)
{
    const size_t n = frame.size();
    return n >= 8 && frame[0] == FrameDle && frame[1] == FrameStx && frame[n - 3] == FrameDle &&
           frame[n - 2] == FrameEtx;
}

} // namespace

Connection::Connection(ConnectionHost &host, LinkFactory &links, QObject *parent)
    : QObject(parent), Host(host), Links(links), ScanLogic(*this, this)
{
    for (QTimer *t : {&tmProcessShow, &tmDisconnect, &tmLinkBroken, &tmUnlock, &tmUpload, &tmComScan,
                      &tmStartConnect, &tmUploadWait})
        t->setSingleShot(true);
    tmInLevelDet.setSingleShot(false);
    SetTimings(Timings);
    connect(&tmInLevelDet, &QTimer::timeout, this, &Connection::tmInLevelDetTimer);
    connect(&tmProcessShow, &QTimer::timeout, this, &Connection::tmProcessShowTimer);
    connect(&tmDisconnect, &QTimer::timeout, this, &Connection::tmDisconnectTimer);
    connect(&tmLinkBroken, &QTimer::timeout, this, &Connection::tmLinkBrokenTimer);
    connect(&tmUnlock, &QTimer::timeout, this, &Connection::tmUnlockTimer);
    connect(&tmUpload, &QTimer::timeout, this, &Connection::tmUploadTimer);
    connect(&tmComScan, &QTimer::timeout, this, &Connection::tmComScanTimer);
    connect(&tmStartConnect, &QTimer::timeout, this, &Connection::tmStartConnectTimer);
    connect(&tmUploadWait, &QTimer::timeout, this, &Connection::StartLevelTimer);
}

Connection::~Connection()
{
    DropAllLinks();
}

void Connection::SetTimings(const ConnectionTimings &t)
{
    Timings = t;
    tmInLevelDet.setInterval(t.LevelInterval);
    tmProcessShow.setInterval(t.ProcessShow);
    tmDisconnect.setInterval(t.Disconnect);
    tmLinkBroken.setInterval(t.LinkBroken);
    tmUnlock.setInterval(t.Unlock);
    tmUpload.setInterval(t.Upload);
    tmComScan.setInterval(t.ComScan);
    tmStartConnect.setInterval(t.StartConnect);
    tmUploadWait.setInterval(t.UploadWait);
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
    return serial != 0 && ((ComLink && serial == ComSerial) || (UsbLink && serial == UsbSerial) ||
                           (NetLink && serial == NetSerial));
}

void Connection::DropLink(std::unique_ptr<ConnectionLink> &slot)
{
    if (!slot)
        return;
    // Taken out of its slot first, so that nothing reaches it while it closes.
    std::unique_ptr<ConnectionLink> link = std::move(slot);
    if (&slot == &ComLink)
        ComSerial = 0;
    else if (&slot == &UsbLink)
        UsbSerial = 0;
    else
        NetSerial = 0;
    link->Close();
}

void Connection::DropAllLinks()
{
    DropLink(ComLink);
    DropLink(UsbLink);
    DropLink(NetLink);
}

ConnectionLink *Connection::CreateLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot)
{
    const quint64 serial = ++NextSerial;
    slot = Links.CreateLink(kind, serial, *this);
    if (!slot)
        return nullptr;
    if (kind == LinkKind::Com)
        ComSerial = serial;
    else if (kind == LinkKind::Usb)
        UsbSerial = serial;
    else
        NetSerial = serial;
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

void Connection::SendCmd(uint8_t code, bool noMerge)
{
    SendTo(UnitId, code, noMerge);
}

void Connection::SendCmd(uint8_t code, uint8_t b1, bool noMerge)
{
    SendTo(UnitId, code, b1, noMerge);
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

void Connection::SetLinkRetries(int count)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetRetries(count);
}

void Connection::SetLinkUncountedResends(int count)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetUncountedResends(count);
}

void Connection::SetLinkPollPaused(bool paused)
{
    if (ConnectionLink *link = ActiveLink())
        link->SetPollPaused(paused);
}

void Connection::SetUnitId(int id)
{
    if (id == UnitId || id < 1 || id > 250)
        return;
    UnitId = id;
    Host.ShowUnitId(id);
    if (ConnectionLink *link = ActiveLink())
        link->SetPollUnitId(id);
}

void Connection::SetPending(int operation, int awaitedCode)
{
    PendingOperation = operation;
    PendingAwait = awaitedCode;
}

void Connection::OnDeviceReply(const ByteVector &frame, quint32 ms, int requestCode)
{
    Q_UNUSED(ms);
    // A frame that fails the framing check carries no trustworthy code.
    if (!PassesFraming(frame))
        return;
    const LCmd reply(frame, true);

    if ((ComLink || NetLink) && reply.Unit != UnitId) {
        tmComScan.start();
        return;
    }
    if (UsbLink)
        SetUnitId(reply.Unit);

    const int unit = reply.Unit;
    const ByteVector &data = reply.Data;
    try {
        // A reply carries the code of its request, but for the acknowledgement
        // and the image block.
        switch (reply.Code) {
        case MCS_ACK:
            OnAck(requestCode);
            emit Acknowledged(requestCode);
            break;
        case MCS_CONNECT:
            OnConnectReply(unit, data);
            break;
        case MCS_GET_MODEL:
            if (DeviceConnected && !Online) {
                ScanLogic.ConnectResult(true);
                OnModelReply(unit, data);
            }
            break;
        case MCS_GET_PRESET_NUMBER:
            OnPresetNumberReply(unit, data);
            break;
        case MCS_READ_EEPROM:
            if (UploadAwaitInfo) {
                UploadAwaitInfo = false;
                UnitControl.SetUnitInfo(data);
                ReadStoredPreset(UploadSlot);
            }
            break;
        case MCS_READ_ALL:
            OnReadAllReply(unit, data);
            break;
        case MCS_IMAGE_BLOCK:
            OnImageBlockReply(unit, data);
            break;
        case MCS_DOWNLOAD:
            OnDownloadReply(unit, data);
            break;
        case MCS_READ_PRESET_PAGE:
            OnPresetPageReply(unit, data);
            break;
        case MCS_READ_PRESET_NAME:
            OnPresetNameReply(unit, data);
            break;
        case MCS_GET_STATUS:
            OnStatusReply(unit, data);
            break;
        case MCS_PASS_SUBMIT:
            if (At(data, 0) == 0)
                Host.SetUnlockCheckResult(At(data, 1));
            break;
        case MCS_GET_LEVELS:
            ShowLevels(unit, data);
            if (FileLoadState == 12) {
                FileLoadState = 0;
                SendCmd(MCS_POLL, false);
                CloseProgress();
            }
            break;
        default:
            break;
        }
    } catch (const ReplyTooShort &) {
        // The handler stopped at the first missing byte; what it did stays done.
    }
}

void Connection::OnAck(int requestCode)
{
    const int state = PendingOperation;
    if (state == 0)
        return;
    // The unlock prompt takes state 8 from its timer; an acknowledgement of
    // something else must not clear it.
    if (state == 8)
        return;
    // Only the acknowledgement of the request the operation waits for counts
    // (the link names the request whose reply was outstanding).
    if (requestCode != PendingAwait)
        return;

    switch (state) {
    case 1:
        SetPending(0, -1);
        SetLinkTimeout(Timings.LongReply);
        RequestReadBlock(UnitId, 0);
        break;
    case 2:
        SetLinkTimeout(Timings.TransferReply);
        SendCmd(MCS_STORE_PRESET, uint8_t(CurrentPreset), true);
        SetPending(9, MCS_STORE_PRESET);
        Host.SetProgressPosition(1);
        break;
    case 3:
    case 6:
        SetPending(0, -1);
        SetLinkTimeout(Timings.LongReply);
        SendCmd(MCS_READ_ALL, true);
        break;
    case 4:
        SetPending(0, -1);
        SetLinkTimeout(Timings.LongReply);
        UploadExpectPage = 0;
        SendCmd(MCS_READ_PRESET_PAGE, 0, true);
        break;
    case 5:
        SetPending(0, -1);
        DownloadNextPreset(DownloadSlot);
        break;
    case 9:
        SetPending(0, -1);
        Host.SetProgressPosition(2);
        SendCmd(MCS_POLL, false);
        CloseProgress();
        StartLevelTimer();
        break;
    case 10: {
        SetPending(5, MCS_WRITE_EEPROM);
        SendCommand(CM_MCS_WRITE_EEPROM(uint8_t(UnitId), 1, 33,
                                        ByteSpan(UnitFile.Info.data() + 1, 33)),
                    true);
        break;
    }
    default:
        SetPending(0, -1);
        break;
    }
}

void Connection::OnLinkStatus(int code, int param)
{
    Q_UNUSED(param);
    if (code == 0 && Connecting) {
        DropLink(ActiveSlot());
        ScanLogic.ConnectResult(false);
    }
    if (DeviceConnected) {
        Disconnect();
        Host.ResetScanProgress();
        ScanLogic.LinkBroken();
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
        if (!Host.IsConnectDialogVisible())
            Host.ShowConnectDialog();
    });
}

void Connection::Inform(const QString &key)
{
    DeferModal([this, key] { Host.ShowInformation(key); });
}

void Connection::RequestProgressModal()
{
    ProgressWanted = true;
    tmProcessShow.start();
}

void Connection::CloseProgress()
{
    ProgressWanted = false;
    tmProcessShow.stop();
    Host.CloseProgress();
}

void Connection::tmProcessShowTimer()
{
    tmProcessShow.stop();
    // A transfer that has already ended leaves no dialog behind.
    if (ProgressWanted)
        Host.ShowProgress(true);
}

// ---------------------------------------------------------------------------
// Connect

bool Connection::HasUsbDevice() const
{
    return Links.HasUsbDevice();
}

void Connection::ResetTransfers()
{
    SetPending(0, -1);
    FileLoadState = 0;
    ReadExpectCode = -1;
    ReadExpectIndex = -1;
    UploadAwaitInfo = false;
    UploadActive = false;
    UploadExpectPage = -1;
    DownloadActive = false;
    DownloadExpectPage = -1;
    tmUnlock.stop();
}

void Connection::ConnectCom()
{
    DeviceConnected = 0;
    ResetTransfers();
    DropAllLinks();
    ConnectionLink *link = CreateLink(LinkKind::Com, ComLink);
    if (link && link->Open(SerialTarget{ComPortName})) {
        SetLinkTimeout(Timings.ShortReply);
        SetLinkRetries(0);
        Connecting = 1;
        SendCmd(MCS_CONNECT, true);
        return;
    }
    DropLink(ComLink);
    ScanLogic.LinkBroken();
}

void Connection::ConnectUsb()
{
    DeviceConnected = 0;
    ResetTransfers();
    DropAllLinks();
    ConnectionLink *link = CreateLink(LinkKind::Usb, UsbLink);
    if (link && link->Open(UsbTarget{})) {
        SetLinkTimeout(Timings.ShortReply);
        SetLinkRetries(3);
        Connecting = 1;
        SendCmd(MCS_CONNECT, true);
        return;
    }
    DropLink(UsbLink);
    ScanLogic.ConnectResult(false);
}

void Connection::ConnectNet()
{
    DeviceConnected = 0;
    ResetTransfers();
    DropAllLinks();
    ConnectionLink *link = CreateLink(LinkKind::Net, NetLink);
    if (link && link->Open(NetTarget{DeviceIp})) {
        SetLinkTimeout(Timings.NetReply);
        SetLinkRetries(0);
        Connecting = 1;
        SendCmd(MCS_CONNECT, true);
        return;
    }
    DropLink(NetLink);
    ScanLogic.ConnectResult(false);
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
    Links.SetDeviceAddress(address);
}

void Connection::OnConnectReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    Q_UNUSED(data);
    if (!Connecting)
        return; // only an attempt waits for this reply
    SetLinkTimeout(Timings.ShortReply);
    Connecting = 0;
    DeviceConnected = 1;
    Host.SetAddressListEnabled(false);
    SendCmd(MCS_GET_MODEL, true);
    SetLinkPollPaused(false);
    SetLinkRetries(1);
    SetLinkTimeout(Timings.LongReply);
}

void Connection::OnModelReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    QByteArray model;
    for (uint8_t b : data)
        model.append(char(b));
    QString refusal;
    if (!model.startsWith("ORBILON"))
        refusal = QStringLiteral("SID_INFO_ERROR_UNIT");
    else if (!model.startsWith("ORBILON V010"))
        refusal = QStringLiteral("SID_INFO_ERROR_VERSION");

    if (!refusal.isEmpty()) {
        SendTo(RefusedModelUnit, MCS_DISCONNECT, true);
        SetLinkPollPaused(true);
        Host.HideConnectDialog();
        DeviceConnected = 0;
        // The box is modal: the link is ended once it has been closed.
        DeferModal([this, refusal] {
            Host.ShowInformation(refusal);
            tmDisconnect.start();
        });
        return;
    }

    QString linkText;
    switch (ActiveLinkKind().value_or(LinkKind::Net)) {
    case LinkKind::Com:
        linkText = ComPortName;
        break;
    case LinkKind::Usb:
        linkText = QStringLiteral("USB");
        break;
    case LinkKind::Net:
        linkText = QStringLiteral("IP : ") + DeviceIpText(DeviceIp);
        break;
    }
    Host.ShowOnline(linkText);
    Host.SetConnectCaption(true);
    Online = 1;
    SetLinkTimeout(UsbLink && !ComLink ? Timings.LongReply : Timings.StatusReply);
    SendCmd(MCS_GET_STATUS, true);
}

void Connection::OnStatusReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    if (!Online)
        return;
    if (At(data, 5) != 0) {
        SetPending(8, -1);
        tmUnlock.start();
    } else {
        SendCmd(MCS_READ_ALL, false);
    }
    InputSwitchStatus = At(data, 6);
}

void Connection::tmUnlockTimer()
{
    tmUnlock.stop();
    if (PendingOperation != 8)
        return;
    SetPending(0, -1);
    Host.ShowUnlockPrompt();
}

void Connection::OnReadAllReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    if (!Online)
        return;
    ReadExpectCode = MCS_GET_PRESET_NUMBER;
    ReadExpectIndex = -1;
    SendCmd(MCS_GET_PRESET_NUMBER, true);
    // A short reply clears the slots it does not cover; the read goes on.
    UnitControl.SetSlotFlags(data);
    UnitControl.ResetSlotNames();
    Host.SetProgressText(QStringLiteral("SID_UPLOAD_PARAMETER"));
    Host.SetProgressPosition(0);
    Host.SetProgressMaximum(9);
    RequestProgressModal();
}

void Connection::OnPresetNumberReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    if (ReadExpectCode != MCS_GET_PRESET_NUMBER)
        return;
    CurrentPreset = At(data, 0);
    ReadExpectCode = MCS_READ_PRESET_NAME;
    ReadExpectIndex = 0;
    SendCmd(MCS_READ_PRESET_NAME, 0, true);
}

void Connection::OnPresetNameReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    const int k = At(data, 0);
    if (k >= 30 || ReadExpectCode != MCS_READ_PRESET_NAME || k != ReadExpectIndex)
        return;
    if (!UnitControl.SetSlotName(k + 1, data))
        throw ReplyTooShort();
    if (k + 1 == CurrentPreset) {
        Need(data, 15);
        UnitControl.SetPresetName(ByteSpan(data).subspan(1, 14));
    }
    if (k + 1 < 30) {
        ReadExpectIndex = k + 1;
        SendCmd(MCS_READ_PRESET_NAME, uint8_t(k + 1), true);
    } else {
        RequestReadBlock(UnitId, 0);
    }
}

void Connection::RequestReadBlock(int unit, int block)
{
    ReadExpectCode = MCS_IMAGE_BLOCK;
    ReadExpectIndex = block;
    SendTo(unit, MCS_READ_BLOCK, uint8_t(block), true);
}

void Connection::OnImageBlockReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    const int b = At(data, 0);
    if (ReadExpectCode != MCS_IMAGE_BLOCK || b != ReadExpectIndex)
        return; // a block nobody asked for
    if (!UnitControl.ReceivePresetChunk(data))
        throw ReplyTooShort();
    if (b < 8) {
        // Follow-ups go to the unit the editor talks to, whatever the reply's
        // unit byte says.
        RequestReadBlock(UnitId, b + 1);
        Host.SetProgressPosition(b);
        return;
    }
    ReadExpectCode = -1;
    ReadExpectIndex = -1;
    Host.SetProgressPosition(9);
    SendCmd(MCS_POLL, false);
    CloseProgress();
    Host.ShowUnitParameters();
    StartLevelTimer();
    Host.SetLinkButtonEnabled(true);
}

void Connection::Disconnect()
{
    const bool ok = ScanLogic.IsConnectOk();
    const bool wasOnline = Online != 0;
    const bool answered = DeviceConnected != 0; // the connect reply locked the address list
    if (ok && ActiveLink())
        SendTo(DisconnectUnit, MCS_DISCONNECT, true);
    DropAllLinks();

    // Whatever the last attempt did, the editor is now offline, nothing is
    // pending and no levels are requested.
    const bool transferRunning = ProgressWanted || UploadActive || DownloadActive ||
                                 ReadExpectCode >= 0 || PendingOperation != 0 || FileLoadState != 0;
    ResetTransfers();
    DeviceConnected = 0;
    Online = 0;
    tmInLevelDet.stop();
    tmUploadWait.stop();
    // An upload that has read every preset still writes its unit file.
    if (transferRunning)
        CloseProgress();

    if (!ok && !wasOnline) {
        // A failed attempt leaves the captions, but not a locked address list.
        if (answered)
            Host.SetAddressListEnabled(true);
        return;
    }
    Links.RefreshUsbDevices();
    Host.SetConnectCaption(false);
    Host.ShowOffline();
    Host.SetAddressListEnabled(true);
    Host.SetLinkButtonEnabled(true);
    Host.SetMainWindowEnabled(true);
    Host.ClearLevels();
    InputSwitchRefresh = 1;
}

void Connection::tmDisconnectTimer()
{
    tmDisconnect.stop();
    if (!ActiveLink())
        return;
    Disconnect();
    ScanLogic.LinkBroken();
}

void Connection::tmLinkBrokenTimer()
{
    tmLinkBroken.stop();
    if (!ActiveLink())
        return;
    Disconnect();
    Host.ResetScanProgress();
    ScanLogic.LinkBroken();
    ShowConnectDialogLater();
}

void Connection::rzbMenuLinkClick()
{
    Host.SetLinkButtonEnabled(false);
    if (Online) {
        Host.SetConnectCaption(false);
        tmDisconnect.start();
        return;
    }
    StartScanClick();
    Host.SetConnectCaption(true);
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
    Links.RefreshUsbDevices();
    Links.ReopenUsbDevice();
    ScanLogic.StartScan();
}

void Connection::tmComScanTimer()
{
    tmComScan.stop();
    if (!Host.IsConnectDialogVisible())
        return;
    for (std::unique_ptr<ConnectionLink> *slot : {&ComLink, &UsbLink, &NetLink}) {
        if (*slot) {
            DropLink(*slot);
            ScanLogic.ConnectResult(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Channel copy and the re-read after a link change

void Connection::CopyChannel(int from, int to, bool refresh)
{
    if (from == to || from < 0 || from > 7 || to < 0 || to > 7)
        return;
    if (Online) {
        if (refresh)
            SetPending(6, MCS_COPY_CHANNEL);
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
        Host.ShowUnitParameters();
}

void Connection::RereadAfterLink()
{
    if (!Online) {
        Host.ShowUnitParameters();
        return;
    }
    tmInLevelDet.stop();
    SetPending(6, MCS_POLL);
    SendCmd(MCS_POLL, true);
}

// ---------------------------------------------------------------------------
// Levels

void Connection::StopLevels()
{
    tmInLevelDet.stop();
    tmUploadWait.stop(); // a transfer that starts meanwhile keeps the levels off
    Host.ClearLevels();
}

void Connection::StartLevelTimer()
{
    // Levels are only asked of a connected processor.
    if (DeviceConnected && !tmInLevelDet.isActive())
        tmInLevelDet.start();
}

void Connection::tmInLevelDetTimer()
{
    if (!DeviceConnected) {
        tmInLevelDet.stop();
        return;
    }
    SendCmd(MCS_GET_LEVELS, false);
}

void Connection::ShowLevels(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    Need(data, 25);
    LevelReading reading;
    for (int c = 0; c < 8; ++c) {
        const uint32_t v = LevelValue(data[3 * size_t(c)], data[3 * size_t(c) + 1], data[3 * size_t(c) + 2]);
        reading.Segments[size_t(c)] = LevelSegments(LevelDb(v), c >= 4);
    }
    reading.LimiterBits = data[24];
    Host.ShowLevels(reading);
    if (InputSwitchRefresh) {
        InputSwitchRefresh = 0;
        Host.ShowInputSwitch(InputSwitchStatus != 0);
    }
}

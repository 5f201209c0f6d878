#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "connection/conversation/connectscan.h"
#include "connection/conversation/conversationcore.h"
#include "connection/conversation/handshake.h"
#include "connection/conversation/levelpolling.h"
#include "connection/conversation/presettransfers.h"
#include "connection/conversation/leveldecoding.h"
#include "connection/links/connectionlink.h"
#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"
#include "connection/protocol/presetfile.h"

// The main window's conversation with the processor. Connection is its
// dispatcher and the owner of the one link object: every command leaves
// through SendCommand, every reply arrives at OnDeviceReply and goes to the
// handler of its code, every acknowledgement advances the pending operation,
// link failures end the connection. Its parts, each with its own reply
// handlers, run the handshake and the full read (Handshake), the preset
// transfers and files (PresetTransfers) and the level polling (LevelPolling).
// It reaches the window only through ConnectionHost, the dialogs it opens
// through ConnectionDialogs and the device dialogs through DeviceDialogs.
//
// Wiring in the main window: the window keeps the UsbController and the
// NetEndpoint for the whole run, makes a ProcLinkFactory over them
// (connectionlinks.h) and a Connection over that factory, itself as the
// ConnectionHost and its dialogs as the ConnectionDialogs; its menu commands,
// made once the Connection is there, are the DeviceDialogs. The parameter
// image is the Connection's. The connect dialog
// shows what Scan() tells its ConnectScanView, its scan button calls
// StartScanClick and its Demo button Scan().StopScan(). The USB controller's
// DeviceUnplugged goes to UsbDeviceUnplugged; a processor picked from the
// discovery list goes to UseDeviceIp; the window's creation calls
// StartConnectLater; the link button and the menu item call rzbMenuLinkClick.

// The dialogs the conversation opens, which the window opens for itself too.
// Text arguments are language keys.
class ConnectionDialogs
{
public:
    virtual ~ConnectionDialogs() = default;
    // fmInformation with the text of the key, modally. Never called from inside
    // a reply handler.
    virtual void ShowInformation(const QString &key) = 0;
    // fmProcess: status text (a key; empty for no text), bar, show and close.
    virtual void SetProgressText(const QString &key) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void ShowProgress(bool modal) = 0;
    virtual void CloseProgress() = 0;
    // File chooser; an empty result means cancelled.
    virtual QString ChooseSaveFile(FileKind kind) = 0;
    virtual QString ChooseOpenFile(FileKind kind) = 0;
    // The connect dialog window (fmNetwork).
    virtual void ShowConnectDialog() = 0; // modally; never called from inside a reply handler
    virtual void HideConnectDialog() = 0;
    virtual bool IsConnectDialogVisible() const = 0;
    virtual void ResetScanProgress() = 0; // pbScan to 0
};

// The device dialogs that follow the conversation: the unlock prompt and the
// preset lists. They send through the conversation, so they are made after it
// and given to it with Connection::SetDeviceDialogs.
class DeviceDialogs
{
public:
    virtual ~DeviceDialogs() = default;
    // fmLockPassWord, modally; its result arrives through SetUnlockCheckResult.
    // Never called from inside a reply handler.
    virtual void ShowUnlockPrompt() = 0;
    virtual void SetUnlockCheckResult(uint8_t result) = 0;
    // A row of the recall and store preset lists, as the parameter image
    // learns the slot's name.
    virtual void SetRecallPresetName(int row, const ByteVector &name) = 0;
    virtual void SetStorePresetName(int row, const ByteVector &name) = 0;
};

// The window as the conversation sees it: its controls.
class ConnectionHost
{
public:
    virtual ~ConnectionHost() = default;
    // Refill every control from the parameter image.
    virtual void ShowUnitParameters() = 0;
    virtual void ShowLevels(const LevelReading &levels) = 0;
    virtual void ClearLevels() = 0;
    // The input-source radio buttons of the gain page (selectable) or the
    // gain labels in their place.
    virtual void ShowInputSwitch(bool selectable) = 0;
    virtual void ResetBandSelection() = 0;
    // Link state display: online with the link's text ("USB", "IP : ...", the
    // port) and the link button down; offline: the link button's caption and
    // up, the window caption, "Disconnected".
    virtual void ShowOnline(const QString &linkText) = 0;
    virtual void ShowOffline() = 0;
    virtual void SetAddressListEnabled(bool enabled) = 0;
    virtual void SetLinkButtonEnabled(bool enabled) = 0;
    virtual void SetConnectCaption(bool connected) = 0; // menu Connect: "SID_DISCONNECT" when true
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void ShowUnitId(int unitId) = 0;                                     // lbShowIdNumber and the settings dialog
    virtual void ShowPresetLabels(int presetNumber, const QByteArray &name) = 0; // lbPstNum, lbPstName
    // What the parameter image asks of the window.
    virtual void InvalidateOverlays(int channel) = 0;
};

struct ConnectionTimings
{
    int LevelInterval = 300; // tmInLevelDet
    int ProcessShow = 100;   // tmProcessShow
    int Disconnect = 300;    // tmDisconnect
    int LinkBroken = 300;    // tmLinkBroken
    int Unlock = 1000;       // tmUnlock
    int Upload = 300;        // tmUpload
    int UploadWait = 300;    // after the unit file is written, before the levels run again
    int ComScan = 1;         // tmComScan
    int StartConnect = 300;  // tmStartConnect
    // Reply time-outs given to the link.
    int ShortReply = 100;
    int StatusReply = 1000;
    int NetReply = 4000;
    int LongReply = 5000;
    int TransferReply = 10000;
};

// A reply shorter than its handler reads: the handler stops at that byte.
// Needed: how many data bytes the handler reads, when it says (else 0).
class ReplyTooShort : public std::out_of_range
{
public:
    explicit ReplyTooShort(size_t needed = 0)
        : std::out_of_range("reply too short"),
          m_needed(needed) {}
    size_t Needed() const { return m_needed; }

private:
    size_t m_needed;
};

class Connection : public QObject, public ScanTarget, public LinkEvents, public LUnitHost, private ConversationCore
{
    Q_OBJECT
public:
    Connection(ConnectionHost &window, ConnectionDialogs &dialogs, LinkFactory &links, QObject *parent = nullptr);
    ~Connection() override;

    // The unlock prompt and the preset lists (not owned); until they are
    // given, and after nullptr, the conversation asks nothing of them. They
    // outlive the conversation or are taken back with nullptr first.
    void SetDeviceDialogs(DeviceDialogs *dialogs) { m_device = dialogs; }

    void SetTimings(const ConnectionTimings &t);
    const ConnectionTimings &GetTimings() const { return m_timings; }
    ConnectScan &Scan() { return m_scanLogic; }
    // The one parameter image.
    LUnitControl &GetUnitControl() { return UnitControl; }

    // ---- dispatch and connection state ----
    void SendCommand(const LCmd &record, bool noMerge, bool framed = true) override;
    void SetLinkTimeout(int ms);
    // Resends granted beyond the limit (the page switch grants one).
    void SetLinkUncountedResends(int count);
    void SetUnitId(int id);
    int GetUnitId() const override { return UnitId; }
    bool IsConnected() const { return m_state.DeviceConnected; }
    bool IsOnline() const { return m_state.Online; }
    bool IsUpdating() const override { return m_state.Updating; }
    void SetUpdating(bool updating) { m_state.Updating = updating; }
    void InvalidateOverlays(int channel) override { m_host.InvalidateOverlays(channel); }
    void SetRecallPresetName(int row, const ByteVector &name) override;
    void SetStorePresetName(int row, const ByteVector &name) override;
    bool HasLink() const { return ActiveLink() != nullptr; }
    std::optional<LinkKind> ActiveLinkKind() const;

    int GetCurrentPreset() const { return m_state.CurrentPreset; }
    int GetInputSwitchStatus() const { return m_state.InputSwitchStatus; }

    // ---- connect ----
    void ConnectCom() override;
    void ConnectUsb() override;
    void ConnectNet() override;
    void Disconnect() override;
    bool HasUsbDevice() const override;
    bool HasDeviceIp() const override { return DeviceIp != 0; }
    void SetComPortName(const QString &name) override { ComPortName = name; }
    // First octet in the low byte.
    void SetDeviceIp(uint32_t address);
    // Takes the address without telling the processor (a processor picked
    // from the discovery list).
    void UseDeviceIp(uint32_t address) { DeviceIp = address; }
    uint32_t GetDeviceIp() const { return DeviceIp; }
    static QString DeviceIpText(uint32_t address);

    // The link button (and the menu item and start-up timer that click it).
    void rzbMenuLinkClick();
    // The connect dialog's scan button: re-enumerate USB, then scan.
    void StartScanClick();
    // Start-up: looks for a processor (by clicking the link button) once the
    // window is up, after the StartConnect interval.
    void StartConnectLater();
    // The USB controller lost the processor's device: a USB link is ended a
    // moment later (LinkBroken interval), and the connect dialog shown.
    void UsbDeviceUnplugged();

    // ---- preset transfers and files ----
    void StorePreset(int row, const QByteArray &name) { m_transfers.StorePreset(row, name); }
    void RecallPreset(int presetNumber) { m_transfers.RecallPreset(presetNumber); }
    void UploadAllPresets() { m_transfers.UploadAllPresets(); }
    void SendFactoryDefault() { m_transfers.SendFactoryDefault(); }
    // Menu: the confirmation is the window's; this tells whether to show it.
    bool FactoryDefaultClick() { return m_transfers.FactoryDefaultClick(); }
    void SavePresetFile() { m_transfers.SavePresetFile(); }
    FileRefusal OpenPresetFile() { return m_transfers.OpenPresetFile(); }
    FileRefusal DownloadUnitFile() { return m_transfers.DownloadUnitFile(); }
    void SaveUnitFile() { m_transfers.SaveUnitFile(); }

    // ---- channel copy and link re-read ----
    void CopyChannel(int from, int to, bool refresh);
    void RereadAfterLink();

    // LinkEvents
    void FrameFromLink(quint64 serial, const ByteVector &frame, quint32 ms, int requestCode) override;
    void StatusFromLink(quint64 serial, int code, int param) override;

signals:
    // The processor acknowledged the request of this command code.
    void Acknowledged(int requestCode);

private:
    // A frame from the active link; requestCode names the request whose
    // reply was outstanding (-1 when none).
    void OnDeviceReply(const ByteVector &frame, quint32 ms, int requestCode = -1);
    // ConversationCore
    void Route(uint8_t code, ReplyHandler handler) override;
    ConnectionHost &Window() override { return m_host; }
    ConnectionDialogs &Dialogs() override { return m_dialogs; }
    DeviceDialogs *Device() override { return m_device; }
    const ConnectionTimings &Times() const override { return m_timings; }
    LUnitControl &Image() override { return UnitControl; }
    LUnitHost &ImageHost() override { return *this; }
    ConnectScan &Scanner() override { return m_scanLogic; }
    ConversationFlags &Flags() override { return m_state; }
    int Unit() const override { return UnitId; }
    QString OnlineText() const override;
    bool OnUsbAlone() const override { return ActiveLinkKind() == LinkKind::Usb; }
    using ConversationCore::Send;
    void Send(const LCmd &record) override { SendCommand(record, true); }
    void SendTo(int unit, uint8_t code, bool noMerge) override;
    void SendTo(int unit, uint8_t code, uint8_t b1, bool noMerge) override;
    void LinkTimeout(int ms) override { SetLinkTimeout(ms); }
    void LinkRetries(int count) override;
    void LinkPollPaused(bool paused) override;
    void SetPending(PendingOperation operation, int awaitedCode) override;
    PendingOperation Pending() const override { return m_pendingStep; }
    void SetFileLoad(FileLoadState state) override { m_fileLoadStep = state; }
    FileLoadState FileLoad() const override { return m_fileLoadStep; }
    void DeferModal(std::function<void()> show) override;
    void Inform(const QString &key) override;
    void ProgressModalLater() override;
    void CloseProgress() override;
    void DisconnectLater() override { tmDisconnect.start(); }
    void StopLevels() override { m_levels.Stop(); }
    void StartLevels() override { m_levels.Start(); }
    void StartLevelsAfterPause() override { m_levels.StartAfterPause(); }

    void OnLinkStatus(int code, int param);
    void OnAck(int requestCode);
    void ResetTransfers();
    void ShowConnectDialogLater();

    // The timers' handlers.
    void tmProcessShowTimer();
    void tmDisconnectTimer();
    void tmLinkBrokenTimer();
    void tmComScanTimer();
    // Started once at start-up: looks for a processor by clicking the link button.
    void tmStartConnectTimer();

    // Disconnect, after the link was lost when linkLost.
    void EndConnection(bool linkLost);

    ConnectionLink *ActiveLink() const;
    std::unique_ptr<ConnectionLink> &ActiveSlot();
    bool IsCurrentLink(quint64 serial) const;
    // How a link object is ended: closed, so that what was handed to it
    // (a goodbye) is delivered first, or aborted, dropping what it has not
    // delivered (a link that failed or is replaced).
    enum class LinkEnd { Close,
                         Abort };
    void DropLink(std::unique_ptr<ConnectionLink> &slot, LinkEnd end = LinkEnd::Abort);
    void DropAllLinks(LinkEnd end = LinkEnd::Abort);
    ConnectionLink *CreateLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot);
    // Opens a link of this kind and sends the connect request over it.
    bool OpenLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot, const LinkTarget &target, int timeout,
                  int retries);

    ConnectionHost &m_host;
    ConnectionDialogs &m_dialogs;
    DeviceDialogs *m_device = nullptr;
    LinkFactory &m_links;
    ConnectionTimings m_timings;
    QTimer tmProcessShow, tmDisconnect, tmLinkBroken, tmComScan, tmStartConnect;
    ConnectScan m_scanLogic;
    LUnitControl UnitControl{this};

    std::unique_ptr<ConnectionLink> UsbLink;
    std::unique_ptr<ConnectionLink> ComLink;
    QString ComPortName;
    std::unique_ptr<ConnectionLink> NetLink;
    quint64 m_comSerial = 0, m_usbSerial = 0, m_netSerial = 0, m_nextSerial = 0;

    int UnitId = 1;
    ConversationFlags m_state;
    FileLoadState m_fileLoadStep = FileLoadState::Idle;
    PendingOperation m_pendingStep = PendingOperation::None;
    int m_pendingAwait = -1; // request code whose acknowledgement advances m_pendingStep
    uint32_t DeviceIp = 10u << 24 | 67u << 16 | 254u << 8 | 169u;
    bool m_progressWanted = false;

    // The handler of each reply code; replies without one are ignored.
    std::array<ReplyHandler, 256> m_routes;
    Handshake m_reader{*this};
    PresetTransfers m_transfers{*this, m_reader};
    LevelPolling m_levels{*this};
};

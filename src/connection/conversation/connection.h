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
#include "connection/conversation/leveldecoding.h"
#include "connection/links/connectionlink.h"
#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"
#include "connection/protocol/presetfile.h"

// The main window's conversation with the processor: every command leaves
// through SendCommand, every reply arrives at OnDeviceReply, link failures at
// OnLinkStatus. It runs the handshake and the full read, the preset transfers,
// the preset and unit files and the level polling, owns the one link object
// and the timers, and reaches the window only through ConnectionHost.
//
// Wiring in the main window: the window keeps the UsbController and the
// NetEndpoint for the whole run, makes a ProcLinkFactory over them
// (connectionlinks.h) and a Connection over that factory and itself as the
// ConnectionHost; the parameter image is the Connection's. The connect dialog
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

// The window as the conversation sees it: its dialogs and its controls.
class ConnectionHost : public ConnectionDialogs
{
public:
    // fmLockPassWord, modally; its result arrives through SetUnlockCheckResult.
    virtual void ShowUnlockPrompt() = 0;
    virtual void SetUnlockCheckResult(uint8_t result) = 0;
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
    virtual void ShowUnitId(int unitId) = 0; // lbShowIdNumber and the settings dialog
    virtual void ShowPresetLabels(int presetNumber, const QByteArray &name) = 0; // lbPstNum, lbPstName
    // What the parameter image asks of the window.
    virtual void InvalidateOverlays(int channel) = 0;
    virtual void SetRecallPresetName(int row, const ByteVector &name) = 0;
    virtual void SetStorePresetName(int row, const ByteVector &name) = 0;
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
class ReplyTooShort : public std::out_of_range
{
public:
    ReplyTooShort() : std::out_of_range("reply too short") {}
};

class Connection : public QObject, public ScanTarget, public LinkEvents, public LUnitHost
{
    Q_OBJECT
public:
    Connection(ConnectionHost &host, LinkFactory &links, QObject *parent = nullptr);
    ~Connection() override;

    void SetTimings(const ConnectionTimings &t);
    const ConnectionTimings &GetTimings() const { return Timings; }
    ConnectScan &Scan() { return ScanLogic; }
    // The one parameter image.
    LUnitControl &GetUnitControl() { return UnitControl; }

    // ---- dispatch and connection state ----
    void SendCommand(const LCmd &record, bool noMerge, bool framed = true) override;
    void OnDeviceReply(const ByteVector &frame, quint32 ms, int requestCode = -1);
    void OnLinkStatus(int code, int param);
    void SetLinkTimeout(int ms);
    void SetLinkRetries(int count);
    // Resends granted beyond the limit (the page switch grants one).
    void SetLinkUncountedResends(int count);
    void SetLinkPollPaused(bool paused);
    void SetUnitId(int id);
    int GetUnitId() const override { return UnitId; }
    bool IsConnected() const { return DeviceConnected != 0; }
    bool IsOnline() const { return Online != 0; }
    bool IsConnecting() const { return Connecting != 0; }
    bool IsUpdating() const override { return Updating != 0; }
    void InvalidateOverlays(int channel) override { Host.InvalidateOverlays(channel); }
    void SetRecallPresetName(int row, const ByteVector &name) override { Host.SetRecallPresetName(row, name); }
    void SetStorePresetName(int row, const ByteVector &name) override { Host.SetStorePresetName(row, name); }
    void SetUpdating(bool updating) { Updating = updating ? 1 : 0; }
    bool HasLink() const { return ActiveLink() != nullptr; }
    std::optional<LinkKind> ActiveLinkKind() const;

    int GetPendingOperation() const { return PendingOperation; }
    int GetFileLoadState() const { return FileLoadState; }
    int GetCurrentPreset() const { return CurrentPreset; }
    int GetInputSwitchStatus() const { return InputSwitchStatus; }

    // ---- connect, handshake and full read ----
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

    void OnConnectReply(int unit, const ByteVector &data);
    void OnModelReply(int unit, const ByteVector &data);
    void OnStatusReply(int unit, const ByteVector &data);
    void OnReadAllReply(int unit, const ByteVector &data);
    void OnPresetNumberReply(int unit, const ByteVector &data);
    void OnPresetNameReply(int unit, const ByteVector &data);
    void OnImageBlockReply(int unit, const ByteVector &data);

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

    // ---- preset transfers ----
    void StorePreset(int row, const QByteArray &name);
    void RecallPreset(int presetNumber);
    void UploadAllPresets();
    void ReadStoredPreset(int presetNumber);
    void OnPresetPageReply(int unit, const ByteVector &data);
    void OnDownloadReply(int unit, const ByteVector &data);
    void DownloadNextPreset(int slot);
    void SendFactoryDefault();
    // Menu: the confirmation is the window's; this tells whether to show it.
    bool FactoryDefaultClick();

    // ---- channel copy and link re-read ----
    void CopyChannel(int from, int to, bool refresh);
    void RereadAfterLink();

    // ---- preset and unit files ----
    void SavePresetFile();
    void OpenPresetFile();
    void DownloadUnitFile();
    void SaveUnitFile();

    // ---- levels ----
    void ShowLevels(int unit, const ByteVector &data);

    // LinkEvents
    void FrameFromLink(quint64 serial, const ByteVector &frame, quint32 ms, int requestCode) override;
    void StatusFromLink(quint64 serial, int code, int param) override;

signals:
    // The processor acknowledged the request of this command code.
    void Acknowledged(int requestCode);

private:
    // The timers' handlers.
    void tmInLevelDetTimer();
    void tmProcessShowTimer();
    void tmDisconnectTimer();
    void tmLinkBrokenTimer();
    void tmUnlockTimer();
    void tmUploadTimer();
    void tmComScanTimer();
    // Started once at start-up: looks for a processor by clicking the link button.
    void tmStartConnectTimer();

    ConnectionLink *ActiveLink() const;
    std::unique_ptr<ConnectionLink> &ActiveSlot();
    bool IsCurrentLink(quint64 serial) const;
    void DropLink(std::unique_ptr<ConnectionLink> &slot);
    void DropAllLinks();
    ConnectionLink *CreateLink(LinkKind kind, std::unique_ptr<ConnectionLink> &slot);
    void SendCmd(uint8_t code, bool noMerge);
    void SendCmd(uint8_t code, uint8_t b1, bool noMerge);
    void SendTo(int unit, uint8_t code, bool noMerge);
    void SendTo(int unit, uint8_t code, uint8_t b1, bool noMerge);
    void SetPending(int operation, int awaitedCode);
    void OnAck(int requestCode);
    void RequestReadBlock(int unit, int block);
    void RequestProgressModal();
    void CloseProgress();
    void StartLevelTimer();
    void StopLevels();
    void ResetTransfers();
    void FinishDownload();
    void Inform(const QString &key);
    void DeferModal(std::function<void()> show);
    void ShowConnectDialogLater();

    ConnectionHost &Host;
    LinkFactory &Links;
    ConnectionTimings Timings;
    QTimer tmInLevelDet, tmProcessShow, tmDisconnect, tmLinkBroken, tmUnlock, tmUpload, tmComScan,
        tmStartConnect;
    // The pause after the unit file is written, before the levels run again.
    QTimer tmUploadWait;
    ConnectScan ScanLogic;
    LUnitControl UnitControl{this};

    std::unique_ptr<ConnectionLink> UsbLink;
    std::unique_ptr<ConnectionLink> ComLink;
    QString ComPortName;
    std::unique_ptr<ConnectionLink> NetLink;
    quint64 ComSerial = 0, UsbSerial = 0, NetSerial = 0, NextSerial = 0;

    int UnitId = 1;
    uint8_t Online = 0;
    uint8_t Connecting = 0;
    uint8_t DeviceConnected = 0;
    int CurrentPreset = 0;
    uint8_t Updating = 0;
    int FileLoadState = 0;
    int PendingOperation = 0;
    int PendingAwait = -1; // request code whose acknowledgement advances PendingOperation
    int UploadSlot = 0;
    int DownloadSlot = 0;
    int InputSwitchStatus = 0;
    uint8_t InputSwitchRefresh = 1;
    uint32_t DeviceIp = 10u << 24 | 67u << 16 | 254u << 8 | 169u;

    // What the running sequence waits for; replies that do not match are stale.
    int ReadExpectCode = -1;  // 0x14, 0x29 or 0x24 during the full read
    int ReadExpectIndex = -1; // name index or block index
    bool UploadAwaitInfo = false;
    bool UploadActive = false;
    int UploadExpectPage = -1;
    bool DownloadActive = false;
    int DownloadExpectPage = -1;
    int UploadBar = 0;
    bool ProgressWanted = false;

    std::array<uint8_t, 50> DownloadPage{};
    UnitFileContents UnitFile;
};

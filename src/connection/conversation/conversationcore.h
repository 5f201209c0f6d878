#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "connection/conversation/conversationstates.h"
#include "connection/protocol/lcmd.h"

class ConnectionDialogs;
class ConnectionHost;
class ConnectScan;
class DeviceDialogs;
class LUnitControl;
class LUnitHost;
struct ConnectionTimings;

// A reply handler: the unit that answered and the reply's data bytes.
using ReplyHandler = std::function<void(int unit, const ByteVector &data)>;

// The connection state that the parts of the conversation share.
struct ConversationFlags
{
    bool Online = false;
    bool Connecting = false;      // a connect request waits for its reply
    bool DeviceConnected = false; // the connect request was answered
    bool Updating = false;        // controls are set by program: setters do not send
    int CurrentPreset = 0;
    int InputSwitchStatus = 0;
};

// What the parts of the conversation (handshake and full read, preset
// transfers and files, level polling) reach of the dispatcher that owns the
// link: the routing of replies, sending, the active link's settings, the
// shared state, the window and the dialogs.
class ConversationCore
{
public:
    virtual ~ConversationCore() = default;

    // Replies with this code go to handler from now on.
    virtual void Route(uint8_t code, ReplyHandler handler) = 0;

    virtual ConnectionHost &Window() = 0;
    virtual ConnectionDialogs &Dialogs() = 0;
    // Null while the conversation has no device dialogs.
    virtual DeviceDialogs *Device() = 0;
    virtual const ConnectionTimings &Times() const = 0;
    virtual LUnitControl &Image() = 0;
    virtual LUnitHost &ImageHost() = 0;
    virtual ConnectScan &Scanner() = 0;
    virtual ConversationFlags &Flags() = 0;
    virtual int Unit() const = 0;
    // The text the window shows for the active link once it is online.
    virtual QString OnlineText() const = 0;
    virtual bool OnUsbAlone() const = 0;

    virtual void Send(const LCmd &record) = 0; // unmerged
    void Send(uint8_t code, bool noMerge) { SendTo(Unit(), code, noMerge); }
    void Send(uint8_t code, uint8_t b1, bool noMerge) { SendTo(Unit(), code, b1, noMerge); }
    virtual void SendTo(int unit, uint8_t code, bool noMerge) = 0;
    virtual void SendTo(int unit, uint8_t code, uint8_t b1, bool noMerge) = 0;
    virtual void LinkTimeout(int ms) = 0;
    virtual void LinkRetries(int count) = 0;
    virtual void LinkPollPaused(bool paused) = 0;

    virtual void SetPending(PendingOperation operation, int awaitedCode) = 0;
    virtual PendingOperation Pending() const = 0;
    virtual void SetFileLoad(FileLoadState state) = 0;
    virtual FileLoadState FileLoad() const = 0;

    // A modal box or dialog, shown once the running reply handler has returned.
    virtual void DeferModal(std::function<void()> show) = 0;
    virtual void Inform(const QString &key) = 0;
    // The progress dialog, modally, a moment later (a reply handler returns first).
    virtual void ProgressModalLater() = 0;
    virtual void CloseProgress() = 0;
    // Ends the link a moment later.
    virtual void DisconnectLater() = 0;
    virtual void StopLevels() = 0;
    virtual void StartLevels() = 0;
    // The levels run again after the pause that follows a written unit file.
    virtual void StartLevelsAfterPause() = 0;
};

#include "connection/conversation/handshake.h"

#include "connection/conversation/connection.h"
#include "connection/conversation/replybytes.h"

Handshake::Handshake(ConversationCore &core, QObject *parent)
    : QObject(parent),
      Core(core)
{
    tmUnlock.setSingleShot(true);
    connect(&tmUnlock, &QTimer::timeout, this, &Handshake::tmUnlockTimer);
    Core.Route(MCS_CONNECT, [this](int, const ByteVector &) { OnConnectReply(); });
    Core.Route(MCS_GET_MODEL, [this](int, const ByteVector &data) { OnModelReply(data); });
    Core.Route(MCS_GET_STATUS, [this](int, const ByteVector &data) { OnStatusReply(data); });
    Core.Route(MCS_PASS_SUBMIT, [this](int, const ByteVector &data) { OnUnlockReply(data); });
    Core.Route(MCS_READ_ALL, [this](int, const ByteVector &data) { OnReadAllReply(data); });
    Core.Route(MCS_GET_PRESET_NUMBER, [this](int, const ByteVector &data) { OnPresetNumberReply(data); });
    Core.Route(MCS_READ_PRESET_NAME, [this](int, const ByteVector &data) { OnPresetNameReply(data); });
    Core.Route(MCS_IMAGE_BLOCK, [this](int, const ByteVector &data) { OnImageBlockReply(data); });
}

void Handshake::SetUnlockInterval(int ms)
{
    tmUnlock.setInterval(ms);
}

void Handshake::Reset()
{
    ReadExpectCode = -1;
    ReadExpectIndex = -1;
    tmUnlock.stop();
}

void Handshake::ReadImage()
{
    RequestReadBlock(0);
}

void Handshake::OnConnectReply()
{
    ConversationFlags &flags = Core.Flags();
    if (!flags.Connecting)
        return; // only an attempt waits for this reply
    Core.LinkTimeout(Core.Times().ShortReply);
    flags.Connecting = false;
    flags.DeviceConnected = true;
    Core.Window().SetAddressListEnabled(false);
    Core.Send(MCS_GET_MODEL, true);
    Core.LinkPollPaused(false);
    Core.LinkRetries(1);
    Core.LinkTimeout(Core.Times().LongReply);
}

void Handshake::OnModelReply(const ByteVector &data)
{
    ConversationFlags &flags = Core.Flags();
    if (!flags.DeviceConnected || flags.Online)
        return; // only a connect that was answered waits for the model
    Core.Scanner().ConnectResult(true);

    QByteArray model;
    for (uint8_t b : data)
        model.append(char(b));
    QString refusal;
    if (!model.startsWith("ORBILON"))
        refusal = QStringLiteral("SID_INFO_ERROR_UNIT");
    else if (!model.startsWith("ORBILON V010"))
        refusal = QStringLiteral("SID_INFO_ERROR_VERSION");

    if (!refusal.isEmpty()) {
        Core.SendTo(RefusedModelUnit, MCS_DISCONNECT, true);
        Core.LinkPollPaused(true);
        Core.Window().HideConnectDialog();
        flags.DeviceConnected = false;
        // The box is modal: the link is ended once it has been closed.
        Core.DeferModal([this, refusal] {
            Core.Window().ShowInformation(refusal);
            Core.DisconnectLater();
        });
        return;
    }

    Core.Window().ShowOnline(Core.OnlineText());
    Core.Window().SetConnectCaption(true);
    flags.Online = true;
    Core.LinkTimeout(Core.OnUsbAlone() ? Core.Times().LongReply : Core.Times().StatusReply);
    Core.Send(MCS_GET_STATUS, true);
}

void Handshake::OnStatusReply(const ByteVector &data)
{
    if (!Core.Flags().Online)
        return;
    if (At(data, 5) != 0) {
        Core.SetPending(PendingOperation::Locked, -1);
        tmUnlock.start();
    } else {
        Core.Send(MCS_READ_ALL, false);
    }
    Core.Flags().InputSwitchStatus = At(data, 6);
}

void Handshake::tmUnlockTimer()
{
    tmUnlock.stop();
    if (Core.Pending() != PendingOperation::Locked)
        return;
    Core.SetPending(PendingOperation::None, -1);
    Core.Window().ShowUnlockPrompt();
}

void Handshake::OnUnlockReply(const ByteVector &data)
{
    if (At(data, 0) == 0)
        Core.Window().SetUnlockCheckResult(At(data, 1));
}

void Handshake::OnReadAllReply(const ByteVector &data)
{
    if (!Core.Flags().Online)
        return;
    ReadExpectCode = MCS_GET_PRESET_NUMBER;
    ReadExpectIndex = -1;
    Core.Send(MCS_GET_PRESET_NUMBER, true);
    // A short reply clears the slots it does not cover; the read goes on.
    Core.Image().SetSlotFlags(data);
    Core.Image().ResetSlotNames();
    ConnectionHost &window = Core.Window();
    window.SetProgressText(QStringLiteral("SID_UPLOAD_PARAMETER"));
    window.SetProgressPosition(0);
    window.SetProgressMaximum(9);
    Core.ProgressModalLater();
}

void Handshake::OnPresetNumberReply(const ByteVector &data)
{
    if (ReadExpectCode != MCS_GET_PRESET_NUMBER)
        return;
    Core.Flags().CurrentPreset = At(data, 0);
    ReadExpectCode = MCS_READ_PRESET_NAME;
    ReadExpectIndex = 0;
    Core.Send(MCS_READ_PRESET_NAME, 0, true);
}

void Handshake::OnPresetNameReply(const ByteVector &data)
{
    const int k = At(data, 0);
    if (k >= 30 || ReadExpectCode != MCS_READ_PRESET_NAME || k != ReadExpectIndex)
        return;
    if (!Core.Image().SetSlotName(k + 1, data))
        throw ReplyTooShort();
    if (k + 1 == Core.Flags().CurrentPreset) {
        Need(data, 15);
        Core.Image().SetPresetName(ByteSpan(data).subspan(1, 14));
    }
    if (k + 1 < 30) {
        ReadExpectIndex = k + 1;
        Core.Send(MCS_READ_PRESET_NAME, uint8_t(k + 1), true);
    } else {
        RequestReadBlock(0);
    }
}

void Handshake::RequestReadBlock(int block)
{
    ReadExpectCode = MCS_IMAGE_BLOCK;
    ReadExpectIndex = block;
    Core.Send(MCS_READ_BLOCK, uint8_t(block), true);
}

void Handshake::OnImageBlockReply(const ByteVector &data)
{
    const int b = At(data, 0);
    if (ReadExpectCode != MCS_IMAGE_BLOCK || b != ReadExpectIndex)
        return; // a block nobody asked for
    if (!Core.Image().ReceivePresetChunk(data))
        throw ReplyTooShort();
    ConnectionHost &window = Core.Window();
    if (b < 8) {
        // Follow-ups go to the unit the editor talks to, whatever the reply's
        // unit byte says.
        RequestReadBlock(b + 1);
        window.SetProgressPosition(b);
        return;
    }
    ReadExpectCode = -1;
    ReadExpectIndex = -1;
    window.SetProgressPosition(9);
    Core.Send(MCS_POLL, false);
    Core.CloseProgress();
    window.ShowUnitParameters();
    Core.StartLevels();
    window.SetLinkButtonEnabled(true);
}

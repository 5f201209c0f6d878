/*
 * Runs the handshake that follows a connect request, then reads the whole processor. Each reply
 * handler sends the next request, so the steps form one chain. The chain runs connect reply →
 * model → status → read-all → preset number → 30 preset names → image blocks 0 to 8. The shared
 * flags (DeviceConnected, Online) gate the handshake. m_readExpectCode and m_readExpectIndex name
 * the one reply the read accepts next, so late or repeated replies are dropped. A locked status
 * parks the chain on the Locked pending operation until tmUnlock offers the unlock prompt.
 */
#include "connection/conversation/handshake.h"

#include "connection/conversation/connection.h"
#include "connection/conversation/replybytes.h"

// Routes are registered once, here. Routing alone cannot tell this attempt's reply from a late
// one, so each handler checks the flags or the expected reply itself.
Handshake::Handshake(ConversationCore &core, QObject *parent)
    : QObject(parent),
      m_core(core)
{
    // Single-shot: each locked status opens at most one prompt, after the interval set by
    // SetUnlockInterval.
    tmUnlock.setSingleShot(true);
    connect(&tmUnlock, &QTimer::timeout, this, &Handshake::tmUnlockTimer);
    m_core.Route(MCS_CONNECT, [this](int, const ByteVector &) { OnConnectReply(); });
    m_core.Route(MCS_GET_MODEL, [this](int, const ByteVector &data) { OnModelReply(data); });
    m_core.Route(MCS_GET_STATUS, [this](int, const ByteVector &data) { OnStatusReply(data); });
    m_core.Route(MCS_PASS_SUBMIT, [this](int, const ByteVector &data) { OnUnlockReply(data); });
    m_core.Route(MCS_READ_ALL, [this](int, const ByteVector &data) { OnReadAllReply(data); });
    m_core.Route(MCS_GET_PRESET_NUMBER, [this](int, const ByteVector &data) { OnPresetNumberReply(data); });
    m_core.Route(MCS_READ_PRESET_NAME, [this](int, const ByteVector &data) { OnPresetNameReply(data); });
    m_core.Route(MCS_IMAGE_BLOCK, [this](int, const ByteVector &data) { OnImageBlockReply(data); });
}

void Handshake::SetUnlockInterval(int ms)
{
    tmUnlock.setInterval(ms);
}

void Handshake::Reset()
{
    // With the expected code at -1, IsReading turns false and every read handler drops its replies
    // until RequestReadBlock or read-all sets a new expectation.
    m_readExpectCode = -1;
    m_readExpectIndex = -1;
    tmUnlock.stop();
}

void Handshake::ReadImage()
{
    RequestReadBlock(0);
}

void Handshake::OnConnectReply()
{
    ConversationFlags &flags = m_core.Flags();
    // A connect reply that arrives when no attempt is waiting would otherwise restart the
    // handshake on a running link.
    if (!flags.Connecting)
        return; // only an attempt waits for this reply
    m_core.LinkTimeout(m_core.Times().ShortReply);
    flags.Connecting = false;
    flags.DeviceConnected = true;
    m_core.Window().SetAddressListEnabled(false);
    m_core.Send(MCS_GET_MODEL, true);
    m_core.LinkPollPaused(false);
    m_core.LinkRetries(1);
    m_core.LinkTimeout(m_core.Times().LongReply);
}

// The scan is told of success before the model is judged, so a refused model still ends the scan
// as found.
void Handshake::OnModelReply(const ByteVector &data)
{
    ConversationFlags &flags = m_core.Flags();
    if (!flags.DeviceConnected || flags.Online)
        return; // only a connect that was answered waits for the model
    m_core.Scanner().ConnectResult(true);

    QByteArray model;
    for (uint8_t b : data)
        model.append(char(b));
    QString refusal;
    // Two prefixes are checked in turn: a reply without the family prefix is refused as a wrong
    // unit, and one with the family prefix but not the longer version prefix is refused as a wrong
    // version.
    if (!model.startsWith("ORBILON"))
        refusal = QStringLiteral("SID_INFO_ERROR_UNIT");
    else if (!model.startsWith("ORBILON V010"))
        refusal = QStringLiteral("SID_INFO_ERROR_VERSION");

    if (!refusal.isEmpty()) {
        m_core.SendTo(RefusedModelUnit, MCS_DISCONNECT, true);
        m_core.LinkPollPaused(true);
        m_core.Dialogs().HideConnectDialog();
        // Clearing DeviceConnected makes later model replies, and the level timer, ignore this
        // link while the box waits.
        flags.DeviceConnected = false;
        // The box is modal: the link is ended once it has been closed.
        m_core.DeferModal([this, refusal] {
            m_core.Dialogs().ShowInformation(refusal);
            m_core.DisconnectLater();
        });
        return;
    }

    m_core.Window().ShowOnline(m_core.OnlineText());
    m_core.Window().SetConnectCaption(true);
    flags.Online = true;
    // Over USB alone the long reply time stays in force; other links get the status reply time.
    m_core.LinkTimeout(m_core.OnUsbAlone() ? m_core.Times().LongReply : m_core.Times().StatusReply);
    m_core.Send(MCS_GET_STATUS, true);
}

void Handshake::OnStatusReply(const ByteVector &data)
{
    if (!m_core.Flags().Online)
        return;
    // A non-zero byte 5 parks the chain as Locked instead of starting the read; byte 6 is kept
    // either way for the input-switch display.
    if (At(data, 5) != 0) {
        m_core.SetPending(PendingOperation::Locked, -1);
        tmUnlock.start();
    } else {
        m_core.Send(MCS_READ_ALL, false);
    }
    m_core.Flags().InputSwitchStatus = At(data, 6);
}

void Handshake::tmUnlockTimer()
{
    tmUnlock.stop();
    // Any pending operation set in the meantime cancels the prompt. Pending is cleared before the
    // deferred call, so only one prompt is queued.
    if (m_core.Pending() != PendingOperation::Locked)
        return;
    m_core.SetPending(PendingOperation::None, -1);
    // The prompt is modal: it opens once this handler has returned.
    m_core.DeferModal([this] {
        if (DeviceDialogs *device = m_core.Device())
            device->ShowUnlockPrompt();
    });
}

void Handshake::OnUnlockReply(const ByteVector &data)
{
    // Only a reply whose byte 0 is 0 carries a check result, which is byte 1.
    if (At(data, 0) != 0)
        return;
    const uint8_t result = At(data, 1);
    if (DeviceDialogs *device = m_core.Device())
        device->SetUnlockCheckResult(result);
}

void Handshake::OnReadAllReply(const ByteVector &data)
{
    if (!m_core.Flags().Online)
        return;
    // The expectation is set before the request goes out, so the preset-number reply is matched.
    // The progress bar spans 0 to 9: blocks 0 to 7 set their own index, and the last block sets 9.
    m_readExpectCode = MCS_GET_PRESET_NUMBER;
    m_readExpectIndex = -1;
    m_core.Send(MCS_GET_PRESET_NUMBER, true);
    // A short reply clears the slots it does not cover; the read goes on.
    m_core.Image().SetSlotFlags(data);
    m_core.Image().ResetSlotNames();
    ConnectionDialogs &dialogs = m_core.Dialogs();
    dialogs.SetProgressText(QStringLiteral("SID_UPLOAD_PARAMETER"));
    dialogs.SetProgressPosition(0);
    dialogs.SetProgressMaximum(9);
    m_core.ProgressModalLater();
}

void Handshake::OnPresetNumberReply(const ByteVector &data)
{
    if (m_readExpectCode != MCS_GET_PRESET_NUMBER)
        return;
    // CurrentPreset is 1-based: name index k belongs to preset k + 1.
    m_core.Flags().CurrentPreset = At(data, 0);
    m_readExpectCode = MCS_READ_PRESET_NAME;
    m_readExpectIndex = 0;
    m_core.Send(MCS_READ_PRESET_NAME, 0, true);
}

void Handshake::OnPresetNameReply(const ByteVector &data)
{
    const int k = At(data, 0);
    // Names arrive one per reply, and only the expected index is taken. Example: with
    // CurrentPreset 3, the reply for k = 2 fills slot 3 and also sets the current preset name from
    // bytes 1 to 14, so it must hold at least 15 bytes. After k = 29 the image read starts at
    // block 0.
    if (k >= 30 || m_readExpectCode != MCS_READ_PRESET_NAME || k != m_readExpectIndex)
        return;
    if (!m_core.Image().SetSlotName(k + 1, data))
        throw ReplyTooShort();
    if (k + 1 == m_core.Flags().CurrentPreset) {
        Need(data, 15);
        m_core.Image().SetPresetName(ByteSpan(data).subspan(1, 14));
    }
    if (k + 1 < 30) {
        m_readExpectIndex = k + 1;
        m_core.Send(MCS_READ_PRESET_NAME, uint8_t(k + 1), true);
    } else {
        RequestReadBlock(0);
    }
}

void Handshake::RequestReadBlock(int block)
{
    // The request goes out as MCS_READ_BLOCK, but its reply comes back routed under
    // MCS_IMAGE_BLOCK, where the expected index is matched.
    m_readExpectCode = MCS_IMAGE_BLOCK;
    m_readExpectIndex = block;
    m_core.Send(MCS_READ_BLOCK, uint8_t(block), true);
}

void Handshake::OnImageBlockReply(const ByteVector &data)
{
    const int b = At(data, 0);
    if (m_readExpectCode != MCS_IMAGE_BLOCK || b != m_readExpectIndex)
        return; // a block nobody asked for
    if (!m_core.Image().ReceivePresetChunk(data))
        throw ReplyTooShort();
    // There are nine blocks, 0 to 8. Example: block 3 asks for block 4 and moves the bar to 3.
    // Block 8 clears the expectation, so IsReading turns false, then polls, closes the progress
    // and starts the levels.
    if (b < 8) {
        // Follow-ups go to the unit the editor talks to, whatever the reply's
        // unit byte says.
        RequestReadBlock(b + 1);
        m_core.Dialogs().SetProgressPosition(b);
        return;
    }
    m_readExpectCode = -1;
    m_readExpectIndex = -1;
    m_core.Dialogs().SetProgressPosition(9);
    m_core.Send(MCS_POLL, false);
    m_core.CloseProgress();
    m_core.Window().ShowUnitParameters();
    m_core.StartLevels();
    m_core.Window().SetLinkButtonEnabled(true);
}

/*
 * Moves presets between the parameter image, the processor and files on disk: store, recall,
 * factory default, uploading all used slots, downloading a unit file, and saving or loading preset
 * and unit files. Each transfer is a chain. A request goes out with either a pending operation,
 * whose acknowledgement reaches Acknowledged, or an expected page, whose reply reaches the page
 * handlers. Each handled step then sends the next request. The active flags and expected page
 * numbers drop replies that belong to no running step, and Reset clears all of them. Levels are
 * stopped when a transfer starts and started again when it ends.
 */
#include "connection/conversation/presettransfers.h"

#include <QFile>

#include "connection/conversation/connection.h"
#include "connection/conversation/conversationlog.h"
#include "connection/conversation/handshake.h"
#include "connection/conversation/replybytes.h"

namespace {

// Logs why a file chosen for loading was refused: it could not be read, its
// length is wrong, or it does not begin with the file mark.
void LogRefusedFile(const char *kind, const QFile &file, bool opened, const FileRefusal &refusal,
                    const QString &lengthRule)
{
    // The length message reports the file's size on disk, which can exceed the bytes that were
    // read.
    QString why;
    if (!opened)
        why = file.errorString();
    else if (refusal.Fault == FileFault::Length)
        why = QStringLiteral("%1 bytes, %2").arg(file.size()).arg(lengthRule);
    else if (refusal.Fault == FileFault::Magic)
        why = QStringLiteral("it does not begin with %1").arg(QString::fromLatin1(FileMagic));
    else
        why = refusal.Describe();
    qCWarning(lcConversation).noquote()
        << QStringLiteral("%1 file \"%2\" refused: %3").arg(QString::fromLatin1(kind), file.fileName(), why);
}

} // namespace

// The routes are set once; each handler then checks its own active flag and expected page.
PresetTransfers::PresetTransfers(ConversationCore &core, Handshake &reader, QObject *parent)
    : QObject(parent),
      m_core(core),
      m_reader(reader)
{
    tmUpload.setSingleShot(true);
    connect(&tmUpload, &QTimer::timeout, this, &PresetTransfers::tmUploadTimer);
    m_core.Route(MCS_READ_EEPROM, [this](int, const ByteVector &data) { OnUnitInfoReply(data); });
    m_core.Route(MCS_READ_PRESET_PAGE, [this](int, const ByteVector &data) { OnPresetPageReply(data); });
    m_core.Route(MCS_DOWNLOAD, [this](int, const ByteVector &data) { OnDownloadReply(data); });
}

void PresetTransfers::SetUploadInterval(int ms)
{
    tmUpload.setInterval(ms);
}

void PresetTransfers::Reset()
{
    // After this, every info, page and download reply is dropped until a new upload or download
    // sets its flags.
    m_uploadAwaitInfo = false;
    m_uploadActive = false;
    m_uploadExpectPage = -1;
    m_downloadActive = false;
    m_downloadExpectPage = -1;
}

bool PresetTransfers::RequireConnected()
{
    if (m_core.Flags().DeviceConnected)
        return true;
    // The user is told to connect first, and the caller gets false and stops.
    m_core.Inform(QStringLiteral("SID_INFO_CON_FIRST"));
    return false;
}

void PresetTransfers::Acknowledged(PendingOperation step)
{
    // The step is the pending operation that the acknowledgement completes. Steps with no case
    // below, such as Locked or None, only clear the pending operation here.
    switch (step) {
    case PendingOperation::Recall:
        m_core.SetPending(PendingOperation::None, -1);
        m_core.LinkTimeout(m_core.Times().LongReply);
        m_reader.ReadImage();
        break;
    case PendingOperation::StoreNameSent:
        // Store, stage two: the name is acknowledged, so the store itself is sent and
        // StoreFinished awaits it. The bar is at 1 of 2.
        m_core.LinkTimeout(m_core.Times().TransferReply);
        m_core.Send(MCS_STORE_PRESET, uint8_t(m_core.Flags().CurrentPreset), true);
        m_core.SetPending(PendingOperation::StoreFinished, MCS_STORE_PRESET);
        m_core.Dialogs().SetProgressPosition(1);
        break;
    case PendingOperation::StoredPresetSelected:
        m_core.SetPending(PendingOperation::None, -1);
        m_core.LinkTimeout(m_core.Times().LongReply);
        m_uploadExpectPage = 0;
        m_core.Send(MCS_READ_PRESET_PAGE, 0, true);
        break;
    case PendingOperation::UnitFileNextPreset:
        m_core.SetPending(PendingOperation::None, -1);
        DownloadNextPreset(DownloadSlot);
        break;
    case PendingOperation::StoreFinished:
        m_core.SetPending(PendingOperation::None, -1);
        m_core.Dialogs().SetProgressPosition(2);
        m_core.Send(MCS_POLL, false);
        m_core.CloseProgress();
        m_core.StartLevels();
        break;
    case PendingOperation::UnitFileDownloadStarted:
        // The factory default is acknowledged, so the 33 unit-info bytes from Info[1] go to
        // address 1. Their acknowledgement downloads slots from DownloadSlot, which
        // DownloadUnitFile set to 1.
        m_core.SetPending(PendingOperation::UnitFileNextPreset, MCS_WRITE_EEPROM);
        m_core.Send(CM_MCS_WRITE_EEPROM(uint8_t(m_core.Unit()), 1, 33, ByteSpan(UnitFile.Info.data() + 1, 33)));
        break;
    default:
        m_core.SetPending(PendingOperation::None, -1);
        break;
    }
}

// ---------------------------------------------------------------------------
// Preset transfers

void PresetTransfers::StorePreset(int row, const QByteArray &name)
{
    // Rows 0 to 29 become presets 1 to 30. The name is cut or space-padded to 14 bytes. Example:
    // row 4 with "Hall" gives preset 5, named "Hall" followed by 10 spaces. The image and window
    // are updated before the processor answers.
    if (!RequireConnected())
        return;
    if (row < 0 || row > 29)
        return;
    ByteVector nameBytes(14, ' ');
    for (int i = 0; i < 14 && i < name.size(); ++i)
        nameBytes[size_t(i)] = uint8_t(name.at(i));
    m_core.StopLevels();
    m_core.Flags().CurrentPreset = row + 1;
    m_core.Image().SetSlotUsed(row);
    m_core.Image().SetPresetName(nameBytes);
    m_core.Window().ShowPresetLabels(m_core.Flags().CurrentPreset, QByteArray(reinterpret_cast<const char *>(nameBytes.data()), 14));
    m_core.LinkTimeout(m_core.Times().TransferReply);
    m_core.SetPending(PendingOperation::StoreNameSent, MCS_PRESETNAME);
    m_core.Send(CM_MCS_PRESETNAME(uint8_t(m_core.Unit()), m_core.Image().GetPresetName()));
    m_core.Dialogs().SetProgressText(QStringLiteral("SID_STORE_PRESET"));
    m_core.Dialogs().SetProgressPosition(0);
    m_core.Dialogs().SetProgressMaximum(2);
    m_core.ProgressModalLater();
}

void PresetTransfers::RecallPreset(int presetNumber)
{
    if (!RequireConnected())
        return;
    // 0 to 30 are accepted. The acknowledgement (Recall) reads the image through the handshake,
    // whose nine blocks fill the bar's 9 steps.
    if (presetNumber < 0 || presetNumber > 30)
        return;
    m_core.SetPending(PendingOperation::Recall, MCS_RECALL_PRESET);
    m_core.StopLevels();
    m_core.LinkTimeout(m_core.Times().TransferReply);
    m_core.Flags().CurrentPreset = presetNumber;
    m_core.Send(MCS_RECALL_PRESET, uint8_t(presetNumber), true);
    m_core.Dialogs().SetProgressText(QStringLiteral("SID_LOAD_PRESET"));
    m_core.Dialogs().SetProgressPosition(0);
    m_core.Dialogs().SetProgressMaximum(9);
    m_core.ProgressModalLater();
}

void PresetTransfers::UploadAllPresets()
{
    if (!RequireConnected())
        return;
    // UploadSlot becomes the 1-based number of the first used slot. Example: only slots 1 and 4
    // (0-based) used gives UploadSlot 2 and a bar maximum of 2. The chain runs: unit info (34
    // bytes from address 0) → select the slot → page 0 to 8 → next used slot.
    int used = 0;
    UploadSlot = 255;
    for (int slot = 0; slot < 30; ++slot) {
        if (m_core.Image().IsSlotUsed(slot)) {
            if (used == 0)
                UploadSlot = slot + 1;
            ++used;
        }
    }
    if (used == 0) {
        m_core.Inform(QStringLiteral("SID_INFO_NO_SAVE_EXIST"));
        return;
    }
    m_core.StopLevels();
    m_uploadActive = true;
    m_uploadAwaitInfo = true;
    m_uploadExpectPage = -1;
    m_uploadBar = 0;
    m_core.Send(CM_MCS_READ_EEPROM(uint8_t(m_core.Unit()), 0, 34));
    m_core.Dialogs().SetProgressPosition(0);
    m_core.Dialogs().SetProgressMaximum(used);
    m_core.Dialogs().SetProgressText(QStringLiteral("SID_UPLOAD_PRESET"));
    m_core.ProgressModalLater();
}

void PresetTransfers::ReadStoredPreset(int presetNumber)
{
    m_core.SetPending(PendingOperation::StoredPresetSelected, MCS_SELECT_PRESET);
    m_core.Send(MCS_SELECT_PRESET, uint8_t(presetNumber), true);
}

void PresetTransfers::OnUnitInfoReply(const ByteVector &data)
{
    // Only the info reply that UploadAllPresets asked for starts the slot reads.
    if (!m_uploadAwaitInfo)
        return;
    m_uploadAwaitInfo = false;
    m_core.Image().SetUnitInfo(data);
    ReadStoredPreset(UploadSlot);
}

void PresetTransfers::OnPresetPageReply(const ByteVector &data)
{
    const int p = At(data, 0);
    // Only the page asked for, while an upload runs, lands in a slot image.
    if (!m_uploadActive || p != m_uploadExpectPage || UploadSlot < 1 || UploadSlot > 30)
        return;
    if (!m_core.Image().ReceiveSlotChunk(UploadSlot, data))
        throw ReplyTooShort();
    // Pages 0 to 8 make one slot. After page 8, UploadSlot skips unused slots. Example: with slots
    // 2 and 5 used, slot 2 is followed by 5.
    if (p < 8) {
        m_uploadExpectPage = p + 1;
        m_core.Send(MCS_READ_PRESET_PAGE, uint8_t(p + 1), true);
        return;
    }
    m_uploadExpectPage = -1;
    do {
        ++UploadSlot;
    } while (UploadSlot <= 30 && !m_core.Image().IsSlotUsed(UploadSlot - 1));
    // Passing slot 30 ends the upload. The unit file is then saved from tmUpload's timeout rather
    // than in this reply handler.
    if (UploadSlot >= 31) {
        m_uploadActive = false;
        m_core.Send(MCS_POLL, false);
        m_core.CloseProgress();
        tmUpload.start();
        m_core.StartLevels();
        return;
    }
    m_core.SetPending(PendingOperation::StoredPresetSelected, MCS_SELECT_PRESET);
    m_core.Dialogs().SetProgressPosition(++m_uploadBar);
    m_core.Send(MCS_SELECT_PRESET, uint8_t(UploadSlot), true);
}

void PresetTransfers::DownloadNextPreset(int slot)
{
    if (!m_downloadActive)
        return;
    // Slots that are not downloadable are skipped, and the bar moves for each. A slot record's
    // byte 0 is never sent; page 0 carries bytes 1 to 50.
    DownloadSlot = slot;
    while (DownloadSlot <= 30 && !UnitFile.IsDownloadable(DownloadSlot - 1)) {
        ++DownloadSlot;
        m_core.Dialogs().SetProgressPosition(DownloadSlot);
    }
    if (DownloadSlot > 30) {
        FinishDownload();
        return;
    }
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    std::copy_n(record.begin() + 1, 50, DownloadPage.begin());
    m_downloadExpectPage = 0;
    m_core.Send(CM_MCS_DOWNLOAD(uint8_t(m_core.Unit()), uint8_t(DownloadSlot - 1), 0, 50,
                                ByteSpan(DownloadPage.data(), 50)));
}

void PresetTransfers::OnDownloadReply(const ByteVector &data)
{
    const int p = At(data, 0);
    if (!m_downloadActive || p != m_downloadExpectPage || DownloadSlot < 1 || DownloadSlot > 30)
        return;
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    if (p < 8) {
        // Each acknowledged page sends the next. Pages 1 to 7 carry 50 bytes from 51 + 50·(p), and
        // the last page carries 19. Example: the acknowledgement of page 7 sends bytes 401 to 419
        // as page 8, and page 8's acknowledgement ends the slot.
        const int count = p < 7 ? 50 : 19;
        std::copy_n(record.begin() + 51 + 50 * p, count, DownloadPage.begin());
        m_downloadExpectPage = p + 1;
        m_core.Send(CM_MCS_DOWNLOAD(uint8_t(m_core.Unit()), uint8_t(DownloadSlot - 1), uint8_t(p + 1),
                                    count, ByteSpan(DownloadPage.data(), size_t(count))));
        return;
    }
    m_downloadExpectPage = -1;
    ++DownloadSlot;
    m_core.Dialogs().SetProgressPosition(DownloadSlot);
    if (DownloadSlot > 30)
        FinishDownload();
    else
        DownloadNextPreset(DownloadSlot);
}

void PresetTransfers::FinishDownload()
{
    // The processor is reset and the link ended a moment later; the window, disabled for the
    // download, is enabled again.
    m_downloadActive = false;
    m_downloadExpectPage = -1;
    m_core.CloseProgress();
    m_core.Dialogs().SetProgressText(QString());
    m_core.Window().SetMainWindowEnabled(true);
    m_core.Send(CM_MCS_MCU_RESET(uint8_t(m_core.Unit())));
    m_core.DisconnectLater();
}

void PresetTransfers::SendFactoryDefault()
{
    if (!RequireConnected())
        return;
    m_core.SetPending(PendingOperation::FactoryDefault, MCS_FACTORY_DEFAULT);
    m_core.StopLevels();
    m_core.LinkTimeout(m_core.Times().TransferReply);
    m_core.Send(MCS_FACTORY_DEFAULT, true);
}

bool PresetTransfers::FactoryDefaultClick()
{
    // Only the connection check; the default itself is sent by SendFactoryDefault.
    return RequireConnected();
}

// ---------------------------------------------------------------------------
// Files

void PresetTransfers::SavePresetFile()
{
    // The file bytes are built from the image before the save dialog opens.
    const QByteArray bytes = PresetFileBytes(m_core.Image().Image());
    const QString chosen = m_core.Dialogs().ChooseSaveFile(FileKind::Preset);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Preset), bytes))
        m_core.Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

FileRefusal PresetTransfers::OpenPresetFile()
{
    const QString path = m_core.Dialogs().ChooseOpenFile(FileKind::Preset);
    if (path.isEmpty())
        return {};
    m_core.Window().ResetBandSelection();
    QFile file(path);
    QByteArray bytes;
    const bool opened = file.open(QIODevice::ReadOnly);
    // At most one byte beyond the preset file size is read, so the bytes handed to the check can
    // show a file that is too long.
    if (opened)
        bytes = file.read(PresetFileSize + 1);
    // Every field is checked before any of it is stored or sent: a file with a
    // value the processor never holds is refused whole.
    const FileRefusal refusal = CheckPresetFile(bytes);
    if (refusal) {
        LogRefusedFile("preset", file, opened, refusal, QStringLiteral("a preset file has %1").arg(PresetFileSize));
        m_core.Inform(QStringLiteral("SID_INFO_ERROR_FILE"));
        return refusal;
    }
    // While the file is applied, Updating keeps setters from sending. The previous value is
    // restored rather than false, so an outer update stays in force.
    bool &updating = m_core.Flags().Updating;
    const bool wasUpdating = updating;
    updating = true;
    const auto *body = reinterpret_cast<const uint8_t *>(bytes.constData()) + FileMagicSize;
    ApplyPresetBytes(m_core.Image(), m_core.ImageHost(), ByteSpan(body, size_t(bytes.size() - FileMagicSize)));
    m_core.Window().ShowUnitParameters();
    updating = wasUpdating;
    // On a connected processor, the next level reply closes this progress dialog; offline, the
    // load ends here.
    if (m_core.Flags().DeviceConnected) {
        m_core.SetFileLoad(FileLoadState::AwaitingLevels);
        m_core.ProgressModalLater();
    }
    return {};
}

void PresetTransfers::SaveUnitFile()
{
    const QString chosen = m_core.Dialogs().ChooseSaveFile(FileKind::Unit);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Unit), UnitFileBytes(m_core.Image())))
        m_core.Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

void PresetTransfers::tmUploadTimer()
{
    tmUpload.stop();
    // Saves the uploaded image as a unit file, then lets the levels resume after the pause.
    SaveUnitFile();
    m_core.StartLevelsAfterPause();
}

FileRefusal PresetTransfers::DownloadUnitFile()
{
    if (!RequireConnected())
        return {};
    const QString path = m_core.Dialogs().ChooseOpenFile(FileKind::Unit);
    if (path.isEmpty())
        return {};
    QFile file(path);
    QByteArray bytes;
    const bool opened = file.open(QIODevice::ReadOnly);
    // The chain runs: factory default → unit info written → slots 1 to 30, page by page →
    // FinishDownload resets the processor and ends the link. The main window stays disabled until
    // then.
    if (opened)
        bytes = file.read(UnitFileSize); // what lies beyond the 30th slot is not used
    // Every slot that would be written is checked before the factory default
    // that starts the transfer: a refused file sends nothing at all.
    UnitFileContents contents;
    const FileRefusal refusal = ReadCheckedUnitFile(bytes, contents);
    if (refusal) {
        LogRefusedFile("unit", file, opened, refusal,
                       QStringLiteral("a unit file has at least %1").arg(UnitFileMinimum));
        m_core.Inform(QStringLiteral("SID_INFO_ERROR_DOWNLAOD"));
        return refusal;
    }
    if (!m_core.Flags().DeviceConnected)
        return {}; // the link went while the file was chosen
    UnitFile = contents;
    DownloadSlot = 1;
    m_core.StopLevels();
    m_core.LinkTimeout(m_core.Times().TransferReply);
    m_downloadActive = true;
    m_downloadExpectPage = -1;
    m_core.SetPending(PendingOperation::UnitFileDownloadStarted, MCS_FACTORY_DEFAULT);
    m_core.Send(MCS_FACTORY_DEFAULT, true);
    m_core.Window().SetMainWindowEnabled(false);
    m_core.Dialogs().SetProgressText(QStringLiteral("SID_DOWNLOAD_PRESET"));
    m_core.Dialogs().SetProgressPosition(0);
    m_core.Dialogs().SetProgressMaximum(UnitFile.DownloadableCount());
    m_core.Dialogs().ShowProgress(false);
    return {};
}

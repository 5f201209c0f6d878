#include "connection/conversation/presettransfers.h"

#include <QFile>

#include "connection/conversation/connection.h"
#include "connection/conversation/handshake.h"
#include "connection/conversation/replybytes.h"

PresetTransfers::PresetTransfers(ConversationCore &core, Handshake &reader, QObject *parent)
    : QObject(parent),
      Core(core),
      Reader(reader)
{
    tmUpload.setSingleShot(true);
    connect(&tmUpload, &QTimer::timeout, this, &PresetTransfers::tmUploadTimer);
    Core.Route(MCS_READ_EEPROM, [this](int, const ByteVector &data) { OnUnitInfoReply(data); });
    Core.Route(MCS_READ_PRESET_PAGE, [this](int, const ByteVector &data) { OnPresetPageReply(data); });
    Core.Route(MCS_DOWNLOAD, [this](int, const ByteVector &data) { OnDownloadReply(data); });
}

void PresetTransfers::SetUploadInterval(int ms)
{
    tmUpload.setInterval(ms);
}

void PresetTransfers::Reset()
{
    UploadAwaitInfo = false;
    UploadActive = false;
    UploadExpectPage = -1;
    DownloadActive = false;
    DownloadExpectPage = -1;
}

bool PresetTransfers::RequireConnected()
{
    if (Core.Flags().DeviceConnected)
        return true;
    Core.Inform(QStringLiteral("SID_INFO_CON_FIRST"));
    return false;
}

void PresetTransfers::Acknowledged(PendingOperation step)
{
    switch (step) {
    case PendingOperation::Recall:
        Core.SetPending(PendingOperation::None, -1);
        Core.LinkTimeout(Core.Times().LongReply);
        Reader.ReadImage();
        break;
    case PendingOperation::StoreNameSent:
        Core.LinkTimeout(Core.Times().TransferReply);
        Core.Send(MCS_STORE_PRESET, uint8_t(Core.Flags().CurrentPreset), true);
        Core.SetPending(PendingOperation::StoreFinished, MCS_STORE_PRESET);
        Core.Window().SetProgressPosition(1);
        break;
    case PendingOperation::StoredPresetSelected:
        Core.SetPending(PendingOperation::None, -1);
        Core.LinkTimeout(Core.Times().LongReply);
        UploadExpectPage = 0;
        Core.Send(MCS_READ_PRESET_PAGE, 0, true);
        break;
    case PendingOperation::UnitFileNextPreset:
        Core.SetPending(PendingOperation::None, -1);
        DownloadNextPreset(DownloadSlot);
        break;
    case PendingOperation::StoreFinished:
        Core.SetPending(PendingOperation::None, -1);
        Core.Window().SetProgressPosition(2);
        Core.Send(MCS_POLL, false);
        Core.CloseProgress();
        Core.StartLevels();
        break;
    case PendingOperation::UnitFileDownloadStarted:
        Core.SetPending(PendingOperation::UnitFileNextPreset, MCS_WRITE_EEPROM);
        Core.Send(CM_MCS_WRITE_EEPROM(uint8_t(Core.Unit()), 1, 33, ByteSpan(UnitFile.Info.data() + 1, 33)));
        break;
    default:
        Core.SetPending(PendingOperation::None, -1);
        break;
    }
}

// ---------------------------------------------------------------------------
// Preset transfers

void PresetTransfers::StorePreset(int row, const QByteArray &name)
{
    if (!RequireConnected())
        return;
    if (row < 0 || row > 29)
        return;
    ByteVector nameBytes(14, ' ');
    for (int i = 0; i < 14 && i < name.size(); ++i)
        nameBytes[size_t(i)] = uint8_t(name.at(i));
    Core.StopLevels();
    Core.Flags().CurrentPreset = row + 1;
    Core.Image().SetSlotUsed(row);
    Core.Image().SetPresetName(nameBytes);
    Core.Window().ShowPresetLabels(Core.Flags().CurrentPreset, QByteArray(reinterpret_cast<const char *>(nameBytes.data()), 14));
    Core.LinkTimeout(Core.Times().TransferReply);
    Core.SetPending(PendingOperation::StoreNameSent, MCS_PRESETNAME);
    Core.Send(CM_MCS_PRESETNAME(uint8_t(Core.Unit()), Core.Image().GetPresetName()));
    Core.Window().SetProgressText(QStringLiteral("SID_STORE_PRESET"));
    Core.Window().SetProgressPosition(0);
    Core.Window().SetProgressMaximum(2);
    Core.ProgressModalLater();
}

void PresetTransfers::RecallPreset(int presetNumber)
{
    if (!RequireConnected())
        return;
    if (presetNumber < 0 || presetNumber > 30)
        return;
    Core.SetPending(PendingOperation::Recall, MCS_RECALL_PRESET);
    Core.StopLevels();
    Core.LinkTimeout(Core.Times().TransferReply);
    Core.Flags().CurrentPreset = presetNumber;
    Core.Send(MCS_RECALL_PRESET, uint8_t(presetNumber), true);
    Core.Window().SetProgressText(QStringLiteral("SID_LOAD_PRESET"));
    Core.Window().SetProgressPosition(0);
    Core.Window().SetProgressMaximum(9);
    Core.ProgressModalLater();
}

void PresetTransfers::UploadAllPresets()
{
    if (!RequireConnected())
        return;
    int used = 0;
    UploadSlot = 255;
    for (int slot = 0; slot < 30; ++slot) {
        if (Core.Image().IsSlotUsed(slot)) {
            if (used == 0)
                UploadSlot = slot + 1;
            ++used;
        }
    }
    if (used == 0) {
        Core.Inform(QStringLiteral("SID_INFO_NO_SAVE_EXIST"));
        return;
    }
    Core.StopLevels();
    UploadActive = true;
    UploadAwaitInfo = true;
    UploadExpectPage = -1;
    UploadBar = 0;
    Core.Send(CM_MCS_READ_EEPROM(uint8_t(Core.Unit()), 0, 34));
    Core.Window().SetProgressPosition(0);
    Core.Window().SetProgressMaximum(used);
    Core.Window().SetProgressText(QStringLiteral("SID_UPLOAD_PRESET"));
    Core.ProgressModalLater();
}

void PresetTransfers::ReadStoredPreset(int presetNumber)
{
    Core.SetPending(PendingOperation::StoredPresetSelected, MCS_SELECT_PRESET);
    Core.Send(MCS_SELECT_PRESET, uint8_t(presetNumber), true);
}

void PresetTransfers::OnUnitInfoReply(const ByteVector &data)
{
    if (!UploadAwaitInfo)
        return;
    UploadAwaitInfo = false;
    Core.Image().SetUnitInfo(data);
    ReadStoredPreset(UploadSlot);
}

void PresetTransfers::OnPresetPageReply(const ByteVector &data)
{
    const int p = At(data, 0);
    // Only the page asked for, while an upload runs, lands in a slot image.
    if (!UploadActive || p != UploadExpectPage || UploadSlot < 1 || UploadSlot > 30)
        return;
    if (!Core.Image().ReceiveSlotChunk(UploadSlot, data))
        throw ReplyTooShort();
    if (p < 8) {
        UploadExpectPage = p + 1;
        Core.Send(MCS_READ_PRESET_PAGE, uint8_t(p + 1), true);
        return;
    }
    UploadExpectPage = -1;
    do {
        ++UploadSlot;
    } while (UploadSlot <= 30 && !Core.Image().IsSlotUsed(UploadSlot - 1));
    if (UploadSlot >= 31) {
        UploadActive = false;
        Core.Send(MCS_POLL, false);
        Core.CloseProgress();
        tmUpload.start();
        Core.StartLevels();
        return;
    }
    Core.SetPending(PendingOperation::StoredPresetSelected, MCS_SELECT_PRESET);
    Core.Window().SetProgressPosition(++UploadBar);
    Core.Send(MCS_SELECT_PRESET, uint8_t(UploadSlot), true);
}

void PresetTransfers::DownloadNextPreset(int slot)
{
    if (!DownloadActive)
        return;
    DownloadSlot = slot;
    while (DownloadSlot <= 30 && !UnitFile.IsDownloadable(DownloadSlot - 1)) {
        ++DownloadSlot;
        Core.Window().SetProgressPosition(DownloadSlot);
    }
    if (DownloadSlot > 30) {
        FinishDownload();
        return;
    }
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    std::copy_n(record.begin() + 1, 50, DownloadPage.begin());
    DownloadExpectPage = 0;
    Core.Send(CM_MCS_DOWNLOAD(uint8_t(Core.Unit()), uint8_t(DownloadSlot - 1), 0, 50,
                              ByteSpan(DownloadPage.data(), 50)));
}

void PresetTransfers::OnDownloadReply(const ByteVector &data)
{
    const int p = At(data, 0);
    if (!DownloadActive || p != DownloadExpectPage || DownloadSlot < 1 || DownloadSlot > 30)
        return;
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    if (p < 8) {
        const int count = p < 7 ? 50 : 19;
        std::copy_n(record.begin() + 51 + 50 * p, count, DownloadPage.begin());
        DownloadExpectPage = p + 1;
        Core.Send(CM_MCS_DOWNLOAD(uint8_t(Core.Unit()), uint8_t(DownloadSlot - 1), uint8_t(p + 1),
                                  count, ByteSpan(DownloadPage.data(), size_t(count))));
        return;
    }
    DownloadExpectPage = -1;
    ++DownloadSlot;
    Core.Window().SetProgressPosition(DownloadSlot);
    if (DownloadSlot > 30)
        FinishDownload();
    else
        DownloadNextPreset(DownloadSlot);
}

void PresetTransfers::FinishDownload()
{
    DownloadActive = false;
    DownloadExpectPage = -1;
    Core.CloseProgress();
    Core.Window().SetProgressText(QString());
    Core.Window().SetMainWindowEnabled(true);
    Core.Send(CM_MCS_MCU_RESET(uint8_t(Core.Unit())));
    Core.DisconnectLater();
}

void PresetTransfers::SendFactoryDefault()
{
    if (!RequireConnected())
        return;
    Core.SetPending(PendingOperation::FactoryDefault, MCS_FACTORY_DEFAULT);
    Core.StopLevels();
    Core.LinkTimeout(Core.Times().TransferReply);
    Core.Send(MCS_FACTORY_DEFAULT, true);
}

bool PresetTransfers::FactoryDefaultClick()
{
    return RequireConnected();
}

// ---------------------------------------------------------------------------
// Files

void PresetTransfers::SavePresetFile()
{
    const QByteArray bytes = PresetFileBytes(Core.Image().Image());
    const QString chosen = Core.Window().ChooseSaveFile(FileKind::Preset);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Preset), bytes))
        Core.Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

void PresetTransfers::OpenPresetFile()
{
    const QString path = Core.Window().ChooseOpenFile(FileKind::Preset);
    if (path.isEmpty())
        return;
    Core.Window().ResetBandSelection();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(PresetFileSize + 1);
    if (!IsPresetFile(bytes)) {
        Core.Inform(QStringLiteral("SID_INFO_ERROR_FILE"));
        return;
    }
    bool &updating = Core.Flags().Updating;
    const bool wasUpdating = updating;
    updating = true;
    const auto *body = reinterpret_cast<const uint8_t *>(bytes.constData()) + FileMagicSize;
    ApplyPresetBytes(Core.Image(), Core.ImageHost(), ByteSpan(body, size_t(bytes.size() - FileMagicSize)));
    Core.Window().ShowUnitParameters();
    updating = wasUpdating;
    if (Core.Flags().DeviceConnected) {
        Core.SetFileLoad(FileLoadState::AwaitingLevels);
        Core.ProgressModalLater();
    }
}

void PresetTransfers::SaveUnitFile()
{
    const QString chosen = Core.Window().ChooseSaveFile(FileKind::Unit);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Unit), UnitFileBytes(Core.Image())))
        Core.Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

void PresetTransfers::tmUploadTimer()
{
    tmUpload.stop();
    SaveUnitFile();
    Core.StartLevelsAfterPause();
}

void PresetTransfers::DownloadUnitFile()
{
    if (!RequireConnected())
        return;
    const QString path = Core.Window().ChooseOpenFile(FileKind::Unit);
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(UnitFileSize); // what lies beyond the 30th slot is not used
    UnitFileContents contents;
    if (!ReadUnitFile(bytes, contents)) {
        Core.Inform(QStringLiteral("SID_INFO_ERROR_DOWNLAOD"));
        return;
    }
    if (!Core.Flags().DeviceConnected)
        return; // the link went while the file was chosen
    UnitFile = contents;
    DownloadSlot = 1;
    Core.StopLevels();
    Core.LinkTimeout(Core.Times().TransferReply);
    DownloadActive = true;
    DownloadExpectPage = -1;
    Core.SetPending(PendingOperation::UnitFileDownloadStarted, MCS_FACTORY_DEFAULT);
    Core.Send(MCS_FACTORY_DEFAULT, true);
    Core.Window().SetMainWindowEnabled(false);
    Core.Window().SetProgressText(QStringLiteral("SID_DOWNLOAD_PRESET"));
    Core.Window().SetProgressPosition(0);
    Core.Window().SetProgressMaximum(UnitFile.DownloadableCount());
    Core.Window().ShowProgress(false);
}

#include "connection/conversation/connection.h"
#include "connection/conversation/replybytes.h"

#include <QFile>

// The preset transfers (store, recall, upload of every stored preset,
// factory default, reading a stored preset, writing a unit file back to the
// processor) and the preset and unit files.

// ---------------------------------------------------------------------------
// Preset transfers

void Connection::StorePreset(int row, const QByteArray &name)
{
    if (!DeviceConnected) {
        Inform(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    if (row < 0 || row > 29)
        return;
    ByteVector nameBytes(14, ' ');
    for (int i = 0; i < 14 && i < name.size(); ++i)
        nameBytes[size_t(i)] = uint8_t(name.at(i));
    StopLevels();
    CurrentPreset = row + 1;
    UnitControl.SetSlotUsed(row);
    UnitControl.SetPresetName(nameBytes);
    Host.ShowPresetLabels(CurrentPreset, QByteArray(reinterpret_cast<const char *>(nameBytes.data()), 14));
    SetLinkTimeout(Timings.TransferReply);
    SetPending(2, MCS_PRESETNAME);
    SendCommand(CM_MCS_PRESETNAME(uint8_t(UnitId), UnitControl.GetPresetName()), true);
    Host.SetProgressText(QStringLiteral("SID_STORE_PRESET"));
    Host.SetProgressPosition(0);
    Host.SetProgressMaximum(2);
    RequestProgressModal();
}

void Connection::RecallPreset(int presetNumber)
{
    if (!DeviceConnected) {
        Inform(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    if (presetNumber < 0 || presetNumber > 30)
        return;
    SetPending(1, MCS_RECALL_PRESET);
    StopLevels();
    SetLinkTimeout(Timings.TransferReply);
    CurrentPreset = presetNumber;
    SendCmd(MCS_RECALL_PRESET, uint8_t(presetNumber), true);
    Host.SetProgressText(QStringLiteral("SID_LOAD_PRESET"));
    Host.SetProgressPosition(0);
    Host.SetProgressMaximum(9);
    RequestProgressModal();
}

void Connection::UploadAllPresets()
{
    if (!DeviceConnected) {
        Inform(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    int used = 0;
    UploadSlot = 255;
    for (int slot = 0; slot < 30; ++slot) {
        if (UnitControl.IsSlotUsed(slot)) {
            if (used == 0)
                UploadSlot = slot + 1;
            ++used;
        }
    }
    if (used == 0) {
        Inform(QStringLiteral("SID_INFO_NO_SAVE_EXIST"));
        return;
    }
    StopLevels();
    UploadActive = true;
    UploadAwaitInfo = true;
    UploadExpectPage = -1;
    UploadBar = 0;
    SendCommand(CM_MCS_READ_EEPROM(uint8_t(UnitId), 0, 34), true);
    Host.SetProgressPosition(0);
    Host.SetProgressMaximum(used);
    Host.SetProgressText(QStringLiteral("SID_UPLOAD_PRESET"));
    RequestProgressModal();
}

void Connection::ReadStoredPreset(int presetNumber)
{
    SetPending(4, MCS_SELECT_PRESET);
    SendCmd(MCS_SELECT_PRESET, uint8_t(presetNumber), true);
}

void Connection::OnPresetPageReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    const int p = At(data, 0);
    // Only the page asked for, while an upload runs, lands in a slot image.
    if (!UploadActive || p != UploadExpectPage || UploadSlot < 1 || UploadSlot > 30)
        return;
    if (!UnitControl.ReceiveSlotChunk(UploadSlot, data))
        throw ReplyTooShort();
    if (p < 8) {
        UploadExpectPage = p + 1;
        SendCmd(MCS_READ_PRESET_PAGE, uint8_t(p + 1), true);
        return;
    }
    UploadExpectPage = -1;
    do {
        ++UploadSlot;
    } while (UploadSlot <= 30 && !UnitControl.IsSlotUsed(UploadSlot - 1));
    if (UploadSlot >= 31) {
        UploadActive = false;
        SendCmd(MCS_POLL, false);
        CloseProgress();
        tmUpload.start();
        StartLevelTimer();
        return;
    }
    SetPending(4, MCS_SELECT_PRESET);
    Host.SetProgressPosition(++UploadBar);
    SendCmd(MCS_SELECT_PRESET, uint8_t(UploadSlot), true);
}

void Connection::DownloadNextPreset(int slot)
{
    if (!DownloadActive)
        return;
    DownloadSlot = slot;
    while (DownloadSlot <= 30 && !UnitFile.IsDownloadable(DownloadSlot - 1)) {
        ++DownloadSlot;
        Host.SetProgressPosition(DownloadSlot);
    }
    if (DownloadSlot > 30) {
        FinishDownload();
        return;
    }
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    std::copy_n(record.begin() + 1, 50, DownloadPage.begin());
    DownloadExpectPage = 0;
    SendCommand(CM_MCS_DOWNLOAD(uint8_t(UnitId), uint8_t(DownloadSlot - 1), 0, 50,
                                ByteSpan(DownloadPage.data(), 50)),
                true);
}

void Connection::OnDownloadReply(int unit, const ByteVector &data)
{
    Q_UNUSED(unit);
    const int p = At(data, 0);
    if (!DownloadActive || p != DownloadExpectPage || DownloadSlot < 1 || DownloadSlot > 30)
        return;
    const auto &record = UnitFile.Slots[size_t(DownloadSlot - 1)];
    if (p < 8) {
        const int count = p < 7 ? 50 : 19;
        std::copy_n(record.begin() + 51 + 50 * p, count, DownloadPage.begin());
        DownloadExpectPage = p + 1;
        SendCommand(CM_MCS_DOWNLOAD(uint8_t(UnitId), uint8_t(DownloadSlot - 1), uint8_t(p + 1),
                                    count, ByteSpan(DownloadPage.data(), size_t(count))),
                    true);
        return;
    }
    DownloadExpectPage = -1;
    ++DownloadSlot;
    Host.SetProgressPosition(DownloadSlot);
    if (DownloadSlot > 30)
        FinishDownload();
    else
        DownloadNextPreset(DownloadSlot);
}

void Connection::FinishDownload()
{
    DownloadActive = false;
    DownloadExpectPage = -1;
    ProgressWanted = false;
    Host.CloseProgress();
    Host.SetProgressText(QString());
    Host.SetMainWindowEnabled(true);
    SendCommand(CM_MCS_MCU_RESET(uint8_t(UnitId)), true);
    tmDisconnect.start();
}

void Connection::SendFactoryDefault()
{
    if (!DeviceConnected) {
        Inform(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    SetPending(3, MCS_FACTORY_DEFAULT);
    StopLevels();
    SetLinkTimeout(Timings.TransferReply);
    SendCmd(MCS_FACTORY_DEFAULT, true);
}

bool Connection::FactoryDefaultClick()
{
    if (DeviceConnected)
        return true;
    Inform(QStringLiteral("SID_INFO_CON_FIRST"));
    return false;
}

// ---------------------------------------------------------------------------
// Files

void Connection::SavePresetFile()
{
    const QByteArray bytes = PresetFileBytes(UnitControl.Image());
    const QString chosen = Host.ChooseSaveFile(FileKind::Preset);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Preset), bytes))
        Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

void Connection::OpenPresetFile()
{
    const QString path = Host.ChooseOpenFile(FileKind::Preset);
    if (path.isEmpty())
        return;
    Host.ResetBandSelection();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(PresetFileSize + 1);
    if (!IsPresetFile(bytes)) {
        Inform(QStringLiteral("SID_INFO_ERROR_FILE"));
        return;
    }
    const bool wasUpdating = Updating != 0;
    Updating = 1;
    const auto *body = reinterpret_cast<const uint8_t *>(bytes.constData()) + FileMagicSize;
    ApplyPresetBytes(UnitControl, *this, ByteSpan(body, size_t(bytes.size() - FileMagicSize)));
    Host.ShowUnitParameters();
    Updating = wasUpdating ? 1 : 0;
    if (DeviceConnected) {
        FileLoadState = 12;
        RequestProgressModal();
    }
}

void Connection::SaveUnitFile()
{
    const QString chosen = Host.ChooseSaveFile(FileKind::Unit);
    if (chosen.isEmpty())
        return;
    if (!WriteFileBytes(FileNameForWrite(chosen, FileKind::Unit), UnitFileBytes(UnitControl)))
        Inform(QStringLiteral("SID_INFO_ERROR_SAVE"));
}

void Connection::tmUploadTimer()
{
    tmUpload.stop();
    SaveUnitFile();
    tmUploadWait.start();
}

void Connection::DownloadUnitFile()
{
    if (!DeviceConnected) {
        Inform(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    const QString path = Host.ChooseOpenFile(FileKind::Unit);
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(UnitFileSize); // what lies beyond the 30th slot is not used
    UnitFileContents contents;
    if (!ReadUnitFile(bytes, contents)) {
        Inform(QStringLiteral("SID_INFO_ERROR_DOWNLAOD"));
        return;
    }
    if (!DeviceConnected)
        return; // the link went while the file was chosen
    UnitFile = contents;
    DownloadSlot = 1;
    StopLevels();
    SetLinkTimeout(Timings.TransferReply);
    DownloadActive = true;
    DownloadExpectPage = -1;
    SetPending(10, MCS_FACTORY_DEFAULT);
    SendCmd(MCS_FACTORY_DEFAULT, true);
    Host.SetMainWindowEnabled(false);
    Host.SetProgressText(QStringLiteral("SID_DOWNLOAD_PRESET"));
    Host.SetProgressPosition(0);
    Host.SetProgressMaximum(UnitFile.DownloadableCount());
    Host.ShowProgress(false);
}

#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>

#include "connection/conversation/conversationcore.h"
#include "connection/protocol/presetfile.h"

class Handshake;

// The preset transfers (store, recall, upload of every stored preset, factory
// default, writing a unit file back to the processor) and the preset and unit
// files. Each transfer is a chain of requests, each step started by the
// acknowledgement of the step before (Acknowledged) or by its reply.
class PresetTransfers : public QObject
{
    Q_OBJECT
public:
    PresetTransfers(ConversationCore &core, Handshake &reader, QObject *parent = nullptr);
    void SetUploadInterval(int ms);

    void StorePreset(int row, const QByteArray &name);
    void RecallPreset(int presetNumber);
    void UploadAllPresets();
    void SendFactoryDefault();
    // Menu: the confirmation is the window's; this tells whether to show it.
    bool FactoryDefaultClick();

    void SavePresetFile();
    // Both say why a file was refused (the user was told); cancelled,
    // offline or accepted gives no refusal.
    FileRefusal OpenPresetFile();
    FileRefusal DownloadUnitFile();
    void SaveUnitFile();

    // The acknowledgement that the pending step of a transfer waited for.
    void Acknowledged(PendingOperation step);
    // Forgets a running upload or download.
    void Reset();
    bool IsRunning() const { return m_uploadActive || m_downloadActive; }

private:
    bool RequireConnected();
    void ReadStoredPreset(int presetNumber);
    void OnUnitInfoReply(const ByteVector &data);
    void OnPresetPageReply(const ByteVector &data);
    void OnDownloadReply(const ByteVector &data);
    void DownloadNextPreset(int slot);
    void FinishDownload();
    void tmUploadTimer();

    ConversationCore &m_core;
    Handshake &m_reader;
    QTimer tmUpload;

    int UploadSlot = 0;
    int DownloadSlot = 0;
    // What the running transfer waits for; replies that do not match are stale.
    bool m_uploadAwaitInfo = false;
    bool m_uploadActive = false;
    int m_uploadExpectPage = -1;
    bool m_downloadActive = false;
    int m_downloadExpectPage = -1;
    int m_uploadBar = 0;
    std::array<uint8_t, 50> DownloadPage{};
    UnitFileContents UnitFile;
};

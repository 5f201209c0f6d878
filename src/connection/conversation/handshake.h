#pragma once

#include <QObject>
#include <QTimer>

#include "connection/conversation/conversationcore.h"

// The handshake after a connect request (model check, status, unlock prompt)
// and the full read of the processor: the slot flags, the current preset,
// the 30 preset names and the parameter image.
class Handshake : public QObject
{
    Q_OBJECT
public:
    explicit Handshake(ConversationCore &core, QObject *parent = nullptr);
    void SetUnlockInterval(int ms);

    // Forgets what a running read waits for and a pending unlock prompt.
    void Reset();
    bool IsReading() const { return m_readExpectCode >= 0; }
    // Reads the parameter image from its first block (after a recall).
    void ReadImage();

private:
    void OnConnectReply();
    void OnModelReply(const ByteVector &data);
    void OnStatusReply(const ByteVector &data);
    void OnUnlockReply(const ByteVector &data);
    void OnReadAllReply(const ByteVector &data);
    void OnPresetNumberReply(const ByteVector &data);
    void OnPresetNameReply(const ByteVector &data);
    void OnImageBlockReply(const ByteVector &data);
    void RequestReadBlock(int block);
    void tmUnlockTimer();

    ConversationCore &m_core;
    QTimer tmUnlock;
    // What the running read waits for; replies that do not match are stale.
    int m_readExpectCode = -1;  // the preset number, a preset name or an image block
    int m_readExpectIndex = -1; // name index or block index
};

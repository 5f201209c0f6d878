#pragma once

#include <QObject>
#include <QTimer>

#include "connection/conversation/conversationcore.h"

// The level polling: asks a connected processor for its levels at the level
// interval and shows each reply on the meters; the first level reply after a
// loaded preset file ends that load.
class LevelPolling : public QObject
{
    Q_OBJECT
public:
    explicit LevelPolling(ConversationCore &core, QObject *parent = nullptr);
    void SetIntervals(int levelInterval, int pauseAfterUnitFile);

    // Starts the polling of a connected processor (if not running).
    void Start();
    // Stops the polling (and a pending restart) and clears the meters.
    void Stop();
    // Stops the polling and a pending restart; the meters stay.
    void Halt();
    // Starts the polling after the pause that follows a written unit file.
    void StartAfterPause();
    // The next level reply also shows the input-source choice.
    void RefreshInputSwitch() { InputSwitchRefresh = true; }

private:
    void OnLevelsReply(const ByteVector &data);
    void tmInLevelDetTimer();

    ConversationCore &m_core;
    QTimer tmInLevelDet;
    QTimer tmUploadWait;
    bool InputSwitchRefresh = true;
};

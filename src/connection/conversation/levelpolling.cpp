/*
 * Polls a connected processor for its levels. tmInLevelDet repeats and sends a level request on
 * each tick. Each reply is decoded into segments and limiter bits for the window. tmUploadWait
 * fires once after the pause that follows a written unit file and restarts polling through Start.
 * A level reply also ends a loaded preset file's wait and, once after construction or
 * RefreshInputSwitch, shows the input switch.
 */
#include "connection/conversation/levelpolling.h"

#include "connection/conversation/connection.h"
#include "connection/conversation/replybytes.h"

LevelPolling::LevelPolling(ConversationCore &core, QObject *parent)
    : QObject(parent),
      m_core(core)
{
    tmInLevelDet.setSingleShot(false);
    tmUploadWait.setSingleShot(true);
    connect(&tmInLevelDet, &QTimer::timeout, this, &LevelPolling::tmInLevelDetTimer);
    // The pause ends in Start, so a restart after it still requires a connected device.
    connect(&tmUploadWait, &QTimer::timeout, this, &LevelPolling::Start);
    m_core.Route(MCS_GET_LEVELS, [this](int, const ByteVector &data) { OnLevelsReply(data); });
}

void LevelPolling::SetIntervals(int levelInterval, int pauseAfterUnitFile)
{
    tmInLevelDet.setInterval(levelInterval);
    tmUploadWait.setInterval(pauseAfterUnitFile);
}

void LevelPolling::Start()
{
    // Levels are only asked of a connected processor.
    if (m_core.Flags().DeviceConnected && !tmInLevelDet.isActive())
        tmInLevelDet.start();
}

void LevelPolling::Stop()
{
    Halt(); // a transfer that starts meanwhile keeps the levels off
    m_core.Window().ClearLevels();
}

void LevelPolling::Halt()
{
    tmInLevelDet.stop();
    tmUploadWait.stop();
}

void LevelPolling::StartAfterPause()
{
    tmUploadWait.start();
}

void LevelPolling::tmInLevelDetTimer()
{
    // The timer stops itself once the device is gone, so polling does not outlive the link.
    if (!m_core.Flags().DeviceConnected) {
        tmInLevelDet.stop();
        return;
    }
    m_core.Send(MCS_GET_LEVELS, false);
}

void LevelPolling::OnLevelsReply(const ByteVector &data)
{
    // 25 bytes: eight channels of three bytes each, then the limiter bits at byte 24. Channels 4
    // to 7 use the output meter scale.
    Need(data, 25);
    LevelReading reading;
    for (int c = 0; c < 8; ++c) {
        const uint32_t v = LevelValue(data[3 * size_t(c)], data[3 * size_t(c) + 1], data[3 * size_t(c) + 2]);
        reading.Segments[size_t(c)] = LevelSegments(LevelDb(v), c >= 4);
    }
    reading.LimiterBits = data[24];
    m_core.Window().ShowLevels(reading);
    // The flag starts true, so the first reply after construction also shows the stored
    // input-switch status.
    if (InputSwitchRefresh) {
        InputSwitchRefresh = false;
        m_core.Window().ShowInputSwitch(m_core.Flags().InputSwitchStatus != 0);
    }
    // The loaded preset file's commands have all gone before this reply.
    if (m_core.FileLoad() == FileLoadState::AwaitingLevels) {
        m_core.SetFileLoad(FileLoadState::Idle);
        m_core.Send(MCS_POLL, false);
        m_core.CloseProgress();
    }
}

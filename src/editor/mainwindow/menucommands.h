#pragma once

#include <QObject>

#include <cstdint>

#include "connection/protocol/lcmd.h"

class QAction;
class QObject;
class TfmFactory;
class TfmLockPassWord;
class TfmLockSetup;
class TfmMain;
class TfmNetworkSetup;
class TfmRecallPreset;
class TfmStoreName;
class TfmStorePreset;

// The main window's menu commands that open the device dialogs, the working
// status, the input-source switch and the preset buttons; and the dialogs
// themselves: ID and address, the preset lists with the name dialog, the
// lock setup and the unlock prompt. Made once with the window.
class MenuCommands : public QObject
{
    Q_OBJECT
public:
    explicit MenuCommands(TfmMain &window);
    ~MenuCommands() override;

    // Binds the menu items, the switch buttons and the preset buttons.
    void Wire();

    // What the conversation asks for.
    void ShowUnlockPrompt();
    void SetUnlockCheckResult(uint8_t result);
    void SetRecallPresetName(int row, const ByteVector &name);
    void SetStorePresetName(int row, const ByteVector &name);
    void ShowDeviceId();
    void ShowDeviceIp();
    // The editor went offline.
    void ConnectionEnded();

private:
    void NetworkSetupClick();
    void LockClick();
    void LockSetupClick();
    void ConnectHelpClick() {}
    void FactoryDefaultClick();
    void MemorizeClick(QAction *sender);
    void rzrSwitchAInAClick(QObject *sender);
    void rzrSwitchBInAClick(QObject *sender);
    void bStoreClick();
    void bRecallClick();

    TfmMain &m_window;
    // The window's children: they live as long as it does.
    TfmNetworkSetup *m_networkSetup = nullptr;
    TfmStorePreset *m_storePreset = nullptr;
    TfmRecallPreset *m_recallPreset = nullptr;
    TfmStoreName *m_storeName = nullptr;
    TfmLockSetup *m_lockSetup = nullptr;
    TfmLockPassWord *m_lockPassWord = nullptr;
    TfmFactory *m_factory = nullptr;
};

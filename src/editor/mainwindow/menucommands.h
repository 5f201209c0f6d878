#pragma once

#include <QObject>

#include <array>
#include <cstdint>

#include "connection/conversation/connection.h"
#include "connection/protocol/lcmd.h"
#include "editor/pages/channels.h"

class LUnitControl;
class NetEndpoint;
class QAction;
class QWidget;
class TfmFactory;
class TfmLockPassWord;
class TfmLockSetup;
class TfmNetworkSetup;
class TfmRecallPreset;
class TfmStoreName;
class TfmStorePreset;
struct BarControls;
struct GainPageControls;
struct MenuItems;

// The main window's menu commands that open the device dialogs, the working
// status, the input-source switch and the preset buttons; and the dialogs
// themselves: ID and address, the preset lists with the name dialog, the
// lock setup and the unlock prompt. Made once with the window.
class MenuCommands : public QObject, public DeviceDialogs
{
    Q_OBJECT
public:
    // The dialogs are children of `dialogParent` and live as long as it;
    // `dialogs` shows the information boxes.
    MenuCommands(QWidget &dialogParent, Connection &conn, LUnitControl &image, ConnectionDialogs &dialogs);
    ~MenuCommands() override;

    // Binds the menu items, the gain page's input switches, the preset
    // buttons and, when there is one, the network endpoint's address.
    void Wire(const MenuItems &menus, const GainPageControls &gain, const BarControls &bar, NetEndpoint *net);
    // The window closed: nothing the dialogs have under way may reach the
    // conversation afterwards.
    void WindowClosed();

    // What the conversation asks of the device dialogs.
    void ShowUnlockPrompt() override;
    void SetUnlockCheckResult(uint8_t result) override;
    void SetRecallPresetName(int row, const ByteVector &name) override;
    void SetStorePresetName(int row, const ByteVector &name) override;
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
    // A working status item, by the status it stands for (0..2).
    void MemorizeClick(int value);
    void rzrSwitchAInAClick(InputChannel input);
    void rzrSwitchBInAClick(InputChannel input);
    void bStoreClick();
    void bRecallClick();

    Connection &m_conn;
    LUnitControl &m_image;
    // The working status items, by the status they stand for.
    std::array<QAction *, 3> m_working{};
    // The dialog parent's children: they live as long as it does.
    TfmNetworkSetup *m_networkSetup = nullptr;
    TfmStorePreset *m_storePreset = nullptr;
    TfmRecallPreset *m_recallPreset = nullptr;
    TfmStoreName *m_storeName = nullptr;
    TfmLockSetup *m_lockSetup = nullptr;
    TfmLockPassWord *m_lockPassWord = nullptr;
    TfmFactory *m_factory = nullptr;
};

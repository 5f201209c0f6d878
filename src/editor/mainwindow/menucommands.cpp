/*
 * MenuCommands makes the device dialogs once, as children of the dialog parent. Wire then connects
 * the menu actions, the gain strips' input switches and the preset buttons to handlers that either
 * open a dialog or write to the unit image and the connection. The conversation reaches the
 * dialogs through the DeviceDialogs overrides. WindowClosed and ConnectionEnded tell the two lock
 * dialogs that the connection is over, and WindowClosed also hides every dialog.
 */
#include "editor/mainwindow/menucommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "connection/conversation/connection.h"
#include "connection/links/lnet.h"
#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/flock.h"
#include "editor/dialogs/fnetworksetup.h"
#include "editor/dialogs/fpresets.h"
#include "editor/mainwindow/windowcontrols.h"
#include "editor/pages/channelstrip.h"
#include "editor/pages/pagecontrols.h"

MenuCommands::MenuCommands(QWidget &dialogParent, Connection &conn, LUnitControl &image, ConnectionDialogs &dialogs)
    : QObject(&dialogParent),
      m_conn(conn),
      m_image(image)
{
    m_networkSetup = new TfmNetworkSetup(conn, &dialogParent);
    m_storePreset = new TfmStorePreset(&dialogParent);
    m_recallPreset = new TfmRecallPreset(&dialogParent);
    // Made after both preset dialogs because it takes both, and each of them is then handed this
    // name dialog.
    m_storeName = new TfmStoreName(conn, *m_storePreset, *m_recallPreset);
    m_storePreset->SetNameDialog(m_storeName);
    m_recallPreset->SetNameDialog(m_storeName);
    m_lockSetup = new TfmLockSetup(conn, &dialogParent);
    m_lockPassWord = new TfmLockPassWord(conn, &dialogParent);
    m_factory = new TfmFactory(&dialogParent);
    // The factory reset is sent only when the dialog is accepted.
    connect(m_factory, &QDialog::accepted, this, [this] { m_conn.SendFactoryDefault(); });
    // Captures `dialogs` by reference, so it has to outlive these connections.
    auto inform = [&dialogs](const QString &key) { dialogs.ShowInformation(key); };
    connect(m_networkSetup, &TfmNetworkSetup::InformationRequested, this, inform);
    connect(m_lockSetup, &TfmLockSetup::InformationRequested, this, inform);
}

MenuCommands::~MenuCommands() = default;

void MenuCommands::WindowClosed()
{
    m_lockSetup->ConnectionEnded();
    m_lockPassWord->ConnectionEnded();
    // Hides all seven dialogs, after the lock dialogs have been told the connection ended.
    for (QWidget *d : std::initializer_list<QWidget *>{m_networkSetup, m_storeName, m_storePreset, m_recallPreset,
                                                       m_lockSetup, m_lockPassWord, m_factory})
        d->hide();
}

void MenuCommands::Wire(const MenuItems &menus, const GainPageControls &gain, const BarControls &bar, NetEndpoint *net)
{
    auto bind = [this](QAction *a, void (MenuCommands::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };
    bind(menus.NetworkSetup, &MenuCommands::NetworkSetupClick);
    bind(menus.Lock, &MenuCommands::LockClick);
    bind(menus.LockSetup, &MenuCommands::LockSetupClick);
    bind(menus.ConnectHelp, &MenuCommands::ConnectHelpClick);
    bind(menus.FactoryDefault, &MenuCommands::FactoryDefaultClick);
    m_working = menus.Working;
    // An action's index is the status value it sends.
    for (int value = 0; value < int(m_working.size()); ++value)
        connect(m_working[size_t(value)], &QAction::triggered, this, [this, value] { MemorizeClick(value); });
    for (int c = 0; c < 4; ++c) {
        // Clicks only: the refill sets the buttons without sending.
        const InputChannel input(c);
        const TChannelStrip *strip = gain.Strips[size_t(input.Channel())];
        connect(strip->SwitchA(), &QRadioButton::clicked, this, [this, input] { rzrSwitchAInAClick(input); });
        connect(strip->SwitchB(), &QRadioButton::clicked, this, [this, input] { rzrSwitchBInAClick(input); });
    }
    connect(bar.Store, &QAbstractButton::clicked, this, &MenuCommands::bStoreClick);
    connect(bar.Recall, &QAbstractButton::clicked, this, &MenuCommands::bRecallClick);
    if (net)
        connect(net, &NetEndpoint::DeviceIpChanged, this, [this] { ShowDeviceIp(); });
}

// ---------------------------------------------------------------------------
// Menu

void MenuCommands::NetworkSetupClick()
{
    const bool usb = m_conn.ActiveLinkKind() == LinkKind::Usb;
    // Over the serial port or the network the link itself uses the ID and
    // the address: they stay as they are while it is open.
    const bool serialOrNet = m_conn.HasLink() && !usb && m_conn.IsOnline();
    // The network setup dialog gets the link state before it is shown: a USB link, or an open
    // serial or network link.
    m_networkSetup->ApplyLinkState(serialOrNet, usb);
    m_networkSetup->ShowDeviceId();
    m_networkSetup->ShowModal();
}

void MenuCommands::FactoryDefaultClick()
{
    // Offline, the conversation tells the user to connect first.
    if (m_conn.FactoryDefaultClick() && !m_factory->isVisible())
        m_factory->open();
}

void MenuCommands::LockClick()
{
    m_lockSetup->ShowModal();
}

void MenuCommands::LockSetupClick()
{
    m_lockSetup->ShowModal();
}

void MenuCommands::MemorizeClick(int value)
{
    // Only the chosen item stays checked, as in a radio group.
    for (int k = 0; k < int(m_working.size()); ++k)
        m_working[size_t(k)]->setChecked(k == value);
    m_image.SetWorkingStatus(uint16_t(value));
    m_conn.SendCommand(CM_MCS_CMD(uint8_t(m_conn.GetUnitId()), MCS_WORKING_STATUS, uint8_t(value)), true);
    // After the send, the link timeout is set to the reply timing.
    m_conn.SetLinkTimeout(m_conn.GetTimings().TransferReply);
}

// The setter sends nothing while the window is updating.
void MenuCommands::rzrSwitchAInAClick(InputChannel input)
{
    // Source 0 is switch A; rzrSwitchBInAClick sets 1.
    m_image.SetInputSource(input.Channel(), 0);
}

void MenuCommands::rzrSwitchBInAClick(InputChannel input)
{
    m_image.SetInputSource(input.Channel(), 1);
}

void MenuCommands::bStoreClick()
{
    // The shared title label is set each time before the dialog shows.
    m_storePreset->lPresetSelect->setText(QStringLiteral("Store Preset"));
    m_storePreset->ShowModal();
}

void MenuCommands::bRecallClick()
{
    m_recallPreset->lPresetSelect->setText(QStringLiteral("Recall Preset"));
    m_recallPreset->ShowModal();
}

// ---------------------------------------------------------------------------
// The conversation's requests

void MenuCommands::ShowUnlockPrompt()
{
    m_lockPassWord->ShowModal();
}

void MenuCommands::SetUnlockCheckResult(uint8_t result)
{
    m_lockPassWord->SetCheckResult(result);
}

void MenuCommands::SetRecallPresetName(int row, const ByteVector &name)
{
    // Copies the name's bytes as they are, with the length taken from the vector, so zero bytes
    // inside the name are kept.
    m_recallPreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::SetStorePresetName(int row, const ByteVector &name)
{
    m_storePreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::ShowDeviceId()
{
    // Does nothing while the dialog pointer is null.
    if (m_networkSetup)
        m_networkSetup->ShowDeviceId();
}

void MenuCommands::ConnectionEnded()
{
    m_lockSetup->ConnectionEnded();
    m_lockPassWord->ConnectionEnded();
}

void MenuCommands::ShowDeviceIp()
{
    if (m_networkSetup)
        m_networkSetup->ShowDeviceIp();
}

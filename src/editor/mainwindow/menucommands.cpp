#include "editor/mainwindow/menucommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "connection/links/lnet.h"
#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/flock.h"
#include "editor/dialogs/fnetworksetup.h"
#include "editor/dialogs/fpresets.h"
#include "editor/kit/tag.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/channelstrip.h"

MenuCommands::MenuCommands(TfmMain &window)
    : QObject(&window),
      Window(window)
{
    Connection &conn = Window.Conn();
    NetworkSetup = new TfmNetworkSetup(conn, &Window);
    StorePreset = new TfmStorePreset(&Window);
    RecallPreset = new TfmRecallPreset(&Window);
    StoreName = new TfmStoreName(conn, *StorePreset, *RecallPreset);
    StorePreset->SetNameDialog(StoreName);
    RecallPreset->SetNameDialog(StoreName);
    LockSetup = new TfmLockSetup(conn, &Window);
    LockPassWord = new TfmLockPassWord(conn, &Window);
    Factory = new TfmFactory(&Window);
    connect(Factory, &QDialog::accepted, this, [this] { Window.Conn().SendFactoryDefault(); });
    auto inform = [this](const QString &key) { Window.Dialogs().ShowInformation(key); };
    connect(NetworkSetup, &TfmNetworkSetup::InformationRequested, this, inform);
    connect(LockSetup, &TfmLockSetup::InformationRequested, this, inform);
    // The conversation ends with the window: nothing the dialogs have under
    // way may reach it afterwards.
    connect(&Window, &TfmMain::Closed, this, [this] {
        LockSetup->tmClose.stop();
        LockPassWord->tmCheck.stop();
        LockPassWord->tmCmd.stop();
        for (QWidget *d : std::initializer_list<QWidget *>{NetworkSetup, StoreName, StorePreset, RecallPreset,
                                                           LockSetup, LockPassWord, Factory})
            d->hide();
    });
}

MenuCommands::~MenuCommands() = default;

void MenuCommands::Wire()
{
    const MenuItems &menus = Window.Menus();
    auto bind = [this](QAction *a, void (MenuCommands::*handler)()) {
        connect(a, &QAction::triggered, this, handler);
    };
    bind(menus.NetworkSetup, &MenuCommands::NetworkSetupClick);
    bind(menus.Lock, &MenuCommands::LockClick);
    bind(menus.LockSetup, &MenuCommands::LockSetupClick);
    bind(menus.ConnectHelp, &MenuCommands::ConnectHelpClick);
    bind(menus.FactoryDefault, &MenuCommands::FactoryDefaultClick);
    for (QAction *a : menus.Working)
        connect(a, &QAction::triggered, this, [this, a] { MemorizeClick(a); });
    for (int c = 0; c < 4; ++c) {
        // Clicks only: the refill sets the buttons without sending.
        QRadioButton *a = Window.Ui().GainStrip(c)->SwitchA();
        QRadioButton *b = Window.Ui().GainStrip(c)->SwitchB();
        connect(a, &QRadioButton::clicked, this, [this, a] { rzrSwitchAInAClick(a); });
        connect(b, &QRadioButton::clicked, this, [this, b] { rzrSwitchBInAClick(b); });
    }
    connect(Window.Bar().Store, &QAbstractButton::clicked, this, &MenuCommands::bStoreClick);
    connect(Window.Bar().Recall, &QAbstractButton::clicked, this, &MenuCommands::bRecallClick);
    if (NetEndpoint *net = Window.Session().Net())
        connect(net, &NetEndpoint::DeviceIpChanged, this, [this] { ShowDeviceIp(); });
}

// ---------------------------------------------------------------------------
// Menu

void MenuCommands::NetworkSetupClick()
{
    Connection &conn = Window.Conn();
    const bool usb = conn.ActiveLinkKind() == LinkKind::Usb;
    // Over the serial port or the network the link itself uses the ID and
    // the address: they stay as they are while it is open.
    const bool serialOrNet = conn.HasLink() && !usb && conn.IsOnline();
    NetworkSetup->ApplyLinkState(serialOrNet, usb);
    NetworkSetup->ShowDeviceId();
    NetworkSetup->ShowModal();
}

void MenuCommands::FactoryDefaultClick()
{
    // Offline, the conversation tells the user to connect first.
    if (Window.Conn().FactoryDefaultClick() && !Factory->isVisible())
        Factory->open();
}

void MenuCommands::LockClick()
{
    LockSetup->ShowModal();
}

void MenuCommands::LockSetupClick()
{
    LockSetup->ShowModal();
}

void MenuCommands::MemorizeClick(QAction *sender)
{
    const int value = TagOf(sender);
    for (QAction *a : Window.Menus().Working)
        a->setChecked(TagOf(a) == value);
    Connection &conn = Window.Conn();
    Window.Image().SetWorkingStatus(uint16_t(value));
    conn.SendCommand(CM_MCS_CMD(uint8_t(conn.GetUnitId()), MCS_WORKING_STATUS, uint8_t(value)), true);
    conn.SetLinkTimeout(conn.GetTimings().TransferReply);
}

// The setter sends nothing while the window is updating.
void MenuCommands::rzrSwitchAInAClick(QObject *sender)
{
    Window.Image().SetInputSource(TagOf(sender), 0);
}

void MenuCommands::rzrSwitchBInAClick(QObject *sender)
{
    Window.Image().SetInputSource(TagOf(sender), 1);
}

void MenuCommands::bStoreClick()
{
    StorePreset->lPresetSelect->setText(QStringLiteral("Store Preset"));
    StorePreset->ShowModal();
}

void MenuCommands::bRecallClick()
{
    RecallPreset->lPresetSelect->setText(QStringLiteral("Recall Preset"));
    RecallPreset->ShowModal();
}

// ---------------------------------------------------------------------------
// The conversation's requests

void MenuCommands::ShowUnlockPrompt()
{
    LockPassWord->ShowModal();
}

void MenuCommands::SetUnlockCheckResult(uint8_t result)
{
    LockPassWord->SetCheckResult(result);
}

void MenuCommands::SetRecallPresetName(int row, const ByteVector &name)
{
    RecallPreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::SetStorePresetName(int row, const ByteVector &name)
{
    StorePreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::ShowDeviceId()
{
    if (NetworkSetup)
        NetworkSetup->ShowDeviceId();
}

void MenuCommands::ConnectionEnded()
{
    LockSetup->ConnectionEnded();
    LockPassWord->ConnectionEnded();
}

void MenuCommands::ShowDeviceIp()
{
    if (NetworkSetup)
        NetworkSetup->ShowDeviceIp();
}

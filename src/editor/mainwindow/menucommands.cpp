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
      m_window(window)
{
    Connection &conn = m_window.Conn();
    m_networkSetup = new TfmNetworkSetup(conn, &m_window);
    m_storePreset = new TfmStorePreset(&m_window);
    m_recallPreset = new TfmRecallPreset(&m_window);
    m_storeName = new TfmStoreName(conn, *m_storePreset, *m_recallPreset);
    m_storePreset->SetNameDialog(m_storeName);
    m_recallPreset->SetNameDialog(m_storeName);
    m_lockSetup = new TfmLockSetup(conn, &m_window);
    m_lockPassWord = new TfmLockPassWord(conn, &m_window);
    m_factory = new TfmFactory(&m_window);
    connect(m_factory, &QDialog::accepted, this, [this] { m_window.Conn().SendFactoryDefault(); });
    auto inform = [this](const QString &key) { m_window.Dialogs().ShowInformation(key); };
    connect(m_networkSetup, &TfmNetworkSetup::InformationRequested, this, inform);
    connect(m_lockSetup, &TfmLockSetup::InformationRequested, this, inform);
    // The conversation ends with the window: nothing the dialogs have under
    // way may reach it afterwards.
    connect(&m_window, &TfmMain::Closed, this, [this] {
        m_lockSetup->ConnectionEnded();
        m_lockPassWord->ConnectionEnded();
        for (QWidget *d : std::initializer_list<QWidget *>{m_networkSetup, m_storeName, m_storePreset, m_recallPreset,
                                                           m_lockSetup, m_lockPassWord, m_factory})
            d->hide();
    });
}

MenuCommands::~MenuCommands() = default;

void MenuCommands::Wire()
{
    const MenuItems &menus = m_window.Menus();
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
        QRadioButton *a = m_window.Ui().GainStrip(c)->SwitchA();
        QRadioButton *b = m_window.Ui().GainStrip(c)->SwitchB();
        connect(a, &QRadioButton::clicked, this, [this, a] { rzrSwitchAInAClick(a); });
        connect(b, &QRadioButton::clicked, this, [this, b] { rzrSwitchBInAClick(b); });
    }
    connect(m_window.Bar().Store, &QAbstractButton::clicked, this, &MenuCommands::bStoreClick);
    connect(m_window.Bar().Recall, &QAbstractButton::clicked, this, &MenuCommands::bRecallClick);
    if (NetEndpoint *net = m_window.Session().Net())
        connect(net, &NetEndpoint::DeviceIpChanged, this, [this] { ShowDeviceIp(); });
}

// ---------------------------------------------------------------------------
// Menu

void MenuCommands::NetworkSetupClick()
{
    Connection &conn = m_window.Conn();
    const bool usb = conn.ActiveLinkKind() == LinkKind::Usb;
    // Over the serial port or the network the link itself uses the ID and
    // the address: they stay as they are while it is open.
    const bool serialOrNet = conn.HasLink() && !usb && conn.IsOnline();
    m_networkSetup->ApplyLinkState(serialOrNet, usb);
    m_networkSetup->ShowDeviceId();
    m_networkSetup->ShowModal();
}

void MenuCommands::FactoryDefaultClick()
{
    // Offline, the conversation tells the user to connect first.
    if (m_window.Conn().FactoryDefaultClick() && !m_factory->isVisible())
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

void MenuCommands::MemorizeClick(QAction *sender)
{
    const int value = TagOf(sender);
    for (QAction *a : m_window.Menus().Working)
        a->setChecked(TagOf(a) == value);
    Connection &conn = m_window.Conn();
    m_window.Image().SetWorkingStatus(uint16_t(value));
    conn.SendCommand(CM_MCS_CMD(uint8_t(conn.GetUnitId()), MCS_WORKING_STATUS, uint8_t(value)), true);
    conn.SetLinkTimeout(conn.GetTimings().TransferReply);
}

// The setter sends nothing while the window is updating.
void MenuCommands::rzrSwitchAInAClick(QObject *sender)
{
    m_window.Image().SetInputSource(TagOf(sender), 0);
}

void MenuCommands::rzrSwitchBInAClick(QObject *sender)
{
    m_window.Image().SetInputSource(TagOf(sender), 1);
}

void MenuCommands::bStoreClick()
{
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
    m_recallPreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::SetStorePresetName(int row, const ByteVector &name)
{
    m_storePreset->SetPresetName(row, QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size())));
}

void MenuCommands::ShowDeviceId()
{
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

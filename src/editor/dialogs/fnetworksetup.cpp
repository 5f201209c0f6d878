/*
 * Implements the dialog for the unit ID and the network address. It has digit boxes for the ID and
 * for the four octets of the address. The boxes are filled from the connection, tidied when the
 * user leaves them, and checked and applied by Set. ApplyLinkState greys whatever cannot change
 * over the current link, and the radio buttons switch only the octet boxes. An event filter on
 * every box selects its text when the box is entered and tidies it when focus leaves. Errors are
 * not shown here: Set emits a language key through InformationRequested and refills the faulty
 * part from the connection.
 */
#include "editor/dialogs/fnetworksetup.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>

#include "connection/conversation/connection.h"
#include "controls/common/theme.h"
#include "editor/dialogs/devicetexts.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

namespace {

// Makes a centred box that accepts zero to three digits, so an empty box and values from 0 to 999
// can reach the checks below. The validator is a child of the box and is deleted with it.
QLineEdit *DigitBox(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(3);
    e->setAlignment(Qt::AlignCenter);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
    e->setGeometry(geometry);
    return e;
}

} // namespace

TfmNetworkSetup::TfmNetworkSetup(Connection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_conn(connection)
{
    setObjectName(QStringLiteral("fmNetworkSetup"));
    setWindowTitle(QStringLiteral("Setting ID and IP"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(300, 236);
    SetDialogBackground(this);

    gbIdSetting = new QGroupBox(QStringLiteral(" Input ID Number"), this);
    gbIdSetting->setObjectName(QStringLiteral("gbIdSetting"));
    gbIdSetting->setGeometry(12, 8, 276, 62);
    lbMessage = new QLabel(QStringLiteral("Number :"), gbIdSetting);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setGeometry(16, 26, 110, 22);
    edId = DigitBox(gbIdSetting, "edId", QStringLiteral("1"), {130, 24, 60, 24});
    edId->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    gbIpSetting = new QGroupBox(QStringLiteral(" Input IP Address"), this);
    gbIpSetting->setObjectName(QStringLiteral("gbIpSetting"));
    gbIpSetting->setGeometry(12, 78, 276, 100);
    rbManualSetting = new QRadioButton(QStringLiteral("Manual Setting"), gbIpSetting);
    rbManualSetting->setObjectName(QStringLiteral("rbManualSetting"));
    rbManualSetting->setGeometry(16, 22, 120, 20);
    rbManualSetting->setChecked(true);
    // Manual stays checked and both radio buttons are hidden, so the user cannot pick Auto, and
    // Set reads the address from the boxes.
    rbManualSetting->hide();
    rbAutoSetting = new QRadioButton(QStringLiteral("Auto Setting"), gbIpSetting);
    rbAutoSetting->setObjectName(QStringLiteral("rbAutoSetting"));
    rbAutoSetting->setGeometry(140, 22, 120, 20);
    rbAutoSetting->hide();
    const char *names[] = {"edIp1", "edIp2", "edIp3", "edIp4"};
    const char *design[] = {"192", "168", "1", "101"};
    for (int k = 0; k < 4; ++k) {
        // Box k sits at x = 18 + 64k (18, 82, 146, 210) and is 46 wide. Its dot sits at x = 18 +
        // 64k + 50, four pixels to the right of the box.
        edIp[size_t(k)] = DigitBox(gbIpSetting, names[k], QLatin1String(design[k]), {18 + k * 64, 54, 46, 26});
        if (k < 3) {
            auto *dot = new QLabel(QStringLiteral("."), gbIpSetting);
            dot->setObjectName(QStringLiteral("Label%1").arg(k + 1));
            dot->setGeometry(18 + k * 64 + 50, 58, 10, 20);
        }
    }

    // Enter belongs to the boxes (it takes their value), never to a button.
    bnSet = NewDialogButton(QStringLiteral("Set"), QStringLiteral("bnSet"), this, QRect(44, 192, 96, 30));
    bnExit = NewDialogButton(QStringLiteral("Exit"), QStringLiteral("bnExit"), this, QRect(160, 192, 96, 30));

    connect(bnSet, &QPushButton::clicked, this, &TfmNetworkSetup::bnSetClick);
    connect(bnExit, &QPushButton::clicked, this, &TfmNetworkSetup::bnExitClick);
    connect(rbManualSetting, &QRadioButton::clicked, this, &TfmNetworkSetup::rbManualSettingClick);
    connect(rbAutoSetting, &QRadioButton::clicked, this, &TfmNetworkSetup::rbAutoSettingClick);
    for (int k = 0; k < 4; ++k) {
        // k is captured by value, so Enter in each box tidies that box's own octet.
        connect(edIp[size_t(k)], &QLineEdit::returnPressed, this, [this, k] { edIp1Exit(k); });
        edIp[size_t(k)]->installEventFilter(this);
    }
    connect(edId, &QLineEdit::returnPressed, this, &TfmNetworkSetup::edIdExit);
    edId->installEventFilter(this);
}

void TfmNetworkSetup::SetBoxEnabled(QLineEdit *box, bool enabled)
{
    box->setEnabled(enabled);
    // A greyed box is silver with dark grey figures, which stay readable.
    if (enabled)
        box->setPalette(QPalette());
    else
        theme::SetLightBox(box, QColor(192, 192, 192));
}

void TfmNetworkSetup::ApplyLinkState(bool connectedSerialOrNet, bool usbLink)
{
    // The groups and radio buttons are disabled over a serial or network link and enabled
    // otherwise.
    for (QWidget *w : std::initializer_list<QWidget *>{gbIpSetting, rbManualSetting, rbAutoSetting, gbIdSetting})
        w->setEnabled(!connectedSerialOrNet);
    SetBoxEnabled(edId, !connectedSerialOrNet);
    // With usbLink true the octet boxes stay enabled. Otherwise they grey when Auto is checked or
    // a serial or network link is up. A disabled gbIpSetting still greys its children in Qt,
    // whatever their own setting.
    const bool octetsGrey = !usbLink && (rbAutoSetting->isChecked() || connectedSerialOrNet);
    for (QLineEdit *e : edIp)
        SetBoxEnabled(e, !octetsGrey);
}

void TfmNetworkSetup::ShowModal()
{
    if (isVisible())
        return;
    // open() returns at once and the result arrives through QDialog's finished signals. A call
    // while the dialog is visible does nothing.
    open();
}

void TfmNetworkSetup::ShowDeviceId()
{
    // Also used to discard a refused or abandoned ID by refilling the box from the connection.
    edId->setText(QString::number(m_conn.GetUnitId()));
}

void TfmNetworkSetup::ShowDeviceIp()
{
    const uint32_t ip = m_conn.GetDeviceIp();
    for (int k = 0; k < 4; ++k)
        edIp[size_t(k)]->setText(QString::number(AddressOctet(ip, k)));
}

QString TfmNetworkSetup::DeviceIpText() const
{
    return Connection::DeviceIpText(m_conn.GetDeviceIp());
}

void TfmNetworkSetup::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) // not when the window comes back from elsewhere
        ShowDeviceIp();
    // Captions are read from the language table on every show, so a language change appears the
    // next time the dialog opens.
    setWindowTitle(GetLangText(QStringLiteral("SID_SET_NETWORK")));
    rbManualSetting->setText(GetLangText(QStringLiteral("SID_MANU_NETWORK")));
    rbAutoSetting->setText(GetLangText(QStringLiteral("SID_AUTO_NETWORK")));
    gbIdSetting->setTitle(GetLangText(QStringLiteral("SID_INPUT_ID")));
    gbIpSetting->setTitle(GetLangText(QStringLiteral("SID_IP_ADDRESS")));
    lbMessage->setText(GetLangText(QStringLiteral("SID_IP_NUMBER")));
    bnSet->setText(GetLangText(QStringLiteral("SID_SET")));
    bnExit->setText(GetLangText(QStringLiteral("SID_EXIT")));
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

bool TfmNetworkSetup::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)) {
        // After the box has placed its caret.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (box && event->type() == QEvent::FocusOut) {
        // Leaving a box tidies it the same way Enter does.
        if (box == edId)
            edIdExit();
        else
            for (int k = 0; k < 4; ++k)
                if (box == edIp[size_t(k)])
                    edIp1Exit(k);
    }
    // The event is never consumed, so the box still handles its own focus and mouse events.
    return QDialog::eventFilter(watched, event);
}

void TfmNetworkSetup::edIp1Exit(int k)
{
    QLineEdit *box = edIp[size_t(k)];
    // An empty box stays empty here; Set refuses it.
    if (const std::optional<int> v = BoxNumber(box->text()))
        box->setText(QString::number(ClampOctet(*v)));
    box->selectAll();
}

void TfmNetworkSetup::edIdExit()
{
    if (const std::optional<int> v = BoxNumber(edId->text()))
        edId->setText(QString::number(ClampUnitId(*v)));
    edId->selectAll();
}

void TfmNetworkSetup::bnSetClick()
{
    // When the ID group is greyed (by ApplyLinkState, over a serial or network link), Set applies
    // nothing and just closes as accepted.
    if (!gbIdSetting->isEnabled()) {
        accept();
        return;
    }
    const std::optional<int> id = BoxNumber(edId->text());
    if (!id) {
        // Not a number: nothing is applied, the address included; the dialog
        // stays with the address as typed.
        emit InformationRequested(QStringLiteral("SID_ID_NUMBER_ERROR"));
        ShowDeviceId();
        return;
    }
    // An ID outside 1..250 is refused and the box is refilled, but execution goes on and the
    // address below is still checked and applied.
    if (*id < 1 || *id > 250) {
        emit InformationRequested(QStringLiteral("SID_ID_NUMBER_ERROR"));
        ShowDeviceId();
    } else {
        // The ID is stored before the command is built. Swapping these two lines would address the
        // command to the old ID.
        m_conn.SetUnitId(*id);
        // Addressed to the new ID, which the editor uses from now on.
        m_conn.SendCommand(CM_MCS_CMD(uint8_t(m_conn.GetUnitId()), MCS_SET_ID, uint8_t(*id)), true);
    }
    // The address is applied only when Manual is checked. An unreadable octet stops Set before the
    // address is stored, but an ID accepted above has already been sent by then.
    if (rbManualSetting->isChecked()) {
        std::array<int, 4> o{};
        for (int k = 0; k < 4; ++k) {
            const std::optional<int> v = BoxNumber(edIp[size_t(k)]->text());
            if (!v) {
                emit InformationRequested(QStringLiteral("SID_IP_ADDRESS_ERROR"));
                ShowDeviceIp();
                return; // the dialog stays for a corrected address
            }
            // % 256 keeps each octet in 0..255 whatever ClampOctet returns; for example 256 would
            // become 0.
            o[size_t(k)] = ClampOctet(*v) % 256;
        }
        const uint32_t address = PackAddress(o[0], o[1], o[2], o[3]);
        // A refused address leaves the connection's address unchanged, refills the boxes from it
        // and keeps the dialog open.
        if (!IsProcessorAddress(address)) {
            emit InformationRequested(QStringLiteral("SID_IP_ADDRESS_ERROR"));
            ShowDeviceIp();
            return;
        }
        m_conn.SetDeviceIp(address);
    }
    accept();
}

void TfmNetworkSetup::bnExitClick()
{
    // Exit throws away a typed ID by refilling the box. The octet boxes are refilled at the next
    // show that the program causes.
    ShowDeviceId();
    QDialog::reject();
}

void TfmNetworkSetup::reject()
{
    // Esc and the close box take the Exit path, so nothing is applied.
    bnExitClick();
}

void TfmNetworkSetup::rbManualSettingClick()
{
    // Only the boxes change here. Which button is checked decides how bnSetClick and
    // ApplyLinkState treat them.
    for (QLineEdit *e : edIp)
        SetBoxEnabled(e, true);
}

void TfmNetworkSetup::rbAutoSettingClick()
{
    // The boxes keep their text while greyed; the checked radio button decides whether Set reads
    // them.
    for (QLineEdit *e : edIp)
        SetBoxEnabled(e, false);
}

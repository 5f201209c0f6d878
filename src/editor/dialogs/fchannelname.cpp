/*
 * Edits the name of one channel. SetChannel and SetChannelName fill the label and the box before
 * the dialog is shown, and showEvent translates the captions and selects the text. OK or Enter
 * converts the text to the 8-byte device form, shows that form back, closes the dialog and hands
 * the bytes to the ChannelHost. Cancel and WayOut close the dialog without calling the host.
 * ChannelNameBytes and ChannelNameText are also used by the name-list dialog.
 */
#include "editor/dialogs/fchannelname.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "connection/protocol/conversions.h"
#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

QByteArray ChannelNameBytes(const QString &text)
{
    const std::vector<uint8_t> bytes = ToDeviceText(text, 8, 0);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QString ChannelNameText(const QByteArray &bytes)
{
    return DeviceNameToWide(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()), 8);
}

TfmChannelName::TfmChannelName(ChannelHost &host, QWidget *parent)
    : ModalDialog(parent, QStringLiteral("fmChannelName"), QStringLiteral("Channel Name"), QSize(240, 148), false),
      m_host(host)
{
    lbChannelName = new QLabel(QStringLiteral("Channel Name"), this);
    lbChannelName->setObjectName(QStringLiteral("lbChannelName"));
    lbChannelName->setAlignment(Qt::AlignCenter);
    lbChannelName->setGeometry(10, 12, 220, 22);
    QFont bold = lbChannelName->font();
    bold.setBold(true);
    lbChannelName->setFont(bold);

    lbChannel = new QLabel(QStringLiteral("InA : "), this);
    lbChannel->setObjectName(QStringLiteral("lbChannel"));
    lbChannel->setGeometry(20, 50, 62, 26);
    lbChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    edName = new QLineEdit(QStringLiteral("Input1"), this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(8);
    edName->setGeometry(88, 50, 120, 26);
    // The box's pale cyan.
    edName->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(223, 255, 255); color: black; }"));
    connect(edName, &QLineEdit::returnPressed, this, &TfmChannelName::btnOKClick);

    btnOK = NewDialogButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this, QRect(28, 100, 84, 30));
    bnCancel = NewDialogButton(QStringLiteral("Cancel"), QStringLiteral("bnCancel"), this, QRect(128, 100, 84, 30));
    connect(btnOK, &QPushButton::clicked, this, &TfmChannelName::btnOKClick);
    connect(bnCancel, &QPushButton::clicked, this, &TfmChannelName::bnCancelClick);
}

void TfmChannelName::SetChannel(int channel)
{
    // A channel outside 0..7 is ignored, so the previous channel and its label stay.
    if (channel < 0 || channel > 7)
        return;
    m_channel = channel;
    // Channel 2 shows "InC :" and channel 5 shows "Out2 :".
    lbChannel->setText(channel < 4 ? QStringLiteral("In") + QChar(u'A' + channel) + QStringLiteral(" :")
                                   : QStringLiteral("Out") + QChar(u'1' + channel - 4) + QStringLiteral(" :"));
}

void TfmChannelName::SetChannelName(const QByteArray &name)
{
    QByteArray shown = name;
    // Trailing blanks and carriage returns are stripped from the raw bytes before conversion; then
    // at most 8 bytes are shown.
    while (!shown.isEmpty() && (shown.endsWith(' ') || shown.endsWith('\r')))
        shown.chop(1);
    edName->setText(ChannelNameText(shown.left(8)));
}

void TfmChannelName::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_CH_NAME")));
    lbChannelName->setText(GetLangText(QStringLiteral("SID_CH_NAME")));
    btnOK->setText(GetLangText(QStringLiteral("SID_EXIT_OK")));
    bnCancel->setText(GetLangText(QStringLiteral("SID_EXIT_CANCEL")));
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
    // Typing replaces the old name.
    edName->setEnabled(true);
    edName->setFocus();
    edName->selectAll();
}

void TfmChannelName::btnOKClick()
{
    const QByteArray name = ChannelNameBytes(edName->text());
    // Showing the converted bytes back lets the box display the name as it will be stored, for
    // example cut at 8 bytes.
    edName->setText(ChannelNameText(name));
    // Accepting first means the dialog is already closed when the host shows, stores and sends the
    // name.
    QDialog::accept();
    m_host.ApplyChannelName(m_channel, name);
}

void TfmChannelName::bnCancelClick()
{
    Close();
}

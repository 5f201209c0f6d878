/*
 * Lists all eight channel names in two group boxes, InA..InD on the left and Out1..Out4 on the
 * right. Each is an 8-character box kept in m_boxes at its channel number. Every show reloads the
 * boxes from the ChannelHost, so edits left behind by Cancel are discarded. On Set, each box is
 * converted to the 8-byte device form and compared with the stored name in the same form. Only
 * names that differ are shown back and applied through the host, and then the dialog closes.
 */
#include "editor/dialogs/fchnamelist.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/dialogs/fchannelname.h"
#include "editor/language/language.h"

TfmChNameList::TfmChNameList(ChannelHost &host, QWidget *parent)
    : ModalDialog(parent, QStringLiteral("fmChNameList"), QStringLiteral("Channel Name List"), QSize(360, 287), true),
      m_host(host)
{
    setStyleSheet(GroupPanelSheet(QStringLiteral("QGroupBox")) + QStringLiteral("QLineEdit { background-color: white; color: black; }"));

    gbInChNameList = new QGroupBox(this);
    gbInChNameList->setObjectName(QStringLiteral("gbInChNameList"));
    gbInChNameList->setGeometry(12, 12, 162, 214);
    gbOutChNameList = new QGroupBox(this);
    gbOutChNameList->setObjectName(QStringLiteral("gbOutChNameList"));
    gbOutChNameList->setGeometry(186, 12, 162, 214);
    for (int ch = 0; ch < 8; ++ch) {
        const bool input = ch < 4;
        const int k = ch % 4;
        // k 0..3 gives the letters A..D for inputs and the digits 1..4 for outputs; this last
        // character also ends both object names, as in edMatrixChNameInC.
        const QString channel = input ? QStringLiteral("In") + QChar(u'A' + k) : QStringLiteral("Out") + QChar(u'1' + k);
        QGroupBox *box = input ? gbInChNameList : gbOutChNameList;
        auto *label = new QLabel(channel, box);
        label->setObjectName((input ? QStringLiteral("lbChNameListIn") : QStringLiteral("lbChNameListOut")) +
                             channel.right(1));
        // Rows are 48 pixels apart inside each group box, so row k 3 starts at y 162.
        label->setGeometry(10, 18 + k * 48, 40, 26);
        auto *edit = new QLineEdit((input ? QStringLiteral("Input") : QStringLiteral("Output")) +
                                       QString::number(k + 1),
                                   box);
        edit->setObjectName((input ? QStringLiteral("edMatrixChNameIn") : QStringLiteral("edMatrixChNameOut")) +
                            channel.right(1));
        edit->setMaxLength(8);
        // Plain text: no input method composes into the box.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setGeometry(52, 18 + k * 48, 100, 26);
        m_boxes[size_t(ch)] = edit;
    }
    btnOK = NewDialogButton(QStringLiteral("OK"), QStringLiteral("btnOK"), this, QRect(80, 240, 90, 32));
    btnCancel = NewDialogButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), this, QRect(190, 240, 90, 32));
    connect(btnOK, &QPushButton::clicked, this, &TfmChNameList::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmChNameList::btnCancelClick);
}

void TfmChNameList::showEvent(QShowEvent *event)
{
    for (int ch = 0; ch < 8; ++ch)
        m_boxes[size_t(ch)]->setText(ChannelNameText(m_host.GetChannelName(ch)));
    setWindowTitle(GetLangText(QStringLiteral("SID_CH_NAME_LIST")));
    btnOK->setText(GetLangText(QStringLiteral("SID_SET")));
    btnCancel->setText(GetLangText(QStringLiteral("SID_EXIT")));
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TfmChNameList::btnOKClick()
{
    for (int ch = 0; ch < 8; ++ch) {
        QLineEdit *box = m_boxes[size_t(ch)];
        const QByteArray typed = ChannelNameBytes(box->text());
        // Both in their cut 8-byte form, the stored one as the box showed it.
        const QByteArray stored = ChannelNameBytes(ChannelNameText(m_host.GetChannelName(ch)));
        // An untouched box matches its stored name even where the stored bytes hold something the
        // box cannot show, so only channels the user actually edited are sent again.
        if (typed == stored)
            continue;
        box->setText(ChannelNameText(typed));
        m_host.ApplyChannelName(ch, typed);
    }
    // The dialog closes only after every changed name has been handed to the host.
    QDialog::accept();
}

void TfmChNameList::btnCancelClick()
{
    Close();
}

/*
 * Builds the information box on MessageDialog with an information icon and only an OK button text.
 * The message is kept as a language key and translated on each show, so ShowInformation either
 * updates an open box or opens it modally.
 */
#include "editor/dialogs/finformation.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "editor/language/language.h"

TfmInformation::TfmInformation(QWidget *parent)
    : MessageDialog({QStringLiteral("fmInformation"), QStringLiteral("lbMessage"), QString(),
                     QStringLiteral("You Must Connect First !!")},
                    QSize(265, 174), Icon::Information, parent)
{
    lbMessage = m_message;
    // The message sits in a column 150 pixels wide beside the icon.
    lbMessage->setGeometry(70, 6, 150, GroupBox1->height() - 12);
    SetTextKeys(QStringLiteral("SID_INFO_TITLE"), QString(), QStringLiteral("SID_EXIT_OK"));
}

void TfmInformation::ShowInformation(const QString &key)
{
    // Stored before either branch, so the next showing also translates the latest key.
    m_messageKey = key;
    if (isVisible()) {
        lbMessage->setText(GetLangText(key));
        return;
    }
    // exec blocks until the box is closed; showEvent sets the text before the box appears.
    exec();
}

void TfmInformation::showEvent(QShowEvent *event)
{
    // With an empty key the label keeps the text it already has.
    if (!m_messageKey.isEmpty())
        lbMessage->setText(GetLangText(m_messageKey));
    MessageDialog::showEvent(event);
}

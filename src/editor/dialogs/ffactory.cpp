/*
 * Builds the factory-default confirmation on MessageDialog with a question icon in a wider box,
 * keeps its label and Cancel button under this dialog's names, and gives the language keys for the
 * title, message and both buttons.
 */
#include "editor/dialogs/ffactory.h"

TfmFactory::TfmFactory(QWidget *parent)
    : MessageDialog({QStringLiteral("fmFactory"), QStringLiteral("lbMessage"), QStringLiteral("bnCancel"),
                     QStringLiteral("Are you Sure to Return Factory Default?")},
                    QSize(431, 174), Icon::Question, parent)
{
    lbMessage = m_message;
    bnCancel = m_cancel;
    SetTextKeys(QStringLiteral("SID_INFO_TITLE"), QStringLiteral("SID_FACTORY_DEFAULT"),
                QStringLiteral("SID_EXIT_OK"), QStringLiteral("SID_EXIT_CANCEL"));
}

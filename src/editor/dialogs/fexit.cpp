/*
 * Builds the quit confirmation on MessageDialog with a question icon, keeps its message label and
 * Cancel button under this dialog's names, and gives the language keys for the title, message and
 * both buttons.
 */
#include "editor/dialogs/fexit.h"

TfmExit::TfmExit(QWidget *parent)
    : MessageDialog({QStringLiteral("fmExit"), QStringLiteral("lbExit"), QStringLiteral("btnCancel"),
                     QStringLiteral("Are you sure to quit ?")},
                    QSize(265, 174), Icon::Question, parent)
{
    lbExit = m_message;
    btnCancel = m_cancel;
    SetTextKeys(QStringLiteral("SID_INFO_TITLE"), QStringLiteral("SID_EXIT_QUIT"),
                QStringLiteral("SID_EXIT_OK"), QStringLiteral("SID_EXIT_CANCEL"));
}

/*
 * Builds the equaliser-reset question on MessageDialog. It sets a fixed size and a question icon,
 * keeps the message label and the cancel button under this form's names, and gives language keys
 * for the caption, the text and both buttons.
 */
#include "editor/dialogs/fpeqrst.h"

TfmPeqRst::TfmPeqRst(QWidget *parent)
    : MessageDialog({QStringLiteral("fmPeqRst"), QStringLiteral("lbReset"), QStringLiteral("btnCancel"),
                     QStringLiteral("Are you sure to RESET EQ ?")},
                    QSize(272, 174), Icon::Question, parent)
{
    lbReset = m_message;
    btnCancel = m_cancel;
    SetTextKeys(QStringLiteral("SID_PEQRST"), QStringLiteral("SID_PEQRST_RESET"),
                QStringLiteral("SID_PEQRST_OK"), QStringLiteral("SID_PEQRST_CANCEL"));
}

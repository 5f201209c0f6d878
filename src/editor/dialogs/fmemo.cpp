/*
 * Builds the Message List window. It is a fixed-size top-level window with an editable text pad,
 * which always shows its scroll bar, and a Clear button that empties the pad.
 */
#include "editor/dialogs/fmemo.h"

#include <QPlainTextEdit>
#include <QPushButton>

TfmMemo::TfmMemo(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmMemo"));
    setWindowTitle(QStringLiteral("Message List"));
    // Closing this window does not end the program, even when it is the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(250, 453);

    Memo = new QPlainTextEdit(QStringLiteral("Memo"), this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(8, 8, 233, 406);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    bnClearMemo = new QPushButton(QStringLiteral("Clear"), this);
    bnClearMemo->setObjectName(QStringLiteral("bnClearMemo"));
    bnClearMemo->setGeometry(8, 420, 75, 25);
    connect(bnClearMemo, &QPushButton::clicked, this, &TfmMemo::bnClearMemoClick);
}

void TfmMemo::bnClearMemoClick()
{
    Memo->clear();
}

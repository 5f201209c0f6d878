/*
 * Shows the about box: the product name and version from the protocol constants in fixed labels,
 * and an OK button that accepts. The caption is looked up in the current language on each show,
 * and the box is centred when the program shows it.
 */
#include "editor/dialogs/fabout.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "connection/protocol/constants.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

TfmAbout::TfmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmAbout"));
    setModal(true);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(429, 119);
    SetDialogBackground(this);

    ProductName = new QLabel(QStringLiteral("Product Name : ") + QLatin1String(ProgramTitle), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setGeometry(24, 16, 390, 22);

    Version = new QLabel(QStringLiteral("Version : ") + QLatin1String(ProgramVersion), this);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(24, 42, 390, 22);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setGeometry(170, 78, 88, 30);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmAbout::ShowModal()
{
    // A second call while the box is open returns at once instead of starting a nested exec loop.
    if (!isVisible())
        exec();
}

void TfmAbout::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_ABOUT")));
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

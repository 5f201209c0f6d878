/*
 * Sets up the shared modal dialog window: a fixed size, no quit-on-close, and the dialogs'
 * background. Esc and the close box are routed through the overridable WayOut, whose default only
 * hides the dialog as rejected.
 */
#include "editor/dialogs/modaldialog.h"

#include "editor/dialogs/dialogcommon.h"

ModalDialog::ModalDialog(QWidget *parent, const QString &name, const QString &title, QSize size, bool closeBox)
    : QDialog(parent, closeBox ? NoBorderIconFlags() | Qt::WindowCloseButtonHint : NoBorderIconFlags())
{
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(name);
    setWindowTitle(title);
    setFixedSize(size);
    SetDialogBackground(this);
}

void ModalDialog::ShowModal()
{
    ShowModalWithoutLoop(this);
}

void ModalDialog::reject()
{
    WayOut();
}

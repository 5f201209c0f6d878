#include "editor/dialogs/modaldialog.h"

#include "editor/dialogs/dialogcommon.h"

ModalDialog::ModalDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void ModalDialog::ShowModal()
{
    ShowModalWithoutLoop(this);
}

void ModalDialog::reject()
{
    WayOut();
}

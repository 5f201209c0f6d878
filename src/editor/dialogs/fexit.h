#pragma once

#include "editor/dialogs/dialogbase.h"

// "Are you sure to quit?" Confirm() is true when the user chose OK: the
// caller then sets its quit flag and closes the main window. Cancel, Esc and
// the close box keep the program running.
class TfmExit : public MessageDialog
{
    Q_OBJECT
public:
    explicit TfmExit(QWidget *parent = nullptr);

private:
    QLabel *lbExit;
    QPushButton *btnCancel;
};

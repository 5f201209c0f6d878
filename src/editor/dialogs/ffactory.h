#pragma once

#include "editor/dialogs/dialogbase.h"

// "Return the processor to its factory default?" Confirm() is true when the
// user chose OK; the caller then sends the factory default.
class TfmFactory : public MessageDialog
{
    Q_OBJECT
public:
    explicit TfmFactory(QWidget *parent = nullptr);

private:
    QLabel *lbMessage;
    QPushButton *bnCancel;
};

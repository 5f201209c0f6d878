#pragma once

#include "editor/dialogs/dialogbase.h"

// "Reset this output's equaliser?" The equaliser reset buttons store the
// output channel (4..7) with SetChannel and then call Confirm(); when it is
// true the caller resets the equaliser of that channel. The dialog is
// already hidden when Confirm() returns, so the reset's redraw is not hidden
// behind it.
class TfmPeqRst : public MessageDialog
{
    Q_OBJECT
public:
    explicit TfmPeqRst(QWidget *parent = nullptr);

    void SetChannel(int channel) { ResetChannel = channel; }

private:
    QLabel *lbReset;
    QPushButton *btnCancel;
    int ResetChannel = 4; // the output whose equaliser is asked about
};

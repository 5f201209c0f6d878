#pragma once

#include "editor/dialogs/modaldialog.h"

#include <cstdint>

class ChannelHost;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;

// The link dialog: per side a staircase of buttons, one row per channel.
// The button in row r and column c, when down, means that channel r follows
// channel c; the button in a row's own column means that the channel leads
// itself. Exactly one button of a row is down. A channel follows only a
// channel to its left that leads itself, so groups are one level deep.
//
// The dialog is also the window's record of the grouping: the refill presses
// its buttons from the stored link words whether it is shown or not.
class TfmLinkSel : public ModalDialog
{
    Q_OBJECT
public:
    explicit TfmLinkSel(ChannelHost &host, QWidget *parent = nullptr);

    // Presses, in the channel's column, the buttons of the rows whose bits
    // are set in the word (each with its row's click rule).
    void ShowLinkMask(int channel, uint16_t word);
    // Tells the window, for each channel, whether it leads itself.
    void ApplyLinkFlags();
    // The caption update for every pressed button.
    void ReapplyLinks();

    bool GetSelectionChanged() const { return SelectionChanged; }

protected:
    void WayOut() override { bnExitClick(); }
    void showEvent(QShowEvent *event) override;

private:
    void bnSetClick();
    void bnExitClick();

    // The button of row channel `row` in the column of channel `column` (one
    // side); null when the staircase has none there.
    QAbstractButton *Button(int row, int column) const;
    void BuildSide(QGroupBox *box, int side);
    // The click rule of a row (also run for a button pressed by program).
    void RowClick(int row, int column);

    QGroupBox *rzgLinkSelIn = nullptr;
    QGroupBox *rzgLinkSelOut = nullptr;
    QPushButton *bnSet = nullptr;
    QPushButton *bnExit = nullptr;

    ChannelHost &m_host;
    bool SelectionChanged = false;
};

#pragma once

#include "editor/dialogs/modaldialog.h"

class ChannelHost;
class QComboBox;
class QGroupBox;
class QPushButton;

// The copy dialog: copies all settings of one input onto another input, or
// of one output onto another output. It stays open for further copies; the
// chosen items stay from one showing to the next.
class TfmCopy : public ModalDialog
{
    Q_OBJECT
public:
    explicit TfmCopy(ChannelHost &host, QWidget *parent = nullptr);

protected:
    void WayOut() override { bnExitClick(); }
    void showEvent(QShowEvent *event) override;

private:
    // Both copy buttons: tag 0 the inputs, 1 the outputs.
    void bnInChCopyClick(int tag);
    void bnExitClick();

    QGroupBox *gbIn = nullptr;
    QGroupBox *gbOut = nullptr;
    QComboBox *cbInSource = nullptr;
    QComboBox *cbInDestination = nullptr;
    QComboBox *cbOutSource = nullptr;
    QComboBox *cbOutDestination = nullptr;
    QPushButton *bnInChCopy = nullptr;
    QPushButton *bnOutChCopy = nullptr;
    QPushButton *bnExit = nullptr;

    ChannelHost &m_host;
};

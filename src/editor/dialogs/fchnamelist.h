#pragma once

#include "editor/dialogs/modaldialog.h"

#include <array>

class ChannelHost;
class QGroupBox;
class QLineEdit;
class QPushButton;

// All eight channel names at once. Set sends only the names the user
// changed; Exit, Esc and the close box send nothing.
class TfmChNameList : public ModalDialog
{
    Q_OBJECT
public:
    explicit TfmChNameList(ChannelHost &host, QWidget *parent = nullptr);

protected:
    void WayOut() override { btnCancelClick(); }
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void btnCancelClick();

    QGroupBox *gbInChNameList = nullptr;
    QGroupBox *gbOutChNameList = nullptr;
    // edMatrixChNameInA..InD, edMatrixChNameOut1..Out4 by channel.
    std::array<QLineEdit *, 8> m_boxes{};
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    ChannelHost &m_host;
};

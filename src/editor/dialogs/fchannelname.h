#pragma once

#include <QByteArray>
#include "editor/dialogs/modaldialog.h"

class ChannelHost;
class QLabel;
class QLineEdit;
class QPushButton;

// The 8-byte form of a typed channel name: the text in the processor's
// 8-bit code page, cut at 8 bytes and completed with zero bytes.
QByteArray ChannelNameBytes(const QString &text);
// The text of 8 name bytes as an edit box shows it: up to the first zero
// byte, control bytes as blanks (never a zero byte in a box).
QString ChannelNameText(const QByteArray &bytes);

// The dialog that names one channel; opened from the channel's name label
// on the routing page. OK (or Enter in the box) hands the name to the window.
class TfmChannelName : public ModalDialog
{
    Q_OBJECT
public:
    explicit TfmChannelName(ChannelHost &host, QWidget *parent = nullptr);

    // The channel being named: "In" and its letter, or "Out" and its digit,
    // followed by " :".
    void SetChannel(int channel);
    int GetChannel() const { return m_channel; }
    // The current name (8-bit code page) without trailing blanks and
    // carriage returns, as plain text.
    void SetChannelName(const QByteArray &name);

protected:
    void WayOut() override { bnCancelClick(); }
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void bnCancelClick();

    QLabel *lbChannelName = nullptr;
    QLabel *lbChannel = nullptr;
    QLineEdit *edName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *bnCancel = nullptr;

    ChannelHost &m_host;
    int m_channel = 0;
};

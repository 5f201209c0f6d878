#pragma once

#include <QDialog>

#include <array>

class Connection;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Setting ID": the unit ID the editor addresses (1..250) and the
// processor's network address. Set sends the new ID to the processor and
// then the address; Exit, Esc and the close box leave both as they were.
class TfmNetworkSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfmNetworkSetup(Connection &connection, QWidget *parent = nullptr);

    // Greys what cannot change over the open link: connected over the serial
    // port or the network, the ID and the address stay; over USB (or
    // offline) both can change.
    void ApplyLinkState(bool connectedSerialOrNet, bool usbLink);
    // Shows the dialog, window-modal, without a loop of its own.
    void ShowModal();

    void ShowDeviceId();
    void ShowDeviceIp();
    QString DeviceIpText() const;

signals:
    // An error for the information box (a language key).
    void InformationRequested(const QString &key);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bnSetClick();
    void bnExitClick();
    void rbManualSettingClick();
    void rbAutoSettingClick();
    // Leaving (or Enter in) an octet box, k = 0..3, and the ID box.
    void edIp1Exit(int k);
    void edIdExit();

    void SetBoxEnabled(QLineEdit *box, bool enabled);

    QGroupBox *gbIpSetting;
    std::array<QLineEdit *, 4> edIp{};
    QRadioButton *rbManualSetting;
    QRadioButton *rbAutoSetting;
    QGroupBox *gbIdSetting;
    QLabel *lbMessage;
    QLineEdit *edId;
    QPushButton *bnSet;
    QPushButton *bnExit;

    Connection &m_conn;
};

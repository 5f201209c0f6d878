#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "connection/conversation/connectscan.h"

class Connection;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// lblScan's line: the text of a key and what follows it (a port name), with
// a blank between them.
QString ScanLine(const QString &text, const QString &suffix);

// The connect dialog: shows the search for a processor that the connection's
// ConnectScan runs, and offers to scan again or to go on without a processor
// ("Demo"). It closes by itself once an attempt reaches a processor.
//
// Esc and the close box do what Demo does: the scan stops, its link is
// dropped and the editor works offline. The dialog never just disappears
// with a scan still running.
class TfmNetwork : public QDialog, public ConnectScanView
{
    Q_OBJECT
public:
    // Becomes the view of connection.Scan(); must be destroyed before the
    // connection or survive it (the link to the scan is dropped either way).
    explicit TfmNetwork(Connection &connection, QWidget *parent = nullptr);
    ~TfmNetwork() override;

    // Shows the dialog modally until an attempt succeeds (true) or the user
    // goes on without a processor (false). Call it from a deferred call, never
    // from inside a reply handler. A scan that has already reached a
    // processor shows nothing and gives true; a call while the dialog is up
    // gives false at once.
    bool ShowModal();
    // Hides the dialog without the Demo path (a refused model reply).
    void HideDialog();
    // pbScan back to 0.
    void ResetScanProgress();

    // ConnectScanView
    void SetScanText(const QString &key, const QString &suffix) override;
    void SetAttemptText(const QString &text) override;
    void SetScanProgress(int maximum, int position) override;
    void SetScanButtonsEnabled(bool enabled) override;
    void CloseDialog() override;
    void CloseProgress() override;

    // Esc and the close box: the Demo path.
    void reject() override;

signals:
    // The dialog has closed, however: the main window enables its link
    // button and its Connect menu item.
    void FormClose();
    // btnId: the main window shows its ID and network settings dialog.
    void NetworkSetupRequested();
    // The scan asks for the transfer progress window to close.
    void CloseProgressRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void btnOKClick();
    void btnExitClick();
    void btnIdClick();

    void ShowScanText();
    void PlaceButtons();

    QWidget *imBase;
    QProgressBar *pbScan;
    QLabel *lblScan;
    QLabel *lblDeviceID;
    QComboBox *cbCOM;
    QPushButton *btnOK;
    QPushButton *btnExit;
    QPushButton *btnId;

    QPointer<Connection> m_conn;
    QString m_scanKey, m_scanSuffix;
    bool m_shown = false;
};

#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>

class Connection;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The password a lock dialog offers before the user types one: the setting
// LockPasswordKey of the editor's settings (~/.config/orbilon/orbilon-editor.conf),
// "8067" when it is not set. The editor reads it and never writes it.
inline constexpr const char *SettingsOrganization = "orbilon";
inline constexpr const char *SettingsApplication = "orbilon-editor";
inline constexpr const char *LockPasswordKey = "lock/defaultPassword";
QString DefaultLockPassword();

// Locks the processor with a password and ends the connection: the lock
// frame goes out, and the link is closed once the processor has answered it
// (or after LockReplyWait at the latest, longer than a queued request may
// keep it waiting).
class TfmLockSetup : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LockReplyWait = 6000;

    explicit TfmLockSetup(Connection &connection, QWidget *parent = nullptr);

    void ShowModal();
    // The link is gone (the processor has what it was sent): the wait ends.
    void ConnectionEnded();
    bool IsWaiting() const { return m_waiting; }

signals:
    void InformationRequested(const QString &key);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RzBmpButton1Click();
    void btnExitClick();
    void tmCloseTimer();
    void OnAcknowledged(int requestCode);
    // Ends the wait for the lock frame's answer and closes the dialog.
    void EndWait(bool disconnect);

    QLabel *lblLockPassword;
    QLineEdit *edName;
    QPushButton *btnOK;
    QPushButton *btnExit;

    // The wait for the lock frame's answer: a named child of the dialog.
    QTimer tmClose{this};
    Connection &m_conn;
    bool m_waiting = false;
};

// Asks for the password of a locked processor and submits it: accepted, the
// full read goes on; refused, the user may try again; no answer within 31
// checks, the connection ends as by Cancel.
class TfmLockPassWord : public QDialog
{
    Q_OBJECT
public:
    explicit TfmLockPassWord(Connection &connection, QWidget *parent = nullptr);

    void ShowModal();
    void SetCheckResult(uint8_t result) { CheckResult = result; }
    // The link is gone: the prompt closes without a disconnect of its own,
    // so that it cannot end a connection made after it.
    void ConnectionEnded();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RzBmpButton1Click();
    void bnCancelClick();
    void tmCheckTimer();
    void tmCmdTimer();
    void ResetPassword();
    QMessageBox *Message(const QString &name, const QString &text, bool information);

    QLabel *lblLockPassword;
    QLineEdit *edName;
    QPushButton *btnOK;
    QPushButton *bnCancel;

    // The checks for the answer and the wait before the read: named children
    // of the dialog.
    QTimer tmCheck{this};
    QTimer tmCmd{this};
    Connection &m_conn;
    int8_t CheckCount = 0;
    uint8_t CheckResult = 255;
};

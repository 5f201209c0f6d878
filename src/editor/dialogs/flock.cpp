/*
 * Provides two small password dialogs on one shared form. Lock setup sends the lock frame with the
 * typed password, then waits for its acknowledgement or a timer, then disconnects and accepts.
 * Unlock submits the password and checks CheckResult every 100 ms: 0 shows an error, 1 sends a
 * read-all command after another 100 ms and accepts, and no answer after about 30 checks shows a
 * time-out. Each dialog sends Esc and the close box through its own Cancel handler, and each has a
 * ConnectionEnded handler. DefaultLockPassword supplies the text the box starts with.
 */
#include "editor/dialogs/flock.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>

#include "connection/conversation/connection.h"
#include "connection/protocol/constants.h"
#include "editor/dialogs/devicetexts.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

QString DefaultLockPassword()
{
    // Reads the user-scope native settings; a missing key gives the literal fallback, and at most
    // four characters are kept, each in upper case.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsOrganization),
                             QLatin1String(SettingsApplication));
    const QString value = settings.value(QLatin1String(LockPasswordKey), QStringLiteral("8067")).toString();
    return UpperPerCharacter(value.left(4));
}

namespace {

// The parts both lock dialogs share: the background, the label, the box and
// the two buttons of a 190 x 148 client area. OK is the default button, so
// Enter in the box answers it.
void BuildLockForm(QDialog *d, QLabel *&label, QLineEdit *&box, QPushButton *&ok, QPushButton *&cancel,
                   const char *cancelName, const QString &labelText, bool masked)
{
    // Closing a lock dialog does not count towards quitting the application.
    d->setAttribute(Qt::WA_QuitOnClose, false);
    d->resize(190, 148);
    SetDialogBackground(d);
    label = new QLabel(labelText, d);
    label->setObjectName(QStringLiteral("lblLockPassword"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true); // the longer prompts take two lines
    label->setGeometry(4, 6, 182, 38);
    box = new QLineEdit(d);
    box->setObjectName(QStringLiteral("edName"));
    box->setAlignment(Qt::AlignCenter);
    // Four characters, the same limit DefaultLockPassword applies.
    box->setMaxLength(4);
    box->setGeometry(45, 48, 100, 26);
    QString sheet = QStringLiteral("QLineEdit { background-color: rgb(223, 255, 255); color: black;");
    if (masked) {
        box->setEchoMode(QLineEdit::Password);
        // The character shown for each hidden letter is given by its code.
        sheet += QStringLiteral(" lineedit-password-character: 42;");
    }
    box->setStyleSheet(sheet + QStringLiteral(" }"));
    // textEdited fires only on user edits, so the setText below does not call this again. The
    // caret is put back because setText moves it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = UpperPerCharacter(text);
        if (upper != text) {
            const int caret = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(caret);
        }
    });
    ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    ok->setGeometry(10, 100, 80, 30);
    cancel = NewDialogButton(QStringLiteral("Cancel"), QLatin1String(cancelName), d, QRect(100, 100, 80, 30));
}

void ShowLockTexts(QDialog *d, QLabel *label, QPushButton *ok, QPushButton *cancel, const char *title,
                   const char *prompt)
{
    d->setWindowTitle(GetLangText(QLatin1String(title)));
    label->setText(GetLangText(QLatin1String(prompt)));
    ok->setText(GetLangText(QStringLiteral("SID_EXIT_OK")));
    cancel->setText(GetLangText(QStringLiteral("SID_EXIT_CANCEL")));
}

} // namespace

// ---------------------------------------------------------------------------
// Lock setup

TfmLockSetup::TfmLockSetup(Connection &connection, QWidget *parent)
    : QDialog(parent, NoBorderIconFlags()),
      m_conn(connection)
{
    setObjectName(QStringLiteral("fmLockSetup"));
    BuildLockForm(this, lblLockPassword, edName, btnOK, btnExit, "btnExit", QStringLiteral("Lock Password"), false);
    // Fixes the dialog at the size BuildLockForm gave it.
    setFixedSize(size());
    tmClose.setObjectName(QStringLiteral("tmClose"));
    tmClose.setSingleShot(true);
    tmClose.setInterval(LockReplyWait);
    connect(&tmClose, &QTimer::timeout, this, &TfmLockSetup::tmCloseTimer);
    connect(btnOK, &QPushButton::clicked, this, &TfmLockSetup::RzBmpButton1Click);
    connect(btnExit, &QPushButton::clicked, this, &TfmLockSetup::btnExitClick);
    // Every acknowledgement arrives here; OnAcknowledged picks out the lock one.
    connect(&m_conn, &Connection::Acknowledged, this, &TfmLockSetup::OnAcknowledged);
}

void TfmLockSetup::ShowModal()
{
    // open is window-modal and returns at once; the check keeps a shown dialog from opening again.
    if (!isVisible())
        open();
}

void TfmLockSetup::showEvent(QShowEvent *event)
{
    ShowLockTexts(this, lblLockPassword, btnOK, btnExit, "SID_LOCK_TITLE", "SID_LOCK_PASSWORD");
    // The default password is loaded only on a show the program asked for, so a restore keeps the
    // typed text.
    if (!event->spontaneous()) {
        edName->setText(DefaultLockPassword());
        CentreOnScreen(this);
    }
    edName->setFocus();
    edName->selectAll();
    QDialog::showEvent(event);
}

void TfmLockSetup::RzBmpButton1Click()
{
    // Blocks a second lock frame while one is waiting.
    if (m_waiting)
        return;
    if (!m_conn.IsConnected()) {
        // Nothing would be locked: say so and leave the choice to the user.
        emit InformationRequested(QStringLiteral("SID_INFO_CON_FIRST"));
        return;
    }
    const std::vector<uint8_t> password = PasswordBytes(edName->text());
    m_conn.SendCommand(CM_MCS_SET_LOCK(uint8_t(m_conn.GetUnitId()), ByteSpan(password.data(), password.size())), true);
    // The link closes once the processor has the lock frame.
    m_waiting = true;
    // Both buttons stay off until EndWait.
    btnOK->setEnabled(false);
    btnExit->setEnabled(false);
    tmClose.start();
}

void TfmLockSetup::OnAcknowledged(int requestCode)
{
    // Not inside the link's reply hand-off: the link is closed right after.
    if (m_waiting && requestCode == MCS_SET_LOCK)
        QTimer::singleShot(0, this, &TfmLockSetup::tmCloseTimer);
}

void TfmLockSetup::tmCloseTimer()
{
    EndWait(true);
}

void TfmLockSetup::ConnectionEnded()
{
    EndWait(false);
}

void TfmLockSetup::EndWait(bool disconnect)
{
    // The timer is stopped first. When no wait is running, for example after the acknowledgement
    // and the timer both arrive, the later call does nothing more.
    tmClose.stop();
    if (!m_waiting)
        return;
    m_waiting = false;
    btnOK->setEnabled(true);
    btnExit->setEnabled(true);
    // The timer and acknowledgement paths disconnect here; ConnectionEnded passes false because
    // the link has already ended.
    if (disconnect)
        m_conn.Disconnect();
    QDialog::accept();
}

void TfmLockSetup::btnExitClick()
{
    if (m_waiting)
        return; // the lock frame is out: the wait ends in the disconnect
    QDialog::reject();
}

// Esc and the close box go through btnExitClick, so they are ignored while the lock waits.
void TfmLockSetup::reject()
{
    btnExitClick();
}

// ---------------------------------------------------------------------------
// Unlock

TfmLockPassWord::TfmLockPassWord(Connection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_conn(connection)
{
    setObjectName(QStringLiteral("fmLockPassWord"));
    setWindowTitle(QStringLiteral("UnLock"));
    BuildLockForm(this, lblLockPassword, edName, btnOK, bnCancel, "bnCancel", QStringLiteral("UnLock Password"), true);
    setMinimumSize(190, 148);
    // Both timers are single-shot at 100 ms: tmCheck checks for the answer and tmCmd delays the
    // read-all command.
    for (QTimer *t : {&tmCheck, &tmCmd}) {
        t->setSingleShot(true);
        t->setInterval(100);
    }
    tmCheck.setObjectName(QStringLiteral("tmCheck"));
    tmCmd.setObjectName(QStringLiteral("tmCmd"));
    connect(&tmCheck, &QTimer::timeout, this, &TfmLockPassWord::tmCheckTimer);
    connect(&tmCmd, &QTimer::timeout, this, &TfmLockPassWord::tmCmdTimer);
    connect(btnOK, &QPushButton::clicked, this, &TfmLockPassWord::RzBmpButton1Click);
    connect(bnCancel, &QPushButton::clicked, this, &TfmLockPassWord::bnCancelClick);
}

void TfmLockPassWord::ShowModal()
{
    if (!isVisible())
        open();
}

void TfmLockPassWord::ResetPassword()
{
    edName->setText(DefaultLockPassword());
    edName->setFocus();
    edName->selectAll();
}

void TfmLockPassWord::showEvent(QShowEvent *event)
{
    ShowLockTexts(this, lblLockPassword, btnOK, bnCancel, "SID_UNLOCK_TITLE", "SID_UNLOCK_PASSWORD");
    if (!event->spontaneous()) {
        CentreOnScreen(this);
        ResetPassword();
    }
    QDialog::showEvent(event);
}

void TfmLockPassWord::RzBmpButton1Click()
{
    const std::vector<uint8_t> password = PasswordBytes(edName->text());
    m_conn.SendCommand(CM_MCS_PASS_SUBMIT(uint8_t(m_conn.GetUnitId()), 0, ByteSpan(password.data(), password.size())),
                       true);
    // 255 is the no-answer-yet value tmCheckTimer waits on; the count starts again for the new
    // submit.
    CheckCount = 0;
    CheckResult = 255;
    tmCheck.start();
}

QMessageBox *TfmLockPassWord::Message(const QString &name, const QString &text, bool information)
{
    auto *box = new QMessageBox(information ? QMessageBox::Information : QMessageBox::NoIcon,
                                QString::fromLatin1(ProgramTitle), text, QMessageBox::Ok, this);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Non-blocking and deleted on close; returned so a caller can connect to its result.
    box->open();
    return box;
}

void TfmLockPassWord::tmCheckTimer()
{
    // With 100 ms per check, the time-out comes on check 31, roughly three seconds after the
    // submit.
    ++CheckCount;
    tmCheck.stop();
    if (CheckResult == 0) {
        Message(QStringLiteral("PasswordError"), QStringLiteral("Password Error!!"), true);
        // On a wrong password the box gets the default again and the dialog stays open.
        ResetPassword();
    } else if (CheckResult == 1) {
        tmCmd.start();
    } else if (CheckResult == 255 && CheckCount > 30) {
        // Once the box is answered, as Cancel.
        QMessageBox *box = Message(QStringLiteral("CheckTimeOut"), QStringLiteral("Check Time Out!"), false);
        connect(box, &QMessageBox::finished, this, &TfmLockPassWord::bnCancelClick);
    } else if (CheckResult == 255) {
        // Still no answer: check again in 100 ms.
        tmCheck.start();
    }
    // Any other answer: nothing runs until OK or Cancel.
}

void TfmLockPassWord::tmCmdTimer()
{
    tmCmd.stop();
    // Sends read-all once the unlock has succeeded, then closes the dialog as accepted.
    m_conn.SendCommand(CM_MCS_CMD(uint8_t(m_conn.GetUnitId()), MCS_READ_ALL), false);
    QDialog::accept();
}

void TfmLockPassWord::ConnectionEnded()
{
    tmCheck.stop();
    tmCmd.stop();
    // A hidden dialog needs only its timers stopped.
    if (!isVisible())
        return;
    for (QMessageBox *box : findChildren<QMessageBox *>()) {
        box->disconnect(this); // the time-out's Cancel would end the next connection
        box->close();
    }
    // Calls the base reject, not the override, so the ended link is not disconnected again.
    QDialog::reject();
}

void TfmLockPassWord::bnCancelClick()
{
    tmCheck.stop();
    tmCmd.stop();
    // Cancel drops the link before the dialog closes as rejected.
    m_conn.Disconnect();
    QDialog::reject();
}

void TfmLockPassWord::reject()
{
    // Esc and every other reject take the Cancel path and disconnect.
    bnCancelClick();
}

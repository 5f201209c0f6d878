/*
 * Provides the editor's dialogs and the connect scan's view with Qt's standard dialogs. The
 * progress dialog and the connect window are built lazily on first use and then reused; they are
 * only hidden between uses. Attach must come first: it gives the parent window and the memo and
 * traffic windows, and it registers this object as the scan's view so that the scan's reports
 * arrive in the Set… setters. The Demo button, Escape or closing the connect window stop the scan
 * and hide the window.
 */
#include "editor/mainwindow/plaindialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "connection/conversation/connection.h"
#include "connection/protocol/constants.h"
#include "editor/dialogs/fhiddata.h"
#include "editor/dialogs/fmemo.h"
#include "editor/language/language.h"

namespace {
QString Title()
{
    // Program title and version, separated by one space.
    return QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion);
}
QString FilterOf(FileKind kind)
{
    // Any kind other than Preset gets the unit file filter.
    return kind == FileKind::Preset ? QStringLiteral("Preset files (*.prs)") : QStringLiteral("Unit files (*.unt)");
}
} // namespace

PlainDialogs::~PlainDialogs()
{
    // Both are QPointer, so a dialog already deleted together with its parent window reads as null
    // here and is not deleted a second time.
    delete Network;
    delete Progress;
}

void PlainDialogs::Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData)
{
    Window = window;
    Conn = connection;
    Memo = memo;
    HidData = hidData;
    // Without a connection no scan reports reach this object.
    if (Conn)
        Conn->Scan().SetView(this);
}

bool PlainDialogs::ConfirmExit()
{
    QMessageBox box(QMessageBox::Question, GetLangText(QStringLiteral("SID_EXIT")),
                    GetLangText(QStringLiteral("SID_EXIT_INFO")), QMessageBox::Ok | QMessageBox::Cancel, Window);
    box.setObjectName(QStringLiteral("fmExit"));
    // Cancel is the default, so pressing Enter does not quit; only Ok returns true.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void PlainDialogs::ShowInformation(const QString &key)
{
    QMessageBox box(QMessageBox::Information, Title(), GetLangText(key), QMessageBox::Ok, Window);
    box.setObjectName(QStringLiteral("fmInformation"));
    box.exec();
}

void PlainDialogs::MakeProgress()
{
    if (Progress)
        return;
    Progress = new QProgressDialog(Window);
    Progress->setObjectName(QStringLiteral("fmProcess"));
    // There is no cancel button, so the user cannot stop a transfer from this dialog.
    Progress->setCancelButton(nullptr);
    Progress->setMinimumDuration(0);
    // Reaching the maximum neither hides nor resets the dialog; only CloseProgress hides it.
    Progress->setAutoClose(false);
    Progress->setAutoReset(false);
    Progress->setWindowTitle(Title());
    // It starts hidden and is shown by ShowProgress.
    Progress->hide();
}

void PlainDialogs::SetProgressText(const QString &key)
{
    MakeProgress();
    // An empty key gives an empty label without a language lookup.
    Progress->setLabelText(key.isEmpty() ? QString() : GetLangText(key));
}

void PlainDialogs::SetProgressMaximum(int maximum)
{
    MakeProgress();
    Progress->setMaximum(maximum);
}

void PlainDialogs::SetProgressPosition(int position)
{
    MakeProgress();
    Progress->setValue(position);
}

void PlainDialogs::ShowProgress(bool modal)
{
    MakeProgress();
    // Modal progress blocks input to every window of the application.
    Progress->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    Progress->show();
}

void PlainDialogs::CloseProgress()
{
    // The dialog is hidden, not deleted, so later progress reuses it; nothing happens when it was
    // never made.
    if (Progress)
        Progress->hide();
}

void PlainDialogs::ShowUnlockPrompt()
{
    // The lock dialogs come with their own issue: until then the user is told.
    QMessageBox::information(Window, Title(), GetLangText(QStringLiteral("SID_INFO_LOCKED")));
}

// The unlock check's result is ignored.
void PlainDialogs::SetUnlockCheckResult(uint8_t) {}

// Builds the connect window once; its labels, bar and buttons are children of Network and are
// deleted with it.
void PlainDialogs::MakeConnectDialog()
{
    if (Network)
        return;
    Network = new QDialog(Window);
    Network->setObjectName(QStringLiteral("fmNetwork"));
    Network->setWindowTitle(GetLangText(QStringLiteral("SID_CONNECT")));
    auto *layout = new QVBoxLayout(Network);
    ScanText = new QLabel(Network);
    ScanText->setObjectName(QStringLiteral("lblScan"));
    AttemptText = new QLabel(Network);
    AttemptText->setObjectName(QStringLiteral("lblDeviceID"));
    ScanBar = new QProgressBar(Network);
    ScanBar->setObjectName(QStringLiteral("pbScan"));
    ScanBar->setTextVisible(false);
    auto *buttons = new QHBoxLayout;
    Rescan = new QPushButton(QStringLiteral("Scan"), Network);
    Rescan->setObjectName(QStringLiteral("btnOK"));
    Demo = new QPushButton(QStringLiteral("Demo"), Network);
    Demo->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(Rescan);
    buttons->addStretch();
    buttons->addWidget(Demo);
    layout->addWidget(ScanText);
    layout->addWidget(AttemptText);
    layout->addWidget(ScanBar);
    layout->addLayout(buttons);
    Network->resize(360, 150);
    // The lambda is bound to Network, so it is disconnected when the window goes.
    QObject::connect(Rescan, &QPushButton::clicked, Network, [this] {
        if (Conn)
            Conn->StartScanClick();
    });
    // Working offline: the scan stops and the window takes over.
    auto offline = [this] {
        if (Conn)
            Conn->Scan().StopScan();
        if (Network)
            Network->hide();
    };
    QObject::connect(Demo, &QPushButton::clicked, Network, offline);
    QObject::connect(Network, &QDialog::rejected, Network, offline);
}

void PlainDialogs::ShowConnectDialog()
{
    MakeConnectDialog();
    // A window that is already visible is not opened a second time.
    if (Network->isVisible())
        return;
    // open() shows the window window-modal and returns at once, so the caller and the scan keep
    // running.
    Network->open();
}

void PlainDialogs::HideConnectDialog()
{
    if (Network)
        Network->hide();
}

// False when the window was never made.
bool PlainDialogs::IsConnectDialogVisible() const { return Network && Network->isVisible(); }

void PlainDialogs::ResetScanProgress()
{
    // Nothing happens before the connect window exists.
    if (ScanBar)
        ScanBar->setValue(0);
}

QString PlainDialogs::ChooseSaveFile(FileKind kind)
{
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getSaveFileName(Window, GetLangText(QStringLiteral("SID_SAVE")), QString(), FilterOf(kind));
}

QString PlainDialogs::ChooseOpenFile(FileKind kind)
{
    return QFileDialog::getOpenFileName(Window, GetLangText(QStringLiteral("SID_OPEN")), QString(), FilterOf(kind));
}

void PlainDialogs::ShowMemo()
{
    // Null when the window was never attached or has since been deleted.
    if (Memo) {
        Memo->show();
        Memo->raise();
    }
}

void PlainDialogs::ShowHidData()
{
    if (HidData) {
        HidData->show();
        HidData->raise();
    }
}

void PlainDialogs::ShowAbout()
{
    QMessageBox::about(Window, GetLangText(QStringLiteral("SID_ABOUT")), Title());
}

void PlainDialogs::SetScanText(const QString &key, const QString &suffix)
{
    // The scan may report before the window was ever shown, so each view setter builds the window
    // first.
    MakeConnectDialog();
    // The key is translated; the suffix is appended as it stands.
    ScanText->setText(GetLangText(key) + suffix);
}

void PlainDialogs::SetAttemptText(const QString &text)
{
    MakeConnectDialog();
    AttemptText->setText(text);
}

void PlainDialogs::SetScanProgress(int maximum, int position)
{
    MakeConnectDialog();
    ScanBar->setMaximum(maximum);
    ScanBar->setValue(position);
}

void PlainDialogs::SetScanButtonsEnabled(bool enabled)
{
    MakeConnectDialog();
    Rescan->setEnabled(enabled);
    Demo->setEnabled(enabled);
}

// The scan's close only hides the window; it stays built for the next scan.
void PlainDialogs::CloseDialog() { HideConnectDialog(); }

#include "editor/mainwindow/windowdialogs.h"

#include <QFileDialog>

#include "connection/conversation/connection.h"
#include "editor/dialogs/fabout.h"
#include "editor/dialogs/fexit.h"
#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/fhiddata.h"
#include "editor/dialogs/finformation.h"
#include "editor/dialogs/fmemo.h"
#include "editor/dialogs/fnetworkscan.h"
#include "editor/dialogs/fpeqrst.h"
#include "editor/dialogs/fprocess.h"
#include "editor/language/language.h"

namespace {
QString FilterOf(FileKind kind)
{
    return kind == FileKind::Preset ? QStringLiteral("Preset files (*.prs)") : QStringLiteral("Unit files (*.unt)");
}
} // namespace

// The windows are the main window's children and go with it.
WindowDialogs::~WindowDialogs() = default;

void WindowDialogs::Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData)
{
    Window = window;
    Memo = memo;
    HidData = hidData;
    Exit = new TfmExit(window);
    Factory = new TfmFactory(window);
    Information = new TfmInformation(window);
    Process = new TfmProcess(window);
    About = new TfmAbout(window);
    PeqRst = new TfmPeqRst(window);
    PeqRst->setObjectName(QStringLiteral("fmPeqRst"));
    if (connection) {
        Network = new TfmNetwork(*connection, window);
        QObject::connect(Network, &TfmNetwork::CloseProgressRequested, Process, &TfmProcess::CloseProcess);
    }
}

void WindowDialogs::OnConnectDialogClosed(const std::function<void()> &closed)
{
    if (Network && Window)
        QObject::connect(Network, &TfmNetwork::FormClose, Window.data(), closed);
}

bool WindowDialogs::ConfirmExit()
{
    return Exit && Exit->Confirm();
}

bool WindowDialogs::ConfirmFactoryDefault()
{
    return Factory && Factory->Confirm();
}

void WindowDialogs::ShowInformation(const QString &key)
{
    if (Information)
        Information->ShowInformation(key);
}

void WindowDialogs::SetProgressText(const QString &key)
{
    if (Process)
        Process->SetStatusKey(key);
}

void WindowDialogs::SetProgressMaximum(int maximum)
{
    if (Process)
        Process->SetMaximum(maximum);
}

void WindowDialogs::SetProgressPosition(int position)
{
    if (Process)
        Process->SetPosition(position);
}

void WindowDialogs::ShowProgress(bool modal)
{
    if (Process)
        Process->ShowProcess(modal);
}

void WindowDialogs::CloseProgress()
{
    if (Process)
        Process->CloseProcess();
}

void WindowDialogs::ShowConnectDialog()
{
    if (Network)
        Network->ShowModal();
}

void WindowDialogs::HideConnectDialog()
{
    if (Network)
        Network->HideDialog();
}

bool WindowDialogs::IsConnectDialogVisible() const
{
    return Network && Network->isVisible();
}

void WindowDialogs::ResetScanProgress()
{
    if (Network)
        Network->ResetScanProgress();
}

QString WindowDialogs::ChooseSaveFile(FileKind kind)
{
    const QString title = GetLangText(kind == FileKind::Preset ? QStringLiteral("SID_SAVE") : QStringLiteral("SID_SAVE_UNIT"));
    return QFileDialog::getSaveFileName(Window, title, QString(), FilterOf(kind));
}

QString WindowDialogs::ChooseOpenFile(FileKind kind)
{
    const QString title = GetLangText(kind == FileKind::Preset ? QStringLiteral("SID_OPEN") : QStringLiteral("SID_OPEN_UNIT"));
    return QFileDialog::getOpenFileName(Window, title, QString(), FilterOf(kind));
}

void WindowDialogs::ShowMemo()
{
    if (Memo) {
        Memo->show();
        Memo->raise();
    }
}

void WindowDialogs::ShowHidData()
{
    if (HidData) {
        HidData->show();
        HidData->raise();
    }
}

void WindowDialogs::ShowAbout()
{
    if (About)
        About->ShowModal();
}

bool WindowDialogs::ConfirmPeqReset(int channel)
{
    if (!PeqRst)
        return false;
    PeqRst->SetChannel(channel);
    return PeqRst->Confirm();
}

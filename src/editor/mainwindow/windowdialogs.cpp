/*
 * Implements the editor's dialog interface over a set of dialog windows that Attach creates once,
 * each parented to the main window. Every other method reaches its dialog through a guarded
 * pointer and does nothing, or answers false, while that dialog is absent, so calls made before
 * Attach change nothing. The connect dialog exists only when Attach is given a connection.
 * OnConnectDialogClosed must follow Attach to take effect. The file choosers take their title and
 * filter from the file kind.
 */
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
    // Preset files get the *.prs filter; every other kind gets the *.unt unit filter.
    return kind == FileKind::Preset ? QStringLiteral("Preset files (*.prs)") : QStringLiteral("Unit files (*.unt)");
}
} // namespace

// The windows are the main window's children and go with it.
WindowDialogs::~WindowDialogs() = default;

// Until this runs every dialog pointer is null. Each dialog gets window as its parent, so Qt
// deletes it along with the window.
void WindowDialogs::Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData)
{
    m_window = window;
    m_memo = memo;
    m_hidData = hidData;
    m_exit = new TfmExit(window);
    m_factory = new TfmFactory(window);
    m_information = new TfmInformation(window);
    m_process = new TfmProcess(window);
    m_about = new TfmAbout(window);
    m_peqRst = new TfmPeqRst(window);
    m_peqRst->setObjectName(QStringLiteral("fmPeqRst"));
    // With no connection no connect dialog is made, and every connect-dialog method below then
    // does nothing.
    if (connection) {
        m_network = new TfmNetwork(*connection, window);
        // When the connect dialog asks for the progress to close, the progress dialog closes
        // directly, with no call through the window.
        QObject::connect(m_network, &TfmNetwork::CloseProgressRequested, m_process, &TfmProcess::CloseProcess);
    }
}

void WindowDialogs::OnConnectDialogClosed(const std::function<void()> &closed)
{
    // This works only after Attach has made the connect dialog. The main window is the context
    // object, so Qt drops the link if the window is destroyed first.
    if (m_network && m_window)
        QObject::connect(m_network, &TfmNetwork::FormClose, m_window.data(), closed);
}

bool WindowDialogs::ConfirmExit()
{
    // A missing dialog answers false, the same as a declined question.
    return m_exit && m_exit->Confirm();
}

bool WindowDialogs::ConfirmFactoryDefault()
{
    return m_factory && m_factory->Confirm();
}

void WindowDialogs::ShowInformation(const QString &key)
{
    if (m_information)
        m_information->ShowInformation(key);
}

void WindowDialogs::SetProgressText(const QString &key)
{
    if (m_process)
        m_process->SetStatusKey(key);
}

void WindowDialogs::SetProgressMaximum(int maximum)
{
    if (m_process)
        m_process->SetMaximum(maximum);
}

void WindowDialogs::SetProgressPosition(int position)
{
    if (m_process)
        m_process->SetPosition(position);
}

void WindowDialogs::ShowProgress(bool modal)
{
    if (m_process)
        m_process->ShowProcess(modal);
}

void WindowDialogs::CloseProgress()
{
    if (m_process)
        m_process->CloseProcess();
}

void WindowDialogs::ShowConnectDialog()
{
    if (m_network)
        m_network->ShowModal();
}

void WindowDialogs::HideConnectDialog()
{
    if (m_network)
        m_network->HideDialog();
}

bool WindowDialogs::IsConnectDialogVisible() const
{
    return m_network && m_network->isVisible();
}

void WindowDialogs::ResetScanProgress()
{
    if (m_network)
        m_network->ResetScanProgress();
}

QString WindowDialogs::ChooseSaveFile(FileKind kind)
{
    // The title is the language text for a key chosen by kind. Both choosers start with no
    // directory and return an empty string when the user cancels.
    const QString title = GetLangText(kind == FileKind::Preset ? QStringLiteral("SID_SAVE") : QStringLiteral("SID_SAVE_UNIT"));
    return QFileDialog::getSaveFileName(m_window, title, QString(), FilterOf(kind));
}

QString WindowDialogs::ChooseOpenFile(FileKind kind)
{
    const QString title = GetLangText(kind == FileKind::Preset ? QStringLiteral("SID_OPEN") : QStringLiteral("SID_OPEN_UNIT"));
    return QFileDialog::getOpenFileName(m_window, title, QString(), FilterOf(kind));
}

void WindowDialogs::ShowMemo()
{
    // The window is shown modeless and then raised, so one that is already open comes to the
    // front.
    if (m_memo) {
        m_memo->show();
        m_memo->raise();
    }
}

void WindowDialogs::ShowHidData()
{
    if (m_hidData) {
        m_hidData->show();
        m_hidData->raise();
    }
}

void WindowDialogs::ShowAbout()
{
    if (m_about)
        m_about->ShowModal();
}

bool WindowDialogs::ConfirmPeqReset(int channel)
{
    // With no dialog the reset is refused.
    if (!m_peqRst)
        return false;
    // The channel is set before Confirm asks the question.
    m_peqRst->SetChannel(channel);
    return m_peqRst->Confirm();
}

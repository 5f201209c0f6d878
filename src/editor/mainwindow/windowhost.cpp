/*
 * Forwards each request of the connection conversation to either the dialog set or the main
 * window. Progress, information, file choosing and the connect dialog go to the dialogs. Display
 * changes go to the window. Unlock, preset-name and device-ID work goes to the window's menu
 * commands, and is dropped when the window has none. Going offline and showing the unit ID each
 * update the window first and then tell the menu commands.
 */
#include "editor/mainwindow/windowhost.h"

#include <QTimer>

#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/menucommands.h"

void MainWindowHost::ShowInformation(const QString &key)
{
    m_dialogs.ShowInformation(key);
}
void MainWindowHost::SetProgressText(const QString &key)
{
    m_dialogs.SetProgressText(key);
}
void MainWindowHost::SetProgressMaximum(int maximum)
{
    m_dialogs.SetProgressMaximum(maximum);
}
void MainWindowHost::SetProgressPosition(int position)
{
    m_dialogs.SetProgressPosition(position);
}
void MainWindowHost::ShowProgress(bool modal)
{
    m_dialogs.ShowProgress(modal);
}
void MainWindowHost::CloseProgress()
{
    m_dialogs.CloseProgress();
}

void MainWindowHost::ShowUnlockPrompt()
{
    // The prompt is modal: never open it inside the reply handler that asks.
    QTimer::singleShot(0, &m_window, [this] {
        // The commands are looked up when the timer fires, not when it is queued; if there are
        // none, the prompt is skipped. The timer is tied to the window, so Qt drops it if the
        // window goes first.
        if (MenuCommands *m = m_window.Commands())
            m->ShowUnlockPrompt();
    });
}

void MainWindowHost::SetUnlockCheckResult(uint8_t result)
{
    // The result is dropped when the window has no menu commands.
    if (MenuCommands *m = m_window.Commands())
        m->SetUnlockCheckResult(result);
}
void MainWindowHost::ShowUnitParameters()
{
    m_window.ShowUnitParameters();
}
void MainWindowHost::ShowLevels(const LevelReading &levels)
{
    m_window.ShowLevels(levels);
}
void MainWindowHost::ClearLevels()
{
    m_window.ClearLevels();
}
void MainWindowHost::ShowInputSwitch(bool selectable)
{
    m_window.ShowInputSwitch(selectable);
}
QString MainWindowHost::ChooseSaveFile(FileKind kind)
{
    return m_dialogs.ChooseSaveFile(kind);
}
QString MainWindowHost::ChooseOpenFile(FileKind kind)
{
    return m_dialogs.ChooseOpenFile(kind);
}
void MainWindowHost::ResetBandSelection()
{
    m_window.ResetBandSelection();
}
void MainWindowHost::ShowOnline(const QString &linkText)
{
    m_window.ShowOnline(linkText);
}
void MainWindowHost::ShowOffline()
{
    // The window shows offline before the menu commands hear that the connection ended.
    m_window.ShowOffline();
    if (MenuCommands *m = m_window.Commands())
        m->ConnectionEnded();
}
void MainWindowHost::SetAddressListEnabled(bool enabled)
{
    m_window.SetAddressListEnabled(enabled);
}
void MainWindowHost::SetLinkButtonEnabled(bool enabled)
{
    m_window.SetLinkButtonEnabled(enabled);
}
void MainWindowHost::SetConnectCaption(bool connected)
{
    m_window.SetConnectCaption(connected);
}
void MainWindowHost::SetMainWindowEnabled(bool enabled)
{
    // QWidget::setEnabled takes all of the window's child widgets along with it.
    m_window.setEnabled(enabled);
}
void MainWindowHost::ShowUnitId(int unitId)
{
    // The ID label is set first, and then the commands refresh the device ID they show.
    m_window.ShowUnitId(unitId);
    if (MenuCommands *m = m_window.Commands())
        m->ShowDeviceId();
}
void MainWindowHost::ShowPresetLabels(int presetNumber, const QByteArray &name)
{
    m_window.ShowPresetLabels(presetNumber, name);
}
void MainWindowHost::InvalidateOverlays(int channel)
{
    m_window.InvalidateOverlays(channel);
}
void MainWindowHost::SetRecallPresetName(int row, const ByteVector &name)
{
    // The name goes to the recall list of the menu commands; with no commands it is dropped.
    if (MenuCommands *m = m_window.Commands())
        m->SetRecallPresetName(row, name);
}
void MainWindowHost::SetStorePresetName(int row, const ByteVector &name)
{
    // The name goes to the store list, with the same drop when there are no commands.
    if (MenuCommands *m = m_window.Commands())
        m->SetStorePresetName(row, name);
}
void MainWindowHost::ShowConnectDialog()
{
    m_dialogs.ShowConnectDialog();
}
void MainWindowHost::HideConnectDialog()
{
    m_dialogs.HideConnectDialog();
}
bool MainWindowHost::IsConnectDialogVisible() const
{
    return m_dialogs.IsConnectDialogVisible();
}
void MainWindowHost::ResetScanProgress()
{
    m_dialogs.ResetScanProgress();
}

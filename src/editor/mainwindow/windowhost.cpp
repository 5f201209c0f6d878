#include "editor/mainwindow/windowhost.h"

#include <QTimer>

#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/menucommands.h"

void MainWindowHost::ShowInformation(const QString &key)
{
    Dialogs.ShowInformation(key);
}
void MainWindowHost::SetProgressText(const QString &key)
{
    Dialogs.SetProgressText(key);
}
void MainWindowHost::SetProgressMaximum(int maximum)
{
    Dialogs.SetProgressMaximum(maximum);
}
void MainWindowHost::SetProgressPosition(int position)
{
    Dialogs.SetProgressPosition(position);
}
void MainWindowHost::ShowProgress(bool modal)
{
    Dialogs.ShowProgress(modal);
}
void MainWindowHost::CloseProgress()
{
    Dialogs.CloseProgress();
}

void MainWindowHost::ShowUnlockPrompt()
{
    // The prompt is modal: never open it inside the reply handler that asks.
    QTimer::singleShot(0, &Window, [this] {
        if (MenuCommands *m = Window.Commands())
            m->ShowUnlockPrompt();
    });
}

void MainWindowHost::SetUnlockCheckResult(uint8_t result)
{
    if (MenuCommands *m = Window.Commands())
        m->SetUnlockCheckResult(result);
}
void MainWindowHost::ShowUnitParameters()
{
    Window.ShowUnitParameters();
}
void MainWindowHost::ShowLevels(const LevelReading &levels)
{
    Window.ShowLevels(levels);
}
void MainWindowHost::ClearLevels()
{
    Window.ClearLevels();
}
void MainWindowHost::ShowInputSwitch(bool selectable)
{
    Window.ShowInputSwitch(selectable);
}
QString MainWindowHost::ChooseSaveFile(FileKind kind)
{
    return Dialogs.ChooseSaveFile(kind);
}
QString MainWindowHost::ChooseOpenFile(FileKind kind)
{
    return Dialogs.ChooseOpenFile(kind);
}
void MainWindowHost::ResetBandSelection()
{
    Window.ResetBandSelection();
}
void MainWindowHost::ShowOnline(const QString &linkText)
{
    Window.ShowOnline(linkText);
}
void MainWindowHost::ShowOffline()
{
    Window.ShowOffline();
    if (MenuCommands *m = Window.Commands())
        m->ConnectionEnded();
}
void MainWindowHost::SetAddressListEnabled(bool enabled)
{
    Window.SetAddressListEnabled(enabled);
}
void MainWindowHost::SetLinkButtonEnabled(bool enabled)
{
    Window.SetLinkButtonEnabled(enabled);
}
void MainWindowHost::SetConnectCaption(bool connected)
{
    Window.SetConnectCaption(connected);
}
void MainWindowHost::SetMainWindowEnabled(bool enabled)
{
    Window.setEnabled(enabled);
}
void MainWindowHost::ShowUnitId(int unitId)
{
    Window.ShowUnitId(unitId);
    if (MenuCommands *m = Window.Commands())
        m->ShowDeviceId();
}
void MainWindowHost::ShowPresetLabels(int presetNumber, const QByteArray &name)
{
    Window.ShowPresetLabels(presetNumber, name);
}
void MainWindowHost::InvalidateOverlays(int channel)
{
    Window.InvalidateOverlays(channel);
}
void MainWindowHost::SetRecallPresetName(int row, const ByteVector &name)
{
    if (MenuCommands *m = Window.Commands())
        m->SetRecallPresetName(row, name);
}
void MainWindowHost::SetStorePresetName(int row, const ByteVector &name)
{
    if (MenuCommands *m = Window.Commands())
        m->SetStorePresetName(row, name);
}
void MainWindowHost::ShowConnectDialog()
{
    Dialogs.ShowConnectDialog();
}
void MainWindowHost::HideConnectDialog()
{
    Dialogs.HideConnectDialog();
}
bool MainWindowHost::IsConnectDialogVisible() const
{
    return Dialogs.IsConnectDialogVisible();
}
void MainWindowHost::ResetScanProgress()
{
    Dialogs.ResetScanProgress();
}

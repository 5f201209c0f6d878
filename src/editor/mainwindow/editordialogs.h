#pragma once

#include <QString>

#include <cstdint>

#include "connection/protocol/presetfile.h"

class Connection;
class QWidget;
class TfmHidData;
class TfmMemo;

// The dialogs the main window opens for itself and for the conversation. The
// window reaches them only through this class, so that the dialog windows
// can be exchanged in one place (and tests answer them by hand).
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;

    // The window the dialogs belong to, its conversation and its traffic
    // windows; called once the window has made them.
    virtual void Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData)
    {
        (void)window, (void)connection, (void)memo, (void)hidData;
    }

    // fmExit: true when the user confirms quitting.
    virtual bool ConfirmExit() = 0;
    // fmFactory: true when the user confirms the factory default.
    virtual bool ConfirmFactoryDefault() = 0;
    // fmInformation with the text of the key, modally.
    virtual void ShowInformation(const QString &key) = 0;
    // fmProcess.
    virtual void SetProgressText(const QString &key) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void ShowProgress(bool modal) = 0;
    virtual void CloseProgress() = 0;
    // fmLockPassWord.
    virtual void ShowUnlockPrompt() = 0;
    virtual void SetUnlockCheckResult(uint8_t result) = 0;
    // fmNetwork, the connect dialog.
    virtual void ShowConnectDialog() = 0;
    virtual void HideConnectDialog() = 0;
    virtual bool IsConnectDialogVisible() const = 0;
    virtual void ResetScanProgress() = 0;
    // File choosers; empty when cancelled.
    virtual QString ChooseSaveFile(FileKind kind) = 0;
    virtual QString ChooseOpenFile(FileKind kind) = 0;
    // The traffic windows and the about box.
    virtual void ShowMemo() = 0;
    virtual void ShowHidData() = 0;
    virtual void ShowAbout() = 0;
};

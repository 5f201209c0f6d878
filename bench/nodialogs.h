#pragma once

#include "editor/mainwindow/editordialogs.h"

namespace bench {

// The conversation's dialogs answering at once and showing nothing, on top
// of the dialog interface `Base` that holds them.
template <class Base>
class SilentDialogs : public Base
{
public:
    void ShowInformation(const QString &) override {}
    void SetProgressText(const QString &) override {}
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void ShowProgress(bool) override {}
    void CloseProgress() override {}
    void ShowConnectDialog() override {}
    void HideConnectDialog() override {}
    bool IsConnectDialogVisible() const override { return false; }
    void ResetScanProgress() override {}
    QString ChooseSaveFile(FileKind) override { return {}; }
    QString ChooseOpenFile(FileKind) override { return {}; }
};

// Dialogs that answer at once and show nothing: the figures measure the
// window, not a dialog. They keep the conversation the window hands them, as
// the program's dialogs do; the figures reach it that way.
class NoDialogs : public SilentDialogs<EditorDialogs>
{
public:
    void Attach(QWidget *, Connection *connection, TfmMemo *, TfmHidData *) override { Conversation = connection; }
    Connection *Conversation = nullptr;

    bool ConfirmExit() override { return true; }
    bool ConfirmFactoryDefault() override { return false; }
    void ShowMemo() override {}
    void ShowHidData() override {}
    void ShowAbout() override {}
    bool ConfirmPeqReset(int) override { return true; }
};

} // namespace bench

#pragma once

#include <QPointer>

#include "connection/conversation/connectscan.h"
#include "editor/mainwindow/editordialogs.h"

class Connection;
class QDialog;
class QLabel;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QWidget;
class TfmHidData;
class TfmMemo;

// The editor's dialogs made from Qt's standard ones: the exit question, the
// information box, the transfer progress, the connect window and the file
// choosers. The connect window shows what the scan reports.
class PlainDialogs : public EditorDialogs, public ConnectScanView
{
public:
    PlainDialogs() = default;
    ~PlainDialogs() override;
    // The window the dialogs belong to, its conversation and traffic windows.
    void Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData) override;

    bool ConfirmExit() override;
    void ShowInformation(const QString &key) override;
    void SetProgressText(const QString &key) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void ShowProgress(bool modal) override;
    void CloseProgress() override;
    void ShowUnlockPrompt() override;
    void SetUnlockCheckResult(uint8_t result) override;
    void ShowConnectDialog() override;
    void HideConnectDialog() override;
    bool IsConnectDialogVisible() const override;
    void ResetScanProgress() override;
    QString ChooseSaveFile(FileKind kind) override;
    QString ChooseOpenFile(FileKind kind) override;
    void ShowMemo() override;
    void ShowHidData() override;
    void ShowAbout() override;

    // ConnectScanView
    void SetScanText(const QString &key, const QString &suffix) override;
    void SetAttemptText(const QString &text) override;
    void SetScanProgress(int maximum, int position) override;
    void SetScanButtonsEnabled(bool enabled) override;
    void CloseDialog() override;

private:
    void MakeConnectDialog();
    void MakeProgress();

    QPointer<QWidget> Window;
    Connection *Conn = nullptr;
    QPointer<TfmMemo> Memo;
    QPointer<TfmHidData> HidData;
    QPointer<QDialog> Network;
    QLabel *ScanText = nullptr;
    QLabel *AttemptText = nullptr;
    QProgressBar *ScanBar = nullptr;
    QPushButton *Demo = nullptr;
    QPushButton *Rescan = nullptr;
    QPointer<QProgressDialog> Progress;
};

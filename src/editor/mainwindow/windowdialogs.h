#pragma once

#include <QPointer>

#include "editor/mainwindow/editordialogs.h"

class QWidget;
class TfmAbout;
class TfmExit;
class TfmFactory;
class TfmInformation;
class TfmNetwork;
class TfmPeqRst;
class TfmProcess;

// The editor's own dialog windows behind the main window: the exit question
// fmExit, the information box fmInformation, the transfer progress fmProcess,
// the connect dialog fmNetwork, the about box, the traffic windows and the
// file choosers. Each window is made once, when the main window attaches.
class WindowDialogs : public EditorDialogs
{
public:
    WindowDialogs() = default;
    ~WindowDialogs() override;
    void Attach(QWidget *window, Connection *connection, TfmMemo *memo, TfmHidData *hidData) override;
    void OnConnectDialogClosed(const std::function<void()> &closed) override;

    bool ConfirmExit() override;
    bool ConfirmFactoryDefault() override;
    void ShowInformation(const QString &key) override;
    void SetProgressText(const QString &key) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void ShowProgress(bool modal) override;
    void CloseProgress() override;
    void ShowConnectDialog() override;
    void HideConnectDialog() override;
    bool IsConnectDialogVisible() const override;
    void ResetScanProgress() override;
    QString ChooseSaveFile(FileKind kind) override;
    QString ChooseOpenFile(FileKind kind) override;
    void ShowMemo() override;
    void ShowHidData() override;
    void ShowAbout() override;
    bool ConfirmPeqReset(int channel) override;

private:
    QPointer<QWidget> m_window;
    QPointer<TfmMemo> m_memo;
    QPointer<TfmHidData> m_hidData;
    QPointer<TfmExit> m_exit;
    QPointer<TfmFactory> m_factory;
    QPointer<TfmInformation> m_information;
    QPointer<TfmProcess> m_process;
    QPointer<TfmNetwork> m_network;
    QPointer<TfmAbout> m_about;
    QPointer<TfmPeqRst> m_peqRst;
};

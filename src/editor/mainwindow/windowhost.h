/*
 * Adapts the connection's host interface to the editor's window. The host holds references to the
 * main window and to the dialog set. Both are bound at construction and never reseated, so both
 * must outlive the host. Each override hands its request to one of the two, and a few also notify
 * the window's menu commands.
 */
#pragma once

#include "connection/conversation/connection.h"

class EditorDialogs;
class TfmMain;

// What the conversation asks of the window, handed on to the main window
// and its dialogs.
class MainWindowHost : public ConnectionHost
{
public:
    // Only references are kept; the host owns neither object.
    MainWindowHost(TfmMain &window, EditorDialogs &dialogs)
        : m_window(window),
          m_dialogs(dialogs) {}

    void ShowInformation(const QString &key) override;
    void SetProgressText(const QString &key) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void ShowProgress(bool modal) override;
    void CloseProgress() override;
    void ShowUnlockPrompt() override;
    void SetUnlockCheckResult(uint8_t result) override;
    void ShowUnitParameters() override;
    void ShowLevels(const LevelReading &levels) override;
    void ClearLevels() override;
    void ShowInputSwitch(bool selectable) override;
    QString ChooseSaveFile(FileKind kind) override;
    QString ChooseOpenFile(FileKind kind) override;
    void ResetBandSelection() override;
    void ShowOnline(const QString &linkText) override;
    void ShowOffline() override;
    void SetAddressListEnabled(bool enabled) override;
    void SetLinkButtonEnabled(bool enabled) override;
    void SetConnectCaption(bool connected) override;
    void SetMainWindowEnabled(bool enabled) override;
    void ShowUnitId(int unitId) override;
    void ShowPresetLabels(int presetNumber, const QByteArray &name) override;
    void InvalidateOverlays(int channel) override;
    void SetRecallPresetName(int row, const ByteVector &name) override;
    void SetStorePresetName(int row, const ByteVector &name) override;
    void ShowConnectDialog() override;
    void HideConnectDialog() override;
    bool IsConnectDialogVisible() const override;
    void ResetScanProgress() override;

private:
    // Display changes and the menu-command calls go here.
    TfmMain &m_window;
    // Progress, information, file choosing and connect-dialog requests go here.
    EditorDialogs &m_dialogs;
};

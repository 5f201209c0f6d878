#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;
class QStatusBar;

// The progress window of the device transfers: a bar and a status line, no
// buttons. The transfers set the bar and the status text, show the window and
// close it when they end or the link fails.
//
// The modal form blocks the other windows but does not run a loop of its own:
// ShowProcess returns at once in both forms, so it may be called from any
// handler, and CloseProcess works whichever code path comes first.
class TfmProcess : public QDialog
{
    Q_OBJECT
public:
    explicit TfmProcess(QWidget *parent = nullptr);

    // Status text: a language key, looked up now and again at every show; an
    // empty key shows no text.
    void SetStatusKey(const QString &key);
    void SetMaximum(int maximum);
    void SetPosition(int position);
    // Shows the window; modal blocks input to the editor's other windows.
    void ShowProcess(bool modal);
    void CloseProcess();

protected:
    void showEvent(QShowEvent *event) override;
    // The window has no close box and no buttons; Esc does not close it.
    void reject() override {}

private:
    QProgressBar *ProgressBar;
    QStatusBar *StatusBar;
    void ShowStatus();

    QString m_statusKey;
    bool m_statusSet = false;
};

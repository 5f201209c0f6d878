/*
 * Builds and drives the transfer progress window. Callers set the bar's range and position and a
 * status key, then show and hide the window through ShowProcess and CloseProcess. The key is kept
 * so that showEvent can look it up again in the current language each time the window appears.
 * Until SetStatusKey is first called, the status line keeps the fixed text set in the constructor.
 */
#include "editor/dialogs/fprocess.h"

#include <QProgressBar>
#include <QShowEvent>
#include <QStatusBar>

#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

TfmProcess::TfmProcess(QWidget *parent)
    : QDialog(parent, NoBorderIconFlags() | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmProcess"));
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(454, 95);
    SetDialogBackground(this);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 18, 422, 28);
    StyleProgressBar(ProgressBar, QColor(225, 255, 225), QColor(34, 139, 34));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The status line is 26 pixels high and sits along the bottom edge of the fixed 95-pixel-high
    // window.
    StatusBar->setGeometry(0, 95 - 26, 454, 26);
    StatusBar->showMessage(QStringLiteral("download now"));
}

void TfmProcess::SetStatusKey(const QString &key)
{
    m_statusKey = key;
    m_statusSet = true;
    ShowStatus();
}

void TfmProcess::ShowStatus()
{
    if (m_statusSet)
        StatusBar->showMessage(m_statusKey.isEmpty() ? QString() : GetLangText(m_statusKey));
}

void TfmProcess::SetMaximum(int maximum)
{
    // A negative maximum becomes 0, which leaves the bar with an empty range.
    ProgressBar->setMaximum(qMax(0, maximum));
}

void TfmProcess::SetPosition(int position)
{
    // The position is clamped to the current range, so with a maximum of 100 a position of 130
    // shows as 100 and -5 shows as the minimum.
    ProgressBar->setValue(qBound(ProgressBar->minimum(), position, ProgressBar->maximum()));
}

void TfmProcess::ShowProcess(bool modal)
{
    if (isVisible() && isModal() != modal)
        hide(); // the modality of a shown window cannot change
    if (isVisible()) {
        raise();
        return;
    }
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
}

void TfmProcess::CloseProcess()
{
    hide();
}

void TfmProcess::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_PROCESS")));
    ShowStatus();
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

/*
 * Implements the connect dialog, which acts as the view of the connection's scan. The scan pushes
 * its text, the attempt label, the progress and the button state through the ConnectScanView
 * overrides, and the dialog's buttons call back into the connection. The connection is held
 * through a QPointer, so every call into it first checks that it still exists. ShowModal runs the
 * modal loop. CloseDialog ends that loop as accepted; Demo, Esc, the close box and HideDialog end
 * it as rejected. Each hide that the program causes after a show emits FormClose once.
 */
#include "editor/dialogs/fnetworkscan.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "connection/conversation/connection.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

namespace {
constexpr int ClientWidth = 400;
constexpr int ClientHeight = 160;
} // namespace

// A blank is added only when both parts are non-empty and neither has whitespace at the joint.
// "Scanning" and "COM3" give "Scanning COM3", while "Scanning " and "COM3" are joined unchanged.
QString ScanLine(const QString &text, const QString &suffix)
{
    // "Scanning" and a port name read as two words.
    if (!text.isEmpty() && !suffix.isEmpty() && !text.back().isSpace() && !suffix.front().isSpace())
        return text + QLatin1Char(' ') + suffix;
    return text + suffix;
}

TfmNetwork::TfmNetwork(Connection &connection, QWidget *parent)
    : QDialog(parent, NoBorderIconFlags() | Qt::WindowStaysOnTopHint),
      m_conn(&connection)
{
    setObjectName(QStringLiteral("fmNetwork"));
    setModal(true);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(ClientWidth, ClientHeight);

    imBase = new QWidget(this);
    imBase->setObjectName(QStringLiteral("imBase"));
    imBase->setGeometry(0, 0, ClientWidth, ClientHeight);
    SetDialogBackground(imBase);

    lblScan = new QLabel(this);
    lblScan->setObjectName(QStringLiteral("lblScan"));
    lblScan->setGeometry(20, 18, ClientWidth - 40, 24);
    QFont f = lblScan->font();
    f.setBold(true);
    lblScan->setFont(f);

    pbScan = new QProgressBar(this);
    pbScan->setObjectName(QStringLiteral("pbScan"));
    pbScan->setGeometry(20, 52, ClientWidth - 100, 22);
    StyleProgressBar(pbScan, QColor(150, 200, 255), QColor(30, 100, 200));
    // This is a range of 0..1 until the first SetScanProgress call gives the real number of
    // candidates.
    pbScan->setRange(0, 1);

    lblDeviceID = new QLabel(this);
    lblDeviceID->setObjectName(QStringLiteral("lblDeviceID"));
    lblDeviceID->setGeometry(ClientWidth - 72, 52, 52, 22);
    lblDeviceID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cbCOM = new QComboBox(this);
    cbCOM->setObjectName(QStringLiteral("cbCOM"));
    cbCOM->hide();

    btnOK = NewDialogButton(QStringLiteral("SID_START_SCAN"), QStringLiteral("btnOK"), this);
    connect(btnOK, &QPushButton::clicked, this, &TfmNetwork::btnOKClick);

    btnExit = NewDialogButton(QStringLiteral("SID_DEMO"), QStringLiteral("btnExit"), this);
    connect(btnExit, &QPushButton::clicked, this, &TfmNetwork::btnExitClick);

    // Kept above the visible area, as in the form design: the settings
    // dialog is reached from the main window's menu.
    btnId = NewDialogButton(QStringLiteral("SID_SET"), QStringLiteral("btnId"), this, QRect(ClientWidth / 2 - 40, -92, 80, 32));
    connect(btnId, &QPushButton::clicked, this, &TfmNetwork::btnIdClick);

    PlaceButtons();
    // Registers the dialog as the scan's view; the destructor unregisters it.
    connection.Scan().SetView(this);
}

TfmNetwork::~TfmNetwork()
{
    // The QPointer is null once the connection has been destroyed, so the view is unregistered
    // only from a connection that still exists.
    if (m_conn)
        m_conn->Scan().SetView(nullptr);
}

bool TfmNetwork::ShowModal()
{
    if (isVisible())
        return false;
    // The scan may have found its processor before the deferred show.
    if (m_conn && m_conn->Scan().IsConnectOk() && !m_conn->Scan().IsScanning())
        return true;
    // exec() runs until CloseDialog accepts, or until Demo, Esc or HideDialog rejects; only
    // Accepted counts as reaching a processor.
    return exec() == QDialog::Accepted;
}

void TfmNetwork::HideDialog()
{
    if (isVisible())
        done(QDialog::Rejected);
}

void TfmNetwork::ResetScanProgress()
{
    pbScan->setValue(0);
}

void TfmNetwork::SetScanText(const QString &key, const QString &suffix)
{
    m_scanKey = key;
    m_scanSuffix = suffix;
    ShowScanText();
}

void TfmNetwork::ShowScanText()
{
    // The key is kept rather than its text, so showEvent can translate the line again after a
    // language change. An empty key leaves only the suffix.
    lblScan->setText(ScanLine(m_scanKey.isEmpty() ? QString() : GetLangText(m_scanKey), m_scanSuffix));
}

void TfmNetwork::SetAttemptText(const QString &text)
{
    lblDeviceID->setText(text);
}

void TfmNetwork::SetScanProgress(int maximum, int position)
{
    // With maximum 0 and position 0 the bar shows 1 of 1; a negative position leaves it at 0 of 1.
    if (maximum <= 0) {
        // No candidate at all: the bar stands full beside "no device".
        pbScan->setRange(0, 1);
        pbScan->setValue(position >= maximum ? 1 : 0);
        return;
    }
    pbScan->setRange(0, maximum);
    // Positions outside 0..maximum are clamped: maximum 5 with position 7 shows 5 of 5, and
    // position -2 shows 0.
    pbScan->setValue(qBound(0, position, maximum));
}

void TfmNetwork::SetScanButtonsEnabled(bool enabled)
{
    // All three buttons are switched together, so no new scan, no settings dialog and no Demo can
    // start while the scan has them disabled.
    btnOK->setEnabled(enabled);
    btnId->setEnabled(enabled);
    btnExit->setEnabled(enabled);
}

void TfmNetwork::CloseDialog()
{
    if (isVisible())
        done(QDialog::Accepted);
}

void TfmNetwork::CloseProgress()
{
    emit CloseProgressRequested();
}

void TfmNetwork::btnOKClick()
{
    if (m_conn)
        m_conn->StartScanClick();
}

void TfmNetwork::btnExitClick()
{
    // Demo: no further attempt, the attempt's link dropped, the editor offline.
    if (m_conn)
        m_conn->Scan().StopScan();
    if (isVisible())
        done(QDialog::Rejected);
}

void TfmNetwork::btnIdClick()
{
    emit NetworkSetupRequested();
}

void TfmNetwork::reject()
{
    btnExitClick();
}

void TfmNetwork::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_CONNECT")));
    btnOK->setText(GetLangText(QStringLiteral("SID_START_SCAN")));
    btnExit->setText(GetLangText(QStringLiteral("SID_DEMO")));
    btnId->setText(GetLangText(QStringLiteral("SID_SET")));
    PlaceButtons();
    ShowScanText();
    // The dialog is centred only when the program shows it, not when the window system shows it
    // again.
    if (!event->spontaneous())
        CentreOnScreen(this);
    // m_shown pairs this show with exactly one FormClose in hideEvent.
    m_shown = true;
    QDialog::showEvent(event);
}

void TfmNetwork::PlaceButtons()
{
    // Scan and Demo side by side in the middle, as wide as their captions need.
    constexpr int gap = 16, top = 104, height = 32;
    // The width is at least 104 and at most (400-40-16)/2 = 172. With caption hints of 90 and 130,
    // w is 130, btnOK is placed at x = 200-8-130 = 62 and btnExit at x = 208.
    const int w = qMin(std::max({104, btnOK->sizeHint().width(), btnExit->sizeHint().width()}),
                       (ClientWidth - 40 - gap) / 2);
    btnOK->setGeometry(ClientWidth / 2 - gap / 2 - w, top, w, height);
    btnExit->setGeometry(ClientWidth / 2 + gap / 2, top, w, height);
}

void TfmNetwork::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hides caused by the window system are ignored. m_shown is cleared before the emit, so a
    // second hide without a new show emits nothing.
    if (m_shown && !event->spontaneous()) {
        m_shown = false;
        emit FormClose();
    }
}

/*
 * Shows a non-modal top-level window that lists traffic lines from a TrafficLog. Each LineAdded
 * signal reaches AddLine, which drops the oldest lines beyond MaxLines. The log is switched on in
 * showEvent and off in hideEvent, so lines come in only while the window is visible. Clear empties
 * the list and leaves the log as it is.
 */
#include "editor/dialogs/fhiddata.h"

#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include "connection/links/trafficlog.h"

TfmHidData::TfmHidData(TrafficLog *log, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_log(log)
{
    setObjectName(QStringLiteral("fmHidData"));
    setWindowTitle(QStringLiteral("Hid Data"));
    // Closing this window does not count towards quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(1022, 541);

    hbHidData = new QListWidget(this);
    hbHidData->setObjectName(QStringLiteral("hbHidData"));
    hbHidData->setGeometry(0, 0, 1014, 505);
    hbHidData->setUniformItemSizes(true);
    hbHidData->setSelectionMode(QAbstractItemView::SingleSelection);

    bnClear = new QPushButton(QStringLiteral("Clear"), this);
    bnClear->setObjectName(QStringLiteral("bnClear"));
    bnClear->setGeometry(8, 509, 75, 25);
    connect(bnClear, &QPushButton::clicked, this, &TfmHidData::bnClearClick);

    // With a null log nothing is connected, and the list stays empty.
    if (m_log)
        connect(m_log, &TrafficLog::LineAdded, this, &TfmHidData::AddLine);
}

void TfmHidData::AddLine(const QString &line)
{
    // Removes from the front until there is room. At 5000 lines one item goes and the new one
    // makes 5000 again. takeItem hands the item over, so it is deleted here.
    while (hbHidData->count() >= MaxLines)
        delete hbHidData->takeItem(0);
    hbHidData->addItem(line);
    hbHidData->setCurrentRow(hbHidData->count() - 1);
}

void TfmHidData::bnClearClick()
{
    hbHidData->clear();
}

void TfmHidData::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        // Centres this window over the frame of the owner's top-level window.
        move(owner.center() - rect().center());
    }
    if (m_log)
        m_log->SetEnabled(true);
    QWidget::showEvent(event);
}

void TfmHidData::hideEvent(QHideEvent *event)
{
    if (m_log)
        m_log->SetEnabled(false);
    QWidget::hideEvent(event);
}

/*
 * Builds the channel copy dialog: one group box for the four inputs and one for the four outputs,
 * each with a source list, a destination list and a Copy button. Both Copy buttons call
 * bnInChCopyClick with a tag, which turns the chosen list rows into channel numbers 0–3 or 4–7 and
 * asks the host to copy one onto the other. The texts are reloaded from language keys on each
 * showing, and Exit and WayOut both close the dialog.
 */
#include "editor/dialogs/fcopy.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

namespace {

// Creates a combo box under the given parent with its items, a preselected row and a fixed
// geometry, so the source and destination lists of both sides are built alike.
QComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items, int index, QRect geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    c->setGeometry(geometry);
    return c;
}

} // namespace

TfmCopy::TfmCopy(ChannelHost &host, QWidget *parent)
    : ModalDialog(parent, QStringLiteral("fmCopy"), QStringLiteral("Channel Copy"), QSize(345, 257), true),
      m_host(host)
{
    setStyleSheet(GroupPanelSheet(QStringLiteral("QGroupBox"), QStringLiteral("margin-top: 10px; font-weight: bold;")) + QStringLiteral("QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 2px; }"));

    const QStringList inputs = {QStringLiteral("InA"), QStringLiteral("InB"), QStringLiteral("InC"),
                                QStringLiteral("InD")};
    const QStringList outputs = {QStringLiteral("Out1"), QStringLiteral("Out2"), QStringLiteral("Out3"),
                                 QStringLiteral("Out4")};
    // Holds references to the member pointers, so the loop fills gbIn, cbInSource and the other
    // members directly; Tag is the value the side's button passes to bnInChCopyClick.
    struct Side
    {
        QGroupBox *&Box;
        const char *BoxName, *Title, *Source, *Destination, *Copy;
        QComboBox *&SourceList, *&DestinationList;
        QPushButton *&Button;
        const QStringList &Items;
        int Top, Tag;
    };
    // The destination starts on the second item, so source and destination differ at first: InA =>
    // InB and Out1 => Out2.
    const Side sides[] = {
        {gbIn, "gbIn", " In ", "cbInSource", "cbInDestination", "bnInChCopy", cbInSource, cbInDestination,
         bnInChCopy, inputs, 10, 0},
        {gbOut, "gbOut", " Out ", "cbOutSource", "cbOutDestination", "bnOutChCopy", cbOutSource,
         cbOutDestination, bnOutChCopy, outputs, 105, 1},
    };
    for (const Side &s : sides) {
        s.Box = new QGroupBox(QLatin1String(s.Title), this);
        s.Box->setObjectName(QLatin1String(s.BoxName));
        s.Box->setGeometry(12, s.Top, 321, 86);
        s.SourceList = MakeList(s.Box, s.Source, s.Items, 0, {14, 36, 80, 28});
        auto *arrow = new QLabel(QStringLiteral("=>"), s.Box);
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setGeometry(96, 36, 30, 28);
        s.DestinationList = MakeList(s.Box, s.Destination, s.Items, 1, {128, 36, 80, 28});
        s.Button = NewDialogButton(QStringLiteral("Copy"), QLatin1String(s.Copy), s.Box, QRect(222, 34, 86, 32));
        // Copied into a local so the lambda captures the number, not the loop's reference.
        const int tag = s.Tag;
        connect(s.Button, &QPushButton::clicked, this, [this, tag] { bnInChCopyClick(tag); });
    }

    bnExit = NewDialogButton(QStringLiteral("Exit"), QStringLiteral("bnExit"), this, QRect(234, 210, 99, 32));
    connect(bnExit, &QPushButton::clicked, this, &TfmCopy::bnExitClick);
}

void TfmCopy::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_COPY_TITLE")));
    bnInChCopy->setText(GetLangText(QStringLiteral("SID_COPY")));
    bnOutChCopy->setText(GetLangText(QStringLiteral("SID_COPY")));
    bnExit->setText(GetLangText(QStringLiteral("SID_EXIT")));
    // Centres only on a show the program asked for, not on a window-system one such as a restore
    // after minimising.
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TfmCopy::bnInChCopyClick(int tag)
{
    const bool outputs = tag == 1;
    // currentIndex is -1 when a list has no current row, and the check below then ignores the
    // click.
    const int from = (outputs ? cbOutSource : cbInSource)->currentIndex();
    const int to = (outputs ? cbOutDestination : cbInDestination)->currentIndex();
    if (from < 0 || to < 0 || from == to)
        return;
    // Outputs are channels 4–7. For example, Out2 => Out4 gives from 1 and to 3, so CopyChannel(5,
    // 7, true) is called; the same item on both sides does nothing.
    const int base = outputs ? 4 : 0;
    m_host.CopyChannel(base + from, base + to, true);
}

void TfmCopy::bnExitClick()
{
    Close();
}

/*
 * Builds the link-selection dialog. For each side it makes a staircase of checkable buttons in one
 * exclusive group per row, named from their row and column channels so that Button finds them by
 * name. RowClick keeps groups one level deep by enabling or disabling the buttons in the clicked
 * row's column in later rows. ShowLinkMask presses buttons from the host's link words, and
 * bnSetClick reads them back into one word per column, copies settings onto new followers and
 * sends changed words. ApplyLinkFlags and ReapplyLinks pass the pressed state on to the host's
 * window.
 */
#include "editor/dialogs/flinksel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "controls/common/theme.h"
#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

namespace {

// The name of a channel as the matrix writes it: "InA".."InD", "Out1".."Out4".
QString ChannelText(int channel)
{
    // Channel 2 gives "InC", and channel 5 gives "Out2".
    return channel < 4 ? QStringLiteral("In") + QChar(u'A' + channel)
                       : QStringLiteral("Out") + QChar(u'1' + channel - 4);
}

// Row and column suffixes of the button names: a letter for the inputs, a
// digit for the outputs.
QChar Suffix(int channel)
{
    return channel < 4 ? QChar(u'A' + channel) : QChar(u'1' + channel - 4);
}

QString ButtonName(int row, int column)
{
    // Row channel 5 and column channel 4 give "rzb2LinkOut1"; Button depends on these names being
    // unique.
    return QStringLiteral("rzb") + Suffix(row) + (row < 4 ? QStringLiteral("LinkIn") : QStringLiteral("LinkOut")) +
           Suffix(column);
}

// Pixel distances between the staircase's columns and rows.
constexpr int ColumnStep = 80;
constexpr int RowStep = 56;

} // namespace

TfmLinkSel::TfmLinkSel(ChannelHost &host, QWidget *parent)
    : ModalDialog(parent, QStringLiteral("fmLinkSel"), QStringLiteral("Link Selection"), QSize(681, 344), true),
      m_host(host)
{
    // %1 becomes the theme's focus colour. The linkRow, linkButton and linkHeading properties set
    // in BuildSide select which widgets these rules reach.
    setStyleSheet(
        GroupPanelSheet(QStringLiteral("QGroupBox#rzgLinkSelIn, QGroupBox#rzgLinkSelOut")) + QStringLiteral(
                                                                                                 "QWidget[linkRow=\"true\"] { background: transparent; }"
                                                                                                 "QPushButton[linkButton=\"true\"] { background-color: rgb(236, 238, 242); color: rgb(40, 40, 40);"
                                                                                                 " border: 1px solid rgb(120, 128, 140); border-radius: 3px; font-weight: bold; }"
                                                                                                 "QPushButton[linkButton=\"true\"]:focus { border: 2px solid %1; }"
                                                                                                 "QPushButton[linkButton=\"true\"]:checked { background-color: rgb(24, 120, 48); color: white;"
                                                                                                 " border: 1px solid rgb(10, 90, 30); }"
                                                                                                 "QPushButton[linkButton=\"true\"]:checked:focus { border: 2px solid %1; }"
                                                                                                 "QPushButton[linkButton=\"true\"]:disabled { background-color: rgb(200, 200, 200);"
                                                                                                 " color: rgb(90, 90, 90); border: 1px solid rgb(175, 175, 175); }"
                                                                                                 "QLabel[linkHeading=\"true\"] { background-color: rgb(70, 80, 98); color: white; font-weight: bold;"
                                                                                                 " border-radius: 3px; }")
                                                                                                 .arg(theme::Focus.name()));

    rzgLinkSelIn = new QGroupBox(this);
    rzgLinkSelIn->setObjectName(QStringLiteral("rzgLinkSelIn"));
    rzgLinkSelIn->setGeometry(8, 8, 328, 282);
    rzgLinkSelOut = new QGroupBox(this);
    rzgLinkSelOut->setObjectName(QStringLiteral("rzgLinkSelOut"));
    rzgLinkSelOut->setGeometry(345, 8, 328, 282);
    // The second argument is the first channel of the side: 0 for the inputs, 4 for the outputs.
    BuildSide(rzgLinkSelIn, 0);
    BuildSide(rzgLinkSelOut, 4);

    bnSet = NewDialogButton(QStringLiteral("Set"), QStringLiteral("bnSet"), this, QRect(445, 302, 105, 32));
    bnExit = NewDialogButton(QStringLiteral("Exit"), QStringLiteral("bnExit"), this, QRect(562, 302, 105, 32));
    connect(bnSet, &QPushButton::clicked, this, &TfmLinkSel::bnSetClick);
    connect(bnExit, &QPushButton::clicked, this, &TfmLinkSel::bnExitClick);
}

void TfmLinkSel::BuildSide(QGroupBox *box, int side)
{
    for (int c = 0; c < 4; ++c) {
        const QString name = (side == 0 ? QStringLiteral("lbLinkSelIn") : QStringLiteral("lbLinkSelOut")) +
                             Suffix(side + c);
        auto *heading = new QLabel(ChannelText(side + c), box);
        heading->setObjectName(name);
        heading->setProperty("linkHeading", true);
        heading->setAlignment(Qt::AlignCenter);
        heading->setGeometry(12 + c * ColumnStep, 12, 68, 24);
    }
    for (int r = 0; r < 4; ++r) {
        // One radio group per row: exactly one button down, none released
        // by clicking it.
        auto *row = new QWidget(box);
        row->setObjectName((side == 0 ? QStringLiteral("rgLinkIn") : QStringLiteral("rgLinkOut")) + Suffix(side + r));
        row->setProperty("linkRow", true);
        // The row widget widens with r, so row r holds its r + 1 buttons and the rows form a
        // staircase.
        row->setGeometry(8, 46 + r * RowStep, (r + 1) * ColumnStep, RowStep - 6);
        auto *group = new QButtonGroup(row);
        group->setExclusive(true);
        for (int c = 0; c <= r; ++c) {
            // Every button in a row carries the row's channel name and sits under the heading of
            // its column channel.
            auto *b = new QPushButton(ChannelText(side + r), row);
            b->setObjectName(ButtonName(side + r, side + c));
            b->setProperty("linkButton", true);
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::TabFocus);
            b->setGeometry(4 + c * ColumnStep, 6, 68, 38);
            group->addButton(b, c);
            // At the start each channel leads itself.
            if (c == r)
                b->setChecked(true);
            const int rowChannel = side + r, columnChannel = side + c;
            // clicked fires only on user input, not on setChecked, so code that presses a button
            // runs RowClick itself.
            connect(b, &QPushButton::clicked, this, [this, rowChannel, columnChannel] {
                RowClick(rowChannel, columnChannel);
            });
        }
    }
}

void TfmLinkSel::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_LINK_TITLE")));
    bnSet->setText(GetLangText(QStringLiteral("SID_SET")));
    bnExit->setText(GetLangText(QStringLiteral("SID_EXIT")));
    SelectionChanged = false;
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

QAbstractButton *TfmLinkSel::Button(int row, int column) const
{
    // Rejects channels out of range, pairs from different sides and columns right of the row. For
    // example, (2, 5) and (1, 2) give null, and (6, 4) is a button.
    if (row < 0 || row > 7 || column < 0 || column > 7 || (row < 4) != (column < 4) || column > row)
        return nullptr;
    return findChild<QAbstractButton *>(ButtonName(row, column));
}

void TfmLinkSel::RowClick(int row, int column)
{
    SelectionChanged = true;
    // k is the row's place in its side and side is its base. For example, row 6 gives k 2 and side
    // 4.
    const int k = row % 4;
    const int side = row - k;
    // The first row has one button; the last row has no later rows.
    if (k == 0 || k == 3)
        return;
    // Each later row on the side has a button in this row's column. Trace: row 5 set to follow
    // channel 4 disables the column-5 buttons of rows 6 and 7. If row 6 was down there, its own
    // button is pressed and RowClick(6, 6) runs, which enables row 7's column-6 button again.
    for (int later = side + k + 1; later < side + 4; ++later) {
        QAbstractButton *b = Button(later, row);
        if (!b)
            return;
        if (column == row) {
            // The channel leads itself: later channels may follow it.
            b->setEnabled(true);
            continue;
        }
        // The channel follows another: nobody may follow it any more, and a
        // later channel that did leads itself again.
        b->setEnabled(false);
        if (b->isChecked()) {
            QAbstractButton *own = Button(later, later);
            if (!own)
                return;
            own->setChecked(true);
            RowClick(later, later);
        }
    }
}

// Channel 6 gives side 4, and rows 6 and 7 are tested against bits 2 and 3. For example, word
// 0b0011 for channel 4 presses rows 4 and 5 in column 4.
void TfmLinkSel::ShowLinkMask(int channel, uint16_t word)
{
    if (channel < 0 || channel > 7)
        return;
    const int side = channel - channel % 4;
    for (int row = channel; row < side + 4; ++row) {
        QAbstractButton *b = Button(row, channel);
        if (!b)
            return;
        // A clear bit presses nothing, and that row keeps whichever button it has down.
        if (word >> (row - side) & 1u) {
            b->setChecked(true);
            RowClick(row, channel);
        }
    }
}

void TfmLinkSel::ApplyLinkFlags()
{
    for (int ch = 0; ch < 8; ++ch) {
        QAbstractButton *own = Button(ch, ch);
        if (!own)
            return;
        // A channel leads when its own button is down; a leader also gets its own caption update.
        const bool leads = own->isChecked();
        m_host.UpdateOverlayButtons(ch, leads);
        if (leads)
            m_host.UpdateLinkCaptions(ch, ch);
    }
}

void TfmLinkSel::ReapplyLinks()
{
    // Walks each column, then its rows from the diagonal down, so leaders, which are column c at
    // row c, are updated along with their followers.
    for (int side : {0, 4})
        for (int c = side; c < side + 4; ++c)
            for (int r = c; r < side + 4; ++r) {
                QAbstractButton *b = Button(r, c);
                if (!b)
                    return;
                if (b->isChecked())
                    m_host.UpdateLinkCaptions(c, r);
            }
}

void TfmLinkSel::bnSetClick()
{
    bool changed = false;
    // Inputs first; per side the leaders in column order, each leader's new
    // followers taking its settings before its new word goes out.
    for (int side : {0, 4})
        for (int c = side; c < side + 4; ++c) {
            // Collects the rows pressed in column c, bit r - side each. A channel that follows
            // another has nothing down in its column, so its word stays 0.
            uint16_t word = 0;
            for (int r = c; r < side + 4; ++r) {
                QAbstractButton *b = Button(r, c);
                if (!b)
                    return;
                if (!b->isChecked())
                    continue;
                const int bit = r - side;
                word |= uint16_t(1u << bit);
                // Only bits new against the stored word copy settings. For example, stored 0b0001
                // for channel 0 with rows 0 and 2 now down gives 0b0101, so only channel 0 is
                // copied onto channel 2.
                if (!(m_host.GetLinkWord(c) >> bit & 1u)) {
                    m_host.UpdateLinkCaptions(c, r);
                    m_host.CopyChannel(c, r, false);
                    changed = true;
                }
            }
            if (m_host.GetLinkWord(c) != word) {
                m_host.SetChannelLink(c, word);
                changed = true;
            }
        }
    // After any change the host rereads, the leader flags are passed on and the gain page shows;
    // the dialog is accepted either way.
    if (changed) {
        m_host.RereadAfterLink();
        ApplyLinkFlags();
        m_host.ShowGainPage();
    }
    QDialog::accept();
}

void TfmLinkSel::bnExitClick()
{
    // Clicks that were not applied are undone.
    if (SelectionChanged)
        for (int ch = 0; ch < 8; ++ch)
            ShowLinkMask(ch, m_host.GetLinkWord(ch));
    Close();
}

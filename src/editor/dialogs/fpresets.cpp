/*
 * Implements the two preset lists and the name dialog they share. A list, for store or for recall,
 * keeps one 14-byte name per row and shows them in a read-only two-column table. Clicking or
 * activating a row fills the shared TfmStoreName with that row's name, index, title and mode, and
 * shows it in front of that list. OK in the name dialog pads the typed name, closes the list as
 * accepted and asks the connection to store or recall the preset. A stored name is also copied
 * into both lists, one row further down in the recall list. Cancel, Esc and the close box in the
 * name dialog only hide it.
 */
#include "editor/dialogs/fpresets.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "controls/common/theme.h"
#include "editor/dialogs/devicetexts.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

namespace {

// Every row holds this name until SetPresetName replaces it.
const QByteArray DefaultPresetName = QByteArrayLiteral("Default Preset");

// A row's key as the list shows it: five blanks and the preset number.
QString RowKey(bool store, int row)
{
    // Store rows are numbered from 1 and recall rows from 0, so store row 0 and recall row 1 both
    // show PresetNumberKey(1).
    return QStringLiteral("     ") + PresetNumberKey(store ? row + 1 : row);
}

} // namespace

TfmPresetList::TfmPresetList(bool store, QWidget *parent)
    : QDialog(parent, NoBorderIconFlags()),
      m_store(store),
      m_names(size_t(store ? 30 : 31), DefaultPresetName)
{
    setObjectName(store ? QStringLiteral("fmStorePreset") : QStringLiteral("fmRecallPreset"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(260, store ? 319 : 316);
    SetDialogBackground(this);

    lPresetSelect = new QLabel(store ? QStringLiteral("Store Preset") : QStringLiteral("Recall Preset"), this);
    lPresetSelect->setObjectName(QStringLiteral("lPresetSelect"));
    lPresetSelect->setAlignment(Qt::AlignCenter);
    lPresetSelect->setGeometry(10, 6, 240, 22);

    vledPresetName = new QTableWidget(int(m_names.size()), 2, this);
    vledPresetName->setObjectName(QStringLiteral("vledPresetName"));
    // The table fills the window between the caption, which ends at 32, and the 48-pixel button
    // strip: 319-80 = 239 pixels high for store and 236 for recall.
    vledPresetName->setGeometry(10, 32, 240, height() - 32 - 48);
    // Names change only through SetPresetName, never by editing cells.
    vledPresetName->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vledPresetName->setSelectionBehavior(QAbstractItemView::SelectRows);
    vledPresetName->setSelectionMode(QAbstractItemView::SingleSelection);
    vledPresetName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vledPresetName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vledPresetName->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the list for the button; the arrows move through the rows.
    vledPresetName->setTabKeyNavigation(false);
    vledPresetName->verticalHeader()->hide();
    vledPresetName->verticalHeader()->setDefaultSectionSize(20);
    vledPresetName->setColumnWidth(0, 69);
    vledPresetName->horizontalHeader()->setStretchLastSection(true);
    vledPresetName->setHorizontalHeaderLabels({QStringLiteral(" Number"), QStringLiteral("         Name")});
    QFont f = vledPresetName->font();
    f.setPixelSize(15);
    vledPresetName->setFont(f);
    for (int r = 0; r < RowCount(); ++r) {
        vledPresetName->setItem(r, 0, new QTableWidgetItem(RowKey(store, r)));
        vledPresetName->setItem(r, 1, new QTableWidgetItem);
        ShowRow(r);
    }
    // Every click chooses, also a second one on the same row.
    connect(vledPresetName, &QTableWidget::cellClicked, this, [this](int row, int) { vledPresetNameSelectCell(row); });
    // Activating the current row (by Enter or a double-click, as the platform defines activation)
    // chooses it as well.
    connect(vledPresetName, &QTableWidget::cellActivated, this,
            [this](int row, int) { vledPresetNameSelectCell(row); });

    // x = (260-96)/2 = 82 centres the 96-wide button, 40 pixels above the bottom edge.
    bnCancel = NewDialogButton(QStringLiteral("Cancel"), QStringLiteral("bnCancel"), this, QRect((260 - 96) / 2, height() - 40, 96, 30));
    connect(bnCancel, &QPushButton::clicked, this, &TfmPresetList::bnCancelClick);
}

void TfmPresetList::ShowRow(int row)
{
    // A row without a name item is skipped; the name is shown after two blanks.
    if (QTableWidgetItem *item = vledPresetName->item(row, 1))
        item->setText(QStringLiteral("  ") + ShownPresetName(m_names[size_t(row)], false));
}

void TfmPresetList::SetPresetName(int row, const QByteArray &name)
{
    if (row < 0 || row >= RowCount())
        return;
    // Names are kept at exactly 14 bytes: longer ones are cut and shorter ones padded with blanks,
    // so "Live" becomes "Live" followed by ten blanks. Rows outside the list are ignored.
    QByteArray fixed = name.left(14);
    fixed.append(QByteArray(14 - fixed.size(), ' '));
    m_names[size_t(row)] = fixed;
    ShowRow(row);
}

QByteArray TfmPresetList::PresetName(int row) const
{
    // A row outside the list gives an empty array.
    return row >= 0 && row < RowCount() ? m_names[size_t(row)] : QByteArray();
}

void TfmPresetList::ShowModal()
{
    if (isVisible())
        return;
    // This does not block; a call while the list is visible does nothing.
    open();
}

QString TfmPresetList::CaptionKey() const
{
    return m_store ? QStringLiteral("SID_SAVE_PRESET") : QStringLiteral("SID_RECALL_PRESET");
}

void TfmPresetList::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(CaptionKey()));
    lPresetSelect->setText(GetLangText(CaptionKey()));
    bnCancel->setText(GetLangText(QStringLiteral("SID_CANCEL")));
    vledPresetName->setHorizontalHeaderLabels(
        {GetLangText(QStringLiteral("SID_PST_NUM")), GetLangText(QStringLiteral("SID_PST_NAME"))});
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TfmPresetList::vledPresetNameSelectCell(int row)
{
    // Without a name dialog, or for a row outside the list, a click does nothing.
    if (!m_nameDialog || row < 0 || row >= RowCount())
        return;
    // All four setters run before ShowFor, whose showEvent reads StoreMode to unlock or lock the
    // name box.
    m_nameDialog->SetPresetName(m_names[size_t(row)]);
    m_nameDialog->SetPresetIndex(row);
    m_nameDialog->SetTitle(PresetTitle(m_store, row));
    m_nameDialog->SetStoreMode(m_store);
    m_nameDialog->ShowFor(this);
}

void TfmPresetList::bnCancelClick()
{
    // Focus goes back to the table before the list closes, so the table has focus when the list is
    // shown again.
    vledPresetName->setFocus();
    QDialog::reject();
}

void TfmPresetList::reject()
{
    // Esc and the close box: as Cancel, and the name dialog goes with the list.
    if (m_nameDialog && m_nameDialog->isVisible() && m_nameDialog->parentWidget() == this)
        m_nameDialog->hide();
    bnCancelClick();
}

// ---------------------------------------------------------------------------

TfmStoreName::TfmStoreName(Connection &connection, TfmStorePreset &store, TfmRecallPreset &recall)
    : QDialog(&store, NoBorderIconFlags()),
      m_conn(connection),
      m_storeList(store),
      m_recallList(recall)
{
    // The name dialog starts as a child of the store list; ShowFor moves it to whichever list was
    // clicked.
    setObjectName(QStringLiteral("fmStoreName"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(240, 148);
    SetDialogBackground(this);

    lblPresetName = new QLabel(QStringLiteral("Preset Name"), this);
    lblPresetName->setObjectName(QStringLiteral("lblPresetName"));
    lblPresetName->setAlignment(Qt::AlignCenter);
    lblPresetName->setGeometry(10, 10, 220, 22);
    lTitle = new QLabel(QStringLiteral("F00 : "), this);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setGeometry(14, 48, 56, 24);
    edName = new QLineEdit(QStringLiteral("Default Preset"), this);
    edName->setObjectName(QStringLiteral("edName"));
    // The limit of 14 characters matches the 14-byte names the lists keep.
    edName->setMaxLength(14);
    edName->setGeometry(70, 46, 156, 26);
    theme::SetLightBox(edName, QColor(223, 255, 255));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true); // Enter in the name box
    btnOK->setGeometry(26, 100, 88, 30);
    bnCancel = NewDialogButton(QStringLiteral("Cancel"), QStringLiteral("bnCancel"), this, QRect(126, 100, 88, 30));
    connect(btnOK, &QPushButton::clicked, this, &TfmStoreName::btnOKClick);
    connect(bnCancel, &QPushButton::clicked, this, &TfmStoreName::bnCancelClick);
}

void TfmStoreName::SetPresetName(const QByteArray &name)
{
    edName->setText(ShownPresetName(name, true));
}

void TfmStoreName::SetTitle(const QString &text)
{
    lTitle->setText(text);
}

void TfmStoreName::ShowFor(TfmPresetList *list)
{
    // In front of the list, outside its modality, so the list stays usable
    // behind the dialog only after this one is gone.
    if (parentWidget() != list) {
        // Reparenting makes the widget invisible, so a dialog that was open goes through the full
        // show() path below instead of being refreshed in place.
        const bool wasVisible = isVisible();
        setParent(list, windowFlags());
        if (wasVisible)
            hide();
    }
    if (isVisible()) {
        // Another row while open: the dialog shows that row.
        showEvent(nullptr);
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TfmStoreName::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_PST_NAME")));
    lblPresetName->setText(GetLangText(QStringLiteral("SID_PST_NAME")));
    btnOK->setText(GetLangText(QStringLiteral("SID_EXIT_OK")));
    bnCancel->setText(GetLangText(QStringLiteral("SID_EXIT_CANCEL")));
    if (event && !event->spontaneous())
        CentreOnScreen(this);
    // Store mode: typing replaces the name; recall mode only shows it.
    edName->setEnabled(StoreMode);
    if (StoreMode) {
        edName->setFocus();
        edName->selectAll();
    } else {
        btnOK->setFocus();
    }
    if (event)
        QDialog::showEvent(event);
}

void TfmStoreName::btnOKClick()
{
    // The typed text is padded into the stored byte form and shown back exactly as it will be
    // kept.
    const QByteArray padded = PaddedPresetName(edName->text());
    edName->setText(AnsiToWide(padded));
    if (StoreMode) {
        // Over a live link the list is hidden first. done() then ends the list as accepted, and
        // only after both windows are down does the request go out.
        if (m_conn.IsConnected())
            m_storeList.hide();
        hide();
        m_storeList.done(QDialog::Accepted);
        m_conn.StorePreset(PresetIndex, padded);
        // Recall rows are numbered from 0 and store rows from 1, so store row n appears as recall
        // row n+1.
        m_recallList.SetPresetName(PresetIndex + 1, padded);
        m_storeList.SetPresetName(PresetIndex, padded);
    } else {
        if (m_conn.IsConnected())
            m_recallList.hide();
        hide();
        m_recallList.done(QDialog::Accepted);
        // Recall sends only the index; the name in the box is not sent.
        m_conn.RecallPreset(PresetIndex);
    }
}

void TfmStoreName::bnCancelClick()
{
    // Cancel only hides the dialog. The list behind stays open, so another row can be chosen.
    hide();
}

void TfmStoreName::reject()
{
    bnCancelClick();
}

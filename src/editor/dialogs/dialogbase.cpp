/*
 * Builds the shared message dialog: a fixed-size window with an icon and a word-wrapped message in
 * a themed group box, an OK default button, and a Cancel button when Names gives one an object
 * name. Subclasses register language keys with SetTextKeys. On every show, showEvent looks those
 * keys up, lays the buttons out again to fit the new captions and centres the window. Confirm runs
 * the modal loop and turns its result into a bool.
 */
#include "editor/dialogs/dialogbase.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

MessageDialog::MessageDialog(const Names &names, const QSize &clientSize, Icon icon, QWidget *parent)
    : QDialog(parent, NoBorderIconFlags())
{
    setObjectName(names.Form);
    setModal(true);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(clientSize);
    SetDialogBackground(this);

    const int w = clientSize.width();
    // The bottom 44 pixels hold the button row; the group box fills the rest, with a 10-pixel
    // margin on every side.
    const int buttonTop = clientSize.height() - 44;

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(10, 10, w - 20, buttonTop - 20);
    // The message stands in a raised panel of the theme.
    GroupBox1->setStyleSheet(GroupPanelSheet(QStringLiteral("QGroupBox#GroupBox1")));

    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QStyle::StandardPixmap sp =
        icon == Icon::Question ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
    Image1->setPixmap(style()->standardIcon(sp).pixmap(40, 40));
    // The 40-pixel icon is centred vertically at the box's left edge, and the message starts at x
    // 60, just right of it.
    Image1->setGeometry(12, (GroupBox1->height() - 40) / 2, 40, 40);

    m_message = new QLabel(GroupBox1);
    m_message->setObjectName(names.Message);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setGeometry(60, 6, GroupBox1->width() - 68, GroupBox1->height() - 12);
    m_message->setText(names.Text);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // An empty Cancel name leaves m_cancel null, and every later use of it checks for that.
    if (!names.Cancel.isEmpty()) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(names.Cancel);
        m_cancel->setAutoDefault(false);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    PlaceButtons();
}

void MessageDialog::PlaceButtons()
{
    // As wide as the longest caption needs, within the window.
    constexpr int gap = 16, bh = 30;
    const int w = width();
    const int top = height() - 44;
    const int count = m_cancel ? 2 : 1;
    int bw = qMax(88, btnOK->sizeHint().width());
    if (m_cancel)
        bw = qMax(bw, m_cancel->sizeHint().width());
    // Caps the width so all buttons fit; in a 300-wide window with two buttons the cap is (300 -
    // 20 - 16) / 2 = 132, and at that width left becomes (300 - 264 - 16) / 2 = 10.
    bw = qMin(bw, (w - 20 - (count - 1) * gap) / count);
    const int left = (w - count * bw - (count - 1) * gap) / 2;
    btnOK->setGeometry(left, top, bw, bh);
    if (m_cancel)
        m_cancel->setGeometry(left + bw + gap, top, bw, bh);
}

void MessageDialog::SetTextKeys(const QString &caption, const QString &message, const QString &ok,
                                const QString &cancel)
{
    m_captionKey = caption;
    m_messageKey = message;
    m_okKey = ok;
    m_cancelKey = cancel;
}

bool MessageDialog::Confirm()
{
    if (isVisible())
        return false; // already asking: the open dialog gives the answer
    return exec() == QDialog::Accepted;
}

void MessageDialog::showEvent(QShowEvent *event)
{
    // The texts follow the language chosen since the last time.
    if (!m_captionKey.isEmpty())
        setWindowTitle(GetLangText(m_captionKey));
    if (!m_messageKey.isEmpty())
        m_message->setText(GetLangText(m_messageKey));
    if (!m_okKey.isEmpty())
        btnOK->setText(GetLangText(m_okKey));
    if (m_cancel && !m_cancelKey.isEmpty())
        m_cancel->setText(GetLangText(m_cancelKey));
    // Translated captions can change the buttons' size hints, so the buttons are placed again
    // before the window appears.
    PlaceButtons();
    // Only shows the program asks for are centred; a spontaneous show sent by the window system
    // keeps the window where it is.
    if (!event->spontaneous())
        CentreOnScreen(this);
    btnOK->setFocus();
    QDialog::showEvent(event);
}

/*
 * Builds the link, copy, channel-name, name-list and test-signal dialogs, connects five menu
 * actions to slots that show them modally, and watches each routing-page name label so that a left
 * release inside it opens the name dialog for that label's channel. The dialogs call back through
 * the ChannelHost overrides, which pass each request on to the parameter image, the connection,
 * the button bar or the window. The Refill methods push stored values back into the dialogs, and
 * each one first checks that its dialog exists.
 */
#include "editor/mainwindow/channellinks.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/frs232code.h"
#include "editor/dialogs/ftest.h"
#include "editor/kit/buttons.h"
#include "editor/mainwindow/windowcontrols.h"
#include "editor/pages/pagecontrols.h"

ChannelLinks::ChannelLinks(QWidget &dialogParent, Window &window, Connection &conn, LUnitControl &image,
                           const MenuItems &menus, const BarControls &bar, const MatrixPageControls &matrix)
    : QObject(&dialogParent),
      m_dialogParent(dialogParent),
      m_window(window),
      m_conn(conn),
      m_image(image),
      m_bar(bar),
      m_matrix(matrix)
{
    // Each of these four dialogs gets this object as its host, so its requests come back through
    // the overrides below.
    m_linkSel = new TfmLinkSel(*this, &m_dialogParent);
    m_copy = new TfmCopy(*this, &m_dialogParent);
    m_channelName = new TfmChannelName(*this, &m_dialogParent);
    m_chNameList = new TfmChNameList(*this, &m_dialogParent);
    // The test dialog is given the connection itself rather than this host.
    m_test = new TfmTest(m_conn, &m_dialogParent);
    // The protocol help windows lay out a long text: they are made when the
    // help is first asked for, not before the window shows.

    const std::pair<QAction *, void (ChannelLinks::*)()> items[] = {
        {menus.Link, &ChannelLinks::LinkClick},
        {menus.Copy, &ChannelLinks::CopyClick},
        {menus.ChNameList, &ChannelLinks::ChNameListClick},
        {menus.TestTone, &ChannelLinks::TestToneClick},
        {menus.Rs232Code, &ChannelLinks::Rs232CodeClick},
    };
    // Each action's triggered signal goes straight to its member slot; the pair table keeps the
    // menu and handler lists side by side.
    for (const auto &[a, handler] : items)
        connect(a, &QAction::triggered, this, handler);

    // The row index is the channel number; the hash maps each label back to it, because the filter
    // receives only the watched object.
    for (int channel = 0; channel < int(m_matrix.Rows.size()); ++channel) {
        QLabel *label = m_matrix.Rows[size_t(channel)].UserName;
        // The hand-point cursor over a label that opens the name dialog.
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        m_nameLabels.insert(label, channel);
    }
}

ChannelLinks::~ChannelLinks() = default;

bool ChannelLinks::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog opens on release, and only if the release point is still inside the label, so
    // dragging off the label before letting go cancels the click.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto label = m_nameLabels.constFind(watched);
        if (mouse->button() == Qt::LeftButton && label != m_nameLabels.constEnd() &&
            m_matrix.Rows[size_t(*label)].UserName->rect().contains(mouse->position().toPoint()))
            lbMatrixChNameInAClick(*label);
    }
    // The event is passed on, not consumed, so the label still gets its own mouse handling.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Menu and labels

void ChannelLinks::LinkClick()
{
    if (m_linkSel)
        m_linkSel->ShowModal();
}

void ChannelLinks::CopyClick()
{
    if (m_copy)
        m_copy->ShowModal();
}

void ChannelLinks::ChNameListClick()
{
    if (m_chNameList)
        m_chNameList->ShowModal();
}

void ChannelLinks::TestToneClick()
{
    if (m_test)
        m_test->ShowModal();
}

void ChannelLinks::Rs232CodeClick()
{
    // Both help windows are made on the first request and reused by later clicks.
    if (!m_codeEnglish) {
        m_codeEnglish = new TfmRs232Code(true, &m_dialogParent);
        // The other-language help window is made beside it and never shown.
        m_code = new TfmRs232Code(false, &m_dialogParent);
    }
    m_codeEnglish->ShowModal();
}

void ChannelLinks::lbMatrixChNameInAClick(int channel)
{
    if (!m_channelName)
        return;
    // The dialog gets the channel and the label's current text, converted to the narrow encoding,
    // before it opens.
    m_channelName->SetChannel(channel);
    m_channelName->SetChannelName(WideToAnsi(m_matrix.Rows[size_t(channel)].UserName->text()));
    m_channelName->ShowModal();
}

// ---------------------------------------------------------------------------
// Links and copies

uint16_t ChannelLinks::GetLinkWord(int channel)
{
    return m_image.GetLinkWord(channel);
}

void ChannelLinks::SetChannelLink(int channel, uint16_t word)
{
    m_image.SetLinkMask(channel, word);
}

void ChannelLinks::CopyChannel(int from, int to, bool refresh)
{
    m_conn.CopyChannel(from, to, refresh);
}

void ChannelLinks::UpdateLinkCaptions(int leader, int member)
{
    // Only channels 4 to 7 have page buttons; leader 5 with member 6 captions the member's button
    // "3=2", and a channel that leads itself (6, 6) gets "Out3".
    if (member < 4 || member > 7 || leader < 4 || leader > 7)
        return; // the inputs have no page buttons
    m_bar.PageButton(OutputChannel::FromChannel(member)->OwnPage())->SetCaption(leader == member ? QStringLiteral("Out") + QString::number(member - 3) : QString::number(member - 3) + QLatin1Char('=') + QString::number(leader - 3));
}

void ChannelLinks::RereadAfterLink()
{
    // The online state is read before the reread, so the choice of focus depends on the state the
    // reread started from.
    const bool online = m_conn.IsOnline();
    m_conn.RereadAfterLink();
    if (online)
        m_bar.Link->setFocus();
}

void ChannelLinks::UpdateOverlayButtons(int channel, bool leads)
{
    m_window.UpdateOverlayButtons(channel, leads);
}

void ChannelLinks::ShowGainPage()
{
    m_window.ShowGainPage();
}

// ---------------------------------------------------------------------------
// Names

QByteArray ChannelLinks::GetChannelName(int channel)
{
    // Copies the image's name bytes, at their stored length, into a new byte array.
    const ByteSpan name = m_image.GetName(channel);
    return QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
}

void ChannelLinks::ApplyChannelName(int channel, const QByteArray &name)
{
    // A channel outside the routing page's rows is ignored.
    if (channel < 0 || channel >= int(m_matrix.Rows.size()))
        return;
    QLabel *label = m_matrix.Rows[size_t(channel)].UserName;
    // An output's page button carries its name as its tip.
    const std::optional<OutputChannel> output = OutputChannel::FromChannel(channel);
    // Inputs have no page button, so for them only the label changes.
    QWidget *button = output ? m_bar.PageButton(output->OwnPage()) : nullptr;
    // The name is cut or zero-padded to exactly 8 bytes: "Kick" gains four NULs, and a 10-byte
    // name loses its last two.
    QByteArray bytes = name.left(8);
    bytes.append(QByteArray(8 - bytes.size(), '\0'));
    const QString text = DeviceNameToWide(reinterpret_cast<const uint8_t *>(bytes.constData()), 8, 8);
    if (button)
        button->setToolTip(text);
    label->setText(text);
    // The image stores the same padded 8 bytes that were shown, so the label, the tip and the
    // image agree.
    m_image.SetChannelName(channel, ByteSpan(reinterpret_cast<const uint8_t *>(bytes.constData()), 8));
}

// ---------------------------------------------------------------------------
// Refill

void ChannelLinks::RefillLinkMask(int channel)
{
    if (m_linkSel)
        m_linkSel->ShowLinkMask(channel, GetLinkWord(channel));
}

void ChannelLinks::RefillLinks()
{
    if (!m_linkSel)
        return;
    // The flags are applied before the links are applied again.
    m_linkSel->ApplyLinkFlags();
    m_linkSel->ReapplyLinks();
}

void ChannelLinks::RefillTestSignal()
{
    if (m_test)
        m_test->ShowWorkMode(m_image.GetWorkMode(), m_image.GetSineIndex());
}

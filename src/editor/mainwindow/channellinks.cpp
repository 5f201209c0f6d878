#include "editor/mainwindow/channellinks.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "connection/protocol/conversions.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/frs232code.h"
#include "editor/dialogs/ftest.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"

ChannelLinks::ChannelLinks(TfmMain &window)
    : QObject(&window),
      m_w(window)
{
    m_linkSel = new TfmLinkSel(*this, &m_w);
    m_copy = new TfmCopy(*this, &m_w);
    m_channelName = new TfmChannelName(*this, &m_w);
    m_chNameList = new TfmChNameList(*this, &m_w);
    m_test = new TfmTest(m_w.Conn(), &m_w);
    // The protocol help windows lay out a long text: they are made when the
    // help is first asked for, not before the window shows.

    const MenuItems &menus = m_w.Menus();
    const std::pair<QAction *, void (ChannelLinks::*)()> items[] = {
        {menus.Link, &ChannelLinks::LinkClick},
        {menus.Copy, &ChannelLinks::CopyClick},
        {menus.ChNameList, &ChannelLinks::ChNameListClick},
        {menus.TestTone, &ChannelLinks::TestToneClick},
        {menus.Rs232Code, &ChannelLinks::Rs232CodeClick},
    };
    for (const auto &[a, handler] : items)
        connect(a, &QAction::triggered, this, handler);

    for (const MatrixRowControls &row : m_w.Ui().Matrix.Rows) {
        // The hand-point cursor over a label that opens the name dialog.
        row.UserName->setCursor(Qt::PointingHandCursor);
        row.UserName->installEventFilter(this);
    }
}

ChannelLinks::~ChannelLinks() = default;

bool ChannelLinks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *label = qobject_cast<QLabel *>(watched);
        if (mouse->button() == Qt::LeftButton && label && label->rect().contains(mouse->position().toPoint()))
            lbMatrixChNameInAClick(label);
    }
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
    if (!m_codeEnglish) {
        m_codeEnglish = new TfmRs232Code(true, &m_w);
        // Made like the original's second help window, and never shown.
        m_code = new TfmRs232Code(false, &m_w);
    }
    m_codeEnglish->ShowModal();
}

void ChannelLinks::lbMatrixChNameInAClick(QObject *sender)
{
    auto *label = qobject_cast<QLabel *>(sender);
    if (!label || !m_channelName)
        return;
    const int channel = TagOf(label);
    if (channel < 0 || channel > 7)
        return;
    m_channelName->SetChannel(channel);
    m_channelName->SetChannelName(WideToAnsi(label->text()));
    m_channelName->ShowModal();
}

// ---------------------------------------------------------------------------
// Links and copies

uint16_t ChannelLinks::GetLinkWord(int channel)
{
    return m_w.Image().GetLinkWord(channel);
}

void ChannelLinks::SetChannelLink(int channel, uint16_t word)
{
    m_w.Image().SetLinkMask(channel, word);
}

void ChannelLinks::CopyChannel(int from, int to, bool refresh)
{
    m_w.Conn().CopyChannel(from, to, refresh);
}

void ChannelLinks::UpdateLinkCaptions(int leader, int member)
{
    if (member < 4 || member > 7 || leader < 4 || leader > 7)
        return; // the inputs have no page buttons
    m_w.Bar().Page(member)->SetCaption(leader == member ? QStringLiteral("Out") + QString::number(member - 3)
                                                        : QString::number(member - 3) + QLatin1Char('=') +
                                                              QString::number(leader - 3));
}

void ChannelLinks::RereadAfterLink()
{
    const bool online = m_w.Conn().IsOnline();
    m_w.Conn().RereadAfterLink();
    if (online)
        m_w.Bar().Link->setFocus();
}

void ChannelLinks::UpdateOverlayButtons(int channel, bool leads)
{
    m_w.UpdateOverlayButtons(channel, leads);
}

void ChannelLinks::ShowGainPage()
{
    TPageButton *gain = m_w.Bar().Page(10);
    m_w.rzbMenuOut1Click(gain);
    gain->setChecked(true);
}

// ---------------------------------------------------------------------------
// Names

QByteArray ChannelLinks::GetChannelName(int channel)
{
    const ByteSpan name = m_w.Image().GetName(channel);
    return QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
}

void ChannelLinks::ApplyChannelName(int channel, const QByteArray &name)
{
    const MatrixRowControls *row = m_w.Ui().MatrixRow(channel);
    if (!row)
        return;
    QLabel *label = row->UserName;
    // An output's page button carries its name as its tip.
    QWidget *button = channel >= 4 ? m_w.Bar().Page(channel) : nullptr;
    QByteArray bytes = name.left(8);
    bytes.append(QByteArray(8 - bytes.size(), '\0'));
    const QString text = DeviceNameToWide(reinterpret_cast<const uint8_t *>(bytes.constData()), 8, 8);
    if (button)
        button->setToolTip(text);
    label->setText(text);
    m_w.Image().SetChannelName(channel, ByteSpan(reinterpret_cast<const uint8_t *>(bytes.constData()), 8));
}

// ---------------------------------------------------------------------------
// Refill

bool ChannelLinks::Refilling() const
{
    // The start-up fill runs before the dialogs count as made.
    return !m_w.IsFirstFill();
}

void ChannelLinks::RefillLinkMask(int channel)
{
    if (m_linkSel && Refilling())
        m_linkSel->ShowLinkMask(channel, GetLinkWord(channel));
}

void ChannelLinks::RefillLinks()
{
    if (!m_linkSel || !Refilling())
        return;
    m_linkSel->ApplyLinkFlags();
    m_linkSel->ReapplyLinks();
}

void ChannelLinks::RefillTestSignal()
{
    if (m_test && Refilling())
        m_test->ShowWorkMode(m_w.Image().GetWorkMode(), m_w.Image().GetSineIndex());
}

// ---------------------------------------------------------------------------
// Overlay buttons of an output that follows another: the output pages' own.

void TfmMain::UpdateOverlayButtons(int c, bool visible)
{
    if (const auto output = OutputChannel::FromChannel(c); output && m_editor)
        m_editor->UpdateOverlayButtons(*output, visible);
}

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
      W(window)
{
    LinkSel = new TfmLinkSel(*this, &W);
    Copy = new TfmCopy(*this, &W);
    ChannelName = new TfmChannelName(*this, &W);
    ChNameList = new TfmChNameList(*this, &W);
    Test = new TfmTest(W.Conn(), &W);
    CodeEnglish = new TfmRs232Code(true, &W);
    // Made like the original's second help window, and never shown.
    Code = new TfmRs232Code(false, &W);

    const MenuItems &menus = W.Menus();
    const std::pair<QAction *, void (ChannelLinks::*)()> items[] = {
        {menus.Link, &ChannelLinks::LinkClick},
        {menus.Copy, &ChannelLinks::CopyClick},
        {menus.ChNameList, &ChannelLinks::ChNameListClick},
        {menus.TestTone, &ChannelLinks::TestToneClick},
        {menus.Rs232Code, &ChannelLinks::Rs232CodeClick},
    };
    for (const auto &[a, handler] : items)
        connect(a, &QAction::triggered, this, handler);

    for (const MatrixRowControls &row : W.Ui().Matrix.Rows) {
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
    if (LinkSel)
        LinkSel->ShowModal();
}

void ChannelLinks::CopyClick()
{
    if (Copy)
        Copy->ShowModal();
}

void ChannelLinks::ChNameListClick()
{
    if (ChNameList)
        ChNameList->ShowModal();
}

void ChannelLinks::TestToneClick()
{
    if (Test)
        Test->ShowModal();
}

void ChannelLinks::Rs232CodeClick()
{
    if (CodeEnglish)
        CodeEnglish->ShowModal();
}

void ChannelLinks::lbMatrixChNameInAClick(QObject *sender)
{
    auto *label = qobject_cast<QLabel *>(sender);
    if (!label || !ChannelName)
        return;
    const int channel = TagOf(label);
    if (channel < 0 || channel > 7)
        return;
    ChannelName->SetChannel(channel);
    ChannelName->SetChannelName(WideToAnsi(label->text()));
    ChannelName->ShowModal();
}

// ---------------------------------------------------------------------------
// Links and copies

uint16_t ChannelLinks::GetLinkWord(int channel)
{
    return W.Image().GetLinkWord(channel);
}

void ChannelLinks::SetChannelLink(int channel, uint16_t word)
{
    W.Image().SetLinkMask(channel, word);
}

void ChannelLinks::CopyChannel(int from, int to, bool refresh)
{
    W.Conn().CopyChannel(from, to, refresh);
}

void ChannelLinks::UpdateLinkCaptions(int leader, int member)
{
    if (member < 4 || member > 7 || leader < 4 || leader > 7)
        return; // the inputs have no page buttons
    W.Bar().Page(member)->SetCaption(leader == member ? QStringLiteral("Out") + QString::number(member - 3)
                                                      : QString::number(member - 3) + QLatin1Char('=') +
                                                            QString::number(leader - 3));
}

void ChannelLinks::RereadAfterLink()
{
    const bool online = W.Conn().IsOnline();
    W.Conn().RereadAfterLink();
    if (online)
        W.Bar().Link->setFocus();
}

void ChannelLinks::UpdateOverlayButtons(int channel, bool leads)
{
    W.UpdateOverlayButtons(channel, leads);
}

void ChannelLinks::ShowGainPage()
{
    TPageButton *gain = W.Bar().Page(10);
    W.rzbMenuOut1Click(gain);
    gain->setChecked(true);
}

// ---------------------------------------------------------------------------
// Names

QByteArray ChannelLinks::GetChannelName(int channel)
{
    const ByteSpan name = W.Image().GetName(channel);
    return QByteArray(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
}

void ChannelLinks::ApplyChannelName(int channel, const QByteArray &name)
{
    const MatrixRowControls *row = W.Ui().MatrixRow(channel);
    if (!row)
        return;
    QLabel *label = row->UserName;
    // An output's page button carries its name as its tip.
    QWidget *button = channel >= 4 ? W.Bar().Page(channel) : nullptr;
    QByteArray bytes = name.left(8);
    bytes.append(QByteArray(8 - bytes.size(), '\0'));
    const QString text = DeviceNameToWide(reinterpret_cast<const uint8_t *>(bytes.constData()), 8, 8);
    if (button)
        button->setToolTip(text);
    label->setText(text);
    W.Image().SetChannelName(channel, ByteSpan(reinterpret_cast<const uint8_t *>(bytes.constData()), 8));
}

// ---------------------------------------------------------------------------
// Refill

bool ChannelLinks::Refilling() const
{
    // The start-up fill runs before the dialogs count as made.
    return !W.IsFirstFill();
}

void ChannelLinks::RefillLinkMask(int channel)
{
    if (LinkSel && Refilling())
        LinkSel->ShowLinkMask(channel, GetLinkWord(channel));
}

void ChannelLinks::RefillLinks()
{
    if (!LinkSel || !Refilling())
        return;
    LinkSel->ApplyLinkFlags();
    LinkSel->ReapplyLinks();
}

void ChannelLinks::RefillTestSignal()
{
    if (Test && Refilling())
        Test->ShowWorkMode(W.Image().GetWorkMode(), W.Image().GetSineIndex());
}

// ---------------------------------------------------------------------------
// Overlay buttons of an output that follows another: the output pages' own.

void TfmMain::UpdateOverlayButtons(int c, bool visible)
{
    if (Editor)
        Editor->UpdateOverlayButtons(c, visible);
}

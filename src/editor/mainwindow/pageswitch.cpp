// The page switch of the main window.

#include <QGroupBox>
#include <QLabel>

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/channelstrip.h"

namespace {

// Switches the main window between its pages. rzbMenuOut1Click first maps the clicked page to the
// page actually shown, since a linked output shows its group leader's page through
// ShownOutputPage. It then gets the old and new pages' graph and parameter groups from PageGroups,
// recolours the bar buttons, hides the old groups and shows the new ones, and redraws held graphs
// and overlays. m_shownFft and m_shownParam remember what is on screen between switches, and
// CurrentPage keeps the clicked page rather than the shown one.
const QColor Lime(0, 255, 0);

} // namespace

bool TfmMain::PageGroups(Page page, TPageButton *&button, QWidget *&fft, QWidget *&param)
{
    // Every page's control set has a GraphGroup and a ParamGroup, so this one lambda serves all
    // pages.
    auto groups = [&](const auto &controls) {
        fft = controls.GraphGroup;
        param = controls.ParamGroup;
    };
    if (const std::optional<OutputChannel> output = OutputChannel::FromPage(page))
        groups(*m_pageUi.Output(output->Channel()));
    else if (page == Page::Comp)
        groups(m_pageUi.Comp);
    else if (page == Page::Delay)
        groups(m_pageUi.Delay);
    else if (page == Page::Gain)
        groups(m_pageUi.Gain);
    else if (page == Page::Matrix)
        groups(m_pageUi.Matrix);
    else if (page == Page::Gate)
        groups(m_pageUi.Gate);
    else
        return false;
    // On a false return none of the out-parameters has been written; on success fft and param are
    // filled first and the button comes from the bar.
    button = m_barUi.PageButton(page);
    return true;
}

// The output page that `output` shows: its own when it leads a group or
// stands alone, else that of the lowest output whose link word holds it; its
// own when no such output exists.
Page TfmMain::ShownOutputPage(OutputChannel output)
{
    // A non-zero link word marks a group leader, and a leader shows its own page.
    if (Image().GetLinkWord(output.Channel()) != 0)
        return output.OwnPage();
    // Example: output index 2 gives bit 0x4; outputs 0..3 are scanned lowest first, so the first
    // one whose word holds 0x4 counts as the leader.
    const uint16_t bit = uint16_t(1u << output.Index());
    for (int k = 0; k < 4; ++k)
        if (Image().GetLinkWord(OutputChannel(k).Channel()) & bit)
            return OutputChannel(k).OwnPage();
    return output.OwnPage();
}

void TfmMain::ShowGainPage()
{
    TPageButton *gain = m_barUi.PageButton(Page::Gain);
    // When Gain is already current the switch returns early, so the button is checked here as
    // well.
    rzbMenuOut1Click(Page::Gain);
    gain->setChecked(true);
}

void TfmMain::rzbMenuOut1Click(Page t)
{
    TPageButton *clicked = m_barUi.PageButton(t);
    if (!clicked)
        return;
    // CurrentPage holds the clicked page, so clicking another member of the same link group still
    // runs the switch even though the shown groups stay the same.
    if (t == CurrentPage)
        return;
    if (Conn().ActiveLinkKind() == LinkKind::Com)
        Conn().SetLinkUncountedResends(1);

    TPageButton *oldButton = nullptr;
    QWidget *oldFft = nullptr, *oldParam = nullptr;
    // A current page without groups stops the switch, and CurrentPage stays unchanged.
    if (!PageGroups(CurrentPage, oldButton, oldFft, oldParam))
        return;
    if (oldButton)
        oldButton->SetLettering(Qt::white);

    const std::optional<OutputChannel> output = OutputChannel::FromPage(t);
    const Page page = output ? ShownOutputPage(*output) : t;
    TPageButton *newButton = nullptr;
    QWidget *newFft = nullptr, *newParam = nullptr;
    if (!PageGroups(page, newButton, newFft, newParam))
        return;
    if (output) {
        const OutputChannel shownOutput = *OutputChannel::FromPage(page);
        if (Plot *plot = ChannelPlot(shownOutput.Channel())) {
            // The curve is hidden and then shown again so that the leader's total curve takes the
            // clicked output's colour.
            plot->HideCurve(TotalSlot);
            plot->ShowCurve(TotalSlot, CurveColorTable[size_t(output->Channel())]);
        }
        const OutputPageControls &shown = *m_pageUi.Output(shownOutput.Channel());
        shown.Graph->UpdateCurvePage();
        // Example: output index 2 gives "Out3"; the leader's page carries the clicked output's
        // name, not its own.
        const QString label = QStringLiteral("Out") + QString::number(output->Index() + 1);
        shown.ChannelName->setText(label);
        shown.Strip->Title()->setText(label);
    }
    clicked->SetLettering(Lime);
    clicked->setChecked(true);

    // Hide what is shown, which for a linked output is its leader's page.
    for (QWidget *shown : {m_shownFft.data(), m_shownParam.data(), oldFft, oldParam})
        if (shown && shown != newFft && shown != newParam)
            shown->hide();
    // Groups shared by the old and new page were skipped above, so they are never hidden and shown
    // again; param is raised before fft, which leaves the graph group on top.
    newParam->show();
    newFft->show();
    newParam->raise();
    newFft->raise();
    m_shownFft = newFft;
    m_shownParam = newParam;
    // Graphs that a refill left held while they were hidden are drawn now that they are visible.
    DrawHeldGraphs();

    if (t == Page::Gain)
        RefreshGainOverlays();
    else
        RefreshOutputOverlays(PageNumber(t));
    // The clicked page is stored, not the leader's page that is shown.
    CurrentPage = t;
}

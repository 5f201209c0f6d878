// The page switch of the main window.

#include <QGroupBox>
#include <QLabel>

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/channelstrip.h"

namespace {

const QColor Lime(0, 255, 0);

} // namespace

bool TfmMain::PageGroups(int page, QWidget *&button, QWidget *&fft, QWidget *&param)
{
    auto groups = [&](const auto &controls) {
        fft = controls.GraphGroup;
        param = controls.ParamGroup;
    };
    if (const OutputPageControls *output = m_pageUi.Output(page))
        groups(*output);
    else if (page == 8)
        groups(m_pageUi.Comp);
    else if (page == 9)
        groups(m_pageUi.Delay);
    else if (page == 10)
        groups(m_pageUi.Gain);
    else if (page == 11)
        groups(m_pageUi.Matrix);
    else if (page == 12)
        groups(m_pageUi.Gate);
    else
        return false;
    button = m_barUi.Page(page);
    return true;
}

// The output page that output o (1..4) shows: its own when it leads a group
// or stands alone, else that of the lowest output whose link word holds it;
// its own when no such output exists.
int TfmMain::ShownOutputPage(int output)
{
    const int own = output + 3;
    if (Image().GetLinkWord(own) != 0)
        return own;
    const uint16_t bit = uint16_t(1u << (output - 1));
    for (int k = 4; k <= 7; ++k)
        if (Image().GetLinkWord(k) & bit)
            return k;
    return own;
}

void TfmMain::rzbMenuOut1Click(QObject *sender)
{
    auto *clicked = qobject_cast<TPageButton *>(sender);
    if (!clicked)
        return;
    const int t = TagOf(clicked);
    if (t == CurrentPage)
        return;
    if (Conn().ActiveLinkKind() == LinkKind::Com)
        Conn().SetLinkUncountedResends(1);

    QWidget *oldButton = nullptr, *oldFft = nullptr, *oldParam = nullptr;
    if (!PageGroups(CurrentPage, oldButton, oldFft, oldParam))
        return;
    if (auto *b = qobject_cast<TPageButton *>(oldButton))
        b->SetLettering(Qt::white);

    int page = t;
    if (t >= 4 && t <= 7)
        page = ShownOutputPage(t - 3);
    QWidget *newButton = nullptr, *newFft = nullptr, *newParam = nullptr;
    if (!PageGroups(page, newButton, newFft, newParam))
        return;
    if (t >= 4 && t <= 7) {
        if (Plot *plot = ChannelPlot(page)) {
            plot->HideCurve(TotalSlot);
            plot->ShowCurve(TotalSlot, CurveColorTable[size_t(t)]);
        }
        const OutputPageControls &shown = *m_pageUi.Output(page);
        shown.Graph->UpdateCurvePage();
        const QString label = QStringLiteral("Out") + QString::number(t - 3);
        shown.ChannelName->setText(label);
        shown.Strip->Title()->setText(label);
    }
    clicked->SetLettering(Lime);
    clicked->setChecked(true);

    // Hide what is shown, which for a linked output is its leader's page.
    for (QWidget *shown : {m_shownFft.data(), m_shownParam.data(), oldFft, oldParam})
        if (shown && shown != newFft && shown != newParam)
            shown->hide();
    newParam->show();
    newFft->show();
    newParam->raise();
    newFft->raise();
    m_shownFft = newFft;
    m_shownParam = newParam;
    DrawHeldGraphs();

    if (t == 10)
        RefreshGainOverlays();
    else
        RefreshOutputOverlays(t);
    CurrentPage = t;
}

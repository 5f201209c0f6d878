// The page switch of the main window.

#include <QLabel>

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"

namespace {

const char *PageName(int page)
{
    switch (page) {
    case 4: return "Out1";
    case 5: return "Out2";
    case 6: return "Out3";
    case 7: return "Out4";
    case 8: return "Comp";
    case 9: return "Delay";
    case 10: return "Gain";
    case 11: return "Matrix";
    case 12: return "Gate";
    default: return nullptr;
    }
}

const QColor Lime(0, 255, 0);

} // namespace

bool TfmMain::PageGroups(int page, QWidget *&button, QWidget *&fft, QWidget *&param)
{
    const char *name = PageName(page);
    if (!name)
        return false;
    button = Find<TPageButton>(QStringLiteral("rzbMenu") + QLatin1String(name));
    fft = Find<QWidget>(QStringLiteral("rzgFft") + QLatin1String(name));
    param = Find<QWidget>(QStringLiteral("rzgParam") + QLatin1String(name));
    return button && fft && param;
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
        if (auto *graph = FindCh<LMyFFTDrawPhase>("fftDrawOut", page))
            graph->UpdateCurvePage();
        const QString label = QStringLiteral("Out") + QString::number(t - 3);
        auto *channel = FindCh<QLabel>("lbFftChannelOut", page);
        auto *gainName = FindCh<QLabel>("lbGainNameOut", page);
        if (!channel || !gainName)
            return;
        channel->setText(label);
        gainName->setText(label);
    }
    clicked->SetLettering(Lime);
    clicked->setChecked(true);

    // Hide what is shown, which for a linked output is its leader's page.
    for (QWidget *shown : {ShownFft.data(), ShownParam.data(), oldFft, oldParam})
        if (shown && shown != newFft && shown != newParam)
            shown->hide();
    newParam->show();
    newFft->show();
    newParam->raise();
    newFft->raise();
    ShownFft = newFft;
    ShownParam = newParam;
    DrawHeldGraphs();

    if (t == 10)
        RefreshGainOverlays();
    else
        RefreshOutputOverlays(t);
    CurrentPage = t;
}

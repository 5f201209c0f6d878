// Output editing end to end: a band drag on the graph and a crossover change
// reach the simulated processor on a pseudo-terminal as their frames, and a
// fresh read of the processor shows the same values.

#include <QMouseEvent>

#include "connection/protocol/conversions.h"
#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/mainwindow/editingtexts.h"
#include "editor/mainwindow/outputeditor.h"
#include "e2e_fixture.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

using EditE2E = SimWindowTest;

TEST_F(EditE2E, BandDragAndCrossoverReachTheProcessorAndReadBack)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    w->show();
    // Online, the full read done: the processor was asked for everything
    // (read-all) and then for its levels.
    ASSERT_TRUE(WaitPolling(0, true));
    w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1"))->click();
    QTest::qWait(20);

    // A drag of band 2 on Out1's graph.
    auto *g = w->findChild<LMyFFTDrawPhase *>(QStringLiteral("fftDrawOut1"));
    auto *peq = w->findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
    ASSERT_TRUE(g && peq && g->GetPlotHeight() > 0);
    const int gain = int(std::lround(peq->GetGainValue(1)));
    const int h = g->GetPlotHeight();
    const QRect page = g->PlotRect();
    const QPoint handle(page.left() + g->GetBlockPos(1).x(),
                        page.top() + int((18.0 - gain) / 36.0 * h) + 1 + (gain < 0 ? -int(h / 36.0) : 0));
    const PeqBandRecord before = Image().GetPeqBand(4, 1);
    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, handle);
    const int from = int(sim->Frames().size());
    const QPoint to = handle + QPoint(30, -h / 9);
    QMouseEvent move(QEvent::MouseMove, to, g->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &move);
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, to);
    const PeqBandRecord band = Image().GetPeqBand(4, 1);
    ASSERT_NE(band.FreqIndex, before.FreqIndex) << "band 2 did not follow the pointer";
    const QString bandFrame = HexOf(LCmd::Pack(CM_MCS_PEQ(1, 4, 1, band, peq->GetBypassValue(1)), true));

    // The low cut's bar.
    auto *bar = w->findChild<TFader *>(QStringLiteral("isLowCutFreqOut1"));
    ASSERT_TRUE(bar);
    bar->SetPosition(bar->Position() + 7);
    const CrossoverRecord cut = Image().GetCrossover(4);
    const QString cutFrame = HexOf(LCmd::Pack(CM_MCS_HIGH_PASS(1, 4, cut.HighPassFreq, cut.HighPassSlope), true));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList f = sim->Frames().mid(from);
            return f.contains(bandFrame) && f.contains(cutFrame);
        },
        5000))
        << "wanted " << bandFrame.toStdString() << " and " << cutFrame.toStdString();

    // A fresh read of the processor shows the same band and cut.
    Conn().Disconnect();
    Conn().SetUpdating(true);
    Image().SetPeqBand(4, 1, PeqBandRecord{}, false);
    Conn().SetUpdating(false);
    const int reconnectedAt = int(sim->Frames().size());
    Conn().SetComPortName(sim->Path);
    Conn().ConnectCom();
    ASSERT_TRUE(WaitPolling(reconnectedAt, true));
    QTest::qWait(100);
    EXPECT_EQ(Image().GetPeqBand(4, 1), band);
    EXPECT_EQ(Image().GetCrossover(4).HighPassFreq, cut.HighPassFreq);
    EXPECT_EQ(Image().GetCrossover(4).HighPassSlope, cut.HighPassSlope);
    EXPECT_EQ(FreqToIndex(peq->GetFreqValue(1)), band.FreqIndex);
    Conn().Disconnect();
}

} // namespace

#endif

// Pictures of an output page with a selected band, in magnitude and in
// phase view.

#include <QDir>
#include <QImage>
#include <QRadioButton>

#include "edit_fixture.h"

using namespace wintest;

namespace {

// Yellow pixels (the selected band's texts) inside `area`.
int Yellow(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            n += p.red() > 200 && p.green() > 200 && p.blue() < 80;
        }
    return n;
}

class EditScreens : public EditTest
{
protected:
    QImage Shot(const char *name)
    {
        Settle();
        QTest::qWait(0);
        const QImage shot = w->grab().toImage();
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        EXPECT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
        return shot;
    }
};

TEST_F(EditScreens, Out1WithBandThreeInMagnitudeAndPhase)
{
    Offline([](LUnitControl &im) {
        PeqBandRecord b;
        b.FreqIndex = 150;
        b.GainIndex = 180; // +6 dB
        b.QIndex = 20;
        im.SetPeqBand(4, 2, b, false);
    });
    Refill();
    ShowPage(4);
    Get<TToggleButton>(QStringLiteral("rzbEq3Out1"))->click();
    LMyFFTDrawPhase *g = Graph(4);
    const QPoint origin = g->mapTo(w.get(), QPoint(0, 0));
    const QPoint handle = origin + QPoint(g->PlotRect().left() + g->GetBlockPos(2).x(), 0);
    // The band's parameter texts stand beside its handle, above the curve.
    const QRect nearBand(handle.x() - 90, origin.y(), 180, g->height());

    const QImage mag = Shot("out1-band3-magnitude");
    EXPECT_GT(Yellow(mag, nearBand), 20) << "no selected-band texts";
    EXPECT_EQ(TextOf(QStringLiteral("cvdEqGainOut1")), QStringLiteral("+6.0dB"));

    Get<QRadioButton>(QStringLiteral("rbShowPhaseOut1"))->click();
    const QImage phase = Shot("out1-band3-phase");
    EXPECT_GT(Yellow(phase, nearBand), 20) << "no selected-band texts in phase view";
    // The phase axis relabels the graph: the two views differ inside it.
    const QRect graphArea(origin, g->size());
    EXPECT_NE(mag.copy(graphArea), phase.copy(graphArea));
    EXPECT_EQ(Peq(4)->GetNowIndex(), 2);
}

} // namespace

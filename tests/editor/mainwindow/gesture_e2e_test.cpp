// A band handle held on Out1's graph when a modal window comes up over the
// main window: the processor going away (the link breaks and the connect
// window opens) or a message box alone. The release lands on that window.
// Afterwards, with the processor back, a value typed into the band table
// reaches the processor, and a click on the graph's empty area sends no
// band. The window runs with its own dialogs on a serial link to the
// simulated processor program; the pointer goes through the window as the
// platform delivers it.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "band_typing.h"
#include "e2e_fixture.h"
#include "editor/mainwindow/windowdialogs.h"
#include "screen_probe.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

constexpr char PeqCode[] = "33";

// The simulated processor's factory bands: gain index 120 (0 dB), Q index
// 25, Peak; 200 Hz typed is frequency index 100 (198.4 Hz on the grid).
constexpr uint16_t FlatGain = 120;
constexpr uint8_t FactoryQ = 25;
constexpr uint16_t Typed200Hz = 100;

using RealDialogs = Keeping<WindowDialogs>;

class GestureE2E : public SimWindowTest
{
protected:
    // The window with its own dialogs, online with the processor and
    // showing Out1's page, active.
    void Start()
    {
        sim = std::make_unique<SimProgram>(QStringList());
        ASSERT_FALSE(sim->Path.isEmpty());
        auto d = std::make_unique<RealDialogs>();
        real = d.get();
        conversation = &BuildWindow(w, std::move(d), links);
        QuietForALoadedMachine(Conn());
        ConnectionTimings t = Conn().GetTimings();
        t.LevelInterval = 30; // a level request soon follows whatever an edit sent
        Conn().SetTimings(t);
        Conn().Scan().SetPortLister([this] { return QStringList{sim->Path}; });
        CreateAtDesignSize(*w);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(WaitPolling(0, true));
        QTest::mouseClick(w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1")), Qt::LeftButton);
        peq = w->findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
        graph = w->findChild<LMyFFTDrawPhase *>(QStringLiteral("fftDrawOut1"));
        ASSERT_TRUE(peq && graph);
        ASSERT_TRUE(QTest::qWaitFor([&] { return graph->isVisible(); }, 2000));
        // Band 1's red apart from the selected band's texts.
        w->findChild<TToggleButton *>(QStringLiteral("rzbEq4Out1"))->click();
        QTest::qWait(20);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // A point of the graph in the window's coordinates.
    QPoint InWindow(QPoint onGraph) { return graph->mapTo(w.get(), onGraph); }

    // Presses band 1's handle where it is drawn and drags it 40 pixels to
    // the right; the processor receives the band.
    void HoldBand1()
    {
        const QImage shot = graph->grab().toImage();
        const QPoint drawn = screenprobe::DrawnCentre(shot, qRgb(255, 0, 0));
        ASSERT_GE(drawn.x(), 0) << "band 1's handle not found in the picture";
        const QPoint handle = (QPointF(drawn) / shot.devicePixelRatio()).toPoint();
        const int from = int(sim->Frames().size());
        QTest::mouseMove(w->windowHandle(), InWindow(handle));
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, InWindow(handle));
        QTest::mouseMove(w->windowHandle(), InWindow(handle + QPoint(40, 0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FramesSince(from, IsPeq).isEmpty(); }, 10000))
            << "the drag step did not reach the processor";
        ASSERT_TRUE(FramesSince(from, IsPeq).last().startsWith(QLatin1String("10 02 00 01 0A 33 04 00 ")));
    }

    // The button released over the modal window that is up, which never
    // reaches the main window.
    static void ReleaseOn(QWidget *modal)
    {
        QTest::mouseRelease(modal->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    // The frames the processor took since `from`, once two level requests
    // have come after the last of them (the link keeps the order).
    QStringList AllInSince(int from)
    {
        const int mark = int(sim->Frames().size());
        (void)QTest::qWaitFor(
            [&] { return FramesSince(mark, [](const QString &c) { return c == QLatin1String(LevelsCode); }).size() >= 2; },
            20000);
        return FramesSince(from, IsPeq);
    }

    // What the processor then receives: the typed value at once, and for a
    // click on the graph's empty area (far below every band) no band.
    void TypedValueGoesOutAndAClickSendsNoBand()
    {
        int from = int(sim->Frames().size());
        // Band 2's frequency box: clicked, 200 typed, Enter.
        ASSERT_TRUE(TypeBandFrequency(peq, 1, QStringLiteral("200")));
        const QString typed =
            RequestHex(MCS_PEQ, {4, 1, uint8_t(FlatGain), 0, uint8_t(Typed200Hz), 0, FactoryQ, 0, 0});
        EXPECT_EQ(AllInSince(from), QStringList{typed}) << "the typed value did not go out at once";

        from = int(sim->Frames().size());
        const QPoint empty(graph->width() / 2, graph->height() - 12);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, InWindow(empty));
        EXPECT_EQ(AllInSince(from), QStringList()) << "a click on the empty area sent bands";
    }

    static bool IsPeq(const QString &code) { return code == QLatin1String(PeqCode); }

    RealDialogs *real = nullptr;
    TMyPEQAllpass *peq = nullptr;
    LMyFFTDrawPhase *graph = nullptr;
};

TEST_F(GestureE2E, ProcessorGoneWhileABandIsHeldThenTypedValuesGoOutAndAClickSendsNoBand)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(HoldBand1());

    // The processor goes away with the button still down: the link breaks
    // and the connect window opens over the main window. There the button
    // is released, the processor comes back and Scanning connects again.
    sim->Process.kill();
    sim->Process.waitForFinished(5000);
    bool released = false, scanned = false;
    QElapsedTimer shown;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("fmNetwork"))
            return;
        if (!released) {
            released = true;
            shown.start();
            ReleaseOn(modal);
            sim = std::make_unique<SimProgram>(QStringList());
        }
        auto *scan = modal->findChild<QPushButton *>(QStringLiteral("btnOK"));
        if (!scanned && scan->isEnabled()) {
            scanned = true;
            scan->click();
        } else if (shown.elapsed() > 20000) {
            // No connect again: the window is left offline rather than held.
            modal->findChild<QPushButton *>(QStringLiteral("btnExit"))->click();
        }
    });
    driver.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanned; }, 20000)) << "the connect window never offered Scanning";
    ASSERT_FALSE(sim->Path.isEmpty());
    ASSERT_TRUE(WaitPolling(0, true, 30000)) << "no connect again";
    driver.stop();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    TypedValueGoesOutAndAClickSendsNoBand();
    Conn().Disconnect();
}

TEST_F(GestureE2E, MessageBoxWhileABandIsHeldThenTypedValuesGoOutAndAClickSendsNoBand)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(HoldBand1());

    // A message box opens over the window with the button still down; the
    // button is released over it and the box is answered.
    bool answered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (answered || !modal || modal->objectName() != QLatin1String("fmInformation"))
            return;
        answered = true;
        ReleaseOn(modal);
        modal->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    driver.start(10);
    QTimer::singleShot(0, w.get(), [this] { real->ShowInformation(QStringLiteral("SID_LINK_BROKEN")); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 10000));
    driver.stop();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    TypedValueGoesOutAndAClickSendsNoBand();
    Conn().Disconnect();
}

} // namespace

#endif

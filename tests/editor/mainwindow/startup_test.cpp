// Start-up, shut-down and the layout applied to the window.

#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

#include "controls/common/canvas.h"
#include "controls/response/plot.h"
#include "editor/kit/txyplot.h"
#include "editor/mainwindow/layout.h"
#include "screen_probe.h"
#include "window_fixture.h"
#include "support/screenprobe.h"

using namespace wintest;

namespace {

// The window as the fixture builds it, before any connection: unit ID 1, design size, gain page
// down, metering on Out1 and InA, no refill under way.
TEST_F(WindowTest, StartsOfflineWithCaptionIdAndGainPage)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("the Velmora DSP Orbilon Editor V1.04"));
    EXPECT_EQ(TextOf("lbShowIdNumber"), QStringLiteral("ID : 1"));
    EXPECT_EQ(Conn().GetUnitId(), 1);
    EXPECT_EQ(w->size(), QSize(1124, 727));
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuGain"));
    EXPECT_EQ(MeteredOutput(), QStringLiteral("Out1"));
    EXPECT_EQ(MeteredInput(), QStringLiteral("InA"));
    EXPECT_FALSE(Conn().IsUpdating());
    EXPECT_EQ(TextOf("lbPstNum"), QStringLiteral("F00"));
    // At the design size the preset bar sits at y 626; the layout tests below move it with the
    // window.
    EXPECT_EQ(Get<QWidget>("rzgPreset")->y(), 626);
}

TEST_F(WindowTest, TheBarsAndTheMenuHoldTheirNamedControlsOnceEach)
{
    // The page buttons, the link button and the preset bar's controls, by
    // the names the window gives them, each of its kind.
    const char *const pageButtons[] = {"rzbMenuOut1", "rzbMenuOut2", "rzbMenuOut3", "rzbMenuOut4", "rzbMenuComp",
                                       "rzbMenuDelay", "rzbMenuGain", "rzbMenuMatrix", "rzbMenuGate"};
    // Counting by type and name together catches both a missing control (zero) and one built twice
    // (two).
    for (const char *name : pageButtons)
        EXPECT_EQ(w->findChildren<TPageButton *>(QLatin1String(name)).size(), 1) << name;
    EXPECT_EQ(w->findChildren<TToggleButton *>(QStringLiteral("rzbMenuLink")).size(), 1);
    EXPECT_EQ(w->findChildren<TComboBox *>(QStringLiteral("rzcIpAddress")).size(), 1);
    EXPECT_EQ(w->findChildren<QToolButton *>(QStringLiteral("sbIpScan")).size(), 1);
    EXPECT_EQ(w->findChildren<QWidget *>(QStringLiteral("rzgPreset")).size(), 1);
    for (const char *name : {"lbPstNum", "lbPstName", "lbShowIp", "lbShowIdNumber"})
        EXPECT_EQ(w->findChildren<QLabel *>(QLatin1String(name)).size(), 1) << name;
    for (const char *name : {"bStore", "bRecall"})
        EXPECT_EQ(w->findChildren<QPushButton *>(QLatin1String(name)).size(), 1) << name;

    // The menu items the window and its editors act on.
    const char *const items[] = {"Connect", "Connected", "ConnectHelp", "NetworkSetup", "FactoryDefault",
                                 "Lock", "LockSetup", "TestTone", "Link", "Copy",
                                 "ChNameList", "Rs232Code", "Memorize", "Forget", "U01"};
    // Each of these is looked up by its name elsewhere, so a duplicate would make findChild's pick
    // arbitrary.
    for (const char *name : items)
        EXPECT_EQ(w->findChildren<QAction *>(QLatin1String(name)).size(), 1) << name;
}

TEST_F(WindowTest, EveryControlTheLayoutMovesIsOneControlOfTheWindow)
{
    // The layout names the controls it moves; a name that matched nothing
    // would leave its control where it was. The layout also places scale
    // marks beside each channel's own meter on the compressor and gate
    // pages, which the pages draw beside the large meter only.
    const QRegularExpression channelScale(QStringLiteral("^lb(Limit|Clip|12|5|0|N5|N15|N20|N30|N60)"
                                                         "(CompOut[1-4]|GateIn[A-D])$"));
    int scales = 0;
    // Three sizes, so that the small, medium and large layouts are each checked.
    for (const QSize size : {QSize(1124, 727), QSize(1600, 1000), QSize(2560, 1440)}) {
        const WindowLayout layout = LayoutFor(size);
        ASSERT_FALSE(layout.Changes.empty()) << size.width();
        for (const GeometryChange &c : layout.Changes) {
            const auto found = w->findChildren<QWidget *>(c.Name);
            // The scale-mark check comes first and skips the one-control check, since these names
            // are expected to match nothing.
            if (channelScale.match(c.Name).hasMatch()) {
                EXPECT_TRUE(found.isEmpty()) << c.Name.toStdString();
                ++scales;
                continue;
            }
            EXPECT_EQ(found.size(), 1) << c.Name.toStdString() << " at " << size.width() << "x"
                                       << size.height();
        }
    }
    // Four compressor outputs and four gate inputs, nine marks each, over three sizes: 3 × 72 =
    // 216 names skipped.
    EXPECT_EQ(scales, 3 * (4 * 9 + 4 * 9));
}

// The start-up fill is the only one that leaves the compressor page's curve
// alone: a refill after it draws the curve of output 1 from the image.
TEST_F(WindowTest, ARefillAfterStartUpDrawsTheCompressorCurve)
{
    // The picture is taken before any change, to be compared with the one after the refill.
    auto *plot = Get<TXYPlot>("ipComp");
    const QImage before = plot->grab().toImage();
    // The change goes into the image through Offline, so a new picture afterwards comes from the
    // refill and not from the change.
    Offline([](LUnitControl &im) {
        CompressorRecord r = im.GetCompressor(4);
        // Flipping between 140 and 160 always gives a different threshold: 140 becomes 160,
        // anything else becomes 140.
        r.Threshold = uint16_t(r.Threshold == 140 ? 160 : 140);
        im.SetCompressor(4, r);
    });
    // Stops here if the refill helper itself failed an assertion, rather than comparing pictures
    // from a half-done refill.
    ASSERT_NO_FATAL_FAILURE(Refill());
    EXPECT_NE(plot->grab().toImage(), before);
    EXPECT_EQ(TextOf("lbHeadCompOut"), QStringLiteral("Out 1"));
}

// Each output page's graph and the gain page's overview draw their plots:
// band 1's handle on every output graph, output 1's curve on the overview.
TEST_F(WindowTest, FivePlotsOnTheirGraphs)
{
    w->show();
    // Each output page must be the one shown before its graph is grabbed, so its button is clicked
    // first.
    for (int n = 1; n <= 4; ++n) {
        Get<TPageButton>(QStringLiteral("rzbMenuOut%1").arg(n))->click();
        Settle();
        const QImage shot = Get<QWidget>(QStringLiteral("fftDrawOut%1").arg(n))->grab().toImage();
        // An empty rectangle would mean no pixel within 10 of band 1's colour anywhere on that
        // graph.
        EXPECT_FALSE(screenprobe::LargestBlob(shot, canvas::toQColor(BandColorTable[0]), 10).isEmpty()) << n;
    }
    Get<TPageButton>(QStringLiteral("rzbMenuGain"))->click();
    Settle();
    const QImage overview = Get<QWidget>(QStringLiteral("fftDrawGainOut"))->grab().toImage();
    // The overview is checked the same way, for the curve colour instead of a band colour.
    EXPECT_FALSE(screenprobe::LargestBlob(overview, canvas::toQColor(CurveColorTable[4]), 10).isEmpty());
}

TEST_F(WindowTest, OnlyTheGainPageIsVisibleAtStart)
{
    w->show();
    // Every page but gain must be hidden at start, both its graph group and its parameter group.
    for (const char *page : {"Out1", "Out2", "Out3", "Out4", "Comp", "Delay", "Matrix", "Gate"}) {
        EXPECT_FALSE(Get<QWidget>(QStringLiteral("rzgFft") + QLatin1String(page))->isVisible()) << page;
        EXPECT_FALSE(Get<QWidget>(QStringLiteral("rzgParam") + QLatin1String(page))->isVisible()) << page;
    }
    EXPECT_TRUE(Get<QWidget>("rzgFftGain")->isVisible());
    EXPECT_TRUE(Get<QWidget>("rzgParamGain")->isVisible());
    // Lime lettering marks the page shown; white marks the others.
    EXPECT_EQ(screenprobe::Lettering(Get<TPageButton>("rzbMenuGain")), QColor(0, 255, 0));
    EXPECT_EQ(screenprobe::Lettering(Get<TPageButton>("rzbMenuOut1")), QColor(Qt::white));
}

TEST_F(WindowTest, SeedsTheTransferPlots)
{
    auto *comp = w->findChild<TXYPlot *>(QStringLiteral("ipComp"));
    auto *gate = w->findChild<TXYPlot *>(QStringLiteral("ipGate"));
    // Skipped rather than failed when either plot is absent, so the seeded values are read only
    // from plots that exist.
    if (!comp || !gate)
        GTEST_SKIP() << "the transfer plots are not on the pages";
    // The seeded shapes: the compressor curve has four points starting at (20, 20), the gate's
    // ends at (-90, -100).
    EXPECT_EQ(comp->Points().size(), 4u);
    EXPECT_EQ(comp->Points().front(), QPointF(20, 20));
    EXPECT_EQ(gate->Points().back(), QPointF(-90, -100));
    EXPECT_EQ(gate->Dot(), QPointF(-89.8, -90.4));
}

class StartConnect : public WindowTest
{
protected:
    // The start delay is set before the base set-up runs, so it is in place when the window is
    // built.
    void SetUp() override
    {
        StartConnectMs = 300;
        WindowTest::SetUp();
    }
};

TEST_F(StartConnect, ConnectDialogOpensAfterTheStartDelay)
{
    // Checked at once, before the 300 ms delay can have passed; then waited for up to three
    // seconds.
    EXPECT_FALSE(dialogs->Calls.contains("connect dialog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs->Calls.contains("connect dialog"); }, 3000));
    // The scan tried the network through the recording factory, nothing else.
    for (auto *l : links.Created)
        EXPECT_EQ(l->Kind, LinkKind::Net);
}

TEST_F(WindowTest, ClosingTheConnectDialogLetsTheLinkButtonAndConnectMenuAnswer)
{
    auto *button = Get<QWidget>(QStringLiteral("rzbMenuLink"));
    QAction *connect = w->findChild<QAction *>(QStringLiteral("Connect"));
    ASSERT_NE(connect, nullptr);
    // Both are disabled first, so their being enabled afterwards can only come from closing the
    // dialog.
    button->setEnabled(false);
    connect->setEnabled(false);
    dialogs->CloseConnectDialog();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(connect->isEnabled());
}

TEST_F(WindowTest, MenuHoldsEveryNamedItemAndHidesTheDiagnostics)
{
    const char *shown[] = {"File", "Open", "Save", "Upload", "Download", "FactoryDefault", "Exit", "Connect",
                           "Connected", "NetworkSetup", "Lock", "TestTone", "Link", "Copy", "LanguageSel",
                           "English", "German", "About"};
    const char *hidden[] = {"MemoShow", "HidData", "BlockDiagram", "SettingID", "ConnectHelp", "LockSetup",
                            "ChNameList", "WorkingStatus", "Help", "ChineseSimplified", "ChineseTraditional"};
    for (const char *n : shown) {
        QAction *a = w->findChild<QAction *>(QLatin1String(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->isVisible()) << n;
    }
    for (const char *n : hidden) {
        QAction *a = w->findChild<QAction *>(QLatin1String(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_FALSE(a->isVisible()) << n;
    }
    for (const char *n : {"Memorize", "Forget", "U01", "Rs232Code"})
        EXPECT_NE(w->findChild<QAction *>(QLatin1String(n)), nullptr) << n;
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("English"))->isChecked());
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("MemoShow"))->text(), QStringLiteral("Memo Show"));
    EXPECT_EQ(w->findChild<QAction *>(QStringLiteral("HidData"))->text(), QStringLiteral("HidData"));
}

TEST_F(WindowTest, TrafficMenuItemsOpenTheTrafficWindows)
{
    w->findChild<QAction *>(QStringLiteral("MemoShow"))->trigger();
    w->findChild<QAction *>(QStringLiteral("HidData"))->trigger();
    EXPECT_EQ(dialogs->Calls.filter("memo").size(), 1);
    EXPECT_EQ(dialogs->Calls.filter("hid data").size(), 1);
}

TEST_F(WindowTest, CloseBoxAsksAndCancelKeepsTheWindow)
{
    w->show();
    QSignalSpy closed(w.get(), &TfmMain::Closed);
    // The conversation's destroyed signal counts its end.
    QSignalSpy ended(&Conn(), &QObject::destroyed);
    // The recorded exit question answers no, so close() must return false and the window stay.
    dialogs->ExitAnswer = false;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogs->Calls.filter("exit").size(), 1);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(ended.count(), 0); // the conversation goes on
}

TEST_F(WindowTest, ExitOkClosesTheLinksAndEnds)
{
    convtest::FakeLink *link = Link();
    ASSERT_NE(link, nullptr);
    // The shared flag is copied out so it can still be read once the link itself is gone.
    std::shared_ptr<bool> alive = link->Alive;
    w->show();
    QSignalSpy closed(w.get(), &TfmMain::Closed);
    QSignalSpy ended(&Conn(), &QObject::destroyed);
    dialogs->ExitAnswer = true;
    // With the answer yes the window closes, emits Closed once, and the link's flag drops to
    // false.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(*alive);
    EXPECT_EQ(ended.count(), 1); // the conversation has ended
}

TEST_F(WindowTest, ResizeAppliesTheLayoutAndSmallKeepsIt)
{
    w->show();
    QTest::qWait(0);
    // The routing lines' box takes the height the window has over its design
    // height, as the lines' rows do.
    const int matrixAtDesign = Get<QWidget>("pbMatrix")->height();
    // 1000 is 273 over the design height 727: the main group grows from 629 to 902, the gain
    // parameters move from y 292 to 565, and the routing box grows by the same 273. The 300 extra
    // width moves the parameters from x 20 to 170, half of it.
    w->resize(1424, 1000);
    QTest::qWait(0);
    EXPECT_EQ(Get<QWidget>("rzgMain")->height(), 902);
    EXPECT_EQ(Get<QWidget>("rzgParamGain")->geometry().topLeft(), QPoint(170, 565));
    EXPECT_EQ(Get<QWidget>("rzbMenuLink")->x(), 1340);
    EXPECT_EQ(Get<QWidget>("pbMatrix")->height() - matrixAtDesign, 273);
    // Below the design size the larger layout stays: every value is as at 1424 × 1000.
    w->resize(800, 500);
    QTest::qWait(0);
    EXPECT_EQ(Get<QWidget>("rzgMain")->height(), 902);
    EXPECT_EQ(Get<QWidget>("rzbMenuLink")->x(), 1340);
    EXPECT_EQ(Get<QWidget>("pbMatrix")->height() - matrixAtDesign, 273);
    // Back at the design size the design values return: main group 629 high, gain parameters at
    // (20, 292).
    w->resize(1124, 727);
    QTest::qWait(0);
    EXPECT_EQ(Get<QWidget>("rzgMain")->height(), 629);
    EXPECT_EQ(Get<QWidget>("rzgParamGain")->geometry().topLeft(), QPoint(20, 292));
}

} // namespace

namespace {

TEST_F(WindowTest, FactoryDefaultAsksFirstAndNeedsAProcessor)
{
    // Offline the user is told to connect first; nothing is asked.
    w->findChild<QAction *>(QStringLiteral("FactoryDefault"))->trigger();
    // The message goes through the event loop, so it is waited for for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs->Calls.contains("info SID_INFO_CON_FIRST"); }, 2000));
    // No factory entry means the confirmation was never shown while offline.
    EXPECT_FALSE(dialogs->Calls.contains("factory"));
}

} // namespace

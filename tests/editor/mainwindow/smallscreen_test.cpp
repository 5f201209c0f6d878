// The window on screens smaller than its design size: it opens within the
// room the screen leaves, and a scroll bar shows only in a direction that
// lacks room, so the top bar and the preset bar stay reachable. Read from the
// window's own scroll area and controls.

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "window_fixture.h"

using namespace wintest;

namespace {

struct Shown
{
    bool horizontal, vertical;
};

Shown BarsOf(TfmMain &w)
{
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("sbMainScroll"));
    return {scroll->horizontalScrollBar()->isVisible(), scroll->verticalScrollBar()->isVisible()};
}

// The part of a control that the scroll area's viewport shows, in the
// viewport's coordinates.
QRect ShownPart(TfmMain &w, const QString &name)
{
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("sbMainScroll"));
    auto *control = w.findChild<QWidget *>(name);
    const QRect at(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
    return at & scroll->viewport()->rect();
}

// Scrolls the viewport so that the control is as far in view as it goes.
void ScrollTo(TfmMain &w, const QString &name)
{
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("sbMainScroll"));
    scroll->ensureWidgetVisible(w.findChild<QWidget *>(name), 0, 0);
    QTest::qWait(0);
}

struct SizeCase
{
    const char *name;
    QSize window;
    bool horizontal, vertical;
};
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScrollBars : public WindowTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(ScrollBars, OnlyWhereRoomLacksAndEveryBarControlReachable)
{
    const SizeCase &c = GetParam();
    w->show();
    w->resize(c.window);
    QTest::qWait(0);
    const Shown bars = BarsOf(*w);
    EXPECT_EQ(bars.horizontal, c.horizontal);
    EXPECT_EQ(bars.vertical, c.vertical);
    // The link button and the preset bar can be brought into view, wholly
    // where the viewport is large enough.
    const QSize viewport = w->findChild<QScrollArea *>(QStringLiteral("sbMainScroll"))->viewport()->size();
    for (const char *name : {"rzbMenuLink", "rzgPreset", "rzbMenuOut1"}) {
        ScrollTo(*w, QLatin1String(name));
        EXPECT_EQ(ShownPart(*w, QLatin1String(name)).size(), Get<QWidget>(QLatin1String(name))->size().boundedTo(viewport))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScrollBars,
    ::testing::Values(SizeCase{"Design", {1124, 727}, false, false}, SizeCase{"Large", {1424, 1000}, false, false},
                      // A 1280 x 720 screen less its panels: short, but wide enough.
                      SizeCase{"WideButShort", {1280, 660}, false, true},
                      SizeCase{"NarrowButTall", {1000, 900}, true, false},
                      SizeCase{"Small", {900, 600}, true, true},
                      // Wide enough only without a vertical bar.
                      SizeCase{"ShortAndJustWide", {1126, 640}, true, true},
                      // Below the design height, with room for every control.
                      SizeCase{"At1280x720", {1280, 720}, false, false},
                      SizeCase{"JustShort", {1124, 700}, false, false}),
    [](const ::testing::TestParamInfo<SizeCase> &i) { return std::string(i.param.name); });

// The window as the program opens it on the screen, over `links`, with no
// search for a processor under way.
std::unique_ptr<TfmMain> OpenOnTheScreen(convtest::FakeFactory &links)
{
    std::unique_ptr<TfmMain> window;
    Connection &conversation = BuildWindow(window, std::make_unique<RecordingDialogs>(), links);
    conversation.Scan().SetPortLister([] { return QStringList(); });
    ConnectionTimings t = conversation.GetTimings();
    t.StartConnect = 60000;
    conversation.SetTimings(t);
    window->FormCreate();
    window->show();
    QTest::qWait(0);
    return window;
}

// Run on a test screen of 1280 x 660 available pixels (the programs's
// small-screen run); elsewhere there is nothing to see.
TEST(SmallScreen, OpensWithinTheScreensRoomWithoutAHorizontalBar)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    if (room.size() != QSize(1280, 660))
        GTEST_SKIP() << "needs the 1280 x 660 test screen";
    convtest::FakeFactory links;
    std::unique_ptr<TfmMain> window = OpenOnTheScreen(links);
    TfmMain &w = *window;
    EXPECT_TRUE(room.contains(w.frameGeometry())) << w.frameGeometry().width() << 'x' << w.frameGeometry().height();
    const Shown bars = BarsOf(w);
    EXPECT_FALSE(bars.horizontal);
    EXPECT_TRUE(bars.vertical);
    EXPECT_EQ(ShownPart(w, QStringLiteral("rzbMenuLink")).size(), w.findChild<QWidget *>("rzbMenuLink")->size());
    ScrollTo(w, QStringLiteral("rzgPreset"));
    EXPECT_EQ(ShownPart(w, QStringLiteral("rzgPreset")).size(), w.findChild<QWidget *>("rzgPreset")->size());
}

// Run on a test screen of 1280 x 720 (the programs's HD-screen runs, at one
// and at two device pixels per point); elsewhere there is nothing to see.
// Every page shows every control it has without a scroll bar.
TEST(ScreenFit, EveryPageShowsAllItsControlsWithoutAScrollBar)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    if (room.size() != QSize(1280, 720))
        GTEST_SKIP() << "needs a test screen of 1280 x 720 points";
    convtest::FakeFactory links;
    std::unique_ptr<TfmMain> window = OpenOnTheScreen(links);
    TfmMain &w = *window;
    EXPECT_TRUE(room.contains(w.frameGeometry())) << w.frameGeometry().width() << 'x' << w.frameGeometry().height();
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("sbMainScroll"));
    QWidget *viewport = scroll->viewport();
    QWidget *content = scroll->widget();
    for (const char *page : {"rzbMenuGain", "rzbMenuGate", "rzbMenuOut1", "rzbMenuOut2", "rzbMenuOut3", "rzbMenuOut4",
                             "rzbMenuComp", "rzbMenuDelay", "rzbMenuMatrix"}) {
        w.findChild<TPageButton *>(QLatin1String(page))->click();
        QTest::qWait(0);
        const Shown bars = BarsOf(w);
        EXPECT_FALSE(bars.horizontal) << page;
        EXPECT_FALSE(bars.vertical) << page;
        // Each control that shows, as far as its parents let it show, lies
        // within the viewport (the backgrounds behind the groups aside).
        int controls = 0;
        for (QWidget *c : content->findChildren<QWidget *>()) {
            if (!c->isVisibleTo(content) || c->objectName().endsWith(QLatin1String("Base")))
                continue;
            QRect shown(c->mapTo(viewport, QPoint(0, 0)), c->size());
            for (QWidget *p = c->parentWidget(); p && p != content; p = p->parentWidget())
                shown &= QRect(p->mapTo(viewport, QPoint(0, 0)), p->size());
            if (shown.isEmpty())
                continue;
            ++controls;
            EXPECT_TRUE(viewport->rect().contains(shown))
                << page << ": " << c->metaObject()->className() << " " << c->objectName().toStdString() << " at "
                << shown.x() << ',' << shown.y() << ' ' << shown.width() << 'x' << shown.height() << ", viewport "
                << viewport->width() << 'x' << viewport->height();
        }
        EXPECT_GT(controls, 20) << page;
    }
}

} // namespace

// The page bar under the mouse and the keyboard: the focus mark sits on the
// button the user last pressed, the bar is one stop of the Tab chain, the
// arrow keys move the mark along it and Space or Enter opens the marked page.
// The mark and the page that is down are read off grabs of the bar.

#include <QApplication>
#include <QPushButton>

#include "e2e_fixture.h"
#include "screen_probe.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// The colour of the ring the program draws round the control with the
// keyboard's focus.
const QColor FocusBlue(0x4d, 0xa3, 0xff);

// The page buttons from left to right.
const char *const BarOrder[] = {"rzbMenuGain", "rzbMenuGate", "rzbMenuOut1", "rzbMenuOut2", "rzbMenuOut3",
                                "rzbMenuOut4", "rzbMenuComp", "rzbMenuDelay", "rzbMenuMatrix"};

class PageBarOnScreen : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
    }

    QWidget *Bar() { return Get<QWidget>(QStringLiteral("rzgFunction")); }

    // Whether an area (logical pixels) of a grab shows a focus mark: a ring
    // of the focus colour that runs round nearly all of it.
    static bool Ringed(const QImage &image, const QRect &logical)
    {
        const QRect area = screenprobe::Pixels(image, logical);
        const QRect ring = screenprobe::LargestBlobWhere(
            image, [](const QColor &c) { return screenprobe::ShadeOf(c, FocusBlue, 12); }, area);
        return ring.width() >= area.width() * 8 / 10 && ring.height() >= area.height() * 8 / 10;
    }
    bool Ringed(const char *control)
    {
        QWidget *c = Get<QWidget>(QLatin1String(control));
        return Ringed(c->grab().toImage(), c->rect());
    }

    // The page buttons that show a focus mark in a grab of the bar.
    QStringList Marked()
    {
        const QImage image = Bar()->grab().toImage();
        QStringList out;
        for (const char *name : BarOrder)
            if (Ringed(image, Get<QWidget>(QLatin1String(name))->geometry()))
                out << QLatin1String(name);
        return out;
    }

    // Presses a key where the keyboard's focus is.
    void Key(Qt::Key key)
    {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w.get(), key);
    }

    // Tabs (or backtabs) once round the window's chain, from the control
    // that has the focus back to it; the number of stops at which the bar
    // shows a focus mark, and the buttons marked there.
    int BarStopsInOneRound(Qt::Key key, QStringList &marked)
    {
        QWidget *start = QApplication::focusWidget();
        int stops = 0;
        for (int step = 0; step < 400; ++step) {
            Key(key);
            const QStringList now = Marked();
            if (!now.isEmpty()) {
                ++stops;
                marked << now;
            }
            if (QApplication::focusWidget() == start)
                return stops;
        }
        ADD_FAILURE() << "the Tab chain does not come round";
        return stops;
    }
};

TEST_F(PageBarOnScreen, MouseClickMarksThePressedButtonOnly)
{
    // Wherever the focus was before: a page button, or the Store button.
    for (const char *name : {"rzbMenuComp", "rzbMenuOut3", "rzbMenuGain", "rzbMenuMatrix"}) {
        QTest::mouseClick(Get<QWidget>(QLatin1String(name)), Qt::LeftButton);
        EXPECT_EQ(PageDown(), QString::fromLatin1(name));
        EXPECT_EQ(Marked(), QStringList{QString::fromLatin1(name)});
        Get<QPushButton>(QStringLiteral("bStore"))->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(Marked(), QStringList());
    }
    // Pressing the page already shown marks it as well.
    QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuMatrix")), Qt::LeftButton);
    EXPECT_EQ(Marked(), QStringList{QStringLiteral("rzbMenuMatrix")});
}

TEST_F(PageBarOnScreen, MouseClickOnOtherButtonsTakesTheMarkFromTheBar)
{
    QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuGain")), Qt::LeftButton);
    for (const char *name : {"rzbMuteBackupInA", "rzbPhaseBackupOut2", "sbIpScan"}) {
        ASSERT_FALSE(Ringed(name)) << name;
        QTest::mouseClick(Get<QWidget>(QLatin1String(name)), Qt::LeftButton);
        EXPECT_TRUE(Ringed(name)) << name;
        EXPECT_EQ(Marked(), QStringList()) << name;
        QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuGain")), Qt::LeftButton);
        EXPECT_FALSE(Ringed(name)) << name;
        EXPECT_EQ(Marked(), QStringList{QStringLiteral("rzbMenuGain")}) << name;
    }
}

TEST_F(PageBarOnScreen, TabReachesTheBarOnceAtTheShownPage)
{
    QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuDelay")), Qt::LeftButton);
    Get<QPushButton>(QStringLiteral("bStore"))->setFocus(Qt::MouseFocusReason);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QStringList marked;
        EXPECT_EQ(BarStopsInOneRound(key, marked), 1) << marked.join(' ').toStdString();
        EXPECT_EQ(marked, QStringList{QStringLiteral("rzbMenuDelay")});
    }
}

TEST_F(PageBarOnScreen, ArrowsMoveTheMarkAndSpaceOrEnterOpensThePage)
{
    QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuGain")), Qt::LeftButton);
    struct Step
    {
        Qt::Key key;
        const char *marked;
        const char *down;
    };
    const Step steps[] = {
        {Qt::Key_Right, "rzbMenuGate", "rzbMenuGain"},
        {Qt::Key_Space, "rzbMenuGate", "rzbMenuGate"},
        {Qt::Key_Right, "rzbMenuOut1", "rzbMenuGate"},
        {Qt::Key_Down, "rzbMenuOut2", "rzbMenuGate"},
        {Qt::Key_Return, "rzbMenuOut2", "rzbMenuOut2"},
        {Qt::Key_Left, "rzbMenuOut1", "rzbMenuOut2"},
        {Qt::Key_Up, "rzbMenuGate", "rzbMenuOut2"},
        {Qt::Key_Left, "rzbMenuGain", "rzbMenuOut2"},
        {Qt::Key_Left, "rzbMenuMatrix", "rzbMenuOut2"},
        {Qt::Key_Enter, "rzbMenuMatrix", "rzbMenuMatrix"},
        {Qt::Key_Right, "rzbMenuGain", "rzbMenuMatrix"},
        {Qt::Key_Space, "rzbMenuGain", "rzbMenuGain"},
    };
    for (const Step &s : steps) {
        Key(s.key);
        EXPECT_EQ(Marked(), QStringList{QString::fromLatin1(s.marked)}) << QTest::toString(s.key);
        EXPECT_EQ(PageDown(), QString::fromLatin1(s.down)) << QTest::toString(s.key);
    }
    // Tab leaves the bar from a button the arrows marked, and the way back
    // leads to the shown page.
    Key(Qt::Key_Right);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Marked(), QStringList());
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Marked(), QStringList{QStringLiteral("rzbMenuGain")});
}

// The bar's one Tab stop follows the focus: from a button the arrow keys
// reached, Tab and Backtab both leave the page buttons at once, whichever way the
// arrows went and whichever page is shown.
TEST_F(PageBarOnScreen, TabAndBacktabLeaveTheBarFromAButtonTheArrowsReached)
{
    const struct
    {
        const char *shown;
        std::vector<Qt::Key> arrows;
    } cases[] = {
        {"rzbMenuGain", {Qt::Key_Right}},
        {"rzbMenuGain", {Qt::Key_Left}},
        {"rzbMenuOut2", {Qt::Key_Left, Qt::Key_Left}},
        {"rzbMenuOut2", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}},
        {"rzbMenuMatrix", {Qt::Key_Up}},
        {"rzbMenuMatrix", {Qt::Key_Right}},
    };
    for (const auto &c : cases)
        for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::mouseClick(Get<QWidget>(QLatin1String(c.shown)), Qt::LeftButton);
            for (Qt::Key arrow : c.arrows)
                Key(arrow);
            const QStringList marked = Marked();
            ASSERT_EQ(marked.size(), 1);
            ASSERT_NE(marked.front(), QLatin1String(c.shown));
            Key(leave);
            QWidget *f = QApplication::focusWidget();
            const std::string where = std::string(c.shown) + " " + QTest::toString(leave);
            EXPECT_EQ(Marked(), QStringList()) << where;
            ASSERT_NE(f, nullptr) << where;
            EXPECT_EQ(qobject_cast<TPageButton *>(f), nullptr) << where << ": " << f->objectName().toStdString();
        }
}

#ifdef ORBILON_PROCSIM_PATH

// The same keys on a window online with the simulated processor: what only
// moves the mark, and opening a page, hand the processor nothing; only the
// level requests go on.
class PageBarWire : public SimWindowTest
{
protected:
    // The page button lettered lime in a grab, as the shown page's is.
    QString LetteredLime()
    {
        QStringList lime;
        for (const char *name : BarOrder)
            if (screenprobe::Lettering(w->findChild<QWidget *>(QLatin1String(name))) == QColor(0, 255, 0))
                lime << QLatin1String(name);
        return lime.join(' ');
    }
    QStringList NotLevels(int from)
    {
        return FramesSince(from, [](const QString &code) { return code != QLatin1String(LevelsCode); });
    }
};

TEST_F(PageBarWire, ArrowsSpaceAndEnterSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(w->findChild<QWidget *>(QStringLiteral("rzbMenuOut1")), Qt::LeftButton);
    ASSERT_EQ(LetteredLime(), QStringLiteral("rzbMenuOut1"));
    // Whatever the read still sends has gone out.
    UntilSteady([&] { return NotLevels(0).size(); }, 20, 200);
    const int from = int(sim->Frames().size());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left,
                        Qt::Key_Left})
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(LetteredLime(), QStringLiteral("rzbMenuOut1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(LetteredLime(), QStringLiteral("rzbMenuGate"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(LetteredLime(), QStringLiteral("rzbMenuGain"));
    // The levels are asked for meanwhile, and nothing else.
    const int levels = int(FramesSince(from, [](const QString &code) { return code == QLatin1String(LevelsCode); }).size());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return int(FramesSince(from, [](const QString &code) { return code == QLatin1String(LevelsCode); })
                           .size()) > levels + 1;
        },
        5000));
    EXPECT_EQ(NotLevels(from), QStringList());
}

#endif

} // namespace

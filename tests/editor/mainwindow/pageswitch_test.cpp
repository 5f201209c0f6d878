// The page switch.

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "window_fixture.h"
#include "support/screenprobe.h"

using namespace wintest;

namespace {

// Fixture for page switching. SetUp shows the window, because a widget's isVisible stays false
// while its top-level window is hidden, and every check below reads which groups are visible.
class PageSwitch : public WindowTest
{
protected:
    // Finds the page button by object name and clicks it, as a user switching pages would.
    void Click(const char *button) { Get<TPageButton>(QLatin1String(button))->click(); }
    bool Visible(const char *group) { return Get<QWidget>(QLatin1String(group))->isVisible(); }
    // The groups on screen.
    QStringList Shown()
    {
        // Only the direct children of rzgMain are checked, so the widgets inside a group are never
        // listed.
        QStringList names;
        for (QWidget *g : Get<QWidget>("rzgMain")->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (g->isVisible())
                names << g->objectName();
        // Sorting makes the comparisons independent of child order, e.g. {"rzgFftGain",
        // "rzgParamGain"} however the groups were created.
        names.sort();
        return names;
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        w->show();
    }
};

// After SetUp the gain page is already down, so this click goes to the current page.
TEST_F(PageSwitch, AlreadyShownChangesNothingNotEvenTheExtraResend)
{
    convtest::FakeLink *link = Link();
    ASSERT_NE(link, nullptr);
    // The one extra resend applies to a serial link, so the test requires the fake link to be a
    // Com link before counting.
    ASSERT_EQ(link->Kind, LinkKind::Com);
    Click("rzbMenuGain");
    // Clicking the page that is already down leaves the link's Uncounted count at 0.
    EXPECT_EQ(link->Uncounted, 0);
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuGain"));
    EXPECT_EQ(Shown(), (QStringList{"rzgFftGain", "rzgParamGain"}));
    // Another page grants the serial link its one extra resend.
    Click("rzbMenuComp");
    // Going to any other page raises the count by exactly one.
    EXPECT_EQ(link->Uncounted, 1);
}

TEST_F(PageSwitch, ShowsOnlyTheNewPageAndLettersItsButton)
{
    Click("rzbMenuComp");
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuComp"));
    EXPECT_EQ(Shown(), (QStringList{"rzgFftComp", "rzgParamComp"}));
    // The down page's button is lettered pure green and the others white; the gain button checks
    // that leaving a page resets its lettering.
    EXPECT_EQ(screenprobe::Lettering(Get<TPageButton>("rzbMenuComp")), QColor(0, 255, 0));
    EXPECT_EQ(screenprobe::Lettering(Get<TPageButton>("rzbMenuGain")), QColor(Qt::white));
    Click("rzbMenuOut3");
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuOut3"));
    EXPECT_EQ(Shown(), (QStringList{"rzgFftOut3", "rzgParamOut3"}));
    // The Out3 page's own channel label reads Out3.
    EXPECT_EQ(TextOf("lbFftChannelOut3"), QStringLiteral("Out3"));
}

TEST_F(PageSwitch, LinkedOutputShowsItsLeadersPageWithItsOwnLabels)
{
    // Channel 4 is Out1 and channel 5 is Out2, as the gain cases in refill_test show. Out2 is
    // given mask 0, and Out1 a nonzero mask.
    Offline([](LUnitControl &im) {
        im.SetLinkMask(4, 0b0011);
        im.SetLinkMask(5, 0);
    });
    Click("rzbMenuOut2");
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuOut2"));
    // Out2's button is down, but the groups on screen are Out1's.
    EXPECT_EQ(Shown(), (QStringList{"rzgFftOut1", "rzgParamOut1"}));
    // Out1's labels are rewritten with the name of the output whose page was asked for.
    EXPECT_EQ(TextOf("lbFftChannelOut1"), QStringLiteral("Out2"));
    EXPECT_EQ(TextOf("lbGainNameOut1"), QStringLiteral("Out2"));
    // Leaving hides the leader's groups that were on screen.
    Click("rzbMenuDelay");
    EXPECT_EQ(Shown(), (QStringList{"rzgFftDelay", "rzgParamDelay"}));
    Click("rzbMenuOut1");
    // Coming back to Out1 itself puts its own name back on the shared label.
    EXPECT_EQ(TextOf("lbFftChannelOut1"), QStringLiteral("Out1"));
}

TEST_F(PageSwitch, OutputWithoutLeaderShowsItsOwnPage)
{
    Offline([](LUnitControl &im) {
        // Channels 4 to 7 are the four outputs, so after this loop no output has a leader.
        for (int c = 4; c <= 7; ++c)
            im.SetLinkMask(c, 0);
    });
    Click("rzbMenuOut2");
    EXPECT_EQ(Shown(), (QStringList{"rzgFftOut2", "rzgParamOut2"}));
    EXPECT_EQ(PageDown(), QStringLiteral("rzbMenuOut2"));
}

} // namespace

namespace {

TEST_F(PageSwitch, GraphRefilledOffScreenIsDrawnWhenItsPageShows)
{
    // fftDrawOut2 lies on a page that is hidden while the gain page shows.
    auto *graph = Get<LMyFFTDrawPhase>("fftDrawOut2");
    Refill();
    // Off screen, its drawing waits; the gain page's graph is drawn at once.
    EXPECT_FALSE(graph->AutoRedraw());
    // The gain page is the one on screen after SetUp, so its graph redraws at once.
    EXPECT_TRUE(Get<LMyFFTDrawPhase>("fftDrawGainOut")->AutoRedraw());
    Click("rzbMenuOut2");
    // Showing the page switches the waiting graph to automatic redrawing.
    EXPECT_TRUE(graph->AutoRedraw());
    // A refill while it is on screen draws it at once.
    Refill();
    EXPECT_TRUE(graph->AutoRedraw());
}

} // namespace

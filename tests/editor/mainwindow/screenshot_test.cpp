// A picture of every page at the design size, each checked for what a user
// sees: the page's groups on screen and its button lettered lime.

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include "window_fixture.h"

using namespace wintest;

namespace {

struct PageCase
{
    const char *button;
    const char *page;
};
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.page;
}

class PageScreenshot : public WindowTest, public ::testing::WithParamInterface<PageCase>
{
};

// Distinct colours in a part of the picture: an empty group has one or two.
int Colours(const QImage &image, const QRect &area)
{
    QSet<QRgb> seen;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

TEST_P(PageScreenshot, ShowsThePage)
{
    const PageCase &c = GetParam();
    w->show();
    auto *button = Get<TPageButton>(QLatin1String(c.button));
    button->click();
    QTest::qWait(0);
    const QImage shot = w->grab().toImage();
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    ASSERT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/page-%1.png").arg(QLatin1String(c.page))));
    ASSERT_EQ(shot.size(), QSize(1124, 727));

    auto *fft = Get<QWidget>(QStringLiteral("rzgFft") + QLatin1String(c.page));
    auto *param = Get<QWidget>(QStringLiteral("rzgParam") + QLatin1String(c.page));
    ASSERT_TRUE(fft->isVisible());
    ASSERT_TRUE(param->isVisible());
    const QRect fftArea(fft->mapTo(w.get(), QPoint(0, 0)), fft->size());
    const QRect paramArea(param->mapTo(w.get(), QPoint(0, 0)), param->size());
    EXPECT_GT(Colours(shot, fftArea), 8) << "graph group looks empty";
    EXPECT_GT(Colours(shot, paramArea), 8) << "parameter group looks empty";

    // The page button's lettering is lime somewhere on the button.
    const QRect b(button->mapTo(w.get(), QPoint(0, 0)), button->size());
    bool lime = false;
    for (int y = b.top(); y <= b.bottom() && !lime; ++y)
        for (int x = b.left(); x <= b.right() && !lime; ++x) {
            const QColor p = shot.pixelColor(x, y);
            lime = p.green() > 200 && p.red() < 80 && p.blue() < 80;
        }
    EXPECT_TRUE(lime);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageScreenshot,
                         ::testing::Values(PageCase{"rzbMenuGain", "Gain"}, PageCase{"rzbMenuGate", "Gate"},
                                           PageCase{"rzbMenuOut1", "Out1"}, PageCase{"rzbMenuOut2", "Out2"},
                                           PageCase{"rzbMenuOut3", "Out3"}, PageCase{"rzbMenuOut4", "Out4"},
                                           PageCase{"rzbMenuComp", "Comp"}, PageCase{"rzbMenuDelay", "Delay"},
                                           PageCase{"rzbMenuMatrix", "Matrix"}),
                         [](const ::testing::TestParamInfo<PageCase> &i) { return std::string(i.param.page); });

} // namespace

namespace {

// The window made larger and smaller than its design size, as pictures.
TEST_F(WindowTest, PicturesAtLargeAndSmallSizes)
{
    w->show();
    Get<TPageButton>("rzbMenuOut1")->click();
    w->resize(1424, 1000);
    QTest::qWait(0);
    const QImage large = w->grab().toImage();
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    ASSERT_TRUE(large.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/window-1424x1000-Out1.png")));
    // The graph fills the wider and taller group; the parameters stay centred.
    auto *graph = Get<QWidget>("fftDrawOut1");
    EXPECT_EQ(graph->height(), 528);
    EXPECT_EQ(graph->width(), 1370);
    EXPECT_EQ(Get<QWidget>("rzgParamOut1")->x(), 170);
    const QRect g(graph->mapTo(w.get(), QPoint(0, 0)), graph->size());
    EXPECT_TRUE(large.rect().contains(g));

    w->resize(900, 600);
    QTest::qWait(0);
    ASSERT_TRUE(w->grab().toImage().save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/window-900x600-Out1.png")));
    EXPECT_EQ(graph->height(), 528);
    auto *scroll = w->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The scroll bars reach the far corner of the layout in place.
    const QWidget *main = Get<QWidget>("rzgMain");
    EXPECT_GE(scroll->widget()->width(), main->geometry().right() + 1);
    EXPECT_GE(scroll->widget()->height(), main->geometry().bottom() + 1);
}

} // namespace

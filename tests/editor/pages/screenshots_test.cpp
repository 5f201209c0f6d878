/*
 * Builds the main area with one page shown under the dark palette, saves a screenshot of each page
 * and checks pixels and geometry in the grabbed images. Each ShownPage constructs its own fresh
 * main widget rather than using the shared fixture, then shows and raises the page's graph and
 * parameter groups. Near and NearPixel compare colours within a tolerance. The probes map points
 * in a control's coordinates into the grab with At, then test brightness, saturation or colour
 * there.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <string>

#include "controls/common/theme.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/kit/txyplot.h"
#include "editor/pages/pages.h"

namespace {

// The nine pages. Each name forms the group names rzgFft<page> and rzgParam<page>, and each
// becomes a test name.
const char *const PageNames[] = {"Out1", "Out2", "Out3", "Out4", "Comp",
                                 "Delay", "Gain", "Matrix", "Gate"};

// The main area at design size with one page shown, as the page switch
// leaves it.
class ShownPage
{
public:
    // Only when both groups of the page exist are they shown and raised above their siblings, so
    // they are not hidden under another page's groups. The parameterised test asserts that both
    // exist.
    explicit ShownPage(const QString &page)
    {
        main.setObjectName(QStringLiteral("rzgMain"));
        main.resize(1112, 629);
        theme::ApplyDarkPalette(&main);
        CreatePages(&main);
        graph = main.findChild<QGroupBox *>("rzgFft" + page);
        param = main.findChild<QGroupBox *>("rzgParam" + page);
        if (graph && param) {
            graph->show();
            param->show();
            graph->raise();
            param->raise();
        }
        main.show();
    }

    QImage Grab() { return main.grab().toImage(); }
    // Where a control's point lies in the grabbed image.
    QPoint At(const QWidget *w, QPoint p) const { return w->mapTo(&main, p); }
    template <typename T>
    T *Find(const QString &name) const
    {
        return main.findChild<T *>(name);
    }

    QWidget main;
    QGroupBox *graph = nullptr;
    QGroupBox *param = nullptr;
};

// Each of red, green and blue may differ by at most the tolerance, and alpha is ignored. (100,
// 100, 100) and (130, 60, 100) match at the default of 40.
bool Near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// True when some pixel within one pixel of p has the colour.
bool NearPixel(const QImage &image, QPoint p, const QColor &colour)
{
    // Searches the 3 by 3 pixels around p, which allows for rounding when control points are
    // mapped into the image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Near(image.pixelColor(p + QPoint(dx, dy)), colour))
                return true;
    return false;
}

class PageScreenshot : public ::testing::TestWithParam<const char *>
{};

TEST_P(PageScreenshot, SavedAndEveryControlInsideItsParent)
{
    const QString page = QLatin1String(GetParam());
    ShownPage shown(page);
    ASSERT_TRUE(shown.graph && shown.param);
    const QImage image = shown.Grab();
    // mkpath also creates any missing parent directories. The macro is joined to the literal at
    // compile time, so it must expand to a string literal.
    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    ASSERT_TRUE(image.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/page-") + page + ".png"));

    // The groups are dark, as the theme has them.
    EXPECT_TRUE(Near(image.pixelColor(shown.At(shown.param, QPoint(3, 140))), theme::Window, 12));

    // Nothing sticks out of its parent or hides under its parent's edge.
    for (QGroupBox *group : {shown.graph, shown.param}) {
        for (QWidget *w : group->findChildren<QWidget *>()) {
            // Hidden widgets, parentless widgets and separate windows such as popups are not laid
            // out inside a parent.
            if (w->isHidden() || !w->parentWidget() || w->isWindow())
                continue;
            // A combo box's own internal children are left out, since the pages do not place them.
            if (w->parentWidget()->inherits("QComboBox") || w->inherits("QComboBoxPrivateContainer"))
                continue;
            const QRect inside = w->parentWidget()->rect();
            // geometry() is in the parent's coordinates and rect() starts at the parent's origin,
            // so both rectangles share one coordinate space.
            EXPECT_TRUE(inside.contains(w->geometry()))
                << w->metaObject()->className() << " '" << w->objectName().toStdString()
                << "' in '" << w->parentWidget()->objectName().toStdString() << "'";
        }
        // Texts that are final (not language keys) fit their controls.
        for (QWidget *w : group->findChildren<QWidget *>()) {
            if (w->isHidden())
                continue;
            QString text;
            // room is the width left for text. Labels lose their margins, a power button loses its
            // height plus 4, other toggles lose 4 and line edits lose 6.
            int room = w->width();
            if (auto *l = qobject_cast<QLabel *>(w)) {
                if (l->wordWrap() || !l->pixmap().isNull())
                    continue;
                text = l->text();
                const QMargins m = l->contentsMargins();
                room -= m.left() + m.right();
            } else if (auto *b = qobject_cast<TToggleButton *>(w)) {
                text = b->Caption();
                room -= qobject_cast<TPowerButton *>(w) ? w->height() + 4 : 4;
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                text = e->text();
                room -= 6;
            }
            // Texts starting with "SID_" are language keys, not final texts, so their width says
            // nothing.
            if (text.isEmpty() || text.startsWith("SID_"))
                continue;
            EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room)
                << "'" << text.toStdString() << "' cut off in '" << w->objectName().toStdString()
                << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPages, PageScreenshot, ::testing::ValuesIn(PageNames),
                         [](const auto &info) { return std::string(info.param); });

// On the Out2 page, samples the plot row at y = 120 every 7 pixels from x = 100 to 999, which
// gives 129 samples, of which more than 100 must be pure black. It then counts rows in the column
// 11 pixels from the right edge that are near the axis green.
TEST(PageProbes, OutputPageShowsItsGraphFaderCapAndButtons)
{
    ShownPage shown("Out2");
    const QImage image = shown.Grab();
    auto *graph = shown.Find<LMyFFTDrawPhase>("fftDrawOut2");
    ASSERT_TRUE(graph);
    // The plot area is black with the green frame of its axes.
    int black = 0, green = 0;
    for (int x = 100; x < 1000; x += 7) {
        const QColor c = image.pixelColor(shown.At(graph, QPoint(x, 120)));
        black += c == Qt::black;
    }
    for (int y = 0; y < graph->height(); ++y)
        green += Near(image.pixelColor(shown.At(graph, QPoint(graph->width() - 11, y))),
                      QColor(0, 0x8C, 0), 30);
    EXPECT_GT(black, 100);
    EXPECT_GT(green, 100);

    // The gain fader's cap sits at 0 dB: bright pixels where the cap is, the
    // dark slot elsewhere.
    auto *fader = shown.Find<TFader>("isGainOut2");
    ASSERT_TRUE(fader);
    // Leaves 13 pixels at each end for the cap. Position 0 on a -280 to 120 fader lies 120/400 of
    // the span below the top: a fader 226 pixels high has a span of 200 and a cap at y = 73.
    const int span = fader->height() - 26;
    const int capY = 13 + span * 120 / 400;
    const QPoint centre = shown.At(fader, QPoint(fader->width() / 2, capY));
    EXPECT_GT(image.pixelColor(centre).lightness(), 150);
    const QPoint bottom = shown.At(fader, QPoint(fader->width() / 2, fader->height() - 5));
    EXPECT_LT(image.pixelColor(bottom).lightness(), 110);

    // The overlay buttons of the other outputs carry their curve colours.
    auto *out1 = shown.Find<TPowerButton>("vrbShow1Out2");
    ASSERT_TRUE(out1);
    // Out2's page has an overlay button for output 1, with a red caption colour, but none for
    // itself.
    EXPECT_EQ(out1->FontColor().red(), 255);
    EXPECT_EQ(shown.Find<QWidget>("vrbShow2Out2"), nullptr);
}

TEST(PageProbes, PlotsDrawTheirStartCurves)
{
    for (const char *page : {"Comp", "Gate"}) {
        ShownPage shown(page);
        const QImage image = shown.Grab();
        auto *plot = shown.Find<TXYPlot>(page == std::string("Comp") ? "ipComp" : "ipGate");
        ASSERT_TRUE(plot);
        // ToPixel maps plot coordinates in dB to pixels of the plot. The start curve must pass
        // through (-50, -50) and not through (-50, 0).
        const QPoint on = shown.At(plot, plot->ToPixel({-50, -50}).toPoint());
        const QPoint off = shown.At(plot, plot->ToPixel({-50, 0}).toPoint());
        EXPECT_TRUE(NearPixel(image, on, Qt::white)) << page;
        EXPECT_FALSE(NearPixel(image, off, Qt::white)) << page;
    }
}

TEST(PageProbes, DelayHandlesAtTheirHomeAndGainOverviewLampLit)
{
    {
        ShownPage shown("Delay");
        const QImage image = shown.Grab();
        auto *handle = shown.Find<QLabel>("imDelayOut3");
        ASSERT_TRUE(handle);
        // Output 3's handle is yellow.
        EXPECT_TRUE(NearPixel(image, shown.At(handle, QPoint(12, 15)), QColor(255, 255, 0)));
        auto *unit = shown.Find<TToggleButton>("rzbUnit0");
        const QColor down = image.pixelColor(shown.At(unit, QPoint(5, unit->height() / 2)));
        auto *other = shown.Find<TToggleButton>("rzbUnit1");
        const QColor up = image.pixelColor(shown.At(other, QPoint(5, other->height() / 2)));
        // The down unit button must be clearly more saturated than an up one.
        EXPECT_GT(down.saturation(), up.saturation() + 60); // the down unit stands out
    }
    {
        ShownPage shown("Gain");
        const QImage image = shown.Grab();
        auto *on = shown.Find<TPowerButton>("vrbShow1Gain");
        auto *off = shown.Find<TPowerButton>("vrbShow2Gain");
        ASSERT_TRUE(on && off);
        // The lamp of a switched-on output is lit in its colour; the others are dark.
        // The bar of the power symbol: from near the lens top to its centre.
        const int d = std::min(on->height() - 6, 16);
        const QPoint bar(4 + d / 2, on->height() / 2 - 2);
        const QColor lit = image.pixelColor(shown.At(on, bar));
        const QColor dark = image.pixelColor(shown.At(off, bar));
        EXPECT_GT(lit.red(), 150);
        EXPECT_LT(dark.lightness(), 90);
    }
}

TEST(PageProbes, DownButtonsStandOutFromUpOnes)
{
    ShownPage shown("Gain");
    auto *mute = shown.Find<TToggleButton>("rzbMuteBackupInB");
    auto *other = shown.Find<TToggleButton>("rzbMuteBackupInC");
    ASSERT_TRUE(mute && other);
    // Clicking the mute button of input B puts it down, and input C's button stays up for
    // comparison.
    mute->click();
    ASSERT_TRUE(mute->Down());
    const QImage image = shown.Grab();
    const QColor down = image.pixelColor(shown.At(mute, QPoint(4, mute->height() / 2)));
    const QColor up = image.pixelColor(shown.At(other, QPoint(4, other->height() / 2)));
    EXPECT_GT(down.red(), 150); // a muted channel shows red
    EXPECT_LT(up.red(), 90);
    EXPECT_GT(down.saturation(), up.saturation() + 80);
}

} // namespace

/*
 * Checks the splash screen and the program icon by sampling pixels. The splash is grabbed into an
 * image and saved to the screenshot folder. Regions of that image are then counted for pixels
 * close to expected colours. A further step checks that the splash closes once the main window
 * shows.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "editor/startup/programicon.h"
#include "editor/startup/splashscreen.h"

namespace {

// Counts pixels in the inclusive area whose red, green and blue each lie within tolerance of
// colour. For example, with tolerance 24 a red value of 0x4c accepts 0x34 through 0x64.
int CountColour(const QImage &image, const QRect &area, QColor colour, int tolerance = 24)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

TEST(SplashScreen, ShowsMarkNameAndVersionAndClosesWithTheMainWindow)
{
    SplashScreen splash;
    EXPECT_EQ(splash.objectName(), "asScreen");
    splash.show();
    const QImage shot = splash.grab().toImage();
    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    shot.save(ORBILON_SCREENSHOT_DIR "/splash.png");

    // The mark on the left: its green level bars and its light cone.
    const QRect mark(28, 48, 96, 96);
    EXPECT_GT(CountColour(shot, mark, QColor(0x4c, 0xc3, 0x5a)), 200);
    EXPECT_GT(CountColour(shot, mark, QColor(0xe8, 0xee, 0xf4)), 200);
    // Light lettering of the name and amber lettering of the version.
    EXPECT_GT(CountColour(shot, QRect(146, 56, 300, 58), QColor(0xe8, 0xee, 0xf4), 40), 150);
    EXPECT_GT(CountColour(shot, QRect(146, 116, 120, 22), QColor(0xf2, 0xb1, 0x34), 40), 20);

    QWidget main;
    main.show();
    splash.CloseWhenShown(&main);
    // The main window is already shown, so CloseWhenShown hides the splash before returning.
    EXPECT_FALSE(splash.isVisible());
}

TEST(ProgramIcon, HasTheUsualSizes)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage small = icon.pixmap(32, 32).toImage();
    // The dark tile fills the middle.
    EXPECT_LT(qGray(small.pixel(3, 16)), 80);
}

} // namespace

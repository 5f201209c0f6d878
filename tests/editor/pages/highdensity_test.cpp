// The delay page on a screen of any pixel ratio (run again at ratio 2): the
// delay handles are drawn at the screen's resolution, not drawn at one pixel
// per point and enlarged (blurred or blocky). Read from the grabbed handles.

#include <gtest/gtest.h>

#include <QLabel>

#include "editor/pages/pages.h"
#include "support/devicepixels.h"

using namespace devicepixels;

namespace {

TEST(HighDensityDelayPage, HandlesAtTheScreensResolution)
{
    QWidget main;
    main.setObjectName(QStringLiteral("rzgMain"));
    main.resize(1112, 629);
    CreatePages(&main);
    for (const char *name : {"rzgFftDelay", "rzgParamDelay"})
        main.findChild<QWidget *>(QLatin1String(name))->show();
    main.show();
    for (const char *name : {"imDelayOut1", "imDelayOut2", "imDelayOut3", "imDelayOut4"}) {
        auto *handle = main.findChild<QLabel *>(QLatin1String(name));
        ASSERT_TRUE(handle) << name;
        const QImage shot = Grab(*handle);
        const int r = Ratio(shot);
        ASSERT_EQ(shot.size(), handle->size() * r) << name;
        // The marker is drawn: more than the panel's colour.
        EXPECT_FALSE(Where(shot, [&shot](QRgb c) { return c != shot.pixel(0, 0); }).isEmpty()) << name;
        // Across the middle of the marker, its arrow's edge steps at once.
        EXPECT_GT(SharpestStep(shot, shot.height() / 2), 0.75) << name << " is blurred";
        if (r >= 2) {
            EXPECT_GT(MixedBlocks(shot, shot.rect()), 20) << name << " is enlarged from one pixel per point";
        }
    }
}

} // namespace

// With an output's equaliser bypassed, the large "BYPASS" written over its
// graph leaves every band handle and its number readable. Everything is read
// off grabbed pictures of the graph: the handles by their band colours, their
// numbers as the white lettering above them in the picture taken before the
// bypass. The same tests run at device pixel ratio 1 and, in a second run,
// at ratio 2.

#include <QDir>

#include <cmath>

#include "controls/common/canvas.h"
#include "language_graph.h"
#include "screen_probe.h"

using namespace wintest;
using namespace screenprobe;

namespace {

bool Light(const QColor &c)
{
    return std::min({c.red(), c.green(), c.blue()}) >= 200;
}

bool Dark(const QColor &c)
{
    return std::max({c.red(), c.green(), c.blue()}) <= 100;
}

// White where `image` has `colour` (within 10) also `reach` pixels above and
// below, black elsewhere.
QImage Thick(const QImage &image, const QColor &colour, int reach)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    for (int y = reach; y < image.height() - reach; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixelColor(x, y), colour, 10) && Near(image.pixelColor(x, y - reach), colour, 10) &&
                Near(image.pixelColor(x, y + reach), colour, 10))
                out.setPixelColor(x, y, Qt::white);
    return out;
}

class BypassedGraphOnScreen : public LanguageGraphTest
{
protected:
    QImage Grab(const char *state)
    {
        Settle();
        QTest::qWait(0);
        const QImage shot = g->grab().toImage();
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/bypass-%1-%2-ratio%3.png")
                      .arg(QLatin1String(GetParam()), QLatin1String(state))
                      .arg(shot.devicePixelRatio()));
        return shot;
    }

    // Every band's handle and number in `after` read as in `before`, and the
    // big text runs through some of the numbers' places.
    void ExpectReadable(const QImage &before, const QImage &after);
};

TEST_P(BypassedGraphOnScreen, LeavesEveryHandleAndItsNumberReadable)
{
    const QImage before = Grab("on");
    QTest::mouseClick(Get<QWidget>("vrbEqBypassOut1"), Qt::LeftButton);
    ExpectReadable(before, Grab("bypassed"));
}

// A refill that finds the equaliser bypassed writes the big text too.
TEST_P(BypassedGraphOnScreen, AfterARefillLeavesEveryHandleAndItsNumberReadable)
{
    const QImage before = Grab("on");
    Offline([](LUnitControl &im) { im.SetEqBypassMask(4, 0b0001); });
    Refill();
    ExpectReadable(before, Grab("refilled"));
}

void BypassedGraphOnScreen::ExpectReadable(const QImage &before, const QImage &after)
{
    ASSERT_EQ(after.size(), before.size());
    const double ratio = before.devicePixelRatio();
    const auto px = [ratio](double logical) { return int(std::lround(logical * ratio)); };

    // The big text is there: many pixels turned light.
    int lit = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            lit += !Light(before.pixelColor(x, y)) && Light(after.pixelColor(x, y));
    ASSERT_GT(lit, px(2000) * px(1)) << "no big text on the bypassed graph";

    int overText = 0;
    for (int band = 0; band < 7; ++band) {
        const QColor colour = canvas::toQColor(BandColorTable[size_t(band)]);
        // The handle's ring, told from the curve of the same colour through
        // it by its thickness: its colour also two pixels above and below.
        const QRect handle = LargestBlob(Thick(before, colour, px(2)), Qt::white, 0, {}, px(3));
        ASSERT_FALSE(handle.isEmpty()) << "band " << band + 1 << " has no handle";
        const QPoint c = handle.center();
        // Its number: the white lettering just above it.
        const QRect above(c.x() - px(8), c.y() - px(28), px(26), px(22));
        const QRect number = LargestBlobWhere(before, Light, above, px(2));
        ASSERT_FALSE(number.isEmpty()) << "band " << band + 1 << " has no number";
        // The ground round the number and between its strokes stays dark,
        // and the number is there, as tall and as wide as it was (its grey
        // edge may differ: lettering the graph has drawn over itself again
        // and again is a little bolder).
        const QRect box = number.adjusted(-px(1), -px(1), px(1), px(1)) & before.rect();
        int changed = 0, covered = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor was = before.pixelColor(x, y), is = after.pixelColor(x, y);
                changed += Dark(was) && !Dark(is);
                covered += Dark(was) && Light(is);
            }
        EXPECT_EQ(changed, 0) << "band " << band + 1 << "'s number at " << number.x() / ratio << ","
                              << number.y() / ratio << " (logical) is written over";
        const QRect still = LargestBlobWhere(after, Light, box, px(2));
        EXPECT_GE(still.height() + px(1), number.height()) << "band " << band + 1 << "'s number";
        EXPECT_GE(still.width() + px(2), number.width()) << "band " << band + 1 << "'s number";
        // The handle keeps its colour.
        int kept = 0, had = 0;
        const QRect mark = handle.adjusted(-px(1), -px(1), px(1), px(1)) & before.rect();
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                if (Near(before.pixelColor(x, y), colour, 10)) {
                    ++had;
                    kept += Near(after.pixelColor(x, y), colour, 10);
                }
        EXPECT_GE(kept * 10, had * 9) << "band " << band + 1 << "'s handle is written over";
        // Whether the big text reaches this number at all (in the bypassed
        // picture, somewhere in the box a little wider than the number).
        const QRect near = number.adjusted(-px(12), -px(8), px(12), px(8)) & before.rect();
        bool reached = covered > 0;
        for (int y = near.top(); y <= near.bottom() && !reached; ++y)
            for (int x = near.left(); x <= near.right() && !reached; ++x)
                reached = !box.contains(x, y) && Dark(before.pixelColor(x, y)) && Light(after.pixelColor(x, y));
        overText += reached;
    }
    // The case the test is about: the big text runs through some numbers.
    EXPECT_GT(overText, 0) << "no band number lies on the big text: the test shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Languages, BypassedGraphOnScreen,
                         ::testing::Values("English", "German", "ChineseSimplified"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

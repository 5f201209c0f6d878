// The reading of a text's contrast off a picture, on small pictures made
// here: the ground, the stroke and its core.

#include "support/screenprobe.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using screenprobe::ReadText;

// A 40 x 20 picture of one ground with `ink` painted into the pixels that
// `inked` names.
template <class Inked>
QImage Picture(QRgb ground, QRgb ink, Inked inked, int ratio = 1)
{
    QImage image(40 * ratio, 20 * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, inked(x, y) ? ink : ground);
    return image;
}

const QRect Whole(0, 0, 40, 20);

TEST(TextReading, ReadsBlackOnWhiteAsTwentyOne)
{
    // Two solid stems of a letter on white.
    const QImage image = Picture(0xffffffff, 0xff000000, [](int x, int y) {
        return y >= 5 && y < 15 && (x == 10 || x == 11 || x == 20 || x == 21);
    });
    const auto reading = ReadText(image, Whole);
    EXPECT_NEAR(reading.Ratio, 21.0, 0.01);
    EXPECT_EQ(reading.Ground, 0xffffffffu);
    EXPECT_EQ(reading.Stroke, 40);
}

TEST(TextReading, ReadsLightTextOnADarkGroundTheSameWay)
{
    // #FFFFFF on #767676 is the published 4.54 : 1.
    const QImage image = Picture(0xff767676, 0xffffffff, [](int x, int y) { return y == 8 && x >= 5 && x < 30; });
    EXPECT_NEAR(ReadText(image, Whole).Ratio, 4.54, 0.01);
}

// A stroke of green #008000 (5.14 : 1 on white) whose pixels are all
// anti-aliased half-way to white (#80C080, 2.15 : 1) except `full` of them.
QImage ThinStroke()
{
    return Picture(0xffffffff, 0xff80c080, [](int x, int y) { return y >= 4 && y < 14 && x >= 5 && x < 15; });
}

QImage WithFullPixels(int full)
{
    QImage image = ThinStroke();
    for (int i = 0; i < full; ++i)
        image.setPixel(5 + i % 10, 4 + i / 10, 0xff008000);
    return image;
}

TEST(TextReading, ReadsAThinStrokeByWhatItShowsNotByItsNominalColour)
{
    struct Case
    {
        int full; // of 100 stroke pixels, how many reach the nominal green
        double lo, hi;
    } cases[] = {
        {0, 2.10, 2.20},   // nothing reaches the colour: the mixed tone is read
        {10, 2.10, 2.20},  // a few full pixels are not the stroke's core
        {19, 2.10, 2.20},  // one short of a fifth
        {20, 5.10, 5.20},  // a fifth of the stroke carries the colour: it is read
        {100, 5.10, 5.20}, // solid
    };
    for (const Case &c : cases) {
        const auto reading = ReadText(WithFullPixels(c.full), Whole);
        EXPECT_GE(reading.Ratio, c.lo) << c.full;
        EXPECT_LE(reading.Ratio, c.hi) << c.full;
        EXPECT_EQ(reading.Stroke, 100) << c.full;
    }
}

TEST(TextReading, AShadedGroundWithoutTextHasNoStroke)
{
    // Rows shading from #262A31 down to #1E2126, as a gradient button does.
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(0x26 - y * 8 / 19, 0x2a - y * 9 / 19, 0x31 - y * 11 / 19));
    const auto reading = ReadText(image, Whole);
    EXPECT_EQ(reading.Stroke, 0);
    EXPECT_DOUBLE_EQ(reading.Ratio, 1.0);
}

TEST(TextReading, AShadedGroundCountsAsOneColourAndALineDoesNot)
{
    // A bold dark text over two fifths of a key shaded from #D8D8D8 at the
    // top to #D0D0D0 at the bottom, with a grid line of a third colour along
    // its bottom row.
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            QRgb c = qRgb(0xd8 - y * 8 / 19, 0xd8 - y * 8 / 19, 0xd8 - y * 8 / 19);
            if (y >= 3 && y < 17 && x >= 2 && x < 38 && x % 5 < 3)
                c = qRgb(0x12, 0x12, 0x12);
            if (y == 19)
                c = qRgb(0x00, 0x48, 0x00);
            image.setPixel(x, y, c);
        }
    const auto reading = ReadText(image, Whole);
    EXPECT_GE(qRed(reading.Ground), 0xd0);
    EXPECT_LE(qRed(reading.Ground), 0xdf);
    EXPECT_GT(reading.Ratio, 11.0);
}

TEST(TextReading, TakesTheAreaInLogicalPixelsOfAPictureAtRatioTwo)
{
    // The text lies in the right half (logical x 20 to 39) of a picture of
    // two device pixels per point.
    const QImage image = Picture(
        0xffffffff, 0xff000000, [](int x, int y) { return x >= 50 && x < 54 && y > 10 && y < 30; }, 2);
    EXPECT_DOUBLE_EQ(ReadText(image, QRect(0, 0, 20, 20)).Ratio, 1.0);
    const auto right = ReadText(image, QRect(20, 0, 20, 20));
    EXPECT_NEAR(right.Ratio, 21.0, 0.01);
    EXPECT_EQ(right.Stroke, 4 * 19);
}

} // namespace

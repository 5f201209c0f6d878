// (Here, beside the plot control that writes them, as the test needs fonts.)
// Texts written through the canvas, placed by their top-left corner, show the
// very pixels that the painter writes itself at that place, whatever they are
// written over and however often.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <cstdint>
#include <vector>

#include "controls/common/canvas.h"

namespace {

struct Written
{
    int x, y;
    QString text;
    TColor colour;
};

// A ground of every colour, the same for the same seed.
QImage Ground(QSize device, qreal ratio, std::uint32_t seed, bool plain)
{
    QImage image(device, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, plain ? qRgb(0, 0, 0) : (0xff000000u | (seed >> 8)));
        }
    return image;
}

// The painter's own writing of a text placed by its top-left corner.
void PainterWrites(QImage &image, const QFont &font, const Written &w)
{
    QStaticText st(w.text);
    st.setTextFormat(Qt::PlainText);
    st.prepare(QTransform(), font);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(canvas::toQColor(w.colour));
    p.drawStaticText(QPoint(w.x, w.y), st);
}

TEST(CanvasText, WritesThePaintersPixelsPassAfterPass)
{
    const std::vector<Written> texts = {
        {10, 8, QStringLiteral("Q:2.00"), 0xFFFFFF},
        {10, 21, QStringLiteral("1.00KHz"), 0x00FFFF},
        {70, 8, QStringLiteral("-8.0dB"), 0x00FFFF},
        {64, 30, QStringLiteral("3"), 0xFFFFFF},
        {66, 31, QStringLiteral("3"), 0xFFFFFF},   // the same text over itself
        {120, 6, QStringLiteral("3"), 0x00FFFF},   // in another colour
        {-4, 40, QStringLiteral("HPF"), 0xFFFFFF}, // partly off the image
        {150, 44, QStringLiteral("LPF"), 0x8040C0},
    };
    for (const qreal ratio : {1.0, 2.0})
        for (const int size : {8, 11})
            for (const bool plain : {true, false}) {
                const QFont font = canvas::fontFromSize(QStringLiteral("Tahoma"), size);
                const QImage ground = Ground(QSize(160, 56) * int(ratio), ratio, 7, plain);
                // Redrawn from the same ground: the second time every text
                // comes over pixels it came over before. Passes over what the
                // passes before wrote; between them a few pixels change under
                // some texts, as a fill blended there.
                for (int redraw = 0; redraw < 2; ++redraw) {
                    QImage ours = ground.copy(), theirs = ground.copy();
                    for (int pass = 0; pass < 4; ++pass) {
                        if (pass == 2)
                            for (QImage *image : {&ours, &theirs})
                                image->setPixel(int(12 * ratio), int(12 * ratio), qRgb(200, 10, 10));
                        {
                            canvas::Canvas c(ours);
                            for (const Written &w : texts) {
                                c.setFont(font, w.colour);
                                c.textOut(w.x, w.y, w.text);
                            }
                        }
                        for (const Written &w : texts)
                            PainterWrites(theirs, font, w);
                        ASSERT_TRUE(ours == theirs) << "ratio " << ratio << ", size " << size << ", plain " << plain
                                                    << ", redraw " << redraw << ", pass " << pass;
                    }
                }
                // The same texts elsewhere, over other pixels.
                QImage other = Ground(QSize(160, 56) * int(ratio), ratio, 99, plain), otherTheirs = other.copy();
                otherTheirs.setDevicePixelRatio(ratio);
                {
                    canvas::Canvas c(other);
                    for (const Written &w : texts) {
                        c.setFont(font, w.colour);
                        c.textOut(w.x + 3, w.y + 1, w.text);
                    }
                }
                for (const Written &w : texts)
                    PainterWrites(otherTheirs, font, {w.x + 3, w.y + 1, w.text, w.colour});
                EXPECT_TRUE(other == otherTheirs) << "elsewhere: ratio " << ratio << ", size " << size;
            }
}

// A font sized in points inks other pixels on an image of another
// resolution: the canvas writes each as the painter does there.
TEST(CanvasText, WritesThePaintersPixelsAtEveryResolution)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    const Written w{6, 4, QStringLiteral("1.00KHz"), 0x00FFFF};
    const int usual = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    for (const int dotsPerMeter : {usual, 2 * usual, usual, usual / 2}) {
        QImage ours = Ground(QSize(120, 48), 1.0, 3, true);
        ours.setDotsPerMeterX(dotsPerMeter);
        ours.setDotsPerMeterY(dotsPerMeter);
        QImage theirs = ours.copy();
        // Twice: the second time the text comes over the pixels it came over.
        for (int pass = 0; pass < 2; ++pass) {
            QImage page = ours.copy();
            {
                canvas::Canvas c(page);
                c.setFont(font, w.colour);
                c.textOut(w.x, w.y, w.text);
            }
            QImage painted = theirs.copy();
            PainterWrites(painted, font, w);
            EXPECT_TRUE(page == painted) << "dots per metre " << dotsPerMeter << ", pass " << pass;
        }
    }
}

} // namespace

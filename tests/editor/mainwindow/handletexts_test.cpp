// The band handles and their texts on an output's graph, read off grabbed
// pictures of the graph: with the equaliser bypassed every handle shows
// whole and the large "BYPASS" leaves no sliver of a letter round a handle;
// at either end of the frequency range, and with every band's texts shown,
// each text reads whole inside the plot and beside its own handle. Every
// test runs in English, German and Chinese, and in a second run at device
// pixel ratio 2.

#include <QDir>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <limits>

#include "controls/common/canvas.h"
#include "controls/plot/lmyfftdrawphase_style.h"
#include "editor/kit/buttons.h"
#include "language_graph.h"
#include "screen_probe.h"

using namespace wintest;
using namespace screenprobe;

namespace {

// White where `image` has `colour` (within 10) also `reach` pixels above,
// below, left and right, black elsewhere: a handle's solid shape, not a thin
// curve of the same colour, however steep.
QImage Thick(const QImage &image, const QColor &colour, int reach)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    const auto is = [&](int x, int y) { return Near(image.pixelColor(x, y), colour, 10); };
    for (int y = reach; y < image.height() - reach; ++y)
        for (int x = reach; x < image.width() - reach; ++x)
            if (is(x, y) && is(x, y - reach) && is(x, y + reach) && is(x - reach, y) && is(x + reach, y))
                out.setPixelColor(x, y, Qt::white);
    return out;
}

// A light or middle grey: the big text's colour and its smoothed edges.
bool Greyish(const QColor &c)
{
    const int lo = std::min({c.red(), c.green(), c.blue()}), hi = std::max({c.red(), c.green(), c.blue()});
    return hi - lo <= 16 && lo >= 90;
}

// A handle's shape: the pixels of its colour, as offsets from its box's
// top-left corner, and that box (image pixels).
struct Shape
{
    std::vector<QPoint> pixels;
    QSize size;
};

// The shape of the handle of `colour` standing alone in `image`.
Shape LoneShape(const QImage &image, const QColor &colour, int reach)
{
    const QRect thick = LargestBlob(Thick(image, colour, reach), Qt::white, 0, {}, reach + 1);
    const QRect box = thick.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1) & image.rect();
    Shape s;
    QRect used;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, 10))
                used |= QRect(x, y, 1, 1);
    for (int y = used.top(); y <= used.bottom(); ++y)
        for (int x = used.left(); x <= used.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, 10))
                s.pixels.emplace_back(x - used.left(), y - used.top());
    s.size = used.size();
    return s;
}

// Where the handle of `colour` stands in `image`: the top-left corner at
// which most of `shape` has that colour, near the middle of its solid part.
QPoint Locate(const QImage &image, const QColor &colour, const Shape &shape, int reach, int search)
{
    const QRect thick = LargestBlob(Thick(image, colour, reach), Qt::white, 0, {}, reach + 1);
    const QPoint guess = thick.center() - QPoint(shape.size.width() / 2, shape.size.height() / 2);
    QPoint best = guess;
    int bestCount = -1;
    for (int dy = -search; dy <= search; ++dy)
        for (int dx = -search; dx <= search; ++dx) {
            const QPoint at = guess + QPoint(dx, dy);
            int count = 0;
            for (const QPoint &p : shape.pixels) {
                const QPoint q = at + p;
                count += image.rect().contains(q) && Near(image.pixelColor(q), colour, 10);
            }
            if (count > bestCount) {
                bestCount = count;
                best = at;
            }
        }
    return best;
}

class ScreenGraphTest : public LanguageGraphTest
{
protected:
    QImage Grab(const QString &state)
    {
        Settle();
        QTest::qWait(0);
        const QImage shot = g->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/handles-%1-%2-ratio%3.png")
                      .arg(QLatin1String(GetParam()), state)
                      .arg(shot.devicePixelRatio()));
        return shot;
    }

    int Px(double logical) const { return int(std::lround(logical * g->devicePixelRatioF())); }
};

class HandlesOnBypassGraphOnScreen : public ScreenGraphTest
{};

// Bands 3, 4 and 5 at 950 Hz, 1 kHz and 1.05 kHz stand side by side on the
// last letters of "BYPASS", band 4 selected. Each handle shows all of its
// shape but where the next band's handle lies on it; round each handle no
// pixel of the big text is left up to 4 pixels out, nor a thin sliver of a
// letter up to 10 pixels out.
TEST_P(HandlesOnBypassGraphOnScreen, EveryHandleWholeAndNoSliverOfTheBigTextRoundIt)
{
    SetBands(4, {31, 71, 168, 170, 172, 240, 270}, {120, 120, 120, 120, 120, 120, 120});
    Refill();
    Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->click();
    const QImage plain = Grab(QStringLiteral("close-plain"));
    QTest::mouseClick(Get<QWidget>("vrbEqBypassOut1"), Qt::LeftButton);
    const QImage bypassed = Grab(QStringLiteral("close-bypassed"));
    ASSERT_EQ(plain.size(), bypassed.size());

    const double ratio = bypassed.devicePixelRatio();
    const int reach = Px(2);
    // Band 7 stands alone, off the big text: the shape of a whole handle.
    const Shape lone = LoneShape(bypassed, canvas::toQColor(BandColorTable[6]), reach);
    ASSERT_GE(int(lone.pixels.size()), Px(8) * Px(8)) << "band 7's handle is not found";
    EXPECT_GE(lone.size.width(), Px(10));
    EXPECT_LE(lone.size.width(), Px(12));

    const int bands[] = {2, 3, 4};
    QPoint at[3];
    for (int k = 0; k < 3; ++k)
        at[k] = Locate(bypassed, canvas::toQColor(BandColorTable[size_t(bands[k])]), lone, reach, Px(4));
    const auto covers = [&](int k, const QPoint &q) {
        const QPoint off = q - at[k];
        return std::find(lone.pixels.begin(), lone.pixels.end(), off) != lone.pixels.end();
    };
    QRect near;
    for (int k = 0; k < 3; ++k) {
        const int band = bands[k];
        const QColor colour = canvas::toQColor(BandColorTable[size_t(band)]);
        // Its whole shape, but where another of the three lies on it.
        int missing = 0;
        for (const QPoint &p : lone.pixels) {
            const QPoint q = at[k] + p;
            bool other = false;
            for (int j = 0; j < 3; ++j)
                other = other || (j != k && covers(j, q));
            if (!other && !(bypassed.rect().contains(q) && Near(bypassed.pixelColor(q), colour, 10)))
                ++missing;
        }
        EXPECT_LE(missing, Px(1) * Px(1)) << "band " << band + 1 << "'s handle at " << at[k].x() / ratio << ","
                                          << at[k].y() / ratio << " (logical) lacks " << missing << " pixels";
        // No pixel of the big text in a thin band round it, and further out
        // none but in a solid square of its pixels: no sliver of a letter.
        const QRect box(at[k], lone.size);
        const QRect ring = box.adjusted(-Px(4), -Px(4), Px(4), Px(4)) & bypassed.rect();
        const QRect wide = box.adjusted(-Px(10), -Px(10), Px(10), Px(10)) & bypassed.rect();
        near |= ring;
        const auto text = [&](int x, int y) {
            return bypassed.rect().contains(x, y) && Greyish(bypassed.pixelColor(x, y)) &&
                   !Near(bypassed.pixelColor(x, y), plain.pixelColor(x, y), 10);
        };
        const int side = Px(3) - 1;
        const auto solid = [&](int x, int y) {
            for (int y0 = y - side + 1; y0 <= y; ++y0)
                for (int x0 = x - side + 1; x0 <= x; ++x0) {
                    bool all = true;
                    for (int dy = 0; dy < side && all; ++dy)
                        for (int dx = 0; dx < side && all; ++dx)
                            all = text(x0 + dx, y0 + dy);
                    if (all)
                        return true;
                }
            return false;
        };
        int close = 0, sliver = 0;
        for (int y = wide.top(); y <= wide.bottom(); ++y)
            for (int x = wide.left(); x <= wide.right(); ++x) {
                if (box.contains(x, y) || !text(x, y))
                    continue;
                if (ring.contains(x, y))
                    ++close;
                else
                    sliver += !solid(x, y);
            }
        EXPECT_EQ(close, 0) << "band " << band + 1 << ": pixels of the big text close round its handle";
        EXPECT_EQ(sliver, 0) << "band " << band + 1 << ": thin slivers of the big text round its handle";
    }
    // The bypass adds its text and takes nothing away: no curve, grid line
    // or fill round the handles is covered by a patch of black ground.
    int blacked = 0;
    for (int y = 0; y < bypassed.height(); ++y)
        for (int x = 0; x < bypassed.width(); ++x)
            blacked += bypassed.pixel(x, y) == qRgb(0, 0, 0) && plain.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(blacked, 0) << "pixels the bypass turned to black ground";

    // The case the test is about: with the three bands elsewhere, the big
    // text runs where their handles stood.
    SetBands(4, {31, 71, 100, 110, 120, 240, 270}, {120, 120, 120, 120, 120, 120, 120});
    Refill();
    const QImage moved = Grab(QStringLiteral("close-moved"));
    int text = 0;
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            text += Greyish(moved.pixelColor(x, y));
    EXPECT_GT(text, Px(20) * Px(1)) << "the big text does not run where the handles stand: the test shows nothing";
}

// The frequency text of a band as the graph writes it.
QString FrequencyText(int index)
{
    const double f = IndexToFreq(index);
    char text[32];
    if (f < 1000)
        std::snprintf(text, sizeof text, "%4.1fHz", f);
    else
        std::snprintf(text, sizeof text, "%4.2fKHz", f / 1000);
    return QString::fromLatin1(text);
}

// A band's Q and gain texts as the graph writes them.
QString QText(int qIndex)
{
    return QString::asprintf("Q:%4.2f", QfactorTable[size_t(qIndex)]);
}
QString GainText(int gainIndex)
{
    return QString::asprintf("%4.1fdB", double(IndexToGain(gainIndex)));
}

// The pixels `text` inks in full `colour` when QPainter writes it alone in
// the handles' texts' font at that pixel ratio, as offsets from the first.
std::vector<QPoint> Lettering(const QString &text, const QColor &colour, double ratio, QSize *extent)
{
    const QFont font = canvas::fontFromSize(plotstyle::DefaultFontName, 8);
    const QFontMetrics fm(font);
    const QSize size(fm.horizontalAdvance(text) + 8, fm.height() + 8);
    QImage alone((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    alone.setDevicePixelRatio(ratio);
    alone.fill(Qt::black);
    {
        QPainter p(&alone);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPoint(4, 4 + fm.ascent()), text);
    }
    std::vector<QPoint> ink;
    QRect box;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (Near(alone.pixelColor(x, y), colour, 8)) {
                ink.emplace_back(x, y);
                box |= QRect(x, y, 1, 1);
            }
    for (QPoint &p : ink)
        p -= box.topLeft();
    *extent = box.size();
    return ink;
}

// Where `ink` stands whole in `image` inside `area`: the box of its pixels,
// or an empty one.
QRect FindWhole(const QImage &image, const std::vector<QPoint> &ink, QSize extent, const QColor &colour,
                const QRect &area)
{
    if (ink.empty())
        return {};
    for (int y = area.top(); y + extent.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + extent.width() <= area.right() + 1; ++x) {
            bool all = true;
            for (const QPoint &p : ink)
                if (!Near(image.pixelColor(x + p.x(), y + p.y()), colour, 8)) {
                    all = false;
                    break;
                }
            if (all)
                return QRect(QPoint(x, y), extent);
        }
    return {};
}

// The plot's frame in `image`: the outermost columns and rows drawn in the
// axis colour over most of the graph's height or width.
QRect Frame(const QImage &image, const QColor &axis)
{
    const auto runs = [&](bool column, int at, int length) {
        int n = 0;
        for (int i = 0; i < length; ++i)
            n += Near(column ? image.pixelColor(at, i) : image.pixelColor(i, at), axis, 10);
        return n;
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < image.width(); ++x)
        if (runs(true, x, image.height()) > image.height() * 7 / 10) {
            left = left < 0 ? x : left;
            right = x;
        }
    for (int y = 0; y < image.height(); ++y)
        if (runs(false, y, image.width()) > image.width() * 7 / 10) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

double Distance(const QRect &box, const QPointF &p)
{
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// One picture of the graph: the bands' frequency indices and gain indices,
// the cuts, the selected band (0..6) and whether every band's texts show.
struct TextScene
{
    const char *name;
    std::array<int, 7> freq;
    std::array<int, 7> gain;
    int lowCut, highCut;
    int selected;
    bool showAll;
};

const TextScene Scenes[] = {
    // Band 7 at 20.16 kHz and band 1 at 19.7 Hz, each selected.
    {"highest-selected", {0, 90, 120, 150, 180, 210, 300}, {120, 120, 120, 120, 120, 120, 120}, 45, 255, 6, false},
    {"lowest-selected", {0, 90, 120, 150, 180, 210, 300}, {120, 120, 120, 120, 120, 120, 120}, 45, 255, 0, false},
    // Both ends with every band's texts.
    {"ends-all", {0, 90, 120, 150, 180, 210, 300}, {120, 120, 120, 120, 120, 120, 120}, 45, 255, 3, true},
    // Bands beside the cuts' boxes, every band's texts shown.
    {"cuts-all", {10, 40, 120, 150, 180, 270, 300}, {120, 60, 120, 120, 120, 180, 120}, 25, 285, 2, true},
};

class BandTextsGraphOnScreen : public ScreenGraphTest
{};

// Each band's texts that show read whole (every pixel QPainter inks for each
// alone is there) and lie inside the plot's frame, and their block is nearer
// its own handle than any other handle, the cuts' boxes among them.
TEST_P(BandTextsGraphOnScreen, ReadWholeInsideThePlotBesideTheirOwnHandles)
{
    TToggleButton *showAll = Get<TToggleButton>(QStringLiteral("vrbEqShowAllOut1"));
    for (const TextScene &scene : Scenes) {
        SCOPED_TRACE(scene.name);
        SetBandsAndCuts(4, scene.freq, scene.gain, scene.lowCut, scene.highCut);
        Refill();
        Get<TToggleButton>(QStringLiteral("rzbEq%1Out1").arg(scene.selected + 1))->click();
        if (showAll->Down() != scene.showAll)
            QTest::mouseClick(showAll, Qt::LeftButton);
        ASSERT_EQ(showAll->Down(), scene.showAll);
        const QImage shot = Grab(QLatin1String(scene.name));
        const double ratio = shot.devicePixelRatio();
        const QRect frame = Frame(shot, canvas::toQColor(g->AxisColor()));
        ASSERT_FALSE(frame.isEmpty()) << "no plot frame";
        const QRect inside = frame.adjusted(1, 1, -1, -1);

        // Every handle's middle: the bands' and the cuts'.
        const int reach = Px(2);
        std::vector<QPointF> handles;
        for (int slot : {0, 1, 2, 3, 4, 5, 6, 10, 11}) {
            const QRect solid =
                LargestBlob(Thick(shot, canvas::toQColor(BandColorTable[size_t(slot)]), reach), Qt::white, 0, {},
                            reach + 1);
            ASSERT_FALSE(solid.isEmpty()) << "no handle in slot " << slot;
            handles.push_back(QRectF(solid).center());
        }
        for (int band = 0; band < 7; ++band) {
            if (!scene.showAll && band != scene.selected)
                continue;
            const QColor colour = band == scene.selected ? QColor(Qt::yellow) : QColor(Qt::white);
            const QString text = FrequencyText(scene.freq[size_t(band)]);
            QSize extent;
            const std::vector<QPoint> ink = Lettering(text, colour, ratio, &extent);
            ASSERT_FALSE(ink.empty());
            // Whole somewhere on the graph, even partly outside the frame.
            const QRect found = FindWhole(shot, ink, extent, colour, shot.rect());
            EXPECT_FALSE(found.isEmpty()) << "band " << band + 1 << "'s " << text.toStdString()
                                          << " does not read whole";
            if (found.isEmpty())
                continue;
            EXPECT_TRUE(inside.contains(found))
                << "band " << band + 1 << "'s " << text.toStdString() << " at " << found.x() / ratio << ".."
                << (found.right() + 1) / ratio << " runs past the frame " << frame.left() / ratio << ".."
                << frame.right() / ratio;
            // Its Q above it and its gain below it make its block.
            QRect block = found;
            for (const auto &[line, dy] : {std::pair{QText(16), -13}, std::pair{GainText(scene.gain[size_t(band)]), 13}}) {
                QSize lineExtent;
                const std::vector<QPoint> lineInk = Lettering(line, colour, ratio, &lineExtent);
                const QRect area = QRect(found.left() - Px(6), found.top() + Px(dy) - Px(4),
                                         found.width() + Px(12), lineExtent.height() + Px(8)) &
                                   shot.rect();
                const QRect at = FindWhole(shot, lineInk, lineExtent, colour, area);
                EXPECT_FALSE(at.isEmpty())
                    << "band " << band + 1 << "'s " << line.toStdString() << " does not read whole beside its "
                    << text.toStdString();
                EXPECT_TRUE(at.isEmpty() || inside.contains(at)) << "band " << band + 1 << "'s " << line.toStdString();
                block |= at;
            }
            const double own = Distance(block, handles[size_t(band)]);
            for (std::size_t other = 0; other < handles.size(); ++other) {
                if (other != std::size_t(band)) {
                    EXPECT_LT(own, Distance(block, handles[other]))
                        << "band " << band + 1 << "'s " << text.toStdString() << " is nearer the handle in slot "
                        << (other < 7 ? other : other + 3);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HandlesOnBypassGraphOnScreen,
                         ::testing::Values("English", "German", "ChineseSimplified"),
                         [](const auto &info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Languages, BandTextsGraphOnScreen,
                         ::testing::Values("English", "German", "ChineseSimplified"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

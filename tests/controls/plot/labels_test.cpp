// Texts on the graph never drawn through one another: handles close together,
// a cut on a band, the selected band's texts over other handles. Read from the
// grabbed control (run again at ratio 2), each text against the same text
// drawn alone on an empty picture.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plotgraph_testing.h"
#include "support/devicepixels.h"

namespace {

using namespace plottest;

// One octave in thirty: the equaliser's frequency step.
const double Step = std::pow(2.0, 1.0 / 30.0);

// A text the control wrote on the plot page, drawn alone: the coverage of
// each device pixel of the whole control (0 where the text leaves it).
struct Alone
{
    SeenText seen;
    QColor colour;
    QImage coverage; // alpha only
    QRect ink;       // device pixels with any coverage
};

// The font the graph's texts are written in: "Tahoma" of 15 pixels for the
// handle numbers, 11 pixels for the rest.
QFont TextFont(const QString &text)
{
    QFont f(QStringLiteral("Tahoma"));
    bool number = false;
    text.toInt(&number);
    f.setPixelSize(number ? 15 : 11);
    return f;
}

Alone DrawAlone(const SeenText &t, const QColor &colour, const QPoint &pageAt, const QSize &size, int ratio)
{
    Alone a{t, colour, QImage(size * ratio, QImage::Format_ARGB32_Premultiplied), QRect()};
    a.coverage.setDevicePixelRatio(ratio);
    a.coverage.fill(Qt::transparent);
    {
        QPainter p(&a.coverage);
        const QFont f = TextFont(t.text);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPoint(pageAt.x() + t.x, pageAt.y() + t.y + QFontMetrics(f).ascent()), t.text);
    }
    for (int y = 0; y < a.coverage.height(); ++y)
        for (int x = 0; x < a.coverage.width(); ++x)
            if (qAlpha(a.coverage.pixel(x, y)) > 0)
                a.ink |= QRect(x, y, 1, 1);
    return a;
}

// Every text of the last paint is found whole in the grab: where the
// text alone covers a pixel well, the grab has at least that much of the
// text's colour; and no other text covers any pixel of its box (with a
// point of space around it).
void ExpectEveryTextWhole(Graph &g, const std::string &scene, const QStringList &selectedTexts)
{
    (void)g.control.grab(); // the copy the scene asked for
    g.texts.clear();
    g.paint();
    g.recording = false;
    const QImage shot = devicepixels::Grab(g.control);
    g.recording = true;
    const int r = devicepixels::Ratio(shot);
    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    shot.save(QString::fromStdString(ORBILON_SCREENSHOT_DIR "/labels-" + scene + "-x" + std::to_string(r) + ".png"));
    std::vector<Alone> texts;
    for (const SeenText &t : g.on(QStringLiteral("plot"))) {
        // The selected band's texts in yellow, the others in white.
        const QColor colour = selectedTexts.contains(t.text) ? QColor(Qt::yellow) : QColor(Qt::white);
        texts.push_back(DrawAlone(t, colour, g.control.PlotRect().topLeft(), g.control.size(), r));
    }
    ASSERT_FALSE(texts.empty()) << scene;
    for (const Alone &a : texts) {
        const std::string name = scene + " \"" + a.seen.text.toStdString() + "\"";
        int covered = 0, found = 0;
        for (int y = a.ink.top(); y <= a.ink.bottom(); ++y)
            for (int x = a.ink.left(); x <= a.ink.right(); ++x) {
                const int alpha = qAlpha(a.coverage.pixel(x, y));
                if (alpha < 160)
                    continue;
                ++covered;
                const QColor c = shot.pixelColor(x, y);
                // About the text's share of each channel the text lights (the
                // selected band's translucent grey lies over everything).
                bool whole = true;
                for (auto [want, got] : {std::pair{a.colour.red(), c.red()}, std::pair{a.colour.green(), c.green()},
                                         std::pair{a.colour.blue(), c.blue()}})
                    if (want == 255 && got < alpha * 85 / 100)
                        whole = false;
                found += whole;
            }
        EXPECT_GT(covered, 4 * r) << name;
        EXPECT_EQ(found, covered) << name << " is overdrawn in the grab";
        const QRect box = a.ink.adjusted(-r, -r, r, r);
        for (const Alone &b : texts) {
            if (&b == &a || !b.ink.intersects(box))
                continue;
            int through = 0;
            const QRect common = b.ink & box;
            for (int y = common.top(); y <= common.bottom(); ++y)
                for (int x = common.left(); x <= common.right(); ++x)
                    through += qAlpha(b.coverage.pixel(x, y)) > 0;
            EXPECT_EQ(through, 0) << name << " has \"" << b.seen.text.toStdString() << "\" drawn through it";
        }
    }
}

struct Scene
{
    std::string name;
    double secondGain; // band 2, one step above band 1 at 1 kHz
    int secondBand;    // its index (0 based)
    bool cutOnSecond;  // a low cut at band 2's frequency
    double firstGain;  // band 1, the selected one
    bool parameterDisplay;
};

void PrintTo(const Scene &s, std::ostream *os)
{
    *os << s.name;
}

class GraphTexts : public ::testing::TestWithParam<Scene>
{};

TEST_P(GraphTexts, EachTextIsFoundWhole)
{
    const Scene &s = GetParam();
    Graph g;
    g.band(0, 0, s.firstGain, 1000.0, 1.7);
    g.band(s.secondBand, 0, s.secondGain, 1000.0 * Step, 2.0);
    g.band(6, 0, 4.0, 8000.0, 1.0); // far from the others
    if (s.cutOnSecond)
        BuildCutSections(g.plot, true, 8, 1000.0 * Step);
    g.plot.DrawTotalCurve(4);
    g.plot.ShowSelection(0, 0, float(s.firstGain), 1.7f, true);
    g.control.SetParameterDisplay(s.parameterDisplay);
    ExpectEveryTextWhole(g, s.name,
                         {QStringLiteral("Q:1.70"), QStringLiteral("1.00KHz"), QString::asprintf("%4.1fdB", s.firstGain)});
}

INSTANTIATE_TEST_SUITE_P(
    HighDensity, GraphTexts,
    ::testing::Values(
        // "1", "2" and "HPF" on one spot, the selected band's texts above them.
        Scene{"NumbersAndCut", 0.0, 1, true, 0.0, false},
        // Band 5's number on the selected band's Q line.
        Scene{"NumberOnTheSelectedTexts", -1.3, 4, false, -8.0, false},
        // The neighbour's white texts where the selected band's stand.
        Scene{"ParameterTextsOfNeighbours", -0.5, 1, true, -1.0, true}),
    [](const auto &info) { return info.param.name; });

// A small graph crowded with bands, each with its white texts: not every
// text finds a free place. The selected band's texts still stand whole, on
// the ground, wherever another text lies under them.
TEST(HighDensityCrowdedGraph, SelectedTextsStandOnTheGround)
{
    Graph g(200, 110);
    for (int k = 0; k < 7; ++k)
        g.band(k, 0, -2.0 - k, 1000.0 * std::pow(Step, k), 1.0 + 0.1 * k);
    g.plot.DrawTotalCurve(4);
    g.plot.ShowSelection(0, 3, -5.0f, 1.3f, true);
    g.control.SetParameterDisplay(true);
    (void)g.control.grab();
    g.texts.clear();
    g.paint();
    g.recording = false;
    const QImage shot = devicepixels::Grab(g.control);
    g.recording = true;
    const int r = devicepixels::Ratio(shot);
    QDir().mkpath(ORBILON_SCREENSHOT_DIR);
    shot.save(QString::fromStdString(ORBILON_SCREENSHOT_DIR "/labels-crowded-x" + std::to_string(r) + ".png"));
    const QStringList selected{QStringLiteral("Q:1.30"), QStringLiteral("1.07KHz"), QStringLiteral("-5.0dB")};
    std::vector<Alone> mine, others;
    for (const SeenText &t : g.on(QStringLiteral("plot"))) {
        const bool isMine = selected.contains(t.text) && (mine.size() < 3);
        (isMine ? mine : others)
            .push_back(DrawAlone(t, isMine ? QColor(Qt::yellow) : QColor(Qt::white), g.control.PlotRect().topLeft(),
                                 g.control.size(), r));
    }
    ASSERT_EQ(mine.size(), 3u);
    int under = 0;
    for (const Alone &a : mine) {
        const QRect box = a.ink.adjusted(-r, -r, r, r);
        for (const Alone &b : others) {
            const QRect common = b.ink & box;
            for (int y = common.top(); y <= common.bottom(); ++y)
                for (int x = common.left(); x <= common.right(); ++x) {
                    const int alpha = qAlpha(b.coverage.pixel(x, y));
                    if (alpha < 160 || qAlpha(a.coverage.pixel(x, y)) > 0)
                        continue;
                    ++under;
                    const QColor c = shot.pixelColor(x, y);
                    EXPECT_LT(std::min({c.red(), c.green(), c.blue()}), alpha * 85 / 100)
                        << "\"" << b.seen.text.toStdString() << "\" shows through \"" << a.seen.text.toStdString()
                        << "\" at " << x << "," << y;
                }
        }
    }
    EXPECT_GT(under, 0) << "the scene crowds no text under the selected band's";
}

} // namespace

// The response graph's handles are grabbed where they are drawn, and a drag
// sends what the grid under the pointer reads. Every position comes from the
// grabbed picture of the graph: the handles from their colours, the grid
// crossings from the grid's lines; nothing from the graph's own mapping. The
// same tests run at device pixel ratio 1 and, in a second run, at ratio 2.

#include <QDir>
#include <QMouseEvent>

#include <cmath>
#include <sstream>

#include "controls/common/canvas.h"
#include "edit_fixture.h"
#include "screen_probe.h"

using namespace wintest;
using namespace screenprobe;

namespace {

std::string Listed(const std::vector<double> &v)
{
    std::ostringstream s;
    for (double d : v)
        s << d << ' ';
    return s.str();
}

class GraphOnScreen : public EditTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        Place();
        w->resize(GetParam().size);
        ShowPage(4);
        QTest::qWait(0);
        Settle();
        g = Graph(4);
        ASSERT_GT(g->width(), GetParam().size.width() / 2) << "the graph follows the window";
        Grab();
        // The second run asks for ratio 2: make sure it got it.
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
            ASSERT_EQ(shot.devicePixelRatio(), 2.0);
        }
        const QString file = QStringLiteral(ORBILON_SCREENSHOT_DIR "/graph-%1-ratio%2.png")
                                 .arg(QLatin1String(GetParam().name))
                                 .arg(shot.devicePixelRatio());
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        shot.save(file);
    }

    // Bands 1 to 7 spread over the graph at 0 dB, band 3 at +6 dB and band
    // 6 at -6 dB; the cuts near the ends.
    void Place()
    {
        SetBandsAndCuts(4, {45, 83, 121, 159, 197, 235, 273}, {120, 120, 180, 120, 120, 60, 120}, 15, 292);
        Refill();
    }

    void Grab()
    {
        Settle();
        QTest::qWait(0);
        shot = g->grab().toImage();
    }

    // The drawn centre of a handle in the graph's logical pixels: the
    // largest patch of its colour.
    QPointF HandleAt(int slot)
    {
        const double ratio = shot.devicePixelRatio();
        const QRect blob =
            LargestBlob(shot, canvas::toQColor(BandColorTable[size_t(slot)]), 10, {}, int(std::lround(3 * ratio)));
        EXPECT_FALSE(blob.isEmpty()) << "handle " << slot << " not found";
        // A handle is a few pixels across, not a curve or a grid line.
        EXPECT_LE(blob.width(), 20 * shot.devicePixelRatio()) << "slot " << slot;
        EXPECT_LE(blob.height(), 20 * shot.devicePixelRatio()) << "slot " << slot;
        return LogicalCentre(blob, shot.devicePixelRatio());
    }

    // The grid: the decade lines 100 Hz, 1 kHz and 10 kHz (between the
    // frame's left and right edges, in the axis colour) and the level rows
    // from +15 dB down to -15 dB in steps of 3 dB (the grid colour; 0 dB is
    // the axis).
    void ReadGrid()
    {
        const std::vector<double> columns = Lines(shot, canvas::toQColor(g->AxisColor()), 12, true, 0.5);
        ASSERT_EQ(columns.size(), 5u) << "frame edges and three decades expected: " << Listed(columns);
        decades = {columns[1], columns[2], columns[3]};
        const std::vector<double> rows = Lines(shot, canvas::toQColor(g->GridColor()), 12, false, 0.5);
        ASSERT_EQ(rows.size(), 10u) << "ten grid levels expected: " << Listed(rows);
        levelRows = rows;
    }
    // The row of a grid level, +15 to -15 dB in steps of 3 (not 0).
    double RowOf(int db) const { return levelRows[size_t(db > 0 ? (15 - db) / 3 : 4 + (-db) / 3)]; }

    static QPoint Pixel(QPointF p) { return {int(std::lround(p.x())), int(std::lround(p.y()))}; }
    void Press(QPoint p) { QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, p); }
    void Move(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &e);
    }
    void Release(QPoint p) { QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, p); }

    // Green lettering (the dragged cut's frequency) in a grabbed box.
    static int GreenPixels(QWidget *box)
    {
        const QImage image = box->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.green() >= 70 && c.green() - std::max(c.red(), c.blue()) >= 50;
            }
        return n;
    }

    LMyFFTDrawPhase *g = nullptr;
    QImage shot;
    std::vector<double> decades, levelRows;
};

TEST_P(GraphOnScreen, PressWithinFourPixelsOfAHandleHoldsItFiveBesideDoesNot)
{
    struct Offset
    {
        int dx, dy;
        bool hit;
    };
    const Offset offsets[] = {{0, 0, true}, {-4, 0, true}, {4, 0, true}, {0, -4, true}, {0, 4, true}, {-4, 4, true}, {-5, 0, false}, {5, 0, false}};
    for (int slot : {2, 5, LowCutSlot, HighCutSlot}) {
        const QPoint centre = Pixel(HandleAt(slot));
        for (const Offset &o : offsets) {
            const QPoint at = centre + QPoint(o.dx, o.dy);
            Press(at);
            if (o.hit && slot < 7) {
                EXPECT_EQ(Peq(4)->GetNowIndex(), slot) << "the pressed band is selected";
            }
            EXPECT_EQ(DraggedFrom(4, at), o.hit ? slot : -1)
                << "slot " << slot << " drawn at " << centre.x() << "," << centre.y() << ", pressed " << o.dx << ","
                << o.dy;
            Release(at);
            // The dragged handle back where it was drawn, once its redraw ran.
            Settle();
            Place();
            Settle();
        }
    }
}

TEST_P(GraphOnScreen, BandDraggedOntoAGridCrossingSendsItsFrequencyAndGain)
{
    ASSERT_NO_FATAL_FAILURE(ReadGrid());
    struct Target
    {
        int slot;
        int decade; // 0: 100 Hz, 1: 1 kHz, 2: 10 kHz
        int db;
        double hz;
    };
    // Each in one step from a band at or above 0 dB, which follows the
    // pointer's level: band 5 up to +6 dB and on down to -6 dB, band 7 to an
    // unlabelled level, band 4 down to one.
    for (const Target &t : {Target{4, 1, 6, 1000.0}, Target{4, 0, -6, 100.0}, Target{6, 2, 3, 10000.0},
                            Target{3, 1, -9, 1000.0}}) {
        Grab();
        const QPoint from = Pixel(HandleAt(t.slot));
        Press(from);
        const size_t mark = Mark();
        const QPoint to = Pixel({decades[size_t(t.decade)], RowOf(t.db)});
        Move(to);
        Release(to);
        const auto sent = Peqs(mark);
        ASSERT_FALSE(sent.empty()) << t.hz << " Hz";
        EXPECT_EQ(sent.back().Band, t.slot);
        EXPECT_EQ(sent.back().Freq, FreqToIndex(t.hz)) << t.hz << " Hz";
        EXPECT_EQ(sent.back().Gain, GainIndexZero + 10 * t.db) << t.db << " dB";
    }
}

TEST_P(GraphOnScreen, CutDraggedOntoADecadeSendsItAndItsBoxIsGreenMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(ReadGrid());
    struct Cut
    {
        int slot;
        uint8_t code;
        const char *box;
        int decade;
        double hz;
    };
    for (const Cut &c : {Cut{LowCutSlot, MCS_HIGH_PASS, "cvdLowCutFreqOut1", 1, 1000.0},
                         Cut{HighCutSlot, MCS_LOW_PASS, "cvdHighCutFreqOut1", 2, 10000.0}}) {
        auto *box = Get<TValueBox>(QLatin1String(c.box));
        EXPECT_EQ(GreenPixels(box), 0) << c.box;
        Grab();
        const QPoint from = Pixel(HandleAt(c.slot));
        Press(from);
        const size_t mark = Mark();
        const QPoint to(int(std::lround(decades[size_t(c.decade)])), from.y());
        Move(to);
        const auto frames = FramesOf(c.code, mark);
        ASSERT_FALSE(frames.empty()) << c.box;
        EXPECT_EQ(frames.size(), FramesSince(mark).size()) << "only the cut moves";
        const auto d = frames.back().Data();
        ASSERT_GE(d.size(), 3u);
        EXPECT_EQ(d[1] | d[2] << 8, FreqToIndex(c.hz)) << c.hz << " Hz";
        EXPECT_GT(GreenPixels(box), 10) << c.box << " is not green during the drag";
        Release(to);
        EXPECT_EQ(GreenPixels(box), 0) << c.box << " stays green after the release";
    }
}

// A band at the ends of the graph's ranges (and two between), held where its
// handle is drawn and moved onto that same point: what is drawn is what is
// hit, so the step sends the band as it was, no jump. The frames as the
// processor receives them: CM_MCS_PEQ to unit 1 (0x33, length 10), Out1
// (channel 4), band 4 (row 3), gain and frequency indices low byte first, Q
// index 16, type 0 (peak), not bypassed, then the end mark and the XOR of
// every byte before it.
TEST_P(GraphOnScreen, BandHeldWhereDrawnSendsItsOwnValues)
{
    struct Case
    {
        const char *name;
        int freq, gain; // the band's indices
        ByteVector frame;
    };
    const Case cases[] = {
        {"LowestFrequencyHighestGain", 0, 240, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0xF0, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x10, 0x03, 0xDE}},
        {"LowestFrequencyLowestGain", 0, 0, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x10, 0x03, 0x2E}},
        {"HighestFrequencyHighestGain", 300, 240, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0xF0, 0x00, 0x2C, 0x01, 0x10, 0x00, 0x00, 0x10, 0x03, 0xF3}},
        {"HighestFrequencyLowestGain", 300, 0, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0x00, 0x00, 0x2C, 0x01, 0x10, 0x00, 0x00, 0x10, 0x03, 0x03}},
        {"OneKilohertzAtZero", 170, 120, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0x78, 0x00, 0xAA, 0x00, 0x10, 0x00, 0x00, 0x10, 0x03, 0xFC}},
        {"Plus6Db", 150, 180, {0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x04, 0x03, 0xB4, 0x00, 0x96, 0x00, 0x10, 0x00, 0x00, 0x10, 0x03, 0x0C}},
    };
    for (const Case &c : cases) {
        SetBandsAndCuts(4, {45, 83, 121, c.freq, 197, 235, 273}, {120, 120, 180, c.gain, 120, 120, 120}, 15, 292);
        Refill();
        Grab();
        const QPoint drawn = Pixel(HandleAt(3));
        // The pointer comes from elsewhere, is pressed on the handle and
        // moves onto the same point: one drag step there.
        Move(drawn + QPoint(0, 40));
        Press(drawn);
        EXPECT_EQ(Peq(4)->GetNowIndex(), 3) << c.name;
        const size_t mark = Mark();
        Move(drawn);
        const auto sent = FramesOf(MCS_PEQ, mark);
        Release(drawn);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].Frame, c.frame) << c.name << ", drawn at " << drawn.x() << "," << drawn.y();
        Settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphOnScreen,
                         ::testing::Values(WindowSize{"design", {1124, 727}}, WindowSize{"large", {1424, 1000}}),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

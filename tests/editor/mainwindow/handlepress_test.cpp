// A press on each handle of an output graph, found where it is drawn: the
// handles are located in a grabbed image of the graph by their colours, and
// the press goes to the centre of what the user sees.

#include <QImage>

#include <vector>

#include "edit_fixture.h"

using namespace wintest;

namespace {

// Handle colours as the user sees them, by slot: bands 1 to 7, then the low
// cut's "HPF" box and the high cut's "LPF" box.
struct HandleCase
{
    const char *Name;
    int Slot;
    QRgb Colour;
};
void PrintTo(const HandleCase &c, std::ostream *os)
{
    *os << c.Name;
}

const HandleCase Handles[] = {
    {"Band1", 0, qRgb(255, 0, 0)},
    {"Band2", 1, qRgb(255, 255, 0)},
    {"Band3", 2, qRgb(255, 0, 255)},
    {"Band4", 3, qRgb(0, 255, 255)},
    {"Band5", 4, qRgb(0, 255, 0)},
    {"Band6", 5, qRgb(0, 0, 255)},
    {"Band7", 6, qRgb(166, 202, 240)},
    {"LowCut", 10, qRgb(255, 251, 240)},
    {"HighCut", 11, qRgb(128, 128, 0)},
};

// The centre of the densest patch of exactly `colour` in the image: a handle
// is a thick ring or box about 11 pixels across, while a curve or a text in
// the same colour is a thin line. Among equally dense windows, their mean.
// (-1, -1) when the colour is nowhere.
QPoint DrawnCentre(const QImage &shot, QRgb colour)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    // Summed-area table of the colour's pixels.
    std::vector<int> sum(size_t((w + 1) * (h + 1)), 0);
    auto at = [&](int x, int y) -> int & { return sum[size_t(y * (w + 1) + x)]; };
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF));
    }
    constexpr int R = 5; // an 11 x 11 window
    int best = 0;
    long sx = 0, sy = 0, n = 0;
    for (int y = R; y + R < h; ++y)
        for (int x = R; x + R < w; ++x) {
            const int count = at(x + R + 1, y + R + 1) - at(x - R, y + R + 1) - at(x + R + 1, y - R) + at(x - R, y - R);
            if (count > best) {
                best = count;
                sx = sy = n = 0;
            }
            if (count == best && count > 0) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    // A thin line never fills a third of the window.
    if (n == 0 || best < 40)
        return {-1, -1};
    return {int(sx / n), int(sy / n)};
}

class HandlePress : public EditTest, public ::testing::WithParamInterface<HandleCase>
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Out1's bands spread over the graph at gains of both signs; the cuts
        // at the ends.
        SpreadBands(4, {180, 60, 150, 120, 90, 210, 30}); // +6, -6, +3, 0, -3, +9, -9 dB
        PlaceCuts(4, 20, 292);
        w->ShowUnitParameters();
        ShowPage(4);
        // The selected band's texts are yellow like band 2's handle: move the
        // selection to band 4, far from band 2.
        Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->click();
        Settle();
    }
    void Press(QPoint p) { QTest::mousePress(Graph(4), Qt::LeftButton, Qt::NoModifier, p); }
    void Release(QPoint p) { QTest::mouseRelease(Graph(4), Qt::LeftButton, Qt::NoModifier, p); }
};

TEST_P(HandlePress, AtItsDrawnCentreHoldsIt)
{
    const HandleCase &c = GetParam();
    const QImage shot = Graph(4)->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 1.0);
    const QPoint centre = DrawnCentre(shot, c.Colour);
    ASSERT_GE(centre.x(), 0) << "handle not found in the picture";
    const size_t from = Mark();
    Press(centre);
    if (c.Slot < 7) {
        // The band is selected at once: its row and its button.
        EXPECT_EQ(Peq(4)->GetNowIndex(), c.Slot);
        EXPECT_TRUE(Get<TToggleButton>(QStringLiteral("rzbEq%1Out1").arg(c.Slot + 1))->Down());
    } else {
        // A cut leaves the selected band alone.
        EXPECT_EQ(Peq(4)->GetNowIndex(), 3);
    }
    Release(centre);
    Settle();
    // Released, a held move drags nothing; and a press and a release
    // without a move send nothing.
    EXPECT_EQ(DraggedFrom(4, centre), -1);
    EXPECT_TRUE(Peqs(from).empty());
    EXPECT_TRUE(FramesOf(MCS_HIGH_PASS, from).empty());
    EXPECT_TRUE(FramesOf(MCS_LOW_PASS, from).empty());
    // Pressed again, the handle follows the pointer.
    Press(centre);
    EXPECT_EQ(DraggedFrom(4, centre), c.Slot) << "pressed at " << centre.x() << "," << centre.y();
    Release(centre);
}

// Well beside the drawn centre, left or right, is beside the handle.
TEST_P(HandlePress, EightPixelsBesideHoldsNothing)
{
    const HandleCase &c = GetParam();
    const QPoint centre = DrawnCentre(Graph(4)->grab().toImage(), c.Colour);
    ASSERT_GE(centre.x(), 0);
    for (int dx : {-8, 8}) {
        Press(centre + QPoint(dx, 0));
        EXPECT_NE(DraggedFrom(4, centre + QPoint(dx, 0)), c.Slot) << dx;
        Release(centre + QPoint(dx, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Graph, HandlePress, ::testing::ValuesIn(Handles),
                         [](const auto &i) { return std::string(i.param.Name); });

} // namespace

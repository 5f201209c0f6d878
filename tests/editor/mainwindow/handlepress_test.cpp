// A press on each handle of an output graph, found where it is drawn: the
// handles are located in a grabbed image of the graph by their colours, and
// the press goes to the centre of what the user sees.

#include <QImage>

#include <vector>

#include "edit_fixture.h"
#include "screen_probe.h"

using namespace wintest;
using screenprobe::DrawnCentre;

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

class HandlePress : public EditTest, public ::testing::WithParamInterface<HandleCase>
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SpreadOut1();
        ShowOut1ApartFromBand2();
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

// The compressor editor built with its page alone: the pages' controls, a
// conversation without a link and a fake of the window it asks for the
// curve, the selected output and the linked display. No main window.

#include <QCoreApplication>
#include <QTest>

#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/compeditor.h"
#include "editor/mainwindow/editortimings.h"
#include "room_fixture.h"

namespace {

class FakeCompWindow : public CompEditor::Window
{
public:
    void DrawCompCurve(OutputChannel output) override { Calls << QStringLiteral("draw %1").arg(output.Index()); }
    void ShowLinkedComp(OutputChannel output, int kind, int value) override
    {
        Calls << QStringLiteral("linked %1 kind %2 value %3").arg(output.Index()).arg(kind).arg(value);
    }
    void SetSelectedOutput(OutputChannel output) override { Calls << QStringLiteral("select %1").arg(output.Index()); }
    QStringList Calls;
};

class CompRoom : public roomtest::RoomTest
{
protected:
    FakeCompWindow window;
    CompEditor editor{pages.Comp, image, conv, window, EditorTimings{}};

    const DynamicsColumn &Out(int n) const { return pages.Comp.Columns[size_t(n - 1)]; }
    static void Type(TValueBox *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Lets the deferred curve redraw run.
    static void Settle()
    {
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
};

TEST_F(CompRoom, ATypedThresholdReachesTheImageAndTheLinkedDisplay)
{
    Type(Out(2).Threshold.Box, QStringLiteral("25"));
    EXPECT_EQ(Out(2).Threshold.Fader->Position(), 40);
    EXPECT_EQ(Out(2).Threshold.Box->text(), QStringLiteral("+20.0dB"));
    EXPECT_EQ(image.GetCompressor(5).Threshold, 220); // 20 dB: position 40 + 180
    EXPECT_EQ(window.Calls, QStringList({"select 1", "linked 1 kind 0 value 40"}));
    Settle();
    EXPECT_EQ(window.Calls.last(), QStringLiteral("draw 1"));
    EXPECT_FALSE(conv.IsUpdating());
}

TEST_F(CompRoom, ABurstOfMovesDrawsOnceForTheOutputMovedLast)
{
    const int attack1 = Out(1).Attack.Fader->Position();
    const int release3 = Out(3).Release.Fader->Position();
    const int attack4 = Out(4).Attack.Fader->Position();
    QTest::keyClick(Slider(Out(1).Attack.Fader), Qt::Key_Up);
    QTest::keyClick(Slider(Out(3).Release.Fader), Qt::Key_Up);
    QTest::keyClick(Slider(Out(4).Attack.Fader), Qt::Key_Up);
    Settle();
    EXPECT_EQ(window.Calls.filter(QStringLiteral("draw")), QStringList({"draw 3"}));
    // One step up each: the fader positions are the device values.
    EXPECT_EQ(image.GetCompressor(4).Attack, attack1 + 1);
    EXPECT_EQ(image.GetCompressor(6).Release, release3 + 1);
    EXPECT_EQ(image.GetCompressor(7).Attack, attack4 + 1);
}

TEST_F(CompRoom, WhileUpdatingAMoveStoresNothing)
{
    const CompressorRecord before = image.GetCompressor(4);
    conv.SetUpdating(true);
    Out(1).Attack.Fader->SetPosition(500);
    conv.SetUpdating(false);
    Settle();
    EXPECT_EQ(image.GetCompressor(4), before);
    EXPECT_TRUE(window.Calls.isEmpty());
}

} // namespace

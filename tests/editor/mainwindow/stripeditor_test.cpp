// The strip editor built with its pages alone: the pages' controls, a
// conversation without a link and a fake of the window it asks for the
// delay line. No main window.

#include <QLabel>
#include <QTest>

#include "editor/kit/buttons.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/stripeditor.h"
#include "editor/pages/channelstrip.h"
#include "room_fixture.h"

namespace {

// Checks the strip editor against the room's pages, image and conversation, with FakeStripWindow
// in place of the window the editor asks to draw delay lines. Each test drives a control with real
// key or mouse events. It then reads back the other pages' controls and the image, so an edit must
// travel from the control through the editor into the image and out to every mirrored or linked
// control. After each edit the conversation must no longer be updating.
class FakeStripWindow : public StripEditor::Window
{
public:
    // Keeps only the output index, in call order, so a test can count and order the draw requests.
    void DrawDelayLine(OutputChannel output) override { Drawn.push_back(output.Index()); }
    std::vector<int> Drawn;
};

class StripRoom : public roomtest::RoomTest
{
protected:
    FakeStripWindow window;
    // Declared after window, so the window already exists when the editor takes it; the other
    // three come from the room.
    StripEditor editor{pages, image, conv, window};
};

TEST_F(StripRoom, KeysOnAnInputFaderReachTheImage)
{
    TChannelStrip *inB = pages.Gain.Strips[1];
    QTest::keyClick(Slider(inB->Fader()), Qt::Key_End); // the top of -280..120
    // Image gain is fader position plus 280: 120 gives 400, the bottom -280 gives 0, and 0 dB
    // stays 280.
    EXPECT_EQ(image.GetGain(1), 400);
    EXPECT_EQ(inB->Box()->text(), QStringLiteral("+12.0dB"));
    QTest::keyClick(Slider(inB->Fader()), Qt::Key_Home);
    EXPECT_EQ(image.GetGain(1), 0);
    // The other channels keep their gain (0 dB).
    for (int c : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(image.GetGain(c), 280) << c;
    EXPECT_FALSE(conv.IsUpdating());
}

TEST_F(StripRoom, AnOutputsTwoStripsMirrorEachOther)
{
    const OutputPageControls &out2 = pages.Outputs[1];
    TChannelStrip *gainPage = pages.Gain.Strips[5];
    QTest::keyClick(Slider(out2.Strip->Fader()), Qt::Key_End);
    EXPECT_EQ(gainPage->Fader()->Position(), 120);
    EXPECT_EQ(gainPage->Box()->text(), QStringLiteral("+12.0dB"));
    EXPECT_EQ(image.GetGain(5), 400);

    QTest::mouseClick(gainPage->Mute(), Qt::LeftButton);
    EXPECT_TRUE(out2.Strip->Mute()->Down());
    EXPECT_EQ(image.GetMute(5), 1);
    QTest::mouseClick(out2.Strip->Phase(), Qt::LeftButton);
    EXPECT_TRUE(gainPage->Phase()->Down());
    EXPECT_EQ(image.GetPolarity(5), 1);
    EXPECT_EQ(gainPage->Phase()->Caption(), out2.Strip->Phase()->Caption());
}

TEST_F(StripRoom, ALinkGroupFollowsItsEditedMember)
{
    Offline([](LUnitControl &im) {
        // The group's mask is set on channel 0 alone and channel 3's is cleared, yet editing D
        // still moves A.
        im.SetLinkMask(0, 0b1001); // inputs A and D
        im.SetLinkMask(3, 0);
    });
    QTest::mouseClick(pages.Gain.Strips[3]->Mute(), Qt::LeftButton);
    EXPECT_TRUE(pages.Gain.Strips[0]->Mute()->Down());
    EXPECT_FALSE(pages.Gain.Strips[1]->Mute()->Down());
    EXPECT_EQ(image.GetMute(0), 1);
    EXPECT_EQ(image.GetMute(3), 1);

    QTest::keyClick(Slider(pages.Gain.Strips[0]->Fader()), Qt::Key_Up);
    EXPECT_EQ(pages.Gain.Strips[3]->Fader()->Position(), 1);
    EXPECT_EQ(pages.Gain.Strips[3]->Box()->text(), QStringLiteral("+0.1dB"));
    EXPECT_EQ(image.GetGain(3), 281);
    EXPECT_EQ(pages.Gain.Strips[2]->Fader()->Position(), 0);
    EXPECT_FALSE(conv.IsUpdating());
}

TEST_F(StripRoom, DelayLineOfAnImageLeftOfItsStartIsEmpty)
{
    const DelayLineControls &out1 = pages.Delay.Lines[0];
    // With a third argument of 10 the line stays empty, and with 100 it holds ten dashes; each
    // call asks the window to draw output 0 once, hence two entries.
    editor.ShowLinkedDelay(OutputChannel(0), 0, 10);
    EXPECT_EQ(out1.Line->text(), QString());
    editor.ShowLinkedDelay(OutputChannel(0), 0, 100);
    EXPECT_EQ(out1.Line->text(), QString(10, QLatin1Char('-')));
    EXPECT_EQ(window.Drawn, (std::vector<int>{0, 0}));
    EXPECT_FALSE(conv.IsUpdating());
}

} // namespace

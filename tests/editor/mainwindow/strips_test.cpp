// The channel strips and the linked display.

#include <QLabel>

#include "window_fixture.h"

using namespace wintest;

namespace {

// Drives named window controls online and checks what reaches the image and how many gain frames
// are sent after the mark held in from. GainFrames counts frames whose first byte is the channel
// and whose next two bytes, low byte first, hold the step. GainSent collects the gain frames sent
// since from. An output strip stores twice because it has a mirror and an input strip stores once,
// while linked members and a refill move controls without sending.
int GainFrames(WindowTest &, const std::vector<convtest::Sent> &frames, int channel, int step)
{
    int n = 0;
    for (const auto &f : frames) {
        const ByteVector d = f.Data();
        if (d.size() >= 3 && d[0] == channel && (d[1] | d[2] << 8) == step)
            ++n;
    }
    return n;
}

class Strips : public OnlineWindowTest
{
protected:
    // Rebuilt on each call, so a size check sees every gain frame since the current mark.
    std::vector<convtest::Sent> GainSent() { return FramesOf(MCS_GAIN, from); }
};

TEST_F(Strips, OutputFaderStoresTwiceThroughItsMirror)
{
    Get<TFader>("isGainOut2")->SetPosition(-210);
    EXPECT_EQ(Get<TFader>("isGainBackupOut2")->Position(), -210);
    EXPECT_EQ(TextOf("cvdGainOut2"), QStringLiteral("-25.0dB"));
    EXPECT_EQ(TextOf("cvdGainBackupOut2"), QStringLiteral("-25.0dB"));
    EXPECT_EQ(Image().GetGain(5), 70);
    // The strip and its mirror both store, so the same step for channel 5 goes out twice.
    EXPECT_EQ(GainFrames(*this, GainSent(), 5, 70), 2);
    EXPECT_EQ(GainSent().size(), 2u);
    EXPECT_FALSE(Conn().IsUpdating());
}

TEST_F(Strips, InputFaderStoresOnce)
{
    Get<TFader>("isGainBackupInC")->SetPosition(-40);
    // Moving the mark here leaves the first change out of the count.
    from = Mark();
    Get<TFader>("isGainBackupInC")->SetPosition(0);
    EXPECT_EQ(TextOf("cvdGainBackupInC"), QStringLiteral("+0.0dB"));
    EXPECT_EQ(GainFrames(*this, GainSent(), 2, 280), 1);
    EXPECT_EQ(GainSent().size(), 1u);
}

TEST_F(Strips, LinkedOutputsFollowWithoutTheirHandlers)
{
    Offline([](LUnitControl &im) {
        // The group mask sits on index 4 with bits 0 and 2 set, while index 6's own mask is
        // cleared.
        im.SetLinkMask(4, 0b0101);
        im.SetLinkMask(6, 0);
    });
    Get<TFader>("isGainOut1")->SetPosition(-50);
    EXPECT_EQ(Get<TFader>("isGainOut3")->Position(), -50);
    EXPECT_EQ(Get<TFader>("isGainBackupOut3")->Position(), -50);
    EXPECT_EQ(TextOf("cvdGainOut3"), QStringLiteral("-5.0dB"));
    EXPECT_EQ(TextOf("cvdGainBackupOut3"), QStringLiteral("-5.0dB"));
    // Only output 1's handlers sent; output 3 took the value through its group.
    for (const auto &f : GainSent())
        EXPECT_EQ(f.Data()[0], 4);
    // Position -50 plus 280.
    EXPECT_EQ(Image().GetGain(6), 230);
    EXPECT_FALSE(Conn().IsUpdating());
}

TEST_F(Strips, PolarityCaptionsFollowTheButton)
{
    auto *backup = Get<TToggleButton>("rzbPhaseBackupOut3");
    backup->click();
    EXPECT_TRUE(Get<TToggleButton>("rzbPhaseOut3")->Down());
    EXPECT_EQ(backup->Caption(), QStringLiteral("Inverse"));
    EXPECT_EQ(Get<TToggleButton>("rzbPhaseOut3")->Caption(), QStringLiteral("Inverse"));
    EXPECT_EQ(Image().GetPolarity(6), 1);
    backup->click();
    EXPECT_EQ(backup->Caption(), QStringLiteral("Normal"));
    EXPECT_EQ(Get<TToggleButton>("rzbPhaseOut3")->Caption(), QStringLiteral("Normal"));
    EXPECT_EQ(FramesOf(MCS_POLARITY, from).size(), 2u);
}

TEST_F(Strips, MuteMirrorsAndLinkedInputsFollow)
{
    Offline([](LUnitControl &im) {
        im.SetLinkMask(0, 0b0011);
        im.SetLinkMask(1, 0);
    });
    Get<TToggleButton>("rzbMuteBackupInA")->click();
    EXPECT_TRUE(Get<TToggleButton>("rzbMuteBackupInB")->Down());
    EXPECT_EQ(FramesOf(MCS_MUTE, from).size(), 1u);
    Get<TToggleButton>("rzbMuteOut4")->click();
    EXPECT_TRUE(Get<TToggleButton>("rzbMuteBackupOut4")->Down());
    EXPECT_EQ(Image().GetMute(7), 1);
}

TEST_F(Strips, RefillMovesFadersWithoutTheirHandlers)
{
    // The image changes without any frame, so only Refill can bring the fader to -210.
    Offline([](LUnitControl &im) { im.SetGain(5, 70); });
    Refill();
    EXPECT_EQ(Get<TFader>("isGainOut2")->Position(), -210);
    EXPECT_TRUE(GainSent().empty());
}

} // namespace

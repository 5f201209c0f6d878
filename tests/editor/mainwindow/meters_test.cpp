// Level replies on the meters, and the input-source choice of the gain page.

#include <QRadioButton>

#include "controls/meter/lprogressbar.h"
#include "support/testbytes.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// A level reply frame of unit 1 (code 0x40): 0 dB on every channel (2^27)
// and the limiter bits.
ByteVector FullScale(uint8_t limiterBits)
{
    ByteVector data;
    for (int c = 0; c < 8; ++c)
        data.insert(data.end(), {0x00, 0x08, 0x00});
    data.push_back(limiterBits);
    return HandFrame(1, 0x00, 0x40, data);
}

TEST_F(WindowTest, LevelReplyLightsEveryMeterOfTheChannel)
{
    Handshake();
    Link()->Deliver(FullScale(0), -1);
    for (const char *m : {"pbLevelBackupInB", "pbLevelGateInB", "pbLevelGateIn"})
        EXPECT_EQ(Get<LProgressBar>(QLatin1String(m))->GetPosition(), 9) << m;
    for (const char *m : {"pbLevelBackupOut3", "pbLevelCompOut3", "pbLevelOut3", "pbLevelCompOut"})
        EXPECT_EQ(Get<LProgressBar>(QLatin1String(m))->GetPosition(), 8) << m;
    // Offline, the meters go dark.
    Conn().Disconnect();
    EXPECT_EQ(Get<LProgressBar>("pbLevelOut3")->GetPosition(), 0);
    EXPECT_EQ(Get<LProgressBar>("pbLevelGateIn")->GetPosition(), 0);
}

TEST_F(WindowTest, LimiterLampNeedsARatioAboveOne)
{
    Get<TUpDown>("udCompRatioOut1")->SetPosition(0);
    Link()->Deliver(FullScale(0b0001), -1);
    EXPECT_EQ(Get<LProgressBar>("pbLimitCompOut1")->GetPosition(), 0);
    EXPECT_EQ(Get<LProgressBar>("pbLimitBackupOut1")->GetPosition(), 0);
    Get<TUpDown>("udCompRatioOut1")->SetPosition(3);
    Link()->Deliver(FullScale(0b0001), -1);
    EXPECT_EQ(Get<LProgressBar>("pbLimitCompOut1")->GetPosition(), 1);
    EXPECT_EQ(Get<LProgressBar>("pbLimitBackupOut1")->GetPosition(), 1);
    EXPECT_EQ(Get<LProgressBar>("pbLimitCompOut")->GetPosition(), 1);
}

TEST_F(WindowTest, InputSwitchShowsTheSourceChoiceInPlaceOfTheName)
{
    w->show();
    Handshake();
    StatusThenLevels(true);
    EXPECT_TRUE(Get<QRadioButton>("rzrSwitchAInC")->isVisible());
    EXPECT_TRUE(Get<QRadioButton>("rzrSwitchBInC")->isVisible());
    EXPECT_FALSE(Get<QLabel>("lbGainBackupInC")->isVisible());
    // Connected again to a processor without the choice.
    Conn().Disconnect();
    Handshake();
    StatusThenLevels(false);
    EXPECT_FALSE(Get<QRadioButton>("rzrSwitchAInC")->isVisible());
    EXPECT_TRUE(Get<QLabel>("lbGainBackupInC")->isVisible());
}

} // namespace

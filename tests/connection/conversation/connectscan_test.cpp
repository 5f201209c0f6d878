#include <gtest/gtest.h>

#include <ostream>

#include <QTest>

#include <functional>
#include <map>

#include "connection/conversation/connectscan.h"

namespace {

// How a candidate answers an attempt.
enum class Outcome { Fail,
                     Succeed,
                     Silent,
                     OpenFails,
                     SucceedThenLost };

struct FakeTarget : ScanTarget
{
    ConnectScan *Scan = nullptr;
    bool Usb = false;
    bool Ip = false;
    QString Port;
    QStringList Attempts;
    int Disconnects = 0;
    std::map<QString, Outcome> Outcomes; // by attempt name; Fail otherwise

    void Answer(const QString &name)
    {
        Attempts << name;
        const auto it = Outcomes.find(name);
        switch (it == Outcomes.end() ? Outcome::Fail : it->second) {
        case Outcome::Fail:
            Scan->ConnectResult(false);
            break;
        case Outcome::Succeed:
            Scan->ConnectResult(true);
            break;
        case Outcome::Silent:
            break;
        case Outcome::OpenFails:
            Scan->LinkBroken();
            break;
        case Outcome::SucceedThenLost: // lost before the verdict is due
            Scan->ConnectResult(true);
            Scan->LinkBroken();
            break;
        }
    }
    void ConnectUsb() override { Answer("USB"); }
    void ConnectNet() override { Answer("NET"); }
    void ConnectCom() override { Answer(Port); }
    void Disconnect() override { ++Disconnects; }
    bool HasUsbDevice() const override { return Usb; }
    bool HasDeviceIp() const override { return Ip; }
    void SetComPortName(const QString &name) override { Port = name; }
};

struct FakeView : ConnectScanView
{
    QStringList Texts;        // lblScan, key + suffix
    QStringList AttemptTexts; // lblDeviceID, non-empty ones
    bool ButtonsEnabled = true;
    bool Closed = false;
    std::function<void()> OnButtonsEnabled; // the user's click on an enabled button
    int ProgressMax = -1, ProgressPos = -1;

    void SetScanText(const QString &key, const QString &suffix) override { Texts << key + suffix; }
    void SetAttemptText(const QString &text) override
    {
        if (!text.isEmpty())
            AttemptTexts << text;
    }
    void SetScanProgress(int maximum, int position) override
    {
        ProgressMax = maximum;
        ProgressPos = position;
    }
    void SetScanButtonsEnabled(bool enabled) override
    {
        ButtonsEnabled = enabled;
        if (enabled && OnButtonsEnabled)
            OnButtonsEnabled();
    }
    void CloseDialog() override { Closed = true; }
    void CloseProgress() override {}
};

// A scan over the fakes: the system lists `ports`, candidates answer as
// `outcomes` says, and the watchdogs run for the given times.
struct ScanRig
{
    FakeTarget target;
    FakeView view;
    ConnectScan scan{target};

    ScanRig(const QStringList &ports, const std::map<QString, Outcome> &outcomes, int watchDogLink,
            int watchDogSerial)
    {
        target.Scan = &scan;
        target.Outcomes = outcomes;
        scan.SetView(&view);
        scan.SetTimings({1, 1, 1, watchDogLink, watchDogSerial});
        scan.SetPortLister([ports] { return ports; });
    }
};

struct ScanCase
{
    const char *name;
    bool usb;
    bool ip;
    QStringList ports; // as the system lists them
    std::map<QString, Outcome> outcomes;
    QStringList attempts; // expected, in order
    QStringList attemptTexts;
    bool closed; // the dialog closed on success
};

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConnectScanTable : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(ConnectScanTable, TriesCandidatesInOrderAndGivesItsVerdict)
{
    const ScanCase &c = GetParam();
    ScanRig rig(c.ports, c.outcomes, 40, 60);
    auto &[target, view, scan] = rig;
    target.Usb = c.usb;
    target.Ip = c.ip;

    scan.StartScan();
    EXPECT_FALSE(view.ButtonsEnabled);
    const bool ended = QTest::qWaitFor(
        [&] { return view.Closed || (view.ButtonsEnabled && !scan.IsScanning()); }, 5000);
    ASSERT_TRUE(ended);
    // Give a watchdog that might still run the chance to act wrongly: the
    // last pass of the event loop comes after it was due.
    QTest::qWait(80);
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    EXPECT_EQ(target.Attempts, c.attempts);
    EXPECT_EQ(view.AttemptTexts, c.attemptTexts);
    EXPECT_EQ(view.Closed, c.closed);
    if (!c.closed) {
        ASSERT_FALSE(view.Texts.isEmpty());
        EXPECT_EQ(view.Texts.last(), "SID_NO_DEVICE");
        EXPECT_EQ(view.ProgressPos, view.ProgressMax);
        EXPECT_TRUE(view.ButtonsEnabled);
    } else {
        EXPECT_FALSE(scan.IsScanning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, ConnectScanTable,
    ::testing::Values(
        ScanCase{"PortsInNumericOrder", false, false, {"/dev/ttyS10", "/dev/ttyS3", "/dev/ttyS4"}, {}, {"/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS10"}, {"1/3", "2/3", "3/3"}, false},
        ScanCase{"UsbFirstThenPorts", true, true, {"/dev/ttyUSB1", "/dev/ttyUSB0"}, {}, {"USB", "/dev/ttyUSB0", "/dev/ttyUSB1"}, {"1/3", "2/3", "3/3"}, false},
        ScanCase{"NetworkAlone", false, true, {}, {}, {"NET"}, {"1/1"}, false},
        ScanCase{"NothingToTry", false, false, {}, {}, {}, {"1/0"}, false},
        ScanCase{"SecondPortAnswers", false, false, {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}, {{"/dev/ttyS2", Outcome::Succeed}}, {"/dev/ttyS1", "/dev/ttyS2"}, {"1/3", "2/3"}, true},
        ScanCase{"SilentCandidateEndsByWatchdog", false, true, {"/dev/ttyS0"}, {{"NET", Outcome::Silent}, {"/dev/ttyS0", Outcome::Silent}}, {"NET", "/dev/ttyS0"}, {"1/2", "2/2"}, false},
        ScanCase{"UnopenablePortThenNext", false, false, {"/dev/ttyS0", "/dev/ttyS1"}, {{"/dev/ttyS0", Outcome::OpenFails}}, {"/dev/ttyS0", "/dev/ttyS1"}, {"1/2", "2/2"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectScan, UnopenablePortShowsLinkBrokenUntilItsWatchdog)
{
    ScanRig rig({"/dev/ttyS0", "/dev/ttyS1"},
                {{"/dev/ttyS0", Outcome::OpenFails}, {"/dev/ttyS1", Outcome::Silent}}, 2000, 500);
    auto &[target, view, scan] = rig;
    QStringList triedWhenBroken; // as the buttons come back, whenever the test sees it
    view.OnButtonsEnabled = [&] {
        if (triedWhenBroken.isEmpty())
            triedWhenBroken = target.Attempts;
    };
    scan.StartScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Texts.contains("SID_LINK_BROKEN"); }, 2000));
    EXPECT_TRUE(view.ButtonsEnabled);
    EXPECT_EQ(triedWhenBroken, QStringList{"/dev/ttyS0"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.Attempts.size() == 2; }, 2000));
    EXPECT_EQ(view.Texts.last(), "SID_SCAN/dev/ttyS1 ......");
}

TEST(ConnectScan, DemoAfterAnUnopenablePortEndsTheScan)
{
    ScanRig rig({"/dev/ttyS0", "/dev/ttyS1"},
                {{"/dev/ttyS0", Outcome::OpenFails}, {"/dev/ttyS1", Outcome::Succeed}}, 2000, 40);
    auto &[target, view, scan] = rig;
    // The user goes on without a processor as soon as "Link Broken" lets
    // them, before the attempt's watchdog however slow the machine.
    bool stopped = false;
    view.OnButtonsEnabled = [&] {
        if (!stopped) {
            stopped = true;
            scan.StopScan();
        }
    };
    scan.StartScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, 2000));
    EXPECT_FALSE(scan.IsScanning());
    EXPECT_EQ(target.Disconnects, 1);
    // Well past the attempt's watchdog, no further port has been tried.
    QTest::qWait(200);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(target.Attempts, QStringList{"/dev/ttyS0"});
    EXPECT_FALSE(view.Closed);
    // A scan that has ended leaves nothing to stop.
    scan.StopScan();
    EXPECT_EQ(target.Disconnects, 1);
}

struct LostLinkCase
{
    const char *name;
    bool ip;
    QStringList ports;
    QString lost;             // the candidate that passes and is then lost
    QStringList attempts;     // expected, in order
    QStringList attemptTexts; // expected
    int disconnects;          // of the failed attempts before it
};

void PrintTo(const LostLinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LostAfterModelCheck : public ::testing::TestWithParam<LostLinkCase>
{
};

TEST_P(LostAfterModelCheck, EndsTheSearchAtLinkBroken)
{
    // The candidate passes the model check and its link is lost before the
    // verdict. The search ends there: "link broken" is the last word, and
    // neither the verdict nor the attempt's watchdog drops the link the user
    // opens afterwards, or tries a further candidate.
    const LostLinkCase &c = GetParam();
    ScanRig rig(c.ports, {{c.lost, Outcome::SucceedThenLost}}, 50, 50);
    auto &[target, view, scan] = rig;
    target.Ip = c.ip;
    int disconnectsWhenBroken = -1;
    view.OnButtonsEnabled = [&] {
        if (disconnectsWhenBroken < 0)
            disconnectsWhenBroken = target.Disconnects; // the user connects again now
    };
    scan.StartScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Texts.contains("SID_LINK_BROKEN"); }, 2000));
    // Wait until the attempt's watchdog and a verdict after it were due.
    bool past = false;
    QTimer::singleShot(200, &scan, [&] { past = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return past; }, 5000));
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    EXPECT_EQ(target.Attempts, c.attempts);
    EXPECT_EQ(view.AttemptTexts, c.attemptTexts);
    EXPECT_EQ(view.ProgressPos, int(c.attempts.size()));
    EXPECT_EQ(disconnectsWhenBroken, c.disconnects);
    EXPECT_EQ(target.Disconnects, c.disconnects);
    EXPECT_EQ(view.Texts.last(), "SID_LINK_BROKEN");
    EXPECT_TRUE(view.ButtonsEnabled);
    EXPECT_FALSE(view.Closed);
    EXPECT_FALSE(scan.IsScanning());
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, LostAfterModelCheck,
    ::testing::Values(
        LostLinkCase{"NetworkBeforePorts", true, {"/dev/ttyS0"}, "NET", {"NET"}, {"1/2"}, 0},
        LostLinkCase{"SecondOfThreePorts", false, {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"}, "/dev/ttyS1", {"/dev/ttyS0", "/dev/ttyS1"}, {"1/3", "2/3"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectScan, EarlierSuccessDoesNotPassASilentAttempt)
{
    // A connection that was ended without the dialog (a lock dialog's
    // disconnect) leaves the last verdict behind; the next scan starts afresh.
    ScanRig rig({}, {{"NET", Outcome::Succeed}}, 40, 60);
    auto &[target, view, scan] = rig;
    target.Ip = true;
    scan.StartScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Closed; }, 2000));

    view.Closed = false;
    target.Outcomes = {{"NET", Outcome::Silent}};
    const int disconnects = target.Disconnects;
    scan.StartScan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Closed || view.ButtonsEnabled; }, 2000));
    EXPECT_FALSE(view.Closed);
    EXPECT_EQ(target.Disconnects, disconnects + 1); // the silent attempt's link is dropped
    EXPECT_EQ(view.Texts.last(), "SID_NO_DEVICE");
}

TEST(ConnectScan, SortKeepsSystemOrderForEqualNumbers)
{
    EXPECT_EQ(SortPortNames({"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM2", "/dev/ttyS1"}),
              (QStringList{"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyACM2"}));
    EXPECT_EQ(SortPortNames({"COM10", "COM3", "COM4"}), (QStringList{"COM3", "COM4", "COM10"}));
}

} // namespace

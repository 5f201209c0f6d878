/*
 * Tests the connect dialog TfmNetwork as it follows a Connection's scan. ConnectRig builds a
 * recording host, a fake link factory, the connection and the dialog, and shortens their timings.
 * Each test then starts a scan, ends attempts through the fake links and checks the labels,
 * progress bar, buttons and FormClose signal. The scan makes one network attempt and then one
 * attempt per listed port, and the dialog counts them as "n/total". Cases that run the dialog
 * modally act from inside its loop through WhenShown.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "connection/conversation/connection_fakes.h"
#include "editor/dialogs/dialogtesting.h"
#include "editor/dialogs/fnetworkscan.h"
#include "editor/language/language.h"
#include "support/children.h"

// The connect dialog over a Connection whose links are recording fakes: no
// port, device or network endpoint is ever opened.

namespace {

using convtest::FakeFactory;
using convtest::RecorderHost;
using convtest::Until;
using dialogtest::DarkPixels;
using dialogtest::Screenshot;
using dialogtest::WhenShown;

// The members are declared in the order they are built: conn takes host and links, dialog takes
// conn, and the spy takes dialog. Reordering them would pass references to members not yet built.
struct ConnectRig
{
    // Passing false sets the device address to 0. Together with an empty port list, this leaves
    // the scan with nothing to try.
    explicit ConnectRig(const QStringList &ports, bool network = true)
    {
        conn.SetTimings(convtest::FastTimings());
        conn.Scan().SetTimings(convtest::FastScanTimings()); // watchdogs never fire here
        // The scan sees the given list instead of the machine's real ports.
        conn.Scan().SetPortLister([ports] { return ports; });
        if (!network)
            conn.UseDeviceIp(0);
    }

    // Ends the attempt under way without an answer (the link's status 0).
    void FailAttempt()
    {
        // Waits until the factory holds a live link for the current attempt, then reports status 0
        // on it, which ends the attempt as silent.
        ASSERT_TRUE(Until([&] { return links.Last() != nullptr; }));
        links.Last()->Status(0);
    }

    RecorderHost host;
    FakeFactory links;
    Connection conn{host, host, links};
    TfmNetwork dialog{conn};
    QSignalSpy closed{&dialog, &TfmNetwork::FormClose};
};

// True only when all three buttons are enabled; they are disabled while an attempt is running.
bool ButtonsEnabled(const TfmNetwork &d)
{
    return Child<QPushButton>(&d, QStringLiteral("btnOK"))->isEnabled() && Child<QPushButton>(&d, QStringLiteral("btnExit"))->isEnabled() && Child<QPushButton>(&d, QStringLiteral("btnId"))->isEnabled();
}

TEST(ScanLine, PutsOneBlankBetweenTextAndPort)
{
    const struct
    {
        const char *Text, *Suffix, *Line;
    } cases[] = {
        {"Scanning", "COM3 ......", "Scanning COM3 ......"},
        {"Scanning ", "COM3 ......", "Scanning COM3 ......"},
        {"Scan USB", "", "Scan USB"},
        {"", "COM3 ......", "COM3 ......"},
    };
    // Text and port are joined by exactly one blank: a trailing blank on the text is not doubled,
    // and an empty side adds no blank.
    for (const auto &c : cases)
        EXPECT_EQ(ScanLine(c.Text, c.Suffix), c.Line) << c.Text << "|" << c.Suffix;
}

TEST(TfmNetwork, SetsItsTextsFromTheLanguageWhenShown)
{
    ConnectRig rig({});
    // A stale text is set first, so the check proves that showing the dialog rewrites the button
    // texts.
    Child<QPushButton>(&rig.dialog, QStringLiteral("btnOK"))->setText("stale");
    rig.dialog.show();
    EXPECT_EQ(rig.dialog.windowTitle(), GetLangText("SID_CONNECT"));
    EXPECT_EQ(Child<QPushButton>(&rig.dialog, QStringLiteral("btnOK"))->text(), GetLangText("SID_START_SCAN"));
    EXPECT_EQ(Child<QPushButton>(&rig.dialog, QStringLiteral("btnExit"))->text(), GetLangText("SID_DEMO"));
    EXPECT_EQ(Child<QPushButton>(&rig.dialog, QStringLiteral("btnId"))->text(), GetLangText("SID_SET"));
    EXPECT_FALSE(Child<QComboBox>(&rig.dialog, QStringLiteral("cbCOM"))->isVisible());
    // The settings button lies above the visible area.
    EXPECT_LT(Child<QPushButton>(&rig.dialog, QStringLiteral("btnId"))->geometry().bottom(), 0);
}

TEST(TfmNetwork, ShowsEachAttemptThenNoDeviceAndScansAgain)
{
    // The network plus two ports makes three attempts.
    ConnectRig rig({"/dev/ttyS10", "/dev/ttyS2"});
    TfmNetwork &d = rig.dialog;
    d.show();
    rig.conn.StartScanClick();

    EXPECT_FALSE(ButtonsEnabled(d));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_SCAN_NET"));
    // The first attempt is the network one, shown as 1 of 3 with the bar at 1 of a maximum of 3.
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text(), "1/3");
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->maximum(), 3);
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), 1);

    rig.FailAttempt();
    ASSERT_TRUE(Until([&] { return Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text() == "2/3"; }));
    // Ports are tried in numeric order: ttyS2 comes second even though ttyS10 was listed first.
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), ScanLine(GetLangText("SID_SCAN"), "/dev/ttyS2 ......"));
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), 2);
    EXPECT_FALSE(ButtonsEnabled(d));

    rig.FailAttempt();
    ASSERT_TRUE(Until([&] { return Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text() == "3/3"; }));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), ScanLine(GetLangText("SID_SCAN"), "/dev/ttyS10 ......"));

    rig.FailAttempt();
    ASSERT_TRUE(Until([&] { return ButtonsEnabled(d); }));
    // After the last silent attempt, the dialog reports no device, blanks the count, fills the
    // bar, enables the buttons and stays open.
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_NO_DEVICE"));
    EXPECT_TRUE(Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text().isEmpty());
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), Child<QProgressBar>(&d, QStringLiteral("pbScan"))->maximum());
    EXPECT_TRUE(d.isVisible());

    // Scan again: the USB devices are looked at afresh and attempt 1 starts.
    const int refreshes = rig.links.Refreshes;
    // btnOK starts a new scan: the fake factory counts a fresh look at the USB devices, the count
    // returns to 1/3, and FormClose is not sent.
    Child<QPushButton>(&d, QStringLiteral("btnOK"))->click();
    EXPECT_GT(rig.links.Refreshes, refreshes);
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text(), "1/3");
    EXPECT_FALSE(ButtonsEnabled(d));
    EXPECT_EQ(rig.closed.count(), 0);
}

TEST(TfmNetwork, NoCandidateSaysNoDeviceAtOnceAndDemoWorksOffline)
{
    // No ports and no network address, so there is no attempt to make.
    ConnectRig rig({}, false);
    TfmNetwork &d = rig.dialog;
    bool shown = true;
    WhenShown(&d, [&] {
        rig.conn.StartScanClick();
        // No device is reported within StartScanClick itself, with the bar already full.
        EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_NO_DEVICE"));
        EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), Child<QProgressBar>(&d, QStringLiteral("pbScan"))->maximum());
        ASSERT_TRUE(Until([&] { return ButtonsEnabled(d); }));
        Child<QPushButton>(&d, QStringLiteral("btnExit"))->click();
    });
    // Demo (btnExit) ends the modal loop with false and sends FormClose exactly once.
    shown = d.ShowModal();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rig.closed.count(), 1);
    EXPECT_FALSE(rig.conn.Scan().IsScanning());
}

// Esc and the close box during a running attempt take the Demo path: the
// scan stops and its link is dropped; nothing keeps looking behind the user.
struct LeaveCase
{
    // The name shows in test names and failure output.
    const char *Name;
    bool CloseBox;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.Name;
}

class TfmNetworkLeave : public testing::TestWithParam<LeaveCase>
{
};

TEST_P(TfmNetworkLeave, StopsTheScanAndDropsTheLink)
{
    ConnectRig rig({"/dev/ttyS0"});
    TfmNetwork &d = rig.dialog;
    WhenShown(&d, [&] {
        rig.conn.StartScanClick();
        // Waits for the attempt's link to exist, so leaving has a live link to drop.
        ASSERT_TRUE(Until([&] { return rig.links.Last() != nullptr; }));
        if (GetParam().CloseBox)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(d.ShowModal());
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(rig.conn.Scan().IsScanning());
    // A null Last() shows that the attempt's link was dropped on leaving.
    EXPECT_EQ(rig.links.Last(), nullptr);
    EXPECT_EQ(rig.closed.count(), 1);
    // No later attempt starts.
    const size_t created = rig.links.Created.size();
    // Waits 20 ms after leaving and checks that no new link was created in that time.
    QTest::qWait(20);
    EXPECT_EQ(rig.links.Created.size(), created);
}

// The lambda names the two instances Escape and CloseBox.
INSTANTIATE_TEST_SUITE_P(Ways, TfmNetworkLeave,
                         testing::Values(LeaveCase{"Escape", false}, LeaveCase{"CloseBox", true}),
                         [](const testing::TestParamInfo<LeaveCase> &info) {
                             return std::string(info.param.Name);
                         });

TEST(TfmNetwork, ClosesItselfWhenAnAttemptSucceeds)
{
    // With no ports, the only candidate is the network attempt.
    ConnectRig rig({});
    TfmNetwork &d = rig.dialog;
    WhenShown(&d, [&] {
        rig.conn.StartScanClick();
        // Reporting the model reply as passed on the first attempt ends the modal loop with true.
        rig.conn.Scan().ConnectResult(true); // the model reply passed
    });
    EXPECT_TRUE(d.ShowModal());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rig.closed.count(), 1);
    // The attempt's link stays: the connection goes on with it.
    EXPECT_NE(rig.links.Last(), nullptr);

    // Asked to show after the processor has been found: nothing to show.
    EXPECT_TRUE(d.ShowModal());
    // The second ShowModal returns true without sending FormClose again.
    EXPECT_EQ(rig.closed.count(), 1);
}

TEST(TfmNetwork, HideKeepsTheScanAndResetClearsTheBar)
{
    ConnectRig rig({"/dev/ttyS0"});
    TfmNetwork &d = rig.dialog;
    // Counts requests to close the separate progress display.
    QSignalSpy progressClose(&d, &TfmNetwork::CloseProgressRequested);
    d.show();
    rig.conn.StartScanClick();
    // Hiding the dialog leaves the scan running, and the bar keeps its value of 1.
    d.HideDialog();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(rig.conn.Scan().IsScanning());
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), 1);
    // ResetScanProgress empties the bar while the scan goes on.
    d.ResetScanProgress();
    EXPECT_EQ(Child<QProgressBar>(&d, QStringLiteral("pbScan"))->value(), 0);

    // A broken link sends one close-progress request and then re-enables the buttons under the
    // link-broken text.
    rig.conn.Scan().LinkBroken();
    EXPECT_EQ(progressClose.count(), 1);
    ASSERT_TRUE(Until([&] { return ButtonsEnabled(d); }));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_LINK_BROKEN"));
}

// The window as the main window wires it: the connection's host shows and
// asks about the dialog, and the link button starts it all.
struct DialogHost : RecorderHost
{
    // Set only after the dialog is built, because the dialog needs the connection and the
    // connection needs this host first.
    TfmNetwork *Dialog = nullptr;
    int Shows = 0;
    // Counts each show and runs the dialog modally, so the call returns only once the dialog has
    // closed.
    void ShowConnectDialog() override
    {
        ++Shows;
        Dialog->ShowModal();
    }
    void HideConnectDialog() override { Dialog->HideDialog(); }
    bool IsConnectDialogVisible() const override { return Dialog->isVisible(); }
    void ResetScanProgress() override { Dialog->ResetScanProgress(); }
};

TEST(TfmNetwork, LinkButtonOpensItThroughTheHostAndDemoLeavesOffline)
{
    DialogHost host;
    FakeFactory links;
    // Built by hand instead of through ConnectRig, because the host here must be a DialogHost.
    Connection conn(host, host, links);
    conn.SetTimings(convtest::FastTimings());
    conn.Scan().SetTimings(convtest::FastScanTimings());
    conn.Scan().SetPortLister([] { return QStringList{"/dev/ttyS0"}; });
    TfmNetwork dialog(conn);
    host.Dialog = &dialog;

    bool sawNoDevice = false;
    WhenShown(&dialog, [&] {
        // The network attempt, then the serial port: both stay silent.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(Until([&] { return links.Last() != nullptr; }));
            links.Last()->Status(0);
            ASSERT_TRUE(Until([&] { return links.Last() == nullptr; }));
        }
        // The result is stored and checked after the modal loop ends, because a failed ASSERT
        // inside this lambda would only leave the lambda.
        sawNoDevice = Until([&] { return ButtonsEnabled(dialog); }) &&
                      Child<QLabel>(&dialog, QStringLiteral("lblScan"))->text() == GetLangText("SID_NO_DEVICE");
        Child<QPushButton>(&dialog, QStringLiteral("btnExit"))->click();
    });
    // The call returns before the dialog opens, so the test waits until the host has shown the
    // dialog once and it has closed again.
    conn.rzbMenuLinkClick(); // the scan starts; the dialog opens from a deferred call
    ASSERT_TRUE(Until([&] { return host.Shows == 1 && !dialog.isVisible(); }));
    EXPECT_TRUE(sawNoDevice);
    EXPECT_FALSE(conn.Scan().IsScanning());
    // Leaving by Demo stops the scan and leaves the connection offline.
    EXPECT_FALSE(conn.IsOnline());
}

TEST(TfmNetwork, NetworkAttemptShowsTheTcpClientAndTheAddressItReached)
{
    ConnectRig rig({});
    TfmNetwork &d = rig.dialog;
    d.show();
    rig.conn.StartScanClick();
    ASSERT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_SCAN_NET"));
    // Progress reports during the network attempt replace the label text: first the connecting
    // notice, then the address that was reached.
    rig.conn.Scan().NetConnecting();
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), QStringLiteral("Network Connecting"));
    rig.conn.Scan().NetConnected(QStringLiteral("169.254.67.10"));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), QStringLiteral("Connecting IP: 169.254.67.10"));
    const QImage shot = Screenshot(&d, "dialog_connect_ip");
    // The label's geometry is scaled into device pixels before dark pixels are counted; at a ratio
    // of 2, a 100×20 label covers 200×40 pixels.
    const qreal ratio = shot.devicePixelRatio(); // the grab is in device pixels
    const QRect label = Child<QLabel>(&d, QStringLiteral("lblScan"))->geometry();
    EXPECT_GT(DarkPixels(shot, QRect((QPointF(label.topLeft()) * ratio).toPoint(), label.size() * ratio)), 40);
    // The whole address text must fit within the label's width.
    EXPECT_LE(Child<QLabel>(&d, QStringLiteral("lblScan"))->fontMetrics().horizontalAdvance(Child<QLabel>(&d, QStringLiteral("lblScan"))->text()), Child<QLabel>(&d, QStringLiteral("lblScan"))->width());

    // Once the attempt has ended, a late report changes nothing.
    rig.FailAttempt();
    ASSERT_TRUE(Until([&] { return Child<QLabel>(&d, QStringLiteral("lblScan"))->text() == GetLangText("SID_NO_DEVICE"); }));
    // A report arriving after the attempt has ended leaves the no-device text unchanged.
    rig.conn.Scan().NetConnected(QStringLiteral("169.254.67.10"));
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lblScan"))->text(), GetLangText("SID_NO_DEVICE"));
}

TEST(TfmNetwork, Screenshot)
{
    // With two ports, failing the network attempt moves to attempt 2 of 3, so the bar stands at
    // two thirds.
    ConnectRig rig({"/dev/ttyS0", "/dev/ttyS1"});
    TfmNetwork &d = rig.dialog;
    d.show();
    rig.conn.StartScanClick();
    rig.FailAttempt();
    ASSERT_TRUE(Until([&] { return Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->text() == "2/3"; }));

    const QImage shot = Screenshot(&d, "dialog_connect");
    // The bar is filled on its left two thirds, empty on the right.
    const QRect bar = Child<QProgressBar>(&d, QStringLiteral("pbScan"))->geometry();
    // Samples the bar one third of the way in, where it should be filled and bluish, and 10 pixels
    // from its right end, where it should be empty and dark.
    const QColor filled(shot.pixel(bar.left() + bar.width() / 3, bar.center().y()));
    const QColor empty(shot.pixel(bar.right() - 10, bar.center().y()));
    EXPECT_GT(filled.blue() - filled.red(), 60);
    EXPECT_LT(qGray(empty.rgb()), 50); // the dark well of the theme
    EXPECT_GT(DarkPixels(shot, Child<QLabel>(&d, QStringLiteral("lblScan"))->geometry()), 40);
    EXPECT_GT(DarkPixels(shot, Child<QLabel>(&d, QStringLiteral("lblDeviceID"))->geometry()), 10);
    // Both visible buttons must lie wholly inside the dialog, unlike btnId, which sits above it.
    for (QPushButton *b : {Child<QPushButton>(&d, QStringLiteral("btnOK")), Child<QPushButton>(&d, QStringLiteral("btnExit"))})
        EXPECT_TRUE(d.rect().contains(b->geometry())) << b->objectName().toStdString();
}

} // namespace

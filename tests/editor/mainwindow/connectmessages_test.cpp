// What the connect dialog says during a network attempt of the editor's real
// session: the TCP client connecting, then the address it reached. The
// session sends to the processor's default address and to the discovery
// addresses, so the test runs only inside a private network namespace, with a
// TCP listener standing for the processor.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include "connection/conversation/connection_fakes.h"
#include "connection/links/lnet.h"
#include "editor/mainwindow/session.h"
#include "support/netnamespace.h"

namespace {

class LineView : public ConnectScanView
{
public:
    void SetScanText(const QString &key, const QString &suffix) override
    {
        Lines << (key.isEmpty() ? suffix : key + QLatin1Char('|') + suffix);
    }
    void SetAttemptText(const QString &) override {}
    void SetScanProgress(int, int) override {}
    void SetScanButtonsEnabled(bool) override {}
    void CloseDialog() override {}
    void CloseProgress() override {}
    QStringList Lines;
};

void ShowTheNetworkAttempt()
{
    QTcpServer processor;
    ASSERT_TRUE(processor.listen(QHostAddress(QStringLiteral("169.254.67.10")), NetTcpPort));
    convtest::RecorderHost host;
    EditorSession session(host, host);
    session.StartNetwork();
    LineView view;
    ConnectScan &scan = session.Conn().Scan();
    scan.SetView(&view);
    scan.SetPortLister([] { return QStringList(); });
    session.Conn().StartScanClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Lines.contains("Connecting IP: 169.254.67.10"); }, 10000))
        << view.Lines.join(QLatin1String(" / ")).toStdString();
    const QStringList expected = {"SID_SCAN_NET|", "Network Connecting", "Connecting IP: 169.254.67.10"};
    EXPECT_EQ(view.Lines.mid(0, 3), expected);
    scan.StopScan();
    scan.SetView(nullptr);
}

TEST(ConnectMessages, ANetworkAttemptShowsTheConnectingClientAndItsAddress)
{
    nettest::InPrivateNetworkOnly(
        QStringLiteral("ConnectMessages.ANetworkAttemptShowsTheConnectingClientAndItsAddress"), 30000,
        ShowTheNetworkAttempt);
}

} // namespace

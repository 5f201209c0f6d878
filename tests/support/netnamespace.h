#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <string>

#include <gtest/gtest.h>

// Tests that send to the processor's default address or to the discovery
// addresses run only inside a private network namespace: the test program
// runs the one test again there, with `lo` up, multicast routed to it and
// 169.254.67.10/24 added to it.
namespace nettest {

inline constexpr const char *InPrivateNetworkVariable = "ORBILON_IN_PRIVATE_NETWORK";

// True inside the namespace run: the test does its part there.
inline bool InPrivateNetwork()
{
    return qEnvironmentVariableIsSet(InPrivateNetworkVariable);
}

struct PrivateNetworkRun
{
    bool available = false; // false: no namespace here, skipReason says why
    std::string skipReason;
    bool passed = false; // the test ran there and passed
    std::string output;
};

// Runs the test `filter` (its full gtest name) of this program in a fresh
// private network namespace, waiting at most waitMs for it.
inline PrivateNetworkRun RunInPrivateNetwork(const QString &filter, int waitMs)
{
    const QString setup = QStringLiteral(
        "ip link set lo up && ip link set lo multicast on && ip addr add 169.254.67.10/24 brd + dev lo && "
        "ip route add 224.0.0.0/4 dev lo");
    PrivateNetworkRun run;
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), setup});
    if (!probe.waitForFinished(waitMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        run.skipReason = "no private network namespace here (unshare -n with ip failed): " +
                         probe.readAllStandardError().toStdString();
        return run;
    }
    run.available = true;
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(InPrivateNetworkVariable), QStringLiteral("1"));
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("unshare"),
                {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                 setup + QStringLiteral(" && exec \"$0\" --gtest_filter=") + filter,
                 QCoreApplication::applicationFilePath()});
    const bool finished = inner.waitForFinished(waitMs);
    run.output = inner.readAll().toStdString();
    if (!finished)
        run.output += "\n(the run in the namespace did not finish in time)";
    run.passed = finished && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0 &&
                 run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    return run;
}

// The body of a test that must run in a private network namespace: run
// here when this is the namespace run, else the test `filter` (its full
// gtest name) runs again in a fresh namespace and passes when it passed there.
inline void InPrivateNetworkOnly(const QString &filter, int waitMs, const std::function<void()> &body)
{
    if (InPrivateNetwork()) {
        body();
        return;
    }
    const PrivateNetworkRun run = RunInPrivateNetwork(filter, waitMs);
    if (!run.available)
        GTEST_SKIP() << run.skipReason;
    EXPECT_TRUE(run.passed) << run.output;
}

} // namespace nettest

#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

// The output and the verdict of a finished (or overdue) run of one test.
inline void TakeVerdict(PrivateNetworkRun &run, QProcess &inner, bool finished)
{
    run.output = inner.readAll().toStdString();
    if (!finished)
        run.output += "\n(the run in the namespace did not finish in time)";
    run.passed = finished && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0 &&
                 run.output.find("[  PASSED  ] 1 test") != std::string::npos;
}

// The body of a test when `here`, else the verdict of its run elsewhere.
inline void HereOrElsewhere(bool here, const std::function<PrivateNetworkRun()> &elsewhere,
                            const std::function<void()> &body)
{
    if (here) {
        body();
        return;
    }
    const PrivateNetworkRun run = elsewhere();
    if (!run.available)
        GTEST_SKIP() << run.skipReason;
    EXPECT_TRUE(run.passed) << run.output;
}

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
    TakeVerdict(run, inner, inner.waitForFinished(waitMs));
    return run;
}

// The body of a test that must run in a private network namespace: run
// here when this is the namespace run, else the test `filter` (its full
// gtest name) runs again in a fresh namespace and passes when it passed there.
inline void InPrivateNetworkOnly(const QString &filter, int waitMs, const std::function<void()> &body)
{
    HereOrElsewhere(
        InPrivateNetwork(), [&] { return RunInPrivateNetwork(filter, waitMs); }, body);
}

// Two private network namespaces joined by a veth pair, as a PC and a
// processor on one cable: the test runs again in the PC's namespace, with
// 169.254.67.1/24 on its end `v0`; the processor's namespace has
// 169.254.67.10/24 on `v1`. InProcessorNetwork gives the command that runs a
// program there (the simulated processor, or `ip link set v1 down` to pull
// the cable).
inline constexpr const char *ProcessorNamespaceVariable = "ORBILON_PROCESSOR_NETNS_PID";

inline bool InJoinedNetworks()
{
    return qEnvironmentVariableIsSet(ProcessorNamespaceVariable);
}

// The program and arguments that run `command` in the processor's namespace.
inline QStringList InProcessorNetwork(const QStringList &command)
{
    return QStringList{QStringLiteral("nsenter"), QStringLiteral("-t"),
                       qEnvironmentVariable(ProcessorNamespaceVariable), QStringLiteral("-n")} +
           command;
}

// Runs `command` in the processor's namespace and waits for it (at most 5 s).
inline bool RunInProcessorNetwork(const QStringList &command)
{
    const QStringList full = InProcessorNetwork(command);
    QProcess p;
    p.start(full.first(), full.mid(1));
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs the test `filter` of this program in the PC's namespace of a fresh
// joined pair, waiting at most waitMs for it. The processor's namespace is
// held by a process of its own, ended with the run.
inline PrivateNetworkRun RunInJoinedNetworks(const QString &filter, int waitMs)
{
    const QString script = QStringLiteral(
        "ip link set lo up || exit 90\n"
        "unshare -n sleep 600 & held=$!\n"
        "n=0\n"
        "while [ \"$(readlink /proc/$held/ns/net)\" = \"$(readlink /proc/$$/ns/net)\" ]; do\n"
        "  n=$((n+1)); [ $n -lt 300 ] || { kill $held; exit 90; }; sleep 0.01\n"
        "done\n"
        "ip link add v0 type veth peer name v1 netns $held && ip addr add 169.254.67.1/24 dev v0 && "
        "ip link set v0 up && nsenter -t $held -n sh -c "
        "'ip link set lo up && ip addr add 169.254.67.10/24 dev v1 && ip link set v1 up' "
        "|| { kill $held; exit 90; }\n"
        "ORBILON_PROCESSOR_NETNS_PID=$held \"$0\" --gtest_filter=\"$1\"\n"
        "r=$?; kill $held; exit $r\n");
    PrivateNetworkRun run;
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                            QCoreApplication::applicationFilePath(), filter});
    const bool finished = inner.waitForFinished(waitMs);
    if (!finished) {
        inner.kill();
        inner.waitForFinished(2000);
    }
    TakeVerdict(run, inner, finished);
    run.available = !(finished && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 90);
    if (!run.available)
        run.skipReason = "no joined network namespaces here (unshare, ip veth or nsenter failed): " + run.output;
    return run;
}

// The body of a test that runs on the PC's side of two joined namespaces.
inline void InJoinedNetworksOnly(const QString &filter, int waitMs, const std::function<void()> &body)
{
    HereOrElsewhere(
        InJoinedNetworks(), [&] { return RunInJoinedNetworks(filter, waitMs); }, body);
}

} // namespace nettest

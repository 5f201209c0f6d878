// Main-window figures, on the real window under offscreen rendering with
// links that go nowhere: the start-up to the shown window (in a child
// process, so that it starts from the process's own start), the memory after
// start, the refill, the page switch and one level reply on the meters.

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <ctime>
#include <memory>

#include <unistd.h>

#include "bench.h"
#include "nodialogs.h"
#include "nolinks.h"
#include "simframes.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/buttons.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/fmain.h"

namespace {

bench::NoLinks Links;

// A window over `links`; `conversation`, when given, is set to the
// conversation the window handed its dialogs.
std::unique_ptr<TfmMain> MakeWindow(LinkFactory &links = Links, Connection **conversation = nullptr)
{
    auto dialogs = std::make_unique<bench::NoDialogs>();
    bench::NoDialogs &kept = *dialogs;
    auto w = std::make_unique<TfmMain>(std::move(dialogs), links);
    kept.Conversation->Scan().SetPortLister([] { return QStringList(); });
    if (conversation)
        *conversation = kept.Conversation;
    w->FormCreate();
    w->resize(1124, 727); // the offscreen screen is smaller
    w->show();
    return w;
}

// Milliseconds since this process started, from the kernel's record.
double MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 22 (starttime) is the 20th after the command name.
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double RssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The child's part: start the window, print when it shows and its memory.
struct ChildMode
{
    ChildMode()
    {
        if (!qEnvironmentVariableIsSet("ORBILON_BENCH_STARTUP_CHILD"))
            return;
        bench::Register("startup_child", [] {
            auto w = MakeWindow();
            QCoreApplication::processEvents();
            std::printf("%.3f %.3f\n", MsSinceProcessStart(), RssMb());
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
} childMode;

bench::Register startup("startup_to_window_ms", [] {
    if (qEnvironmentVariableIsSet("ORBILON_BENCH_STARTUP_CHILD"))
        return;
    double best = 1e9, rss = 0;
    for (int i = 0; i < 5; ++i) {
        const QList<QByteArray> f = bench::runSelf(QStringLiteral("ORBILON_BENCH_STARTUP_CHILD"), QStringLiteral("1"),
                                                   QStringLiteral("startup_child"), 20000)
                                        .trimmed()
                                        .split(' ');
        if (f.size() < 2)
            return;
        best = std::min(best, f[0].toDouble());
        rss = f[1].toDouble();
    }
    bench::report("startup_to_window_ms", best, "ms");
    bench::report("startup_rss_mb", rss, "MB");
});

bench::Register refill("refill_ms", [] {
    if (qEnvironmentVariableIsSet("ORBILON_BENCH_STARTUP_CHILD"))
        return;
    Connection *conversation = nullptr;
    auto w = MakeWindow(Links, &conversation);
    // Offline, the conversation has the window show the image anew.
    bench::report("refill_ms", bench::meanMicros([&] { conversation->RereadAfterLink(); }) / 1000.0, "ms");
});

bench::Register pageSwitch("page_switch_ms", [] {
    if (qEnvironmentVariableIsSet("ORBILON_BENCH_STARTUP_CHILD"))
        return;
    auto w = MakeWindow();
    auto *out1 = w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1"));
    auto *gain = w->findChild<TPageButton *>(QStringLiteral("rzbMenuGain"));
    if (!out1 || !gain)
        return;
    bool flip = false;
    const double us = bench::meanMicros([&] {
        (flip ? gain : out1)->click();
        flip = !flip;
        w->repaint();
    });
    bench::report("page_switch_ms", us / 1000.0, "ms");
});

bench::Register levels("level_reply_to_meters_us", [] {
    if (qEnvironmentVariableIsSet("ORBILON_BENCH_STARTUP_CHILD"))
        return;
    bench::ReplyLinks links;
    Connection *conversation = nullptr;
    auto w = MakeWindow(links, &conversation);
    // The replies arrive through a serial link, as the processor's would.
    conversation->SetComPortName(QStringLiteral("/dev/bench"));
    conversation->ConnectCom();
    ByteVector data(25, 0);
    for (int c = 0; c < 8; ++c) {
        data[size_t(3 * c)] = 0;
        data[size_t(3 * c + 1)] = uint8_t(c + 1); // a different level on each channel
        data[size_t(3 * c + 2)] = 0;
    }
    QWidget *page = w->findChild<QWidget *>(QStringLiteral("rzgParamGain"));
    int n = 0;
    const double us = bench::meanMicros([&] {
        data[1] = uint8_t(++n & 7); // the meters change on every reply
        links.Deliver(procsim::PackReply(1, MCS_GET_LEVELS, data), -1);
        if (page)
            page->repaint();
    });
    bench::report("level_reply_to_meters_us", us, "us");
    // Channel B's level is the same in every reply: its meter shows it.
    auto *meter = w->findChild<LProgressBar *>(QStringLiteral("pbLevelBackupInB"));
    if (!meter || meter->GetPosition() == 0)
        std::fprintf(stderr, "level_reply_to_meters_us: the replies reached no meter\n");
});

} // namespace

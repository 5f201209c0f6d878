// Output editing figures on the real window under offscreen rendering: one
// drag step of a band handle (mouse event to the frame handed to the link
// and the graph repainted), a fast drag (one move per millisecond for a
// second) and an edit's way to the first byte on a pseudo-terminal link.

#include <algorithm>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "bench.h"
#include "pty.h"
#include "nodialogs.h"
#include "connection/links/connectionlinks.h"
#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/mainwindow/editingtexts.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/editortimings.h"
#include "simprocessor.h"

namespace {

// A link that records what it is handed.
class RecordingLink : public ConnectionLink
{
public:
    bool Open(const LinkTarget &) override { return true; }
    void Close() override {}
    void Abort() override {}
    void Transmit(const ByteVector &frame, bool) override
    {
        if (frame.size() > 5 && frame[5] == MCS_PEQ)
            ++Peqs;
    }
    void SetTimeout(int) override {}
    void SetRetries(int) override {}
    void SetUncountedResends(int) override {}
    void SetPollPaused(bool) override {}
    void SetPollUnitId(int) override {}
    static inline int Peqs = 0;
};

class RecordingLinks : public LinkFactory
{
public:
    std::unique_ptr<ConnectionLink> CreateLink(LinkKind, quint64, LinkEvents &) override
    {
        return std::make_unique<RecordingLink>();
    }
    bool HasUsbDevice() const override { return false; }
    void RefreshUsbDevices() override {}
    void ReopenUsbDevice() override {}
    void SetDeviceAddress(quint32) override {}
};

// A window online over `port`; `conversation` is set to the conversation the
// window handed its dialogs.
std::unique_ptr<TfmMain> Window(LinkFactory &links, const QString &port, Connection *&conversation)
{
    auto dialogs = std::make_unique<bench::NoDialogs>();
    bench::NoDialogs &kept = *dialogs;
    auto w = std::make_unique<TfmMain>(std::move(dialogs), links);
    conversation = kept.Conversation;
    Connection &conn = *conversation;
    conn.Scan().SetPortLister([] { return QStringList(); });
    // No start-up search and no level requests in the way of the figures.
    ConnectionTimings t = conn.GetTimings();
    t.StartConnect = 600000;
    t.LevelInterval = 600000;
    conn.SetTimings(t);
    w->FormCreate();
    // The offscreen screen is smaller; a run may ask for another size.
    const QStringList size = qEnvironmentVariable("ORBILON_BENCH_WINDOW").split(QLatin1Char('x'));
    if (size.size() == 2)
        w->resize(size[0].toInt(), size[1].toInt());
    else
        w->resize(1124, 727);
    conn.SetComPortName(port);
    conn.ConnectCom();
    w->show();
    w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1"))->click();
    // A run may ask for the equaliser bypassed: its large text then lies
    // under the handles and is cut back round them at every paint.
    if (qEnvironmentVariableIsSet("ORBILON_BENCH_BYPASSED")) {
        if (auto *bypass = w->findChild<QAbstractButton *>(QStringLiteral("vrbEqBypassOut1")))
            bypass->click();
    }
    QTest::qWait(20);
    return w;
}

// Runs the deferred curve redraws as the event loop hands them over,
// counting them and timing each from its timer's event to its end: the
// events of the single-shot timers of the window's redraw delay (no other
// timer of that kind runs while the figures are taken).
class RedrawClock : public QObject
{
public:
    explicit RedrawClock(int delayMs)
        : m_delay(delayMs)
    {
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const auto *timer = e->type() == QEvent::Timer ? qobject_cast<QTimer *>(watched) : nullptr;
        if (!timer || !timer->isSingleShot() || timer->interval() != m_delay)
            return false;
        QElapsedTimer clock;
        clock.start();
        watched->event(e);
        LastNs = clock.nsecsElapsed();
        ++Count;
        return true; // handled here
    }
    int Count = 0;
    qint64 LastNs = 0;

private:
    int m_delay;
};

class PaintCounter : public QObject
{
public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        Count += e->type() == QEvent::Paint;
        return false;
    }
};

void Move(QWidget *g, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &e);
}

// Presses band 3's handle (at its gain); returns where.
QPoint Hold(TfmMain &w, LMyFFTDrawPhase *g)
{
    QCoreApplication::processEvents();
    auto *peq = w.findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
    const double gain = peq ? peq->GetGainValue(2) : 0.0;
    const double h = g->GetPlotHeight();
    const QRect page = g->PlotRect();
    const int y = page.top() + int((18.0 - gain) / 36.0 * h) + 1 + (gain < 0 ? -int(h / 36.0) : 0);
    const QPoint at(page.left() + g->GetBlockPos(2).x(), y);
    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, at);
    return at;
}

bench::Register drag("window_drag_step_ms", [] {
    RecordingLinks links;
    Connection *conversation = nullptr;
    auto w = Window(links, QStringLiteral("/dev/bench"), conversation);
    auto *g = w->findChild<LMyFFTDrawPhase *>(QStringLiteral("fftDrawOut1"));
    if (!g || g->GetPlotHeight() <= 0)
        return;
    const QPoint at = Hold(*w, g);
    // The deferred redraws so far, and the time of the last.
    RedrawClock redrawClock(EditorTimings{}.CurveRedraw);
    QCoreApplication::instance()->installEventFilter(&redrawClock);
    const int &redraws = redrawClock.Count;
    QElapsedTimer clock;
    PaintCounter paints;
    g->installEventFilter(&paints);
    int step = 0;
    const int before = RecordingLink::Peqs;
    int steps = 0;
    const bench::Spread us = bench::spreadMicros([&] {
        step = (step + 1) % 40;
        const int drawn = redraws;
        Move(g, at + QPoint(step * 3, -step * 2));
        ++steps;
        QDeadlineTimer deadline(1000);
        while (redraws == drawn && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The repaint the redraw asked for.
        const int painted = paints.Count;
        while (paints.Count == painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    bench::report("window_drag_step_ms", us.mean / 1000.0, "ms");
    bench::report("window_drag_step_median_ms", us.median / 1000.0, "ms");
    bench::report("window_drag_pixel_ratio", g->devicePixelRatioF(), "device px per px");
    bench::report("window_drag_graph_width", g->width() * g->devicePixelRatioF(), "device px");
    bench::report("window_drag_peq_per_step", double(RecordingLink::Peqs - before) / steps, "frames");
    // Its parts: the step itself, the deferred redraw, the repaint.
    bench::report("window_drag_step_move_us", bench::meanMicros([&] {
                      step = (step + 1) % 40;
                      Move(g, at + QPoint(step * 3, -step * 2));
                  }),
                  "us");
    {
        double redraw = 0;
        const int n = 100;
        for (int i = 0; i < n; ++i) {
            step = (step + 1) % 40;
            const int drawn = redraws;
            Move(g, at + QPoint(step * 3, -step * 2));
            // Only the redraw left to run once its delay is over: from its
            // timer's event to its end.
            QCoreApplication::sendPostedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            QDeadlineTimer deadline(1000);
            while (redraws == drawn && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            redraw += redrawClock.LastNs / 1000.0;
        }
        bench::report("window_drag_step_redraw_us", redraw / n, "us");
        bench::report("graph_draw_all_plots_us", bench::meanMicros([&] { g->DrawAllPlots(); }), "us");
        bench::report("graph_axis_labels_us", bench::meanMicros([&] {
                          g->DrawXAxisLabels();
                          g->DrawYAxisLabels();
                      }),
                      "us");
    }
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, at);

    // One move a millisecond for a second, the message loop running between.
    const QPoint start = Hold(*w, g);
    const int fastBefore = RecordingLink::Peqs;
    int moves = 0, distinct = 0;
    QPoint last = start;
    clock.start();
    while (moves < 1000) {
        if (clock.nsecsElapsed() >= qint64(moves) * 1000000) {
            const QPoint p = start + QPoint((moves % 200) - 100, (moves % 60) - 30);
            distinct += p != last;
            last = p;
            Move(g, p);
            ++moves;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, last);
    QTest::qWait(20);
    const qint64 fastNs = clock.nsecsElapsed();
    // A redraw still pending now would run in this wait.
    const int drawnAfter = redraws;
    QTest::qWait(20);
    bench::report("fast_drag_steps", distinct, "steps");
    bench::report("fast_drag_peq_per_step", double(RecordingLink::Peqs - fastBefore) / std::max(distinct, 1), "frames");
    bench::report("fast_drag_ms", fastNs / 1e6, "ms");
    bench::report("fast_drag_timers_pending", redraws - drawnAfter, "timers");
});

// The same drag in a child process started on a screen of device pixel ratio
// `ratio`, its figures under the names of this run marked with `tag`; the
// window `window` large ("WxH") when given, the equaliser bypassed when
// `bypassed`.
void DragElsewhere(const char *tag, const char *ratio, const char *window, bool bypassed = false)
{
    if (window)
        qputenv("ORBILON_BENCH_WINDOW", window);
    if (bypassed)
        qputenv("ORBILON_BENCH_BYPASSED", "1");
    const QByteArray out = bench::runSelf(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio),
                                          QStringLiteral("window_drag_step_ms"), 60000);
    qunsetenv("ORBILON_BENCH_WINDOW");
    qunsetenv("ORBILON_BENCH_BYPASSED");
    const QByteArray mark = QByteArray("_") + tag;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3 || !f[0].startsWith("window_drag_"))
            continue;
        QByteArray name = f[0].chopped(1);
        name.replace("window_drag_step", "window_drag_step" + mark);
        name.replace("window_drag_pixel", "window_drag" + mark + "_pixel");
        name.replace("window_drag_graph", "window_drag" + mark + "_graph");
        name.replace("window_drag_peq", "window_drag" + mark + "_peq");
        bench::report(name.constData(), f[1].toDouble(), line.mid(f[0].size() + f[1].size() + 2).constData());
    }
}

bench::Register dragHighDensity("window_drag_step_hidpi_ms", [] { DragElsewhere("hidpi", "2", nullptr); });

// The window at 1920 x 1080 on that screen: 3840 x 2160 device pixels.
bench::Register drag4k("window_drag_step_4k_ms", [] { DragElsewhere("4k", "2", "1920x1080"); });

// The drag over the bypassed equaliser's large text, at ratio 1 and 2.
bench::Register dragBypassed("window_drag_step_bypassed_ms", [] {
    DragElsewhere("bypassed", "1", nullptr, true);
    DragElsewhere("bypassed_hidpi", "2", nullptr, true);
});

// The far end of a pseudo-terminal: the simulated processor, which answers
// every request, so the window comes online; notes when the first byte of a
// frame arrives after `armed` is set.
struct WirePeer
{
    int master = -1;
    std::atomic<bool> stop{false};
    std::atomic<bool> armed{false};
    std::atomic<long long> firstByteNs{0};
    procsim::SimProcessor sim;

    void Run()
    {
        std::vector<uint8_t> in;
        uint8_t buf[512];
        while (!stop.load()) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                continue;
            if (armed.exchange(false))
                firstByteNs = std::chrono::steady_clock::now().time_since_epoch().count();
            in.insert(in.end(), buf, buf + n);
            while (in.size() >= 5 && in.size() >= size_t(in[4]) + 8) {
                const procsim::Bytes request(in.begin(), in.begin() + in[4] + 8);
                in.erase(in.begin(), in.begin() + in[4] + 8);
                const procsim::Bytes reply = sim.Handle(request);
                if (!reply.empty())
                    [[maybe_unused]]
                    ssize_t w = ::write(master, reply.data(), reply.size());
            }
        }
    }
};

bench::Register wire("edit_to_wire_us", [] {
    const int master = bench::OpenRawPtyMaster();
    if (master < 0)
        return;
    WirePeer peer;
    peer.master = master;
    std::thread thread([&] { peer.Run(); });
    {
        ProcLinkFactory links{nullptr, nullptr};
        Connection *conversation = nullptr;
        auto w = Window(links, QString::fromLocal8Bit(::ptsname(master)), conversation);
        // Online once the handshake is answered; then time for the full read.
        (void)QTest::qWaitFor([&] { return conversation->IsOnline(); }, 5000);
        QTest::qWait(300);
        auto *bar = w->findChild<TFader *>(QStringLiteral("isLowCutFreqOut1"));
        if (bar) {
            std::vector<double> times;
            for (int i = 0; i < 200; ++i) {
                QTest::qWait(20); // the previous frame answered
                peer.firstByteNs = 0;
                peer.armed = true;
                const auto t0 = std::chrono::steady_clock::now().time_since_epoch().count();
                bar->SetPosition(i % 2 ? 100 : 101);
                // The window's thread runs its events and then sleeps, as
                // in the event loop: spinning here would take the processor
                // that the link's and the peer's threads wake up on.
                QDeadlineTimer deadline(500);
                while (peer.firstByteNs.load() == 0 && !deadline.hasExpired()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                if (peer.firstByteNs.load() != 0)
                    times.push_back(double(peer.firstByteNs.load() - t0) / 1000.0);
            }
            std::sort(times.begin(), times.end());
            if (!times.empty()) {
                bench::report("edit_to_wire_us", times[times.size() / 2], "us");
                // The slowest edits, apart: one held up by the machine shows
                // in the maximum alone.
                bench::report("edit_to_wire_p90_us", times[times.size() * 9 / 10], "us");
                bench::report("edit_to_wire_max_us", times.back(), "us");
            }
            bench::report("edit_to_wire_samples", double(times.size()), "edits");
            bench::report("edit_to_wire_online", conversation->IsOnline(), "flag");
        }
        conversation->Disconnect();
    }
    peer.stop = true;
    thread.join();
    ::close(master);
});

} // namespace

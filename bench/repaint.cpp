// The repaint of one drag step of a band handle on the real window under
// offscreen rendering: how long the window takes to paint what the step and
// its deferred redraw changed (the graph, the band panel's row, the faders
// and value boxes of the band), how many widgets it paints and how many
// device pixels. The same at device pixel ratio 2, in a child process.

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>

#include "bench.h"
#include "controls/common/theme.h"
#include "nodialogs.h"
#include "nolinks.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"

namespace {

// Times every repaint of the window (its update requests) and counts the
// widgets painted in them with their painted area. With
// ORBILON_BENCH_REPAINT_DETAIL set, each widget's paints, pixels and time go
// to stderr.
class RepaintTally : public QObject
{
public:
    explicit RepaintTally(QWidget *window)
        : m_window(window) {}
    double ns = 0;
    int paints = 0;
    double devicePixels = 0;
    // By widget: paints, device pixels; and their time.
    std::map<QString, std::pair<int, double>> byWidget;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest && o == m_window) {
            QElapsedTimer t;
            t.start();
            // The window's own handling, timed (QObject::event is public).
            static_cast<QObject *>(m_window)->event(e);
            ns += double(t.nsecsElapsed());
            return true;
        }
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const qreal r = static_cast<QWidget *>(o)->devicePixelRatioF();
            double area = 0;
            for (const QRect &q : static_cast<QPaintEvent *>(e)->region())
                area += q.width() * r * q.height() * r;
            ++paints;
            devicePixels += area;
            if (!m_detail)
                return false;
            // Each widget's own paint, timed, for the detail.
            QElapsedTimer t;
            t.start();
            static_cast<QObject *>(o)->event(e);
            const QString name = (o->parent() ? o->parent()->objectName() + QLatin1Char('/') : QString()) +
                                 (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                            : o->objectName());
            auto &entry = byWidget[name];
            ++entry.first;
            entry.second += area;
            took[name] += double(t.nsecsElapsed());
            return true;
        }
        return false;
    }

    std::map<QString, double> took;

private:
    QWidget *m_window;
    const bool m_detail = qEnvironmentVariableIsSet("ORBILON_BENCH_REPAINT_DETAIL");
};

class RedrawCount : public QObject
{
public:
    explicit RedrawCount(int delayMs)
        : m_delay(delayMs) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const auto *timer = e->type() == QEvent::Timer ? qobject_cast<QTimer *>(watched) : nullptr;
        if (!timer || !timer->isSingleShot() || timer->interval() != m_delay)
            return false;
        watched->event(e);
        ++count;
        return true;
    }
    int count = 0;

private:
    int m_delay;
};

void MoveTo(QWidget *graph, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, graph->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(graph, &e);
}

// The measurement, in a child process with the program's theme (its style
// and palette, as the editor sets them), which the other figures go without.
// ORBILON_BENCH_REPAINT_CHILD=1 orbilon-bench repaint_child runs it alone.
void MeasureRepaint()
{
    theme::ApplyToApplication();
    bench::NoLinks links;
    auto dialogs = std::make_unique<bench::NoDialogs>();
    bench::NoDialogs &given = *dialogs;
    auto w = std::make_unique<TfmMain>(std::move(dialogs), links);
    Connection &conn = *given.Conversation;
    conn.Scan().SetPortLister([] { return QStringList(); });
    ConnectionTimings timings = conn.GetTimings();
    timings.StartConnect = 600000; // no start-up search in the way
    timings.LevelInterval = 600000;
    conn.SetTimings(timings);
    w->FormCreate();
    w->resize(1124, 727); // the offscreen screen is smaller
    w->show();
    w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1"))->click();
    QTest::qWait(20);
    auto *graph = w->findChild<LMyFFTDrawPhase *>(QStringLiteral("fftDrawOut1"));
    auto *editor = w->findChild<TOutputEditor *>();
    auto *bands = w->findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
    if (!graph || !editor || !bands || graph->GetPlotHeight() <= 0)
        return;
    // Band 3's handle, pressed where it stands.
    const QRect page = graph->PlotRect();
    const double gain = bands->GetGainValue(2);
    const int handleY = int((18.0 - gain) / 36.0 * graph->GetPlotHeight());
    const QPoint at = page.topLeft() + QPoint(graph->GetBlockPos(2).x(), handleY + 1);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, at);
    // The deferred redraws: the window's single-shot timers of its redraw
    // delay (no other timer of that kind runs meanwhile), counted once done.
    RedrawCount redrawCount(EditorTimings{}.CurveRedraw);
    QCoreApplication::instance()->installEventFilter(&redrawCount);
    const int &redraws = redrawCount.count;
    int step = 0;
    // One step and all it leads to: the deferred redraw and the repaints.
    auto oneStep = [&] {
        step = (step + 1) % 40;
        const int drawn = redraws;
        MoveTo(graph, at + QPoint(step * 3, -step * 2));
        QDeadlineTimer deadline(1000);
        while (redraws == drawn && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    for (int i = 0; i < 5; ++i)
        oneStep();
    RepaintTally tally(w.get());
    qApp->installEventFilter(&tally);
    const int steps = 200;
    for (int i = 0; i < steps; ++i)
        oneStep();
    qApp->removeEventFilter(&tally);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::instance()->removeEventFilter(&redrawCount);
    bench::report("window_drag_repaint_us", tally.ns / 1000.0 / steps, "us");
    bench::report("window_drag_repaint_widgets", double(tally.paints) / steps, "widgets");
    bench::report("window_drag_repaint_kpx", tally.devicePixels / 1000.0 / steps, "k device px");
    if (!tally.byWidget.empty())
        for (const auto &[name, entry] : tally.byWidget)
            std::fprintf(stderr, "%-50s %6.2f %10.0f %8.1f us\n", qPrintable(name), double(entry.first) / steps,
                         entry.second / steps, tally.took[name] / 1000.0 / steps);
}

struct ChildMode
{
    ChildMode()
    {
        if (qEnvironmentVariableIsSet("ORBILON_BENCH_REPAINT_CHILD"))
            bench::Register("repaint_child", MeasureRepaint);
    }
} childMode;

// A child's figures under the names of this run.
void Forward(const QByteArray &out, const QByteArray &as)
{
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3 || !f[0].startsWith("window_drag_repaint"))
            continue;
        QByteArray name = f[0].chopped(1);
        name.replace("window_drag_repaint", as);
        bench::report(name.constData(), f[1].toDouble(), line.mid(f[0].size() + f[1].size() + 2).constData());
    }
}

bench::Register repaint("window_drag_repaint_us", [] {
    Forward(bench::runSelf(QStringLiteral("ORBILON_BENCH_REPAINT_CHILD"), QStringLiteral("1"),
                           QStringLiteral("repaint_child"), 60000),
            "window_drag_repaint");
});

// On a screen of device pixel ratio 2: this run's figure in a child on such
// a screen, whose own child is on it too.
bench::Register repaintHighDensity("window_drag_hidpi_repaint_us", [] {
    Forward(bench::runSelf(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"),
                           QStringLiteral("window_drag_repaint_us"), 120000),
            "window_drag_hidpi_repaint");
});

} // namespace

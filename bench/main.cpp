/*
 * Runs the benchmarks: each Register object adds an Entry to the registry during static
 * initialisation, and main then creates a QApplication, using offscreen rendering unless a
 * platform is set, and calls every entry whose name contains the argument. meanMicros and
 * spreadMicros each warm up with three calls and then time calls until the budget has passed.
 * runSelf starts this executable again with one extra environment variable and a name filter, so a
 * figure can be taken in a fresh process.
 */
#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench.h"

namespace bench {

std::vector<Entry> &registry()
{
    // A function-local static exists before any Register in another file calls it, whatever order
    // the files are initialised in.
    static std::vector<Entry> entries;
    return entries;
}

double meanMicros(const Fn &fn, std::chrono::milliseconds budget)
{
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < 3; ++i)
        fn();
    long runs = 0;
    const auto start = clock::now();
    auto now = start;
    // The do-while makes at least one timed call even when one call outlasts the budget; for
    // example, 300 ms over 1500 runs gives a mean of 200 us.
    do {
        fn();
        ++runs;
        now = clock::now();
    } while (now - start < budget);
    return std::chrono::duration<double, std::micro>(now - start).count() / double(runs);
}

Spread spreadMicros(const Fn &fn, std::chrono::milliseconds budget)
{
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < 3; ++i)
        fn();
    std::vector<double> calls;
    const auto start = clock::now();
    auto now = start;
    do {
        // Each call is timed from the previous clock reading, so the time spent storing the
        // previous figure counts toward the next one.
        const auto before = now;
        fn();
        now = clock::now();
        calls.push_back(std::chrono::duration<double, std::micro>(now - before).count());
    } while (now - start < budget);
    Spread s;
    s.mean = std::chrono::duration<double, std::micro>(now - start).count() / double(calls.size());
    // nth_element only partly sorts; with an even count it takes the upper middle value, for
    // example index 2 of 4 calls.
    std::nth_element(calls.begin(), calls.begin() + std::ptrdiff_t(calls.size() / 2), calls.end());
    s.median = calls[calls.size() / 2];
    return s;
}

QByteArray runSelf(const QString &variable, const QString &value, const QString &filter, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {filter});
    // A child that does not finish in time yields an empty result, which callers treat as no
    // figures.
    if (!child.waitForFinished(timeoutMs))
        return {};
    return child.readAllStandardOutput();
}

} // namespace bench

// Usage: orbilon-bench [name-filter]
int main(int argc, char **argv)
{
    // Measure inside a GUI process, as the editor runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Matches names by substring, so "link" runs both link benchmarks and no argument runs
    // everything.
    const char *filter = argc > 1 ? argv[1] : nullptr;
    for (const auto &e : bench::registry())
        if (!filter || std::strstr(e.name.c_str(), filter))
            e.fn();
    return 0;
}

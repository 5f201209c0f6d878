#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A benchmark registers one function; orbilon-bench runs every function inside a
// running QApplication and each prints its figures as "name: value unit".
namespace bench {

using Fn = std::function<void()>;

struct Entry
{
    std::string name;
    Fn fn;
};

std::vector<Entry> &registry();

struct Register
{
    Register(const char *name, Fn fn) { registry().push_back({name, std::move(fn)}); }
};

// Runs fn repeatedly for about `budget` and returns the mean time of one call
// in microseconds (after a short warm-up).
double meanMicros(const Fn &fn, std::chrono::milliseconds budget = std::chrono::milliseconds(300));

// The same, timing each call: the mean and the median. On a shared machine
// a few calls held up by others move the mean; the median shows what most
// calls take.
struct Spread
{
    double mean = 0, median = 0;
};
Spread spreadMicros(const Fn &fn, std::chrono::milliseconds budget = std::chrono::milliseconds(300));

// Runs this program again with the environment variable set and the
// name filter given; its standard output, or nothing when it did not finish
// within the time.
QByteArray runSelf(const QString &variable, const QString &value, const QString &filter, int timeoutMs);

inline void report(const char *name, double value, const char *unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace bench

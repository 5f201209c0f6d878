#include "editor/mainwindow/editingtexts.h"

#include <algorithm>
#include <cmath>

#include "connection/protocol/conversions.h"

QString EqFreqText(double hz)
{
    if (hz >= 1000.0)
        return QString::asprintf("%4.2fKHz", hz * 0.001);
    return QString::asprintf(" %4.1fHz", hz);
}

QString EqGainText(int index)
{
    const double db = (index - GainIndexZero) * 0.1;
    if (index >= GainIndexZero)
        return QString::asprintf("+%3.1fdB", db);
    return QString::asprintf("%4.1fdB", db);
}

QString EqQText(int index)
{
    return QString::asprintf("%3.2f", QfactorTable[size_t(std::clamp(index, 0, QIndexMax))]);
}

namespace {

// The response axis of the output graphs: 4096 points up to 48 kHz.
constexpr int ResponsePoints = 4096;
constexpr double ResponseTopFrequency = 48000.0;

bool HasArea(const plotmath::AxisMapping &m)
{
    return m.width > 0 && m.height > 0 && m.xMax > m.xMin && m.yMax > m.yMin;
}

// Pixel column x of the graph on its plot page, scaled by s, held within
// +-1e6.
int PagePixel(const plotmath::AxisMapping &m, int x, double scale)
{
    return int(std::clamp(std::trunc((double(x) - m.pageLeft) * scale), -1e6, 1e6));
}

} // namespace

bool HandleHit(const plotmath::AxisMapping &m, int x, int y, double scale, int handleX, double g)
{
    if (!HasArea(m))
        return false;
    const int mx = PagePixel(m, x, scale);
    const int bx = int(std::clamp(std::trunc(handleX * scale), -1e6, 1e6));
    // The pointer's whole value counted down from the top of the axis (at the
    // top edge of its row), one lower for a band below 0 dB.
    const double below = m.yMax - m.PlotY(y);
    double yv = std::trunc(std::clamp(below, -1e6, 1e6)) + m.yMin;
    if (g > 0)
        yv += 1;
    const double d = std::trunc(std::fabs(yv - g));
    return std::abs(mx - bx) < 5 && d < 2;
}

double DragGain(const plotmath::AxisMapping &m, int y, double g)
{
    if (!HasArea(m))
        return 0.0;
    // The gains the pointer's row spans, from its top edge to its bottom
    // edge, one dB lower for a band below 0 dB.
    double hi = m.PlotY(y), lo = m.PlotY(y + 1);
    if (g > 0) {
        hi -= 1;
        lo -= 1;
    }
    hi = std::clamp(hi, -12.0, 12.0);
    lo = std::clamp(lo, -12.0, 12.0);
    const double centre = (lo + hi) / 2;
    // In tenths of a dB: the roundest value the row holds, nearest its
    // centre; a row narrower than a tenth cuts its centre toward zero.
    const double eps = 1e-9;
    const long first = long(std::ceil(lo * 10 - eps)), last = long(std::floor(hi * 10 + eps));
    for (const long step : {10L, 1L}) {
        // The first multiple of step from `first` up (division truncates toward zero).
        const long from = (first >= 0 ? (first + step - 1) / step : first / step) * step;
        long best = 0;
        bool found = false;
        for (long n = from; n <= last; n += step)
            if (!found || std::fabs(n / 10.0 - centre) < std::fabs(best / 10.0 - centre)) {
                best = n;
                found = true;
            }
        if (found)
            return best * 0.1;
    }
    return std::trunc(centre * 10.0) * 0.1;
}

double DragFrequency(const plotmath::AxisMapping &m, int x)
{
    const double v = HasArea(m) ? std::clamp(m.PlotX(x + 0.5), 0.0, double(ResponsePoints)) : m.xMin;
    double f = plotmath::AxisFrequency(v, ResponsePoints, ResponseTopFrequency);
    f = IndexToFreq(std::min(FreqToIndex(f), FreqIndexMax));
    if (f < 19.6)
        f = 19.7;
    if (f > 20160)
        f = 20160;
    return f;
}

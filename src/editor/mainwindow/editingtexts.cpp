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

double GraphMapping::AxisValue(int x) const
{
    if (!Valid())
        return XMin;
    const double v = XMin + (double(x) + 0.5 - Left) / Width * (XMax - XMin);
    return std::clamp(v, 0.0, 4096.0);
}

int GraphMapping::PagePixel(int x, double scale) const
{
    return int(std::clamp(std::trunc((double(x) - Left) * scale), -1e6, 1e6));
}

double GraphMapping::VerticalValue(int y) const
{
    if (!Valid())
        return 0;
    return (double(y) - Top) / Height * (YMax - YMin) + YMin;
}

bool HandleHit(const GraphMapping &m, int x, int y, double scale, int handleX, double g)
{
    if (!m.Valid())
        return false;
    const int mx = m.PagePixel(x, scale);
    const int bx = int(std::clamp(std::trunc(handleX * scale), -1e6, 1e6));
    // The pointer's whole value, one lower for a band below 0 dB.
    const double raw = (double(y) - m.Top) / m.Height * (m.YMax - m.YMin);
    double yv = std::trunc(std::clamp(raw, -1e6, 1e6)) + m.YMin;
    if (g > 0)
        yv += 1;
    const double d = std::trunc(std::fabs(yv - g));
    return std::abs(mx - bx) < 5 && d < 2;
}

double DragGain(const GraphMapping &m, int y, double g)
{
    // The gains the pointer's row spans, from its top edge to its bottom edge.
    double top = m.VerticalValue(y);
    double bottom = m.Valid() ? top + (m.YMax - m.YMin) / m.Height : top;
    if (g > 0) {
        top += 1;
        bottom += 1;
    }
    top = std::clamp(top, -12.0, 12.0);
    bottom = std::clamp(bottom, -12.0, 12.0);
    const double lo = -bottom, hi = -top, centre = (lo + hi) / 2;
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

double DragFrequency(const GraphMapping &m, int x)
{
    const double v = m.AxisValue(x);
    double f = std::pow(48000.0, v / 4096.0);
    f = IndexToFreq(std::min(FreqToIndex(f), FreqIndexMax));
    if (f < 19.6)
        f = 19.7;
    if (f > 20160)
        f = 20160;
    return f;
}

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
    return (double(y) + 0.5 - Top) / Height * (YMax - YMin) + YMin;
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
    double u = m.VerticalValue(y);
    if (g > 0)
        u += 1;
    u = std::clamp(u, -12.0, 12.0);
    return std::trunc(-u * 10.0) * 0.1;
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

#pragma once

// What a response graph writes over its curves when it is drawn for the
// screen, as its text sink reports it.

#include <QString>
#include <QStringList>

#include "controls/plot/lmyfftdrawphase.h"

namespace graphtexts {

// The texts of the curve area, in the order the graph writes them when it is
// painted; a graph on a page that is not shown writes them too.
inline QStringList OverCurves(LMyFFTDrawPhase &graph)
{
    QStringList seen;
    graph.SetTextSink([&seen](const QString &page, int, int, const QString &text) {
        if (page == QLatin1String("plot") && !text.isEmpty())
            seen << text;
    });
    graph.grab();
    graph.SetTextSink({});
    return seen;
}

} // namespace graphtexts

/*
 * Builds the response graph that the pages share, with fixed colours, fonts, sample rate and axis
 * limits, and returns it parented to the given widget.
 */
#include "editor/pages/responsegraph.h"

#include "controls/common/canvas.h"
#include "controls/plot/lmyfftdrawphase.h"

namespace pages {

LMyFFTDrawPhase *MakeResponseGraph(QWidget *parent, const QString &name,
                                   const QRect &geometry)
{
    constexpr TColor Lime = 0x00FF00;
    constexpr TColor ActiveBorder = TColor(0xFF00000A); // the system's active-border colour
    auto *graph = new LMyFFTDrawPhase(parent);
    graph->setObjectName(name);
    graph->setGeometry(geometry);
    graph->SetColor(0);
    graph->SetAxisColor(0x008C00);
    graph->SetGridColor(0x004800);
    // Autoscaling is off on both axes, so the fixed limits set at the end stay in force whatever
    // data is drawn.
    graph->SetYAutoScale(false);
    graph->SetXAutoScale(false);
    graph->SetSampleRate(TSampleRate::n96000);
    const QFont tahoma = canvas::fontFromHeight(QStringLiteral("Tahoma"), -11);
    // The title, axis-title and mouse-coordinate fonts share the Tahoma face and lime colour; only
    // the axis labels use the other colour.
    graph->SetPlotTitleFont({tahoma, Lime});
    graph->SetAxisTitleFont({tahoma, Lime});
    graph->SetMouseCoordFont({tahoma, Lime});
    graph->SetAxisLabelFont({tahoma, ActiveBorder});
    graph->SetXYMinMax(966.0, 3840.0, -18.0, 18.0);
    return graph;
}

} // namespace pages

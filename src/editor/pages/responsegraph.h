#pragma once

#include <QRect>
#include <QString>

class LMyFFTDrawPhase;
class QWidget;

namespace pages {

// A response graph as the main window's pages carry it: black, fixed axes
// (966..3840 on the point axis, -18..+18 dB), 96 kHz, Tahoma labels.
LMyFFTDrawPhase *MakeResponseGraph(QWidget *parent, const QString &name,
                                   const QRect &geometry);

} // namespace pages

#pragma once

#include <QString>

#include "controls/plot/plotmath.h"

// The texts and the mouse mapping of the output pages' equaliser, cut and
// graph editing. Pure functions: no widgets.

// Frequency in Hz: "%4.2fKHz" of kHz from 1000 Hz up, else " %4.1fHz".
QString EqFreqText(double hz);
// Gain index (120 = 0 dB): "+0.0dB", "-0.1dB".
QString EqGainText(int index);
// Q index: "%3.2f" of its Q value; an index outside 0..100 is clamped.
QString EqQText(int index);

// The mouse on a response graph, through the graph's own mapping between
// axis values and its plot page's pixels (the one its curves, fill and
// handles are drawn with), given in the graph's logical pixels.

// The handle test: the handle at plot-page column `handleX` (unscaled) with
// vertical value g (minus the band's gain; 0 for a cut) is hit by the pointer
// (x, y) at scale s. Nothing is hit while the page has no area.
bool HandleHit(const plotmath::AxisMapping &m, int x, int y, double scale, int handleX, double g);

// A drag step's new gain: the pointer's value (one dB lower for a band below
// 0 dB), held within +-12 dB, on the 0.1 dB grid. The pointer's row spans a
// pixel's worth of gains: the step takes the roundest of them (a whole dB
// where the row holds one, else the tenth nearest the row's middle), so that
// a pointer on a drawn level line sends that level; a row narrower than a
// tenth gives its middle value cut toward zero.
double DragGain(const plotmath::AxisMapping &m, int y, double g);
// A drag step's new frequency: the frequency under the middle of the
// pointer's pixel column (a pointer on a drawn line thus stands at most half
// a pixel from its value), on the 1/30-octave grid between 19.7 Hz and
// 20160 Hz.
double DragFrequency(const plotmath::AxisMapping &m, int x);

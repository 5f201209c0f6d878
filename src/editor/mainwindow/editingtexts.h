#pragma once

#include <QString>

// The texts and the mouse mapping of the output pages' equaliser, cut and
// graph editing. Pure functions: no widgets.

// Frequency in Hz: "%4.2fKHz" of kHz from 1000 Hz up, else " %4.1fHz".
QString EqFreqText(double hz);
// Gain index (120 = 0 dB): "+0.0dB", "-0.1dB".
QString EqGainText(int index);
// Q index: "%3.2f" of its Q value; an index outside 0..100 is clamped.
QString EqQText(int index);

// The plot page of a response graph as the mouse mapping sees it: its place
// in the graph's logical pixels, as the graph's layout has it.
struct GraphMapping
{
    int Left = 0;  // plot page's left edge in the graph
    int Top = 0;   // and its top edge
    int Width = 0; // plot page size in pixels
    int Height = 0;
    double XMin = 966, XMax = 3840; // point-index units of the response axis
    double YMin = -18, YMax = 18;

    // False when the page has no area (before the first layout): nothing maps.
    bool Valid() const { return Width > 0 && Height > 0 && XMax > XMin && YMax > YMin; }
    // Axis value under the centre of pixel column x, held within the
    // response axis 0..4096. The grid is drawn on the whole pixel that holds
    // a line's exact place: a pointer on a drawn line thus stands at most
    // half a pixel from its value.
    double AxisValue(int x) const;
    // Pixel column x on the plot page, scaled by s, held within +-1e6.
    int PagePixel(int x, double scale) const;
    // Vertical axis value at the top edge of pixel row y (grows downward).
    double VerticalValue(int y) const;
};

// The handle test: the handle at plot-page column `handleX` (unscaled) with
// vertical value g (minus the band's gain; 0 for a cut) is hit by the pointer
// (x, y) at scale s.
bool HandleHit(const GraphMapping &m, int x, int y, double scale, int handleX, double g);

// A drag step's new gain: the pointer's value (one dB lower for a band below
// 0 dB), held within +-12 dB, on the 0.1 dB grid. The pointer's row spans a
// pixel's worth of gains: the step takes the roundest of them (a whole dB
// where the row holds one, else the tenth nearest the row's middle), so that
// a pointer on a drawn level line sends that level; a row narrower than a
// tenth gives its middle value cut toward zero.
double DragGain(const GraphMapping &m, int y, double g);
// A drag step's new frequency: the pointer's frequency on the 1/30-octave
// grid between 19.7 Hz and 20160 Hz.
double DragFrequency(const GraphMapping &m, int x);

#pragma once

// The geometry of a delay line drag: pure functions over pixels and samples.

// Whether a press at (x, y) in a line label's own coordinates grabs the
// handle image whose left edge is `imageLeft` (the image's own coordinates,
// which the line label shares); `lineHeight` is the label's height.
bool InDelayGrabZone(int x, int y, int imageLeft, int lineHeight);

// The sample count a drag to x on a line label of width `lineWidth` asks for
// (x held at lineWidth - 75 at most; x = 15 is 0 samples, the far end
// 32640). Below 0 when the pointer is left of the line's start: the fader
// clamps it. A line too narrow to have a length (90 pixels or less) asks
// for 0.
int DelayDragSamples(int x, int lineWidth);

// The number of dashes a drag to x shows: (x - 15) / 6 with x held as above,
// none left of the line's start, at most 254.
int DelayDragDashCount(int x, int lineWidth);

#pragma once

// The delays of the main window's editing, in milliseconds.
struct EditorTimings
{
    // From an edit to the redraw of the response or transfer curve it
    // changes: the edits of a burst within it draw once.
    int CurveRedraw = 1;
};

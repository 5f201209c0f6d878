#pragma once

#include <QString>

// Captions that depend on the window's state, in the current language. The
// language switch writes them, and so do the handlers that change the state
// (a polarity toggle, another channel in a curve plot, connect and
// disconnect).

// A polarity button: "SID_PHASE_ON" when it is down (inverted), else
// "SID_PHASE_OFF".
QString PhaseCaption(bool down);
// The link button: "SID_ONLINE" while online, else "SID_OFFLINE".
QString LinkCaption(bool online);
// The connect menu item: "SID_DISCONNECT" while online, else "SID_CONNECT".
QString ConnectedCaption(bool online);
// The gate heading: "In " + the input's letter + two blanks + "SID_GATE";
// `selectedInput` is the input's channel, 0 to 3 (others are clamped).
QString GateHeading(int selectedInput);
// The compressor heading: "Out " + the output's number + two blanks +
// "SID_COMP"; `selectedOutput` is the output's channel, 4 to 7 (others are
// clamped).
QString CompHeading(int selectedOutput);

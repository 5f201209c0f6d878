#pragma once

// Writing a typed value back into its box: the box shows the text of its
// control's position after the rules of typedvalues.h have moved the control
// or left it alone.

#include <QLineEdit>

#include <algorithm>
#include <string>

#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/pages/pagecontrols.h"
#include "editor/mainwindow/typedvalues.h"
#include "editor/mainwindow/valuetexts.h"

// The box's text as 8-bit text (a character the code page lacks becomes
// '?', which no rule accepts).
inline std::string BoxBytes(const QLineEdit *box)
{
    return box->text().toLatin1().toStdString();
}

// Empties the box and writes `text` with the caret at `caret` (held inside
// the text; -1: at the end).
inline void WriteBox(QLineEdit *box, const QString &text, int caret = -1)
{
    box->clear();
    box->setText(text);
    box->setCursorPosition(caret < 0 ? int(text.size()) : std::min(caret, int(text.size())));
}

// Moves `control` (a fader or an up-down, whose change handler then stores
// and sends) unless the outcome restores, and shows its position's text.
template <class Control, class TextOf>
void ApplyTyped(QLineEdit *box, const typed::Outcome &outcome, Control *control, TextOf textOf)
{
    // A new value leaves the caret where the user had it; a restore puts it
    // at the end.
    const int caret = outcome.Restore ? -1 : box->cursorPosition();
    if (!outcome.Restore)
        control->SetPosition(outcome.Position);
    WriteBox(box, textOf(control->Position()), caret);
}

// A threshold box (dB rule) of the compressor or the gate.
inline void CommitThresholdBox(const FaderControls &threshold)
{
    TFader *fader = threshold.Fader;
    ApplyTyped(threshold.Box, typed::ThresholdTyped(BoxBytes(threshold.Box), fader->Position()), fader, ThresholdText);
}

// A time box (ms rule) of the compressor or the gate, in its fader's range.
inline void CommitTimeBox(const FaderControls &time)
{
    TFader *fader = time.Fader;
    ApplyTyped(time.Box, typed::TimeTyped(BoxBytes(time.Box), fader->Position(), fader->Min(), fader->Max()), fader,
               GateTimeText);
}

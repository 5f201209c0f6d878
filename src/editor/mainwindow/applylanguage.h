#pragma once

class QWidget;

// What the state-dependent captions of the main window read.
struct LanguageState
{
    bool online = false;    // the processor passed the model check
    int selectedInput = 0;  // channel 0..3 shown in the gate plot
    int selectedOutput = 4; // channel 4..7 shown in the compressor plot
};

// Writes the current language's texts into the main window: the menu items,
// the link button, the preset bar, the strip buttons (polarity by its down
// state), the page labels and buttons, the gate and compressor headings, and
// the type names and bypass captions of every output's band table (each row
// keeps its type). Controls are found by their object names; a control the
// window lacks, or one of another kind, is passed over. The separators and
// the two diagnostic items ("Memo Show", "HidData") keep their captions.
// Also makes the band tables' names those that panels created later start
// with.
void ApplyLanguage(QWidget *fmMain, const LanguageState &state);

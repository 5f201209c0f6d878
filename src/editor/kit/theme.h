#pragma once

#include <QColor>

class QWidget;

// The colours of the editor's dark style, shared by the kit's controls and
// the pages.
namespace theme {

inline const QColor Window{0x1e, 0x21, 0x26};     // window and group ground
inline const QColor Panel{0x26, 0x2a, 0x31};      // raised panels, strips
inline const QColor Well{0x10, 0x12, 0x16};       // recessed fields, plots
inline const QColor Frame{0x45, 0x4b, 0x55};      // outlines
inline const QColor Text{0xe6, 0xe8, 0xeb};       // ordinary lettering
inline const QColor DimText{0x9a, 0xa1, 0xab};    // captions, scale labels
inline const QColor Value{0x7c, 0xe3, 0xff};      // numbers in value boxes
inline const QColor Accent{0xff, 0xa5, 0x2e};     // a button that is down
inline const QColor Lamp{0x3c, 0xff, 0x5a};       // a power button that is on
inline const QColor LampOff{0x2a, 0x3a, 0x2e};    // its dark lamp
inline const QColor Grid{0x33, 0x38, 0x40};       // plot grid

// Gives a top widget (and so every child without its own) the dark palette:
// labels, radio buttons and frames then read light on dark.
void ApplyDarkPalette(QWidget *widget);

} // namespace theme

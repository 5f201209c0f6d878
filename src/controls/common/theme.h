#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

// The colours of the editor's dark style, shared by the controls, the pages
// and the dialogs: the whole program wears this one theme.
namespace theme {

inline const QColor Window{0x1e, 0x21, 0x26};   // window and group ground
inline const QColor Panel{0x26, 0x2a, 0x31};    // raised panels, strips
inline const QColor Well{0x10, 0x12, 0x16};     // recessed fields, plots
inline const QColor Frame{0x45, 0x4b, 0x55};    // outlines
inline const QColor Text{0xe6, 0xe8, 0xeb};     // ordinary lettering
inline const QColor DimText{0xc0, 0xc5, 0xcc};  // captions, scale labels
inline const QColor GreyText{0x8a, 0x90, 0x99}; // lettering of a greyed control
inline const QColor Value{0x7c, 0xe3, 0xff};    // numbers in value boxes
inline const QColor Accent{0xff, 0xa5, 0x2e};   // a button that is down
inline const QColor Focus{0x4d, 0xa3, 0xff};    // the ring of the control with the focus
inline const QColor Lamp{0x3c, 0xff, 0x5a};     // a power button that is on
inline const QColor LampOff{0x2a, 0x3a, 0x2e};  // its dark lamp
inline const QColor Grid{0x33, 0x38, 0x40};     // plot grid
// Lettering on a light box (the band table's white boxes, the silver of a
// greyed field, the light blue of a name box).
inline const QColor InkText{0x10, 0x10, 0x10};
inline const QColor GreyInkText{0x40, 0x40, 0x40};

// The contrast a lettering colour is given against its ground. The thin,
// anti-aliased strokes of a small text never reach their nominal colour;
// with this margin what is drawn of them still reads at 4.5 : 1.
inline constexpr double GlyphContrast = 6.0;

// The contrast ratio of two colours by their relative luminance (1 to 21).
double Contrast(const QColor &a, const QColor &b);
// `ink` itself when it reads on `ground` at `ratio` or better; otherwise ink
// of the same hue, darkened on a light ground or lightened on a dark one,
// until it does.
QColor Readable(const QColor &ink, const QColor &ground, double ratio);

// The font family of every window of the program.
QString FontFamily();

// The dark palette: labels, radio buttons and frames read light on dark, and
// a greyed control's lettering stays readable.
QPalette DarkPalette();

// Gives a top widget (and so every child without its own) the dark palette.
void ApplyDarkPalette(QWidget *widget);

// Gives the whole program its look: one widget style (whose edits, lists and
// buttons ring the focus in the highlight colour), the dark palette and one
// font family.
void ApplyToApplication();

// The contrast the focus ring is given against the ground it is drawn on:
// a mark must stand out by 3 : 1, and the ring's anti-aliased corners do not
// reach their nominal colour.
inline constexpr double FocusContrast = 3.5;

// The focus colour itself where it stands out from `ground` by FocusContrast,
// otherwise a darker or lighter blue that does.
QColor FocusOn(const QColor &ground);

// The ring that a control draws inside `r` while it has the focus, over the
// ground colour it covers (for a shaded face, the shade nearest the ring's).
void PaintFocusRing(QPainter &p, const QRectF &r, double radius, const QColor &ground = Window);

// A palette for a light box inside the dark theme (an edit or list whose
// ground is one of the page's own light colours): dark lettering, a dark grey
// one when greyed.
void SetLightBox(QWidget *box, const QColor &ground);

} // namespace theme

#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <vector>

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

// The contrast the focus ring is given against every colour next to it: a
// mark must stand out by 3 : 1, and the ring's anti-aliased corners do not
// reach their nominal colour.
inline constexpr double FocusContrast = 3.5;

// The colours of a focus ring: the outer line against the ground round the
// control, the inner line against its face. Both are the same blue where one
// colour stands out from every neighbour; otherwise the outer line is a blue
// that stands out from the ground and the inner one a dark or light line that
// stands out from every shade of the face (a light face on a dark ground).
struct FocusColours
{
    QColor Outer, Inner;
    bool OneColour() const { return Outer == Inner; }
};
FocusColours FocusRingColours(const QColor &outside, const std::vector<QColor> &face);

// The ring that a control draws round the inside of `r` while it has the
// focus: `outside` is the ground round the control, `face` every shade of the
// face the ring meets on its inner side (both ends of a shaded face).
void PaintFocusRing(QPainter &p, const QRectF &r, double radius, const QColor &outside,
                    const std::vector<QColor> &face);

// The colour of a focus ring drawn as a one-line border (a style sheet's):
// the blue that stands out from the ground round the control and from its
// face, or the one that stands out from the ground where no blue does both.
QColor FocusBorder(const QColor &outside, const std::vector<QColor> &face);

// A palette for a light box inside the dark theme (an edit or list whose
// ground is one of the page's own light colours): dark lettering, a dark grey
// one when greyed.
void SetLightBox(QWidget *box, const QColor &ground);

} // namespace theme

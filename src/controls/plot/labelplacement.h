#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

// Where the texts on a graph go so that none is drawn through another: each
// text keeps the place it was given unless that place meets a box placed
// before it; then it moves the least distance that clears them all.
namespace labelplacement {

// The space kept free around every text, in pixels: beside it about a blank,
// so that two numbers side by side do not read as one.
inline constexpr int GapX = 4;
inline constexpr int GapY = 1;

// Box `a` with the space kept around it.
QRect WithGap(const QRect &a);

// Whether box `a`, with the space around it, meets box `b` on the page (what
// meets off the page is not seen and does not count).
bool Meets(const QRect &a, const QRect &b, const QRect &page);

struct Label
{
    QRect box;    // where it was given its place
    int own = -1; // the index of a fixed box it may meet (its own handle), or -1
    // When it moves, it stays nearer its own box than any other fixed box a
    // label belongs to, so that it still reads as that handle's.
    bool keepNear = false;
};

struct Placed
{
    QPoint shift;       // how far it moved
    bool clear = false; // it meets nothing; otherwise it stays where it was given
};

// Where a block of texts written beside a handle (whose column is `handleX`)
// shows whole on the page: at its place when it fits; past the right or the
// left edge, mirrored about the handle's column to the handle's other side;
// where that does not fit either, moved in just far enough (to the page's
// left edge when it is wider than the page). Above or below the page it is
// moved in likewise.
QRect Beside(const QRect &box, int handleX, const QRect &page);

// Places the labels one after another. A label is checked against the fixed
// boxes (except its own) and against the labels placed before it; where its
// place meets one of them it moves the least distance (the shortest shift,
// vertical before horizontal on a tie) that clears them all without
// showing less of it on the page, looking no further than `reach` pixels;
// one that keeps near its own box takes the least such shift that does, and
// only where there is none the least that does not. A label that finds no
// such place keeps its place, not clear.
std::vector<Placed> Place(const std::vector<QRect> &fixed, const std::vector<Label> &labels, const QRect &page,
                          int reach = 160);

} // namespace labelplacement

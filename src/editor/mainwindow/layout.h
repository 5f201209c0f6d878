#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// The main window's layout when the window grows beyond its design size of
// 1124 x 727: a pure function from the window size to the new geometry of
// each named control. An axis below the design size gives no change on that
// axis, so the last larger layout stays.

inline constexpr int DesignWidth = 1124;
inline constexpr int DesignHeight = 727;

struct GeometryChange
{
    QString Name;
    std::optional<int> Left, Top, Width, Height;
};

struct WindowLayout
{
    std::vector<GeometryChange> Changes;
    // The window's height above the design height; none below it.
    std::optional<int> ExtraHeight;
    // The window is smaller than its design size on an axis, where the
    // layout in place stays; whether a bar shows there is ScrollBarsFor's.
    bool Scroll = false;
};

WindowLayout LayoutFor(QSize window);

// The scroll bars a window of the given size shows, each only in the
// direction where a control would otherwise lie beyond the window's room.
// `room` is the area the content is shown in without bars (the window less its
// menu bar); `used` is the size the controls take in the layout in place,
// their margins included. In a direction laid out at or above the design
// size, the layout makes the controls fit; below it, the layout in place
// stays, and a bar shows where `used` exceeds the room (less the bar of the
// other direction, `barExtent` thick). `laidOut` is the size the layout is
// made for, the window less the bars it shows.
struct ScrollBars
{
    bool Horizontal = false, Vertical = false;
    QSize LaidOut;
};
ScrollBars ScrollBarsFor(QSize window, QSize room, QSize used, int barExtent);

// The size a window opens at: the design size, bounded by the room the screen
// leaves (`available`) less the window's frame; where that room is too low,
// wider by a vertical bar (`barExtent`) where the room allows, so that the
// content needs no horizontal bar.
QSize OpeningSize(QSize available, QSize frame, int barExtent);

// All changes for one control merged in order; nullopt when none names it.
std::optional<GeometryChange> ChangeFor(const WindowLayout &layout, const QString &name);
// The geometry `rect` takes under the change.
QRect Applied(const GeometryChange &change, QRect rect);

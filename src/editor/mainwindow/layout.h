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
    // Scroll bars are needed (the window is smaller than its design size).
    bool Scroll = false;
};

WindowLayout LayoutFor(QSize window);

// All changes for one control merged in order; nullopt when none names it.
std::optional<GeometryChange> ChangeFor(const WindowLayout &layout, const QString &name);
// The geometry `rect` takes under the change.
QRect Applied(const GeometryChange &change, QRect rect);

#pragma once

#include <QColor>
#include <QString>

#include "controls/response/plot.h"

// The colours and the font family the plot control draws with by default.
namespace plotstyle {

inline constexpr TColor White = 0xFFFFFF;
inline constexpr TColor Red = 0x0000FF;
inline constexpr TColor Yellow = 0x00FFFF;
inline constexpr TColor Lime = 0x00FF00;
inline constexpr TColor ActiveBorder = 0xFF00000A; // system colour: active border
inline const QString DefaultFontName = QStringLiteral("Tahoma");

// The selected band's fill: mid grey, drawn once, at the shade of three
// blends of alpha 30 (1 - (225 / 255)^3 of 255, about 80).
inline QColor FillGrey()
{
    return QColor(128, 128, 128, 80);
}

} // namespace plotstyle

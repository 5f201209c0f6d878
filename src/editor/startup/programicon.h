#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The program's mark: a loudspeaker cone beside a processor's level bars, the
// same drawing as the installed icon packaging/orbilon-editor.svg.
void DrawProgramMark(QPainter &painter, const QRectF &square);

// The window icon: the mark drawn at the usual sizes (the same with or
// without an SVG loader).
QIcon ProgramIcon();

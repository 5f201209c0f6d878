#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The program's mark: a loudspeaker cone beside a processor's level bars, the
// same drawing as the installed icon packaging/orbilon-editor.svg.
void DrawProgramMark(QPainter &painter, const QRectF &square);

// The window icon: the installed theme icon when there is one, else the mark
// drawn at the usual sizes.
QIcon ProgramIcon();

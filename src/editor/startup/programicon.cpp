/*
 * Draws the program mark on a 64-unit grid scaled into any square, and builds the window icon from
 * that drawing at seven pixel sizes.
 */
#include "editor/startup/programicon.h"

#include <QPainter>
#include <QPainterPath>

void DrawProgramMark(QPainter &painter, const QRectF &square)
{
    // Drawn on a 64-unit grid, as the SVG icon.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Scaling each axis separately stretches the mark to fill a square that is not really square.
    painter.scale(square.width() / 64.0, square.height() / 64.0);

    // Rounded dark tile.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x2a, 0x38));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 11, 11);

    // Loudspeaker: magnet block and cone.
    painter.setBrush(QColor(0xe8, 0xee, 0xf4));
    painter.drawRect(QRectF(10, 24, 8, 16));
    QPainterPath cone;
    cone.moveTo(18, 24);
    cone.lineTo(30, 13);
    cone.lineTo(30, 51);
    cone.lineTo(18, 40);
    cone.closeSubpath();
    painter.drawPath(cone);

    // Level bars of the processor, rising to the right.
    const QColor bar(0x4c, 0xc3, 0x5a);
    const QColor top(0xf2, 0xb1, 0x34);
    const double heights[] = {14, 22, 30, 38};
    for (int i = 0; i < 4; ++i) {
        const double h = heights[i];
        // The bars start at x = 35, 41.5, 48 and 54.5 and all end at y = 51; the last, 38 high,
        // reaches y = 13 and takes the top colour.
        const double x = 35 + i * 6.5;
        painter.setBrush(i == 3 ? top : bar);
        painter.drawRoundedRect(QRectF(x, 51 - h, 4.5, h), 1.2, 1.2);
    }
    painter.restore();
}

QIcon ProgramIcon()
{
    QIcon drawn;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        // A transparent fill keeps the corners outside the rounded tile clear in the icon.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        DrawProgramMark(p, QRectF(0, 0, size, size));
        // Painting is ended before the pixmap is added, so the icon receives the finished drawing.
        p.end();
        drawn.addPixmap(pm);
    }
    return drawn;
}

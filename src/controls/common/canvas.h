#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>

#include "controls/response/plot.h"

// The drawing conventions the controls are written in, kept on QPainter in
// this one place:
//  - colours are 0x00BBGGRR, a top byte of 0xFF names a system colour;
//  - text is placed by its top-left corner (QPainter places it by its baseline);
//  - rectangles and ellipses given by their edges leave out the right and
//    bottom edge, lines leave out their end pixel;
//  - font sizes are points at 96 dpi, negative font heights are pixels.
// Positions and sizes are in the device's own (logical) pixels; on a device
// of another pixel ratio a pen of width w covers the same logical pixels as
// it would at ratio 1, drawn at the device's resolution.

namespace canvas {

QColor toQColor(TColor colour);
// Pixel height of a font size in points on a 96 dpi screen.
int pointsToPixels(int points);
// A font of the given family and height: a negative height is the character
// height in pixels, a positive one the cell height.
QFont fontFromHeight(const QString &family, int height);
// A font of the given family and size in points.
QFont fontFromSize(const QString &family, int points);
// The rectangle covering the pixels from (left, top) up to, but not including,
// (right, bottom); of no width (height) at left (top) when right <= left
// (bottom <= top).
QRect edgeRect(int left, int top, int right, int bottom);

// Receives every text written through a Canvas: the canvas's name, the
// top-left position of the text on that canvas and the text itself.
using TextSink = std::function<void(const QString &canvasName, int x, int y, const QString &text)>;

// One drawing pass on an image with the conventions above. The pen, brush
// and font are set explicitly before drawing: nothing is inherited from an
// earlier pass.
class Canvas
{
public:
    Canvas(QPaintDevice &device, QString name = QString(), const TextSink *sink = nullptr);

    QPainter &painter() { return m_painter; }

    void setPen(TColor colour, int width = 1, Qt::PenStyle style = Qt::SolidLine);
    void setBrush(TColor colour, Qt::BrushStyle style = Qt::SolidPattern);
    void setNoBrush();
    void setFont(const QFont &font, TColor colour);

    void fillRect(int left, int top, int right, int bottom, TColor colour);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    // Writes text with its top-left corner at (x, y), background transparent.
    void textOut(int x, int y, const QString &text);
    int textWidth(const QString &text) const;
    int textHeight(const QString &text) const;

private:
    QRect outlineRect(int left, int top, int right, int bottom) const;
    // Where a stroke of the present pen is drawn at a pixel ratio other than
    // 1: an odd width is centred on the middle of its pixels.
    QPointF strokeOffset() const;

    QPainter m_painter;
    qreal m_ratio = 1.0;
    QString m_name;
    const TextSink *m_sink;
    QPoint m_penPos;
    QColor m_fontColour;
};

} // namespace canvas

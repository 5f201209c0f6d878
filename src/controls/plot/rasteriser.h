#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <vector>

// A small software rasteriser for the plot control's translucent fill: curves
// as cubic Beziers flattened to short lines, and pixels blended straight into
// an image, each exactly once.
namespace raster {

// A cardinal spline (tension t) through the points as cubic Bezier segments:
// for each segment the two control points and the end point.
void CardinalToBeziers(const std::vector<QPointF> &points, double tension, std::vector<QPointF> &out);

// Appends the points of the cubic Bezier from p0 (not itself appended) to p3,
// in pieces of about two pixels.
void FlattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, QPolygonF &out);

// Blends a translucent colour into a 32-bit image: every pixel whose centre
// lies inside the polygon (odd-even rule) once, or every pixel of a polyline
// once. Pixels outside the image are left alone.
void FillPolygonOddEven(QImage &image, const QPolygonF &polygon, const QColor &colour);
void BlendPolyline(QImage &image, const QPolygonF &points, const QColor &colour);

} // namespace raster

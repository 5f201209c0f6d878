#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include <span>
#include <utility>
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

// A translucent colour blended into a 32-bit image in two halves, so that a
// shape blended more than once is worked out once: first the pixels of an
// image of width x height that the shape covers, then the blend. Pixels
// outside the image are left alone. Positions are logical pixels: on an
// image of another pixel ratio each covers its block of device pixels.
//
// The pixels whose centres lie inside a polygon (odd-even rule), as runs: a
// run covers the pixels x0 <= x < x1 of one row.
struct Run
{
    int row, x0, x1;
};
void PolygonRuns(const QPolygonF &polygon, int width, int height, std::vector<Run> &out);
// `times` blends the pixels that many times over, each blend rounded as one.
void BlendRuns(QImage &image, const std::vector<Run> &runs, const QColor &colour, int times = 1);
// A polyline's pixels in drawing order; one lying on two segments comes twice.
void PolylinePixels(const QPolygonF &points, int width, int height, std::vector<QPoint> &out);
// The same appended for the segments from point `from` on, `previous` being
// the last pixel the walk came to (on the image or not), as a longer polyline
// continues one drawn before.
void AppendPolylinePixels(const QPolygonF &points, int from, int width, int height, QPoint &previous,
                          std::vector<QPoint> &out);
void BlendPixels(QImage &image, std::span<const QPoint> pixels, const QColor &colour, int times = 1);

// Rectangles of an image's rows as the spans of each row they cover: which
// pixels of a shape lie in them and which away from them.
class Region
{
public:
    void Set(const std::vector<QRect> &rects, int height);
    bool Contains(int x, int y) const;
    void Split(const std::vector<Run> &runs, std::vector<Run> &in, std::vector<Run> &out) const;
    void Split(std::span<const QPoint> pixels, std::vector<QPoint> &in, std::vector<QPoint> &out) const;

private:
    // Row y's spans [x0, x1), sorted and apart, are m_spans[m_rowStart[y]]
    // up to m_spans[m_rowStart[y + 1]].
    std::vector<int> m_rowStart;
    std::vector<std::pair<int, int>> m_spans;
    std::vector<int> m_fill; // where each row's next span goes, while set
};

// Which pixels of an image one call of DrawWidenedPolylines has set, kept
// between calls (made again for an image of another size).
class PixelMarks
{
public:
    void Begin(int width, int height);

private:
    friend void DrawWidenedPolylines(QImage &, PixelMarks &, const std::vector<std::vector<QPoint>> &, QRgb, int,
                                     std::vector<quint32> *, std::vector<std::pair<int, int>> *);
    std::vector<quint8> m_marks; // m_current where set by the current call
    quint8 m_current = 0;
};

// A line `widest` + 1 device pixels wide, as the one-pixel cosmetic polylines
// (device pixels, points on whole pixels) laid again k = 1..widest device
// pixels right and k down, in one opaque colour on a 32-bit image: the
// polylines as the painter draws them on an image `widest` pixels larger to
// the left and top, and each pixel they set there set here with its
// neighbours right and down, each pixel once. `pixels`, when given, receives
// the pixels set, as y * width + x, for SetPixels to set them again; `rows`,
// when given, each row's span [first, second) of them (first > second for a
// row without one).
void DrawWidenedPolylines(QImage &image, PixelMarks &marks, const std::vector<std::vector<QPoint>> &lines,
                          QRgb colour, int widest, std::vector<quint32> *pixels = nullptr,
                          std::vector<std::pair<int, int>> *rows = nullptr);
// Sets the pixels (y * width + x) of a 32-bit image to one opaque colour.
void SetPixels(QImage &image, const std::vector<quint32> &pixels, QRgb colour);

} // namespace raster

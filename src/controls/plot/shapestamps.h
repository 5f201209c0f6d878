#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRgb>

#include <vector>

#include "controls/common/canvas.h"

// The band and cut handles are small outlined shapes drawn many times over at
// every redraw. A shape drawn without antialiasing sets whole pixels to its
// pen or pattern colour, so what a canvas draws is kept once per look and
// pattern phase and then copied: the same pixels, without stroking a wide pen
// every time.
namespace stamps {

enum class Shape { Rectangle,
                   Ellipse };

struct Look
{
    Shape shape = Shape::Rectangle;
    int width = 0, height = 0; // right - left and bottom - top, as the canvas takes them
    TColor pen = 0;
    int penWidth = 1;
    TColor brush = 0;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    bool operator==(const Look &) const = default;
};

class ShapeStamps
{
public:
    // What canvas::Canvas draws for the shape between left, top, right and
    // bottom with a pen of `pen` and `penWidth` and a brush of `brush` and
    // `brushStyle` (its pattern aligned to the image), on a 32-bit image.
    // Positions are the image's logical pixels.
    // False, with nothing drawn, where the shape comes near the image's edge:
    // the painter's clipping there changes which pixels a pen sets, so the
    // caller draws it itself.
    bool Draw(QImage &image, const Look &look, int left, int top);
    // The same on the canvas's image, drawn with the canvas itself where no
    // stamp can serve (near the edge, or on another kind of device).
    void Draw(canvas::Canvas &c, const Look &look, int left, int top);

private:
    struct Pixel
    {
        int dx, dy; // device pixels from the shape's top-left corner
        QRgb colour;
    };
    struct Key
    {
        Look look;
        int phaseX, phaseY; // the pattern's phase: left and top modulo 8
        qreal ratio;        // the image's device pixels per logical pixel
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed) noexcept
    {
        return qHashMulti(seed, int(k.look.shape), k.look.width, k.look.height, k.look.pen, k.look.penWidth,
                          k.look.brush, int(k.look.brushStyle), k.phaseX, k.phaseY, k.ratio);
    }
    static int Margin(const Look &look) { return look.penWidth + 2; }
    static void DrawWithCanvas(canvas::Canvas &c, const Look &look, int left, int top);
    static std::vector<Pixel> Render(const Key &key);

    QHash<Key, std::vector<Pixel>> m_kept;
};

} // namespace stamps

#include "controls/plot/shapestamps.h"

#include <QPainter>

#include <cmath>

namespace stamps {

void ShapeStamps::DrawWithCanvas(canvas::Canvas &c, const Look &look, int left, int top)
{
    c.setPen(look.pen, look.penWidth);
    c.setBrush(look.brush, look.brushStyle);
    if (look.shape == Shape::Rectangle)
        c.rectangle(left, top, left + look.width, top + look.height);
    else
        c.ellipse(left, top, left + look.width, top + look.height);
}

std::vector<ShapeStamps::Pixel> ShapeStamps::Render(const Key &key)
{
    const Look &l = key.look;
    // Room for the pen all round; the shape stands at (margin, margin), the
    // brush origin puts the pattern where it falls on the image.
    const int margin = Margin(l);
    const QSize logical(l.width + 2 * margin + 1, l.height + 2 * margin + 1);
    QImage picture((QSizeF(logical) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(key.ratio);
    picture.fill(Qt::transparent);
    {
        canvas::Canvas c(picture);
        c.painter().setBrushOrigin(key.phaseX + margin, key.phaseY + margin);
        DrawWithCanvas(c, l, margin, margin);
    }
    // The margin in device pixels (whole when the ratio is).
    const int deviceMargin = int(std::floor(margin * key.ratio));
    std::vector<Pixel> out;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 0)
                out.push_back({x - deviceMargin, y - deviceMargin, line[x] | 0xff000000u});
    }
    return out;
}

bool ShapeStamps::Draw(QImage &image, const Look &look, int left, int top)
{
    const int margin = Margin(look);
    const qreal ratio = image.devicePixelRatio();
    // Only where logical pixels fall on whole device pixels.
    if (ratio != std::floor(ratio))
        return false;
    const QRect logical(QPoint(0, 0), image.deviceIndependentSize().toSize());
    if (image.depth() != 32 || look.width <= 0 || look.height <= 0 || look.width > 64 || look.height > 64 ||
        !logical.contains(QRect(left - margin, top - margin, look.width + 2 * margin + 1,
                                look.height + 2 * margin + 1)))
        return false;
    const Key key{look, ((-left % 8) + 8) % 8, ((-top % 8) + 8) % 8, ratio};
    auto it = m_kept.find(key);
    if (it == m_kept.end()) {
        // Kinds of handle and colours are few; a bound keeps odd uses in check.
        if (m_kept.size() > 1024)
            m_kept.clear();
        it = m_kept.insert(key, Render(key));
    }
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int x0 = int(left * ratio), y0 = int(top * ratio);
    for (const Pixel &p : *it)
        reinterpret_cast<QRgb *>(bits + (y0 + p.dy) * stride)[x0 + p.dx] = p.colour;
    return true;
}

void ShapeStamps::Draw(canvas::Canvas &c, const Look &look, int left, int top)
{
    QPaintDevice *device = c.painter().device();
    if (device && device->devType() == QInternal::Image && Draw(*static_cast<QImage *>(device), look, left, top))
        return;
    DrawWithCanvas(c, look, left, top);
}

} // namespace stamps

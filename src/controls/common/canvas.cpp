#include "controls/common/canvas.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace canvas {

namespace {

struct SystemEntry
{
    unsigned index;
    QRgb rgb;
};

// Default colours of the system colour indices the editor uses (the rest show
// as mid grey).
constexpr std::array<SystemEntry, 12> SystemColours = {{
    {0, qRgb(200, 200, 200)},  // scroll bar
    {1, qRgb(0, 0, 0)},        // desktop
    {2, qRgb(153, 180, 209)},  // active caption
    {4, qRgb(240, 240, 240)},  // menu
    {5, qRgb(255, 255, 255)},  // window
    {6, qRgb(100, 100, 100)},  // window frame
    {7, qRgb(0, 0, 0)},        // menu text
    {8, qRgb(0, 0, 0)},        // window text
    {10, qRgb(180, 180, 180)}, // active border
    {15, qRgb(240, 240, 240)}, // button face
    {16, qRgb(160, 160, 160)}, // button shadow
    {18, qRgb(0, 0, 0)},       // button text
}};

QColor systemColour(unsigned index)
{
    for (const SystemEntry &e : SystemColours)
        if (e.index == index)
            return QColor::fromRgb(e.rgb);
    return QColor(128, 128, 128);
}

} // namespace

QColor toQColor(TColor colour)
{
    if ((colour >> 24) == 0xFF)
        return systemColour(colour & 0xFFFFFFu);
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

int pointsToPixels(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

QFont fontFromHeight(const QString &family, int height)
{
    QFont f(family);
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height includes the internal leading; scale it to a character height.
        f.setPixelSize(height);
        const int cell = QFontMetrics(f).height();
        if (cell > height)
            f.setPixelSize(std::max(1, height * height / cell));
    } else {
        f.setPixelSize(pointsToPixels(8));
    }
    return f;
}

QFont fontFromSize(const QString &family, int points)
{
    QFont f(family);
    f.setPixelSize(points > 0 ? pointsToPixels(points) : pointsToPixels(8));
    return f;
}

QRect edgeRect(int left, int top, int right, int bottom)
{
    auto extent = [](int from, int to) {
        return int(std::clamp<long long>(static_cast<long long>(to) - from, 0, INT_MAX));
    };
    return QRect(left, top, extent(left, right), extent(top, bottom));
}

Canvas::Canvas(QPaintDevice &device, QString name, const TextSink *sink)
    : m_painter(&device),
      m_ratio(device.devicePixelRatioF()),
      m_name(std::move(name)),
      m_sink(sink)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

void Canvas::setPen(TColor colour, int width, Qt::PenStyle style)
{
    QPen pen(toQColor(colour));
    pen.setStyle(style);
    // Width 1 stays a cosmetic one-pixel pen, the fast path, at ratio 1;
    // at another ratio it is one logical pixel wide, its ends included.
    const bool ratioOne = m_ratio == 1.0;
    pen.setWidth(width <= 1 ? (ratioOne ? 0 : 1) : width);
    pen.setCapStyle(width <= 1 && !ratioOne ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void Canvas::setBrush(TColor colour, Qt::BrushStyle style)
{
    m_painter.setBrush(QBrush(toQColor(colour), style));
}

void Canvas::setNoBrush()
{
    m_painter.setBrush(Qt::NoBrush);
}

void Canvas::setFont(const QFont &font, TColor colour)
{
    // The painter works a font out anew each time it is given one: the
    // handles and their texts set the same font again and again.
    if (!(m_painter.font() == font))
        m_painter.setFont(font);
    m_fontColour = toQColor(colour);
}

void Canvas::fillRect(int left, int top, int right, int bottom, TColor colour)
{
    const QRect r = edgeRect(left, top, right, bottom);
    if (!r.isEmpty())
        m_painter.fillRect(r, toQColor(colour));
}

void Canvas::moveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void Canvas::lineTo(int x, int y)
{
    const QPoint from = m_penPos;
    m_penPos = QPoint(x, y);
    if (from == m_penPos)
        return;
    // Leave out the end pixel: stop one step short along the major axis.
    const int dx = x - from.x();
    const int dy = y - from.y();
    QPoint to = m_penPos;
    if (std::abs(dx) >= std::abs(dy))
        to.rx() -= dx > 0 ? 1 : -1;
    else
        to.ry() -= dy > 0 ? 1 : -1;
    if (m_ratio != 1.0) {
        if (to == from && m_painter.pen().widthF() <= 1.0)
            m_painter.fillRect(QRect(from, QSize(1, 1)), m_painter.pen().color());
        else
            m_painter.drawLine(QPointF(from) + strokeOffset(), QPointF(to) + strokeOffset());
        return;
    }
    if (m_painter.pen().widthF() <= 1.0 && to == from)
        m_painter.drawPoint(from);
    else
        m_painter.drawLine(from, to);
}

QPointF Canvas::strokeOffset() const
{
    const int width = std::max(1, int(std::lround(m_painter.pen().widthF())));
    return width % 2 ? QPointF(0.5, 0.5) : QPointF(0, 0);
}

QRect Canvas::outlineRect(int left, int top, int right, int bottom) const
{
    // A QPainter outline of QRect(x, y, w, h) covers w + 1 by h + 1 pixels.
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    if (m_ratio != 1.0)
        m_painter.drawRect(QRectF(outlineRect(left, top, right, bottom)).translated(strokeOffset()));
    else
        m_painter.drawRect(outlineRect(left, top, right, bottom));
}

void Canvas::ellipse(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // Through pixel centres: on whole coordinates an aliased wide outline
    // ends a pixel short on the right, and the ellipse would not stand
    // centred where a rectangle of the same edges does.
    m_painter.drawEllipse(QRectF(outlineRect(left, top, right, bottom)).translated(0.5, 0.5));
}

void Canvas::textOut(int x, int y, const QString &text)
{
    if (m_sink && *m_sink)
        (*m_sink)(m_name, x, y, text);
    if (text.isEmpty())
        return;
    const QPen pen = m_painter.pen();
    m_painter.setPen(m_fontColour);
    m_painter.drawText(QPoint(x, y + QFontMetrics(m_painter.font()).ascent()), text);
    m_painter.setPen(pen);
}

int Canvas::textWidth(const QString &text) const
{
    return QFontMetrics(m_painter.font()).horizontalAdvance(text);
}

int Canvas::textHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetrics(m_painter.font()).height();
}

} // namespace canvas

#include "controls/common/canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace canvas {

namespace {

// Default colours of the system colour indices the editor uses (the rest show
// as mid grey).
QColor systemColour(unsigned index)
{
    struct Entry
    {
        unsigned index;
        QRgb rgb;
    };
    static constexpr std::array<Entry, 12> table = {{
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
    for (const Entry &e : table)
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

namespace {

// A text drawn once over some pixels, and what it made of them: the same text
// in the same colour over the same pixels makes the same again. The overlay
// passes write the same texts over what the pass before wrote, pass after
// pass.
struct DrawnText
{
    QRgb colour = 0;
    int ratio = 1;
    std::vector<QRgb> before, after;
};

// A text laid out in a font, the box its pixels can lie in (from its top-left
// corner, in logical pixels), the device pixels it inks at each whole pixel
// ratio (found when first drawn there), and some of its drawings.
struct LaidOutText
{
    static constexpr int Ratios = 4;
    QStaticText text;
    QRect box;
    std::array<QRect, Ratios + 1> inked{};
    std::array<bool, Ratios + 1> inkedKnown{};
    std::vector<DrawnText> drawn;
    std::size_t next = 0; // the drawing replaced next
    // The resolution of the images the inked pixels and drawings are of: a
    // font's size in points makes other glyphs at another.
    QSize dotsPerMeter;
    // Its drawings found again, and missed since: a text that moves or comes
    // over other pixels each time is looked for only now and then.
    int misses = 0;
};

// The device pixels the text inks when written with its top-left corner at
// the origin of a page of that ratio, and two device pixels around them: the
// painter's glyphs are the same at every whole position.
QRect InkedPixels(const LaidOutText &t, const QFont &font, int ratio)
{
    const QRect box = t.box;
    QImage scratch(box.size() * ratio, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(t.dotsPerMeter.width());
    scratch.setDotsPerMeterY(t.dotsPerMeter.height());
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::black);
    {
        QPainter p(&scratch);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawStaticText(-box.topLeft(), t.text);
    }
    QRect inked;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if ((line[x] & 0xffffffu) != 0)
                inked |= QRect(x, y, 1, 1);
    }
    if (inked.isEmpty())
        return QRect();
    // Inked right to the box's edge: the box may be too small, so no box.
    if (inked.left() == 0 || inked.top() == 0 || inked.right() == scratch.width() - 1 ||
        inked.bottom() == scratch.height() - 1)
        return QRect();
    return inked.translated(box.topLeft() * ratio).adjusted(-2, -2, 2, 2);
}

// What the drawings kept may hold at most, in bytes, before they are dropped.
constexpr std::size_t KeptDrawingBytes = std::size_t(8) << 20;
constexpr std::size_t DrawingsPerText = 8;
// After this many misses in a row a text is looked for at one drawing in so
// many.
constexpr int MissesBeforeRest = 8;

// The device pixels of `box` on the image, row after row, into `out`; false
// when the box does not lie wholly on it.
bool ReadBox(const QImage &image, const QRect &box, std::vector<QRgb> &out)
{
    if (!QRect(QPoint(0, 0), image.size()).contains(box))
        return false;
    out.clear();
    out.reserve(std::size_t(box.width()) * std::size_t(box.height()));
    for (int row = 0; row < box.height(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(box.top() + row)) + box.left();
        out.insert(out.end(), line, line + box.width());
    }
    return true;
}

bool SameBox(const QImage &image, const QRect &box, const std::vector<QRgb> &pixels)
{
    for (int row = 0; row < box.height(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(box.top() + row)) + box.left();
        if (!std::equal(line, line + box.width(), pixels.begin() + std::ptrdiff_t(row) * box.width()))
            return false;
    }
    return true;
}

void WriteBox(QImage &image, const QRect &box, const std::vector<QRgb> &pixels)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int row = 0; row < box.height(); ++row) {
        const auto from = pixels.begin() + std::ptrdiff_t(row) * box.width();
        std::copy(from, from + box.width(), reinterpret_cast<QRgb *>(bits + (box.top() + row) * stride) + box.left());
    }
}

} // namespace

QImage *Canvas::plainImage()
{
    // Drawn straight into, where the painter would do nothing else than
    // blend the text's glyphs into the image's own pixels.
    QPaintDevice *device = m_painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_RGB32 || !image->isDetached() || m_ratio != std::floor(m_ratio) ||
        m_ratio < 1 || m_painter.hasClipping() || !m_painter.worldTransform().isIdentity() ||
        m_painter.opacity() != 1.0 || m_painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

void Canvas::textOut(int x, int y, const QString &text)
{
    if (m_sink && *m_sink)
        (*m_sink)(m_name, x, y, text);
    if (text.isEmpty())
        return;
    // Laid-out texts are kept: the same handle numbers, parameter texts and
    // labels come back on every pass. A static text is placed by its top-left.
    static QHash<std::pair<QFont, QString>, LaidOutText> laidOut;
    static std::size_t keptBytes = 0;
    const std::pair<QFont, QString> key(m_painter.font(), text);
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        if (laidOut.size() > 2048) {
            laidOut.clear();
            keptBytes = 0;
        }
        LaidOutText t;
        t.text = QStaticText(text);
        t.text.setTextFormat(Qt::PlainText);
        t.text.setPerformanceHint(QStaticText::AggressiveCaching);
        t.text.prepare(QTransform(), m_painter.font());
        // Room for every pixel a glyph may touch, and more.
        const QFontMetrics metrics(m_painter.font());
        t.box = metrics.boundingRect(text).translated(0, metrics.ascent()).adjusted(-4, -4, 4, 4);
        it = laidOut.insert(key, t);
    }
    LaidOutText &laid = *it;
    QImage *image = plainImage();
    const int ratio = int(m_ratio);
    if (image && QSize(image->dotsPerMeterX(), image->dotsPerMeterY()) != laid.dotsPerMeter) {
        laid.dotsPerMeter = QSize(image->dotsPerMeterX(), image->dotsPerMeterY());
        laid.inkedKnown.fill(false);
        for (const DrawnText &d : laid.drawn)
            keptBytes -= d.before.size() * 2 * sizeof(QRgb);
        laid.drawn.clear();
        laid.next = 0;
    }
    if (image && ratio <= LaidOutText::Ratios && !laid.inkedKnown[std::size_t(ratio)]) {
        laid.inked[std::size_t(ratio)] = InkedPixels(laid, m_painter.font(), ratio);
        laid.inkedKnown[std::size_t(ratio)] = true;
    }
    if (ratio > LaidOutText::Ratios || (image && laid.inked[std::size_t(ratio)].isEmpty()))
        image = nullptr;
    if (image && laid.misses >= MissesBeforeRest) {
        laid.misses = laid.misses + 1 >= 2 * MissesBeforeRest ? MissesBeforeRest : laid.misses + 1;
        if (laid.misses != MissesBeforeRest)
            image = nullptr;
    }
    const QRect box = image ? laid.inked[std::size_t(ratio)].translated(QPoint(x, y) * ratio) : QRect();
    const QRgb colour = m_fontColour.rgba();
    if (image && QRect(QPoint(0, 0), image->size()).contains(box))
        for (const DrawnText &d : laid.drawn)
            if (d.colour == colour && d.ratio == ratio && SameBox(*image, box, d.before)) {
                WriteBox(*image, box, d.after);
                laid.misses = 0;
                return;
            }
    DrawnText drawn;
    const bool keep = image && ReadBox(*image, box, drawn.before);
    const QPen pen = m_painter.pen();
    m_painter.setPen(m_fontColour);
    m_painter.drawStaticText(QPoint(x, y), laid.text);
    m_painter.setPen(pen);
    if (!keep)
        return;
    if (laid.misses < MissesBeforeRest)
        ++laid.misses;
    drawn.colour = colour;
    drawn.ratio = ratio;
    ReadBox(*image, box, drawn.after);
    const std::size_t bytes = drawn.before.size() * 2 * sizeof(QRgb);
    if (keptBytes + bytes > KeptDrawingBytes) {
        for (LaidOutText &t : laidOut) {
            t.drawn.clear();
            t.next = 0;
        }
        keptBytes = 0;
    }
    keptBytes += bytes;
    if (laid.drawn.size() < DrawingsPerText) {
        laid.drawn.push_back(std::move(drawn));
    } else {
        DrawnText &replaced = laid.drawn[laid.next];
        keptBytes -= replaced.before.size() * 2 * sizeof(QRgb);
        replaced = std::move(drawn);
        laid.next = (laid.next + 1) % DrawingsPerText;
    }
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

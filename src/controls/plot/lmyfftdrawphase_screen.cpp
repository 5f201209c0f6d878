// The plot control's copy to the screen: which rows of the plot page
// changed since the screen was last given them, and the paint that copies
// the pages.
#include "controls/plot/lmyfftdrawphase.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

void LMyFFTDrawPhase::CopyToScreen(const QRect &area)
{
    CopyToScreen(QRegion(area));
}

void LMyFFTDrawPhase::CopyToScreen(const QRegion &area)
{
    if (m_inPaint || area.isEmpty())
        return;
    m_screenCopyPending = true;
    update(area);
}

bool LMyFFTDrawPhase::ShownRowsKnown() const
{
    // Known while the page is the kept background with rows drawn over it,
    // the screen was given that same background, and each page pixel covers
    // whole device pixels.
    const QImage &page = m_plotPage.image;
    const qreal ratio = page.devicePixelRatio();
    const auto rows = std::size_t(std::max(page.height(), 0));
    return !m_shownAll && !m_dirtyAll && !page.isNull() && ratio >= 1 && ratio == std::floor(ratio) &&
           m_shownPage == m_plotPage.rect && m_background.cacheKey() == m_shownBackground &&
           m_background.size() == page.size() && m_shownRows.size() == rows && m_dirtyRows.size() == rows;
}

namespace {

// Bands of this many rows of the control, each copied as one rectangle.
constexpr int ChangeBandRows = 8;

} // namespace

QRegion LMyFFTDrawPhase::PlotPageChange() const
{
    const QRect &page = m_plotPage.rect;
    if (!ShownRowsKnown())
        return QRegion(page);
    const int ratio = int(m_plotPage.image.devicePixelRatio());
    const int deviceRows = int(m_dirtyRows.size());
    const int width = page.width();
    std::vector<QRect> bands;
    for (int top = 0; top * ratio < deviceRows; top += ChangeBandRows) {
        int x0 = INT_MAX, x1 = INT_MIN;
        const int end = std::min((top + ChangeBandRows) * ratio, deviceRows);
        for (int y = top * ratio; y < end; ++y)
            for (const auto &[a, b] : {m_dirtyRows[std::size_t(y)], m_shownRows[std::size_t(y)]})
                if (a < b) {
                    x0 = std::min(x0, a);
                    x1 = std::max(x1, b);
                }
        const int left = std::max(x0 / ratio, 0), right = std::min((x1 + ratio - 1) / ratio, width);
        if (x0 < x1 && left < right)
            bands.emplace_back(page.left() + left, page.top() + top, right - left,
                               std::min(ChangeBandRows, page.height() - top));
    }
    QRegion change;
    change.setRects(bands.data(), int(bands.size()));
    return change;
}

void LMyFFTDrawPhase::NoteShown(const QRegion &painted)
{
    const QRect &page = m_plotPage.rect;
    const QRegion onPage = painted & page;
    if (onPage.isEmpty())
        return;
    const auto rows = std::size_t(std::max(m_plotPage.image.height(), 0));
    const bool known = ShownRowsKnown();
    if ((QRegion(page) - onPage).isEmpty()) {
        // All of it: the screen is the page.
        m_shownAll = m_dirtyAll || m_dirtyRows.size() != rows || m_background.size() != m_plotPage.image.size();
        m_shownRows = m_dirtyRows;
        m_shownBackground = m_background.cacheKey();
        m_shownPage = page;
        return;
    }
    if (!known) {
        m_shownAll = true;
        return;
    }
    // In each device row: where the paint covered all that the screen drew
    // over the background, the screen is now the page; elsewhere it may show
    // either.
    const int ratio = int(m_plotPage.image.devicePixelRatio());
    std::vector<char> covered(rows, 0);
    for (const QRect &r : onPage) {
        const QRect d = r.translated(-page.topLeft());
        const int x0 = d.left() * ratio, x1 = (d.right() + 1) * ratio;
        for (int y = std::max(d.top() * ratio, 0); y < std::min((d.bottom() + 1) * ratio, int(rows)); ++y) {
            const auto shown = m_shownRows[std::size_t(y)];
            covered[std::size_t(y)] |= char(x0 <= shown.first && shown.second <= x1);
        }
    }
    for (std::size_t y = 0; y < rows; ++y) {
        auto &shown = m_shownRows[y];
        const auto dirty = m_dirtyRows[y];
        if (shown.first >= shown.second || covered[y])
            shown = dirty;
        else if (dirty.first < dirty.second)
            shown = {std::min(shown.first, dirty.first), std::max(shown.second, dirty.second)};
    }
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent *event)
{
    // A paint that only copies pages the control changed itself shows them as
    // they are; any other paint request (exposure, a repainted parent) draws
    // everything again with its overlays, as a size change does.
    m_inPaint = true;
    if (!LaidOutForNow())
        UpdateLayoutSize();
    else if (!m_screenCopyPending)
        Redraw();
    m_screenCopyPending = false;
    m_inPaint = false;
    PayOwedFill();
    QPainter p(this);
    p.setClipRegion(event->region());
    // What no page covers shows the control's colour; the pages are copied.
    QRegion uncovered = event->region();
    for (const PaintPage *page : {&m_xLabelPage, &m_xTitlePage, &m_yLabelPage, &m_yTitlePage, &m_plotTitlePage,
                                  &m_rightMarginPage, &m_plotPage})
        if (!page->image.isNull())
            uncovered -= page->rect;
    for (const QRect &r : uncovered)
        p.fillRect(r, canvas::toQColor(m_color));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal screenRatio = p.device()->devicePixelRatioF();
    auto blitPart = [&p, screenRatio](const PaintPage &page, const QRect &target) {
        if (target.isEmpty())
            return;
        const QRect source = target.translated(-page.rect.topLeft());
        const qreal r = page.image.devicePixelRatio();
        if (r == 1.0) {
            p.drawImage(target, page.image, source);
        } else if (r == screenRatio) {
            // Device pixel for device pixel.
            auto device = [r](const QRect &q) {
                return QRect(QPoint(qFloor(q.left() * r), qFloor(q.top() * r)),
                             QPoint(qCeil((q.right() + 1) * r) - 1, qCeil((q.bottom() + 1) * r) - 1));
            };
            p.save();
            p.scale(1.0 / r, 1.0 / r);
            p.drawImage(device(target), page.image, device(source));
            p.restore();
        } else {
            p.drawImage(QRectF(target), page.image,
                        QRectF(QPointF(source.topLeft()) * r, QSizeF(source.size()) * r));
        }
    };
    auto blit = [&blitPart, event](const PaintPage &page) {
        if (!page.image.isNull())
            blitPart(page, page.rect & event->rect());
    };
    if (m_showXLabel)
        blit(m_xLabelPage);
    if (m_showXTitle)
        blit(m_xTitlePage);
    if (m_showYLabel)
        blit(m_yLabelPage);
    if (m_showYTitle)
        blit(m_yTitlePage);
    blit(m_plotTitlePage);
    blit(m_rightMarginPage);
    // The plot page by the rectangles asked for: a copy of its changed rows
    // leaves the rest as it is on the screen.
    if (!m_plotPage.image.isNull()) {
        const QRegion plotPart = event->region() & m_plotPage.rect;
        p.setClipping(false);
        for (const QRect &r : plotPart)
            blitPart(m_plotPage, r);
        p.setClipRegion(event->region());
        // Only a paint into the window's backing store reaches the screen (a
        // grab paints into a picture of its own).
        QBackingStore *store = backingStore();
        if (store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice())
            NoteShown(plotPart);
    }
    if (m_showCoordinates && m_mouseCoordOnTop)
        blit(m_mouseCoordPage);
    if (m_rubberBanding && m_rubberBand.isValid()) {
        // The rubber band: dotted, inverting what lies under it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen dotted(Qt::white);
        dotted.setStyle(Qt::DotLine);
        dotted.setWidth(0);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rubberBand.adjusted(0, 0, -1, -1));
    }
}

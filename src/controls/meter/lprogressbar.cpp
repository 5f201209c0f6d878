/*
 * Computes and draws a vertical segmented level meter. The meter namespace holds the arithmetic:
 * segmentGeometry places each segment from the widget size, and litCount turns a position into a
 * count of lit bottom segments. LProgressBar keeps a colour and a rectangle for each segment.
 * SetPosition swaps colours between the dim and lit tables and repaints only the segments that
 * changed. paintEvent first lays the rectangles out again if the size has changed.
 */
#include "controls/meter/lprogressbar.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace meter {

SegmentGeometry segmentGeometry(int i, int count, int width, int height)
{
    SegmentGeometry g;
    if (count < 1)
        return g;
    g.left = 0;
    g.width = width;
    // Each segment is its slot height plus two pixels and starts one pixel above its slot. For 132
    // px and 9 segments the height is 132/9 + 2 = 16, and segment 1 starts at trunc(14.67) - 1 =
    // 13.
    g.height = height / count + 2;
    const double top = double(height) / double(count) * double(i);
    g.top = int(std::trunc(top)) - 1;
    return g;
}

int litCount(int position, int argument, int max, int count)
{
    if (count < 1 || max < 1)
        return 0;
    // Example: max 100 and 5 segments give a step of 20, so position 59 truncates to 2 lit
    // segments. The ratio is then clamped to 0..count.
    const float step = float(double(max) / double(count));
    const double ratio = std::trunc(double(position) / double(step));
    int lit = ratio <= 0.0 ? 0 : ratio >= double(count) ? count
                                                        : int(ratio);
    // The unclamped argument at or above max adds one segment, so a full-scale request fills the
    // meter even when the truncated ratio falls one short.
    if (argument >= max && lit < count)
        ++lit;
    return lit;
}

} // namespace meter

LProgressBar::LProgressBar(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(14, 132);
    // relayoutIfResized does nothing while the laid-out width is 0, so the initial size is
    // recorded here as already laid out.
    m_laidOutWidth = 14;
    m_laidOutHeight = 132;
    rebuildSegments();
}

void LProgressBar::rebuildSegments()
{
    const int n = m_num[0] + m_num[1] + m_num[2];
    // The vector is filled before layout because layoutSegment reads the segment count from its
    // size.
    m_segments.assign(std::size_t(n), Segment{0, QRect()});
    for (int i = 0; i < n; ++i) {
        layoutSegment(i);
        m_segments[std::size_t(i)].colour = m_dim[groupOf(i)];
    }
}

int LProgressBar::groupOf(int i) const
{
    // Indices run from the top: the first m_num[0] belong to group 0, the next m_num[1] to group
    // 1, and the rest to group 2.
    if (i < m_num[0])
        return 0;
    if (i < m_num[0] + m_num[1])
        return 1;
    return 2;
}

void LProgressBar::layoutSegment(int i)
{
    const auto g = meter::segmentGeometry(i, SegmentCount(), m_laidOutWidth, m_laidOutHeight);
    m_segments[std::size_t(i)].rect = QRect(g.left, g.top, g.width, g.height);
}

void LProgressBar::repaintSegment(int i)
{
    update(m_segments[std::size_t(i)].rect);
}

void LProgressBar::SetPosition(int position)
{
    if (position == m_position)
        return;
    // The early return compares the raw argument. Only the clamped value is stored.
    m_position = position > m_max ? m_max : position < m_min ? m_min
                                                             : position;
    const int n = SegmentCount();
    const int lit = meter::litCount(m_position, position, m_max, n);
    for (int i = 0; i < n; ++i) {
        TColor &c = m_segments[std::size_t(i)].colour;
        // The present colour decides, tested first, second, third group.
        const bool on = i >= n - lit;
        // The bottom segments, from index n - lit, go from a dim colour to the lit colour of the
        // same group, and the others go the other way. With 9 segments and 3 lit, segments 6 to 8
        // are on.
        const TColor *from = on ? m_dim : m_lit;
        const TColor *to = on ? m_lit : m_dim;
        for (int g = 0; g < 3; ++g)
            if (c == from[g]) {
                if (to[g] != c) {
                    c = to[g];
                    repaintSegment(i);
                }
                break;
            }
    }
}

void LProgressBar::setGroupCount(int group, int count)
{
    count = std::max(0, count);
    if (count == m_num[group])
        return;
    m_num[group] = count;
    // Lit segments go dark while the stored position stays.
    rebuildSegments();
    update();
}

void LProgressBar::SetFirstNum(int count)
{
    setGroupCount(0, count);
}
void LProgressBar::SetSecondNum(int count)
{
    setGroupCount(1, count);
}
void LProgressBar::SetThirdNum(int count)
{
    setGroupCount(2, count);
}

void LProgressBar::setDimColour(int group, TColor colour)
{
    if (colour == m_dim[group])
        return;
    m_dim[group] = colour;
    // Every segment of the group takes the new colour, lit or not, and is repainted.
    for (int i = 0; i < SegmentCount(); ++i)
        if (groupOf(i) == group) {
            m_segments[std::size_t(i)].colour = colour;
            repaintSegment(i);
        }
}

void LProgressBar::setLitColour(int group, TColor colour)
{
    if (colour == m_lit[group])
        return;
    // Only segments showing the old lit colour change, so m_lit is updated after the loop that
    // compares against it.
    for (int i = 0; i < SegmentCount(); ++i)
        if (groupOf(i) == group && m_segments[std::size_t(i)].colour == m_lit[group]) {
            m_segments[std::size_t(i)].colour = colour;
            repaintSegment(i);
        }
    m_lit[group] = colour;
}

void LProgressBar::SetMax(int max)
{
    // The value is only stored. The lit segments follow on the next SetPosition.
    if (max != m_max)
        m_max = max;
}

void LProgressBar::SetMin(int min)
{
    if (min != m_min)
        m_min = min;
}

void LProgressBar::ConfigureInputLevel()
{
    // Nine segments with a max of 9 give a step of one unit per segment.
    SetFirstNum(1);
    SetSecondNum(2);
    SetThirdNum(6);
    SetMax(9);
}

void LProgressBar::ConfigureOutputLevel()
{
    SetFirstNum(1);
    SetSecondNum(3);
    SetThirdNum(4);
    SetMax(8);
}

void LProgressBar::ConfigureLimitLamp()
{
    // The dim colour is stored before the counts change, so the rebuild paints the single segment
    // with it.
    SetSecondColor(20123);
    SetFirstNum(0);
    SetSecondNum(1);
    SetThirdNum(0);
    SetMax(1);
    SetLSecondColor(4629503);
}

void LProgressBar::relayoutIfResized()
{
    if (m_laidOutWidth == 0)
        return;
    // Rectangles follow the size lazily: they are recomputed at paint time, and only when the size
    // differs from the last layout.
    if (width() == m_laidOutWidth && height() == m_laidOutHeight)
        return;
    m_laidOutWidth = width();
    m_laidOutHeight = height();
    for (int i = 0; i < SegmentCount(); ++i)
        layoutSegment(i);
}

void LProgressBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    relayoutIfResized();
    canvas::Canvas c(*this);
    c.painter().setClipRect(event->rect());
    c.setPen(0x000000);
    for (const Segment &s : m_segments) {
        if (!s.rect.intersects(event->rect()))
            continue;
        c.setBrush(s.colour);
        // The far corner is passed as left plus width, one past QRect::right().
        c.rectangle(s.rect.left(), s.rect.top(), s.rect.left() + s.rect.width(),
                    s.rect.top() + s.rect.height());
    }
}

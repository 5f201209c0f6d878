/*
 * Draws two stacked arrow buttons that step a clamped integer position. Clicks and the Up and Down
 * keys call step, which lets Changing() handlers veto a move. A held left button keeps stepping
 * through a timer until HeldPointer reports the release.
 */
#include "editor/kit/tupdown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "controls/common/theme.h"
#include "editor/kit/heldpointer.h"

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_repeat.setInterval(90);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // mousePressEvent starts the timer at 400 ms, and each timeout puts the interval back to
        // 90. So the first repeat comes after 400 ms and the rest every 90 ms.
        m_repeat.setInterval(90);
        if (m_pressed != 0)
            step(m_pressed);
    });
    // A held arrow stops repeating at its release, or when the up-down loses
    // the mouse without one (a dialog opened over it).
    HeldPointer::Handlers held;
    // Release also clears m_pressed so neither half paints pressed. The HeldPointer does not
    // swallow, so mousePressEvent still gets the press.
    held.Release = [this] {
        m_repeat.stop();
        m_pressed = 0;
        update();
    };
    (new HeldPointer(this, false))->Watch(this, held);
}

void TUpDown::SetRange(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    const int clamped = std::clamp(m_position, m_min, m_max);
    // A new range emits Changed() only when it moves the position, and sends no Changing() first.
    if (clamped != m_position) {
        m_position = clamped;
        update();
        emit Changed();
    }
}

void TUpDown::SetPosition(int p)
{
    const int clamped = std::clamp(p, m_min, m_max);
    if (clamped == m_position)
        return;
    bool allow = true;
    emit Changing(clamped, allow);
    m_position = clamped;
    update();
    emit Changed();
}

void TUpDown::step(int delta)
{
    const int wanted = m_position + delta;
    bool allow = true;
    // Handlers may clear allow to veto. A vetoed or out-of-range step is dropped, not clamped, so
    // a held up arrow at the maximum just stops.
    emit Changing(wanted, allow);
    if (!allow || wanted < m_min || wanted > m_max)
        return;
    m_position = wanted;
    update();
    emit Changed();
}

QRect TUpDown::UpRect() const
{
    return {0, 0, width(), height() / 2};
}
QRect TUpDown::DownRect() const
{
    // Odd heights give the spare pixel to the lower half: 21 pixels make an upper half of 10 and a
    // lower half of 11.
    return {0, height() / 2, width(), height() - height() / 2};
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Any press outside the upper half counts as the down arrow.
    m_pressed = UpRect().contains(event->position().toPoint()) ? +1 : -1;
    update();
    step(m_pressed);
    m_repeat.start(400); // the first repeat comes later than the next ones
}

void TUpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        step(+1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto half = [&](const QRect &r, bool up, bool pressed) {
        const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(theme::Frame);
        p.setBrush(pressed ? theme::Accent.darker(170) : theme::Panel.lighter(115));
        p.drawRoundedRect(box, 2, 2);
        const QPointF c = box.center();
        // The triangle is 2w wide and w tall, with w set to 0.32 of the shorter side; a 20 by 10
        // half gives w = 3.2.
        const qreal w = std::min(box.width(), box.height()) * 0.32;
        QPainterPath arrow;
        if (up) {
            arrow.moveTo(c.x() - w, c.y() + w / 2);
            arrow.lineTo(c.x() + w, c.y() + w / 2);
            arrow.lineTo(c.x(), c.y() - w / 2);
        } else {
            arrow.moveTo(c.x() - w, c.y() - w / 2);
            arrow.lineTo(c.x() + w, c.y() - w / 2);
            arrow.lineTo(c.x(), c.y() + w / 2);
        }
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? theme::Text : theme::DimText);
        p.drawPath(arrow);
    };
    half(UpRect(), true, m_pressed > 0);
    half(DownRect(), false, m_pressed < 0);
    if (hasFocus())
        theme::PaintFocusRing(p, QRectF(rect()), 2, palette().color(QPalette::Window),
                              {theme::Panel.lighter(115), theme::Accent.darker(170)});
}

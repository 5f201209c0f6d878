/*
 * Paints three kinds of button by hand in the theme's colours. TToggleButton keeps its own down
 * state apart from Qt's checked state, and makes direct siblings with the same non-zero group
 * index exclusive. TPowerButton inherits those rules and draws a lens with a power symbol in place
 * of the shaded key. TPageButton leaves exclusivity to Qt's auto-exclusive checkable buttons and
 * keeps one Tab stop per group, moved by focus changes, toggles and the arrow keys.
 */
#include "editor/kit/buttons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

#include "controls/common/theme.h"

namespace {

// The face of a raised or pressed key, shaded from top to bottom. Returns
// the two ends of the shade, which a focus ring meets on its inner side.
std::vector<QColor> paintKey(QPainter &p, const QRectF &r, bool down, const QColor &downColour, bool hover)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor top, bottom;
    // A down face is shaded from the down colour itself; an up face is shaded from the panel
    // colour, raised a step further while the mouse is over the key.
    if (down) {
        top = downColour.lighter(115);
        bottom = downColour.darker(125);
    } else {
        const QColor base = hover ? theme::Panel.lighter(135) : theme::Panel.lighter(118);
        top = base.lighter(125);
        bottom = base.darker(120);
    }
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(down ? downColour.lighter(150) : theme::Frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    return {top, bottom};
}

// The ground round a control: what its parent shows behind it.
QColor groundRound(const QWidget *control)
{
    // This is the widget's own Window colour, which it takes from its parent unless a palette was
    // set on it.
    return control->palette().color(QPalette::Window);
}

} // namespace

TToggleButton::TToggleButton(QWidget *parent)
    : QAbstractButton(parent),
      m_downColour(theme::Accent)
{
    // A press with the mouse takes the keyboard's focus, so that the focus
    // mark stays where the user last pressed.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The button is not made checkable, so Qt keeps no state for it: onClick applies the group
    // rules to m_down after each click.
    connect(this, &QAbstractButton::clicked, this, &TToggleButton::onClick);
}

void TToggleButton::SetCaption(const QString &caption)
{
    setText(caption);
    update();
}

void TToggleButton::SetGroupIndex(int index)
{
    m_groupIndex = index;
}

void TToggleButton::SetDownColor(const QColor &colour)
{
    m_downColour = colour;
    update();
}

void TToggleButton::SetFontColor(const QColor &colour)
{
    m_fontColour = colour;
    update();
}

QColor TToggleButton::FontColor() const
{
    return m_fontColour.isValid() ? m_fontColour : theme::Text;
}

void TToggleButton::SetDown(bool down)
{
    if (down == m_down)
        return;
    if (!down && m_groupIndex != 0 && !m_allowAllUp)
        return; // the down button of an exclusive group stays down
    applyDown(down);
}

void TToggleButton::applyDown(bool down)
{
    m_down = down;
    // Going down raises every other down button under the same parent with this group index. Their
    // m_down is set directly, so they emit nothing and skip their own group checks. Buttons under
    // other parents, and a button with no parent, are left alone.
    if (down && m_groupIndex != 0 && parentWidget()) {
        const auto siblings =
            parentWidget()->findChildren<TToggleButton *>(Qt::FindDirectChildrenOnly);
        for (TToggleButton *other : siblings) {
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->update();
            }
        }
    }
    update();
}

void TToggleButton::onClick()
{
    // A button that does not latch leaves m_down alone. Otherwise group 0 flips; in a group an up
    // button goes down, and a down one goes up only with AllowAllUp. Clicked() follows in every
    // case, changed or not.
    if (m_latching) {
        if (m_groupIndex == 0)
            applyDown(!m_down);
        else if (!m_down)
            applyDown(true);
        else if (m_allowAllUp)
            applyDown(false);
    }
    emit Clicked();
}

QSize TToggleButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // The hint is the caption width plus 16 by the font height plus 10; a 40-pixel caption in a
    // 14-pixel font gives 56 by 24.
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 10};
}

void TToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // isDown() is Qt's transient pressed state, so a push button also shows down while the mouse
    // holds it.
    const bool shownDown = m_down || isDown();
    // Insetting by half a pixel puts the one-pixel outline on pixel centres, so antialiasing draws
    // it sharp.
    const std::vector<QColor> face = paintKey(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), shownDown,
                                              m_downColour, underMouse());
    QColor letters = shownDown ? QColor(0x12, 0x12, 0x12) : FontColor();
    if (!isEnabled())
        letters = theme::DimText;
    p.setPen(letters);
    QFont f = font();
    f.setBold(shownDown);
    p.setFont(f);
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter, text());
    if (hasFocus())
        theme::PaintFocusRing(p, QRectF(rect()), 3, groundRound(this), face);
}

TPowerButton::TPowerButton(QWidget *parent)
    : TToggleButton(parent)
{
    SetDownColor(theme::Lamp);
}

QSize TPowerButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text()) + fm.height() + 18, fm.height() + 10};
}

void TPowerButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = Down() || isDown(); // a push button lights while pressed
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    // Unlike the toggle's key, this face shade follows only the transient press, never Down(): the
    // lamp alone shows the state.
    const QColor top = theme::Panel.lighter(isDown() ? 105 : 125), bottom = theme::Panel.darker(115);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(on ? DownColor().darker(130) : theme::Frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(body, 4, 4);

    // The lamp: a power symbol inside a round lens, lit while down.
    const qreal d = std::min(body.height() - 6, 16.0);
    // The lens diameter is the body height less 6, capped at 16. A 24-pixel button has a 23-pixel
    // body, so d = 16; an 18-pixel one gives 11.
    const QRectF lens(body.left() + 4, body.center().y() - d / 2, d, d);
    const QColor lit = on ? DownColor() : theme::LampOff;
    if (on) {
        QRadialGradient glow(lens.center(), d);
        glow.setColorAt(0, QColor(lit.red(), lit.green(), lit.blue(), 110));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lens.adjusted(-4, -4, 4, 4));
    }
    p.setPen(QPen(theme::Well, 1));
    p.setBrush(theme::Well);
    p.drawEllipse(lens);
    const QRectF ring = lens.adjusted(d * 0.22, d * 0.22, -d * 0.22, -d * 0.22);
    p.setPen(QPen(lit, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 120 through 300 degrees to 60, leaving the top gap where the stem stands.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(lens.center().x(), lens.top() + d * 0.16),
               QPointF(lens.center().x(), lens.center().y()));

    // Dimmer while off, and readable on the key either way.
    QColor letters = FontColor();
    if (!on)
        letters = letters.darker(125);
    letters = theme::Readable(letters, theme::Panel.lighter(125), theme::GlyphContrast);
    p.setPen(isEnabled() ? letters : theme::GreyText);
    const QRectF label(lens.right() + 4, body.top(), body.right() - lens.right() - 6, body.height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus())
        theme::PaintFocusRing(p, QRectF(rect()), 4, groundRound(this), {top, bottom});
}

TPageButton::TPageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &TPageButton::Clicked);
    // A change of the checked button can move the Tab stop; the call in the constructor gives a
    // button its stop at once.
    connect(this, &QAbstractButton::toggled, this, &TPageButton::settleTabStop);
    settleTabStop();
}

// The buttons of the group from left to right.
QList<TPageButton *> TPageButton::groupInOrder() const
{
    QList<TPageButton *> group;
    if (!parentWidget())
        return {const_cast<TPageButton *>(this)};
    group = parentWidget()->findChildren<TPageButton *>(Qt::FindDirectChildrenOnly);
    std::stable_sort(group.begin(), group.end(), [](const TPageButton *a, const TPageButton *b) {
        return a->x() < b->x();
    });
    return group;
}

// Only one button of the group takes the Tab: the one with the focus, or
// else the checked one (the first while none is checked).
void TPageButton::settleTabStop()
{
    const QList<TPageButton *> group = groupInOrder();
    if (group.isEmpty())
        return;
    TPageButton *stop = nullptr;
    for (TPageButton *b : group)
        if (b->hasFocus())
            stop = b;
    for (TPageButton *b : group)
        if (!stop && b->isChecked())
            stop = b;
    if (!stop)
        stop = group.front();
    // The others get ClickFocus: Tab skips them, but a mouse press still focuses them.
    for (TPageButton *b : group)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TPageButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Settling on each focus change lets the stop follow the focus in, and fall back to the
    // checked button once the focus leaves the group.
    settleTabStop();
}

void TPageButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    settleTabStop();
}

void TPageButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A press clicks once, ignoring auto-repeat, and the key is accepted either way so it goes
        // no further up the parents.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
    QList<TPageButton *> group = groupInOrder();
    // Hidden and disabled buttons are skipped, but this one stays so its index can be found.
    group.removeIf([this](const TPageButton *b) { return b != this && (!b->isVisible() || !b->isEnabled()); });
    const qsizetype at = group.indexOf(this);
    if (at < 0 || group.size() < 2)
        return;
    // The index wraps round: at index 0 of 4 with step -1, (0 - 1 + 4) % 4 = 3, the last button.
    const qsizetype next = (at + step + group.size()) % group.size();
    // Only the focus moves; the new button's focusInEvent then moves the Tab stop to it. Nothing
    // is checked.
    group[next]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TPageButton::SetLettering(const QColor &colour)
{
    m_lettering = colour;
    update();
}

QSize TPageButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text()) + 20, fm.height() + 12};
}

void TPageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor top = theme::Well.lighter(140), bottom = theme::Well;
    if (!isChecked() && !isDown()) {
        const QColor base = underMouse() ? theme::Panel.lighter(140) : theme::Panel.lighter(118);
        top = base.lighter(120);
        bottom = base.darker(125);
    }
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(isChecked() ? m_lettering.darker(150) : theme::Frame, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(isEnabled() ? m_lettering : theme::DimText);
    p.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus())
        theme::PaintFocusRing(p, QRectF(rect()), 3, groundRound(this), {top, bottom});
}

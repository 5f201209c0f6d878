#include "editor/kit/tfader.h"

#include <QBackingStore>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "controls/common/keptpanel.h"
#include "controls/common/theme.h"

namespace {

// The fader's slider. Once it has moved over a group that fills its own
// ground, it becomes opaque and keeps a picture of that ground with its slot
// drawn on it: a move copies the picture and draws only the cap and the filled
// part of the slot, instead of having the group repaint beneath it and the
// style draw the slot's rounded frame again. The picture is the group's own
// drawing and the style's, made on an image of the screen's kind, so the copy
// shows the very same pixels. It is made once the event loop is free after the
// first move, so that showing a page makes none, and dropped when the slider
// is hidden.
class FaderSlider : public QSlider
{
public:
    FaderSlider(Qt::Orientation orientation, QWidget *parent)
        : QSlider(orientation, parent) {}

protected:
    bool event(QEvent *e) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void Forget();
    void Keep();
    // The pictures for the present state, made when they are not; false when
    // none can be made.
    bool Pictures(QImage::Format format, qreal ratio, const QStyleOptionSlider &option);

    struct SlotSource
    {
        keptpanel::GroundSource ground;
        const QStyle *style = nullptr;
        QString sheet;
        QStyle::State state;
        Qt::Orientation orientation = Qt::Vertical;
        bool operator==(const SlotSource &) const = default;
    };
    QImage m_ground; // the owner's ground beneath the slider
    QImage m_slot;   // the ground with the slot drawn on it
    keptpanel::GroundSource m_groundFrom;
    SlotSource m_slotFrom;
    // The kind of the screen's image, from the last paint that went there.
    QImage::Format m_screenFormat = QImage::Format_Invalid;
    qreal m_screenRatio = 0;
    bool m_pending = false;
};

void FaderSlider::Forget()
{
    m_ground = QImage();
    m_slot = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool FaderSlider::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
    case QEvent::Hide:
        Forget();
        break;
    default:
        break;
    }
    return QSlider::event(e);
}

void FaderSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change != SliderValueChange || m_pending || testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { Keep(); });
}

void FaderSlider::Keep()
{
    m_pending = false;
    if (!isVisible() || m_screenFormat == QImage::Format_Invalid)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (Pictures(m_screenFormat, m_screenRatio, option))
        setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool FaderSlider::Pictures(QImage::Format format, qreal ratio, const QStyleOptionSlider &option)
{
    QWidget *owner = keptpanel::GroundOwner(this);
    if (!owner)
        return false;
    SlotSource from;
    from.ground = keptpanel::GroundOf(this, owner, format, ratio);
    if (m_ground.isNull() || !(m_groundFrom == from.ground)) {
        m_ground = keptpanel::Ground(from.ground);
        m_groundFrom = from.ground;
        m_slot = QImage();
    }
    from.style = style();
    from.sheet = styleSheet();
    from.state = option.state;
    from.orientation = orientation();
    if (m_slot.isNull() || !(m_slotFrom == from)) {
        m_slot = m_ground.copy();
        m_slot.setDevicePixelRatio(ratio);
        QPainter slot(&m_slot);
        QStyleOptionSlider groove = option;
        groove.subControls = QStyle::SC_SliderGroove;
        style()->drawComplexControl(QStyle::CC_Slider, &groove, &slot, this);
        m_slotFrom = from;
    }
    return true;
}

void FaderSlider::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const QImage::Format format = target && target->devType() == QInternal::Image
                                      ? static_cast<const QImage *>(target)->format()
                                      : QImage::Format_Invalid;
    const QTransform toDevice = p.deviceTransform();
    const qreal ratio = toDevice.m11();
    const bool imageLike = (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
                           toDevice.type() <= QTransform::TxScale && toDevice.m22() == ratio && ratio >= 1 &&
                           std::floor(ratio) == ratio;
    QBackingStore *store = backingStore();
    if (imageLike && store && target == store->paintDevice()) {
        m_screenFormat = format;
        m_screenRatio = ratio;
    }
    if (!testAttribute(Qt::WA_OpaquePaintEvent)) {
        p.end();
        QSlider::paintEvent(e);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // With the focus the slider's own frame shows: the slot is drawn with the
    // rest, or the frame would be drawn twice.
    const bool framed = hasFocus();
    bool slotShown = false;
    if (imageLike && Pictures(format, ratio, option)) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), framed ? m_ground : m_slot);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        slotShown = !framed;
    } else {
        // Opaque on an image of another kind: its ground is drawn each time.
        if (QWidget *owner = keptpanel::GroundOwner(this))
            p.drawImage(QPoint(0, 0),
                        keptpanel::Ground(keptpanel::GroundOf(this, owner, QImage::Format_ARGB32_Premultiplied, ratio)));
    }
    option.subControls = slotShown ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}

} // namespace

TFader::TFader(QWidget *parent)
    : QWidget(parent),
      m_slider(new FaderSlider(Qt::Vertical, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    m_slider->setRange(0, 100);
    m_slider->setValue(0);
    m_slider->setTracking(true);
    m_slider->setPageStep(10);
    m_slider->installEventFilter(this);
    setFocusProxy(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &TFader::onSliderValue);
    applyStyle();
}

void TFader::SetRange(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    m_slider->setRange(min, max); // a moved value comes back through onSliderValue
    onSliderValue(m_slider->value());
}

int TFader::Min() const
{
    return m_slider->minimum();
}
int TFader::Max() const
{
    return m_slider->maximum();
}

void TFader::SetPosition(int p)
{
    m_slider->setValue(std::clamp(p, Min(), Max()));
}

void TFader::SetPageSize(int step)
{
    m_slider->setPageStep(std::max(1, step));
}

void TFader::SetOrientation(Qt::Orientation orientation)
{
    m_slider->setOrientation(orientation);
    applyStyle();
}

Qt::Orientation TFader::Orientation() const
{
    return m_slider->orientation();
}

void TFader::onSliderValue(int value)
{
    if (value == m_position)
        return;
    m_position = value;
    emit Changed();
}

bool TFader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_slider && event->type() == QEvent::MouseButtonPress)
        emit Pressed();
    return QWidget::eventFilter(watched, event);
}

void TFader::applyStyle()
{
    // A recessed slot and a ridged fader cap, as on a mixing desk.
    const QString slot = theme::Well.name();
    const QString rim = theme::Frame.name();
    const QString fill = theme::Accent.darker(160).name();
    // A frame that lights in the focus colour while the fader has the focus;
    // without it, the frame's room stays empty and nothing is drawn there.
    const QString ring = QStringLiteral("QSlider { padding: 1px; }"
                                        "QSlider:focus { padding: 0; border: 1px solid %1; border-radius: 3px; }")
                             .arg(theme::Focus.name());
    if (m_slider->orientation() == Qt::Vertical) {
        m_slider->setStyleSheet(ring + QStringLiteral(
                                           "QSlider::groove:vertical { background: %1; border: 1px solid %2; width: 6px;"
                                           " border-radius: 3px; margin: 0 0; }"
                                           "QSlider::add-page:vertical { background: %3; border-radius: 3px; }"
                                           "QSlider::sub-page:vertical { background: %1; border-radius: 3px; }"
                                           "QSlider::handle:vertical { height: 26px; margin: 0 -9px; border-radius: 3px;"
                                           " border: 1px solid #0a0a0a;"
                                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9aa0a8,"
                                           " stop:0.45 #5d636b, stop:0.5 #e8e8e8, stop:0.55 #5d636b, stop:1 #3a3f46); }")
                                           .arg(slot, rim, fill));
    } else {
        m_slider->setStyleSheet(ring + QStringLiteral(
                                           "QSlider::groove:horizontal { background: %1; border: 1px solid %2; height: 6px;"
                                           " border-radius: 3px; }"
                                           "QSlider::sub-page:horizontal { background: %3; border-radius: 3px; }"
                                           "QSlider::add-page:horizontal { background: %1; border-radius: 3px; }"
                                           "QSlider::handle:horizontal { width: 22px; margin: -8px 0; border-radius: 3px;"
                                           " border: 1px solid #0a0a0a;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #9aa0a8,"
                                           " stop:0.45 #5d636b, stop:0.5 #e8e8e8, stop:0.55 #5d636b, stop:1 #3a3f46); }")
                                           .arg(slot, rim, fill));
    }
}

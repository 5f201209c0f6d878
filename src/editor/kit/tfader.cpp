#include "editor/kit/tfader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>

#include "controls/common/theme.h"

TFader::TFader(QWidget *parent)
    : QWidget(parent),
      m_slider(new QSlider(Qt::Vertical, this))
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
    // The frame stands out from the ground round the fader and inside it.
    const QString ring = QStringLiteral("QSlider { padding: 1px; }"
                                        "QSlider:focus { padding: 0; border: 1px solid %1; border-radius: 3px; }")
                             .arg(theme::FocusBorder(theme::Window, {theme::Window, theme::Panel}).name());
    // The cap reaches past the slot on either side, but stays inside the
    // focus frame of the fader's narrow slider (17 pixels), where its dark
    // rim meets the frame: the frame runs all round it.
    const QString overhang = QString::number(m_slider->orientation() == Qt::Vertical ? 4 : 8);
    if (m_slider->orientation() == Qt::Vertical) {
        m_slider->setStyleSheet(ring + QStringLiteral(
                                           "QSlider::groove:vertical { background: %1; border: 1px solid %2; width: 6px;"
                                           " border-radius: 3px; margin: 0 0; }"
                                           "QSlider::add-page:vertical { background: %3; border-radius: 3px; }"
                                           "QSlider::sub-page:vertical { background: %1; border-radius: 3px; }"
                                           "QSlider::handle:vertical { height: 26px; margin: 0 -%4px; border-radius: 3px;"
                                           " border: 1px solid #0a0a0a;"
                                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9aa0a8,"
                                           " stop:0.45 #5d636b, stop:0.5 #e8e8e8, stop:0.55 #5d636b, stop:1 #3a3f46); }")
                                           .arg(slot, rim, fill, overhang));
    } else {
        m_slider->setStyleSheet(ring + QStringLiteral(
                                           "QSlider::groove:horizontal { background: %1; border: 1px solid %2; height: 6px;"
                                           " border-radius: 3px; }"
                                           "QSlider::sub-page:horizontal { background: %3; border-radius: 3px; }"
                                           "QSlider::add-page:horizontal { background: %1; border-radius: 3px; }"
                                           "QSlider::handle:horizontal { width: 22px; margin: -%4px 0; border-radius: 3px;"
                                           " border: 1px solid #0a0a0a;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #9aa0a8,"
                                           " stop:0.45 #5d636b, stop:0.5 #e8e8e8, stop:0.55 #5d636b, stop:1 #3a3f46); }")
                                           .arg(slot, rim, fill, overhang));
    }
}

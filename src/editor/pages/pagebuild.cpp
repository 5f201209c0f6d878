#include "editor/pages/pagebuild.h"

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "controls/common/theme.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"

namespace pages {

QString ChannelSuffix(int channel)
{
    if (channel >= 0 && channel < 4)
        return QStringLiteral("In") + QChar(u'A' + channel);
    if (channel >= 4 && channel < 8)
        return QStringLiteral("Out") + QChar(u'1' + (channel - 4));
    return {};
}

QString ChannelName(const QString &prefix, int channel)
{
    return prefix + ChannelSuffix(channel);
}

QColor OutputColour(int channel)
{
    switch (channel) {
    case 4: return QColor(255, 0, 0);
    case 5: return QColor(0, 255, 0);
    case 6: return QColor(255, 255, 0);
    case 7: return QColor(0, 0, 255);
    default: return theme::Text;
    }
}

QColor OutputLettering(int channel)
{
    switch (channel) {
    case 4: return QColor(255, 90, 90);
    case 7: return QColor(110, 150, 255);
    default: return OutputColour(channel);
    }
}

namespace {

// A page group keeps the picture of its own ground, frame and title. A
// control inside it that changes (a fader or a value box during a drag) is
// not opaque, so the group is repainted beneath it, and the style draws the
// group's whole frame again for that small piece. The kept picture is copied
// instead. It is the group's own drawing, made once the event loop is free
// after the first such piece, and it is used only while everything it was
// drawn from is unchanged.
class PageGroup : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override
    {
        m_picture = QImage(); // only the groups on screen keep one
        QGroupBox::hideEvent(event);
    }

private:
    // What the picture was drawn from.
    struct Source
    {
        QStyleOptionGroupBox option;
        QFont font;
        const QStyle *style = nullptr;
    };
    bool drawnFrom(const QStyleOptionGroupBox &option, QImage::Format format, qreal scale) const;
    void keepPicture(QImage::Format format, qreal scale);

    static constexpr int CopyRows = 16;

    QImage m_picture;
    Source m_source;
    bool m_drawing = false;
    bool m_pending = false;
};

bool PageGroup::drawnFrom(const QStyleOptionGroupBox &option, QImage::Format format, qreal scale) const
{
    const QStyleOptionGroupBox &o = m_source.option;
    return !m_picture.isNull() && m_picture.format() == format && m_picture.devicePixelRatio() == scale &&
           m_source.style == style() && m_source.font == font() && o.rect == option.rect &&
           o.state == option.state && o.direction == option.direction && o.palette == option.palette &&
           o.palette.currentColorGroup() == option.palette.currentColorGroup() &&
           o.text == option.text && o.textAlignment == option.textAlignment &&
           o.textColor == option.textColor && o.features == option.features &&
           o.lineWidth == option.lineWidth && o.midLineWidth == option.midLineWidth &&
           o.subControls == option.subControls && o.activeSubControls == option.activeSubControls;
}

void PageGroup::keepPicture(QImage::Format format, qreal scale)
{
    m_pending = false;
    if (!isVisible())
        return;
    QImage picture(size() * int(scale), format);
    picture.setDevicePixelRatio(scale);
    picture.fill(palette().color(backgroundRole()));
    m_drawing = true;
    render(&picture, QPoint(), QRegion(rect()), QWidget::DrawWindowBackground);
    m_drawing = false;
    m_picture = picture;
    initStyleOption(&m_source.option);
    m_source.font = font();
    m_source.style = style();
}

void PageGroup::paintEvent(QPaintEvent *event)
{
    if (!m_drawing) {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const qreal scale = toDevice.m11();
        // A copy of the picture is the same picture only on an image of its
        // own kind (a style's blends round differently on another), one of
        // its pixels to one device pixel, over the group's opaque ground.
        const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        const QImage::Format format = target && target->devType() == QInternal::Image
                                          ? static_cast<const QImage *>(target)->format()
                                          : QImage::Format_Invalid;
        const bool copyable =
            (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
            !testAttribute(Qt::WA_StyleSheet) && autoFillBackground() &&
            palette().brush(backgroundRole()).isOpaque() && toDevice.type() <= QTransform::TxScale &&
            toDevice.m22() == scale && scale >= 1 && std::floor(scale) == scale;
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        if (copyable && drawnFrom(option, format, scale)) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // In bands of few rows: the paint engine hands a taller copy to
            // its worker threads, whose wake-up costs more than the copy.
            const QRect r = event->rect();
            const int band = std::max(1, CopyRows / int(scale));
            for (int y = r.top(); y <= r.bottom(); y += band) {
                const QRect part(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
                painter.drawImage(part, m_picture, QRectF(part.topLeft() * scale, part.size() * scale));
            }
            return;
        }
        // A piece of the group: the picture is worth keeping.
        if (copyable && !m_pending && !(QRegion(rect()) - event->region()).isEmpty()) {
            m_pending = true;
            QTimer::singleShot(0, this, [this, format, scale] { keepPicture(format, scale); });
        }
    }
    QGroupBox::paintEvent(event);
}

} // namespace

QGroupBox *MakeGroup(QWidget *rzgMain, const QString &name, const QRect &geometry)
{
    auto *group = new PageGroup(rzgMain);
    group->setObjectName(name);
    group->setGeometry(geometry);
    theme::ApplyDarkPalette(group);
    QFont f = group->font();
    f.setPixelSize(11);
    group->setFont(f);
    group->hide();
    return group;
}

namespace {

class BareGroup : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

QGroupBox *MakeBareGroup(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *group = new BareGroup(parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

QFrame *MakePanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::StyledPanel);
    // A fresh palette sets only its own roles; the rest still comes from the
    // parent (a copy of palette() would pin every role).
    QPalette p;
    p.setColor(QPalette::Window, theme::Panel);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
    return panel;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QRect &geometry, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

void SetLettering(QWidget *widget, const QColor &colour, bool bold, int pixels)
{
    QPalette p;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour); // e.g. a radio button's dot
    widget->setPalette(p);
    QFont f = widget->font();
    f.setBold(bold);
    if (pixels > 0)
        f.setPixelSize(pixels);
    widget->setFont(f);
}

QLabel *Heading(QLabel *label, int pixels)
{
    SetLettering(label, theme::Text, true, pixels);
    return label;
}

QLabel *MakeCaption(QWidget *parent, const QString &name, const QString &text,
                    const QRect &geometry)
{
    QLabel *label = MakeLabel(parent, name, text, geometry);
    QPalette p;
    p.setColor(QPalette::WindowText, theme::DimText);
    label->setPalette(p);
    return label;
}

TFader *MakeFader(QWidget *parent, const QString &name, int min, int max, int pageSize,
                  int position, const QRect &geometry, Qt::Orientation orientation)
{
    auto *fader = new TFader(parent);
    fader->setObjectName(name);
    fader->SetOrientation(orientation);
    fader->SetRange(min, max);
    fader->SetPageSize(pageSize);
    fader->SetPosition(position);
    fader->setGeometry(geometry);
    return fader;
}

TValueBox *MakeBox(QWidget *parent, const QString &name, const QString &text,
                   const QRect &geometry, bool readOnly)
{
    auto *box = new TValueBox(parent);
    box->setObjectName(name);
    box->setText(text);
    box->setReadOnly(readOnly);
    box->setGeometry(geometry);
    return box;
}

LProgressBar *MakeMeter(QWidget *parent, const QString &name, MeterKind kind,
                        const QRect &geometry)
{
    auto *meter = new LProgressBar(parent);
    meter->setObjectName(name);
    switch (kind) {
    case MeterKind::Input: meter->ConfigureInputLevel(); break;
    case MeterKind::Output: meter->ConfigureOutputLevel(); break;
    case MeterKind::LimitLamp: meter->ConfigureLimitLamp(); break;
    }
    meter->setGeometry(geometry);
    return meter;
}

} // namespace pages

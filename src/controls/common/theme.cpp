#include "controls/common/theme.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace theme {

namespace {

double Luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The widget style of the program: the platform-neutral one, whose focus
// frames are drawn as a ring in the focus colour, so that they stand apart
// from the frame of a default button.
class ThemeStyle : public QProxyStyle
{
public:
    ThemeStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect) {
            PaintFocusRing(*painter, QRectF(option->rect).adjusted(-1, -1, 1, 1), 3);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A push button draws its focus like a default button; the ring tells them apart.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            PaintFocusRing(*painter, QRectF(option->rect), 3);
    }
};

} // namespace

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor &ink, const QColor &ground, double ratio)
{
    const bool darken = Luminance(ground) > 0.18;
    QColor c = ink;
    for (int step = 0; step < 64 && Contrast(c, ground) < ratio; ++step) {
        if (darken)
            c = QColor(int(c.red() * 0.94), int(c.green() * 0.94), int(c.blue() * 0.94));
        else
            c = QColor(std::min(255, c.red() + (255 - c.red()) / 8 + 1),
                       std::min(255, c.green() + (255 - c.green()) / 8 + 1),
                       std::min(255, c.blue() + (255 - c.blue()) / 8 + 1));
    }
    return c;
}

QString FontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, Window);
    p.setColor(QPalette::WindowText, Text);
    p.setColor(QPalette::Base, Well);
    p.setColor(QPalette::AlternateBase, Panel);
    p.setColor(QPalette::Text, Text);
    p.setColor(QPalette::PlaceholderText, DimText);
    p.setColor(QPalette::Button, Panel);
    p.setColor(QPalette::ButtonText, Text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, Accent);
    p.setColor(QPalette::HighlightedText, Well);
    p.setColor(QPalette::ToolTipBase, Panel);
    p.setColor(QPalette::ToolTipText, Text);
    p.setColor(QPalette::Link, Focus);
    p.setColor(QPalette::Light, Frame.lighter(140));
    p.setColor(QPalette::Midlight, Frame);
    p.setColor(QPalette::Mid, Frame.darker(130));
    p.setColor(QPalette::Dark, Well);
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, GreyText);
    p.setColor(QPalette::Disabled, QPalette::Base, Window);
    p.setColor(QPalette::Disabled, QPalette::Button, Window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, Frame);
    return p;
}

void ApplyDarkPalette(QWidget *widget)
{
    if (!widget)
        return;
    widget->setPalette(DarkPalette());
    widget->setAutoFillBackground(true);
}

void ApplyToApplication()
{
    QApplication::setStyle(new ThemeStyle);
    QApplication::setPalette(DarkPalette());
    QFont f = QApplication::font();
    f.setFamily(FontFamily());
    f.setStyleHint(QFont::SansSerif); // a sans face where the family is missing
    QApplication::setFont(f);
}

void PaintFocusRing(QPainter &p, const QRectF &r, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Focus, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

void SetLightBox(QWidget *box, const QColor &ground)
{
    QPalette p = box->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Text, InkText);
    p.setColor(QPalette::Base, ground);
    p.setColor(QPalette::Disabled, QPalette::Text, GreyInkText);
    box->setPalette(p);
}

} // namespace theme

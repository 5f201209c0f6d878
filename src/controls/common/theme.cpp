#include "controls/common/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace theme {

namespace {

double Luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// One step of a colour towards black, or towards white, keeping its hue.
QColor Darker(const QColor &c)
{
    return {int(c.red() * 0.94), int(c.green() * 0.94), int(c.blue() * 0.94)};
}
QColor Lighter(const QColor &c)
{
    return {std::min(255, c.red() + (255 - c.red()) / 8 + 1), std::min(255, c.green() + (255 - c.green()) / 8 + 1),
            std::min(255, c.blue() + (255 - c.blue()) / 8 + 1)};
}

double LeastContrast(const QColor &c, const std::vector<QColor> &colours)
{
    double least = 21;
    for (const QColor &other : colours)
        least = std::min(least, Contrast(c, other));
    return least;
}

// The blue nearest the focus colour, lighter or darker, that stands out by
// FocusContrast from every colour of `neighbours`; none when no blue does.
std::optional<QColor> FocusBlueAgainst(const std::vector<QColor> &neighbours)
{
    QColor light = Focus, dark = Focus;
    for (int step = 0; step < 64; ++step) {
        if (LeastContrast(light, neighbours) >= FocusContrast)
            return light;
        if (LeastContrast(dark, neighbours) >= FocusContrast)
            return dark;
        light = Lighter(light);
        dark = Darker(dark);
    }
    return std::nullopt;
}

// The blue against `neighbours`, else black or white, whichever stands out more.
QColor FocusLineAgainst(const std::vector<QColor> &neighbours)
{
    if (const auto blue = FocusBlueAgainst(neighbours))
        return *blue;
    const QColor black(Qt::black), white(Qt::white);
    return LeastContrast(black, neighbours) >= LeastContrast(white, neighbours) ? black : white;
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
        const QColor ground = option->palette.color(QPalette::Window);
        if (element == PE_FrameFocusRect) {
            // A radio button or a check box is ringed whole, its mark and its
            // text: round the text alone, the ring would run into a text that
            // fills its room.
            const bool whole = qobject_cast<const QRadioButton *>(widget) || qobject_cast<const QCheckBox *>(widget);
            const QRectF r = whole ? QRectF(widget->rect()) : QRectF(option->rect).adjusted(-1, -1, 1, 1);
            PaintFocusRing(*painter, r, 3, ground, {ground});
            return;
        }
        // An edit's own focus frame is a faint line of the selection colour:
        // the edit is framed as without the focus and ringed.
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus)) {
            if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
                QStyleOptionFrame plain(*frame);
                plain.state &= ~State_HasFocus;
                QProxyStyle::drawPrimitive(element, &plain, painter, widget);
                PaintFocusRing(*painter, QRectF(option->rect), 2, ground, {option->palette.color(QPalette::Base)});
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A push button draws its focus like a default button; the ring tells them apart.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            PaintFocusRing(*painter, QRectF(option->rect), 3, option->palette.color(QPalette::Window),
                           FaceShades(option->palette.color(QPalette::Button)));
    }

    // A list's own focus outline is faint on a light face: the ring marks it.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && (option->state & State_HasFocus))
            PaintFocusRing(*painter, QRectF(option->rect), 3, option->palette.color(QPalette::Window),
                           FaceShades(option->palette.color(QPalette::Button)));
    }

private:
    // The shades of a face this style draws in `button`: its gradient runs a
    // little lighter and darker than the colour itself.
    static std::vector<QColor> FaceShades(const QColor &button) { return {button.lighter(115), button.darker(115)}; }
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
    for (int step = 0; step < 64 && Contrast(c, ground) < ratio; ++step)
        c = darken ? Darker(c) : Lighter(c);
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

FocusColours FocusRingColours(const QColor &outside, const std::vector<QColor> &face)
{
    std::vector<QColor> all(face);
    all.push_back(outside);
    if (const auto one = FocusBlueAgainst(all))
        return {*one, *one};
    return {FocusLineAgainst({outside}), FocusLineAgainst(face)};
}

QColor FocusBorder(const QColor &outside, const std::vector<QColor> &face)
{
    const FocusColours c = FocusRingColours(outside, face);
    return c.Outer;
}

void PaintFocusRing(QPainter &p, const QRectF &r, double radius, const QColor &outside,
                    const std::vector<QColor> &face)
{
    const FocusColours c = FocusRingColours(outside, face);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.Outer, 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    if (!c.OneColour()) {
        // A line inside the outer one, against the face.
        p.setPen(QPen(c.Inner, 1));
        const double inner = std::max(0.0, radius - 2);
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), inner, inner);
    }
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

#pragma once

// Comparing a group that keeps the picture of its frame with a plain group
// box: pieces drawn alone, the pixels that differ, and a style that counts
// the frames it draws.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleFactory>
#include <QWidget>

#include <string>

namespace keptpicture {

// The part `area` of the widget, drawn alone, over a colour no style uses.
inline QImage Piece(QWidget *w, const QRect &area)
{
    const qreal ratio = w->devicePixelRatioF();
    QPixmap pixmap(w->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(255, 0, 255));
    w->render(&pixmap, QPoint(), QRegion(area));
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when the pictures are the same; else how many pixels differ and the first.
inline std::string Difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                        QColor(a.pixel(x, y)).name().toStdString() + " against " +
                        QColor(b.pixel(x, y)).name().toStdString();
    return count ? std::to_string(count) + " pixels differ," + first : std::string();
}

// Counts the group frames the style draws.
class CountingStyle : public QProxyStyle
{
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        Frames += control == CC_GroupBox;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable int Frames = 0;
};

} // namespace keptpicture

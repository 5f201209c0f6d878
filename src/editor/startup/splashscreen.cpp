/*
 * Paints a fixed 460×200 splash picture: a vertical gradient with a one-pixel green border, the
 * program mark, the maker line, the product name, the version and a starting line. The splash
 * stays on top until the main window given to CloseWhenShown is shown.
 */
#include "editor/startup/splashscreen.h"

#include <QLinearGradient>
#include <QPainter>

#include "connection/protocol/constants.h"
#include "editor/startup/programicon.h"

SplashScreen::SplashScreen()
    : QSplashScreen(Picture(), Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("asScreen"));
}

QPixmap SplashScreen::Picture()
{
    constexpr int w = 460, h = 200;
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient wash(0, 0, 0, h);
    wash.setColorAt(0, QColor(0x2b, 0x3a, 0x4d));
    wash.setColorAt(1, QColor(0x12, 0x19, 0x23));
    p.fillRect(pm.rect(), wash);
    p.setPen(QColor(0x4c, 0xc3, 0x5a));
    // The rectangle is shrunk by one pixel so that the whole border line falls inside the pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));

    DrawProgramMark(p, QRectF(28, 48, 96, 96));

    // Name on two lines beside the mark: the maker's part, then "Orbilon Editor".
    const QString title = QString::fromLatin1(ProgramTitle);
    QFont big = p.font();
    big.setPixelSize(26);
    big.setBold(true);
    QFont small = p.font();
    small.setPixelSize(15);

    p.setPen(QColor(0xe8, 0xee, 0xf4));
    p.setFont(small);
    // The title is split at its last " Orbilon": the text before it becomes the small maker line,
    // and the text from "Orbilon" on becomes the large product line.
    const int split = title.lastIndexOf(QStringLiteral(" Orbilon"));
    const QString maker = split > 0 ? title.left(split) : QString();
    // When " Orbilon" is missing (-1) or begins the title (0), the maker line stays empty and the
    // whole title is used as the product.
    const QString product = split > 0 ? title.mid(split + 1) : title;
    // Every text box starts at x = 146, to the right of the 96-pixel mark, and is w - 160 = 300
    // pixels wide.
    p.drawText(QRect(146, 56, w - 160, 22), Qt::AlignLeft | Qt::AlignVCenter, maker);
    p.setFont(big);
    p.drawText(QRect(146, 78, w - 160, 36), Qt::AlignLeft | Qt::AlignVCenter, product);
    p.setFont(small);
    p.setPen(QColor(0xf2, 0xb1, 0x34));
    p.drawText(QRect(146, 116, w - 160, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(ProgramVersion));
    p.setPen(QColor(0x9a, 0xa8, 0xb8));
    p.drawText(QRect(146, 156, w - 160, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Starting..."));
    // The painter must end before the pixmap is returned so that all drawing is in it.
    p.end();
    return pm;
}

void SplashScreen::CloseWhenShown(QWidget *mainWindow)
{
    // QSplashScreen::finish waits until the main window is shown before it closes the splash.
    finish(mainWindow);
}

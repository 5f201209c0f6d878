#pragma once

// Helpers for driving modal dialogs from a test without blocking it, and for
// probing what their screenshots show.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace dialogtest {

// Runs `act` once the dialog is on screen (inside its modal loop). Should the
// act leave the dialog open, the dialog is ended after a while so that the
// test fails instead of hanging.
inline void WhenShown(QDialog *dialog, std::function<void()> act)
{
    auto *poll = new QTimer(dialog);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, act] {
        if (!dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act();
        QPointer<QDialog> d(dialog);
        QTimer::singleShot(3000, dialog, [d] {
            if (d && d->isVisible()) {
                ADD_FAILURE() << "dialog still open";
                d->QDialog::done(-1);
            }
        });
    });
    poll->start();
}

// Pixels in `area` darker than mid grey: text or lines drawn there.
inline int DarkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

inline QImage Screenshot(QWidget *w, const QString &name)
{
    const QImage image = w->grab().toImage();
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    image.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    return image;
}

} // namespace dialogtest

#include "editor/dialogs/dialogcommon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>

Qt::WindowFlags NoBorderIconFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void SetDialogBackground(QWidget *dialog)
{
    // A light blue-grey wash, lighter at the top, stretched over the window.
    QLinearGradient wash(0, 0, 0, 1);
    wash.setCoordinateMode(QGradient::ObjectMode);
    wash.setColorAt(0.0, QColor(246, 248, 251));
    wash.setColorAt(1.0, QColor(214, 222, 232));
    QPalette p = dialog->palette();
    p.setBrush(QPalette::Window, QBrush(wash));
    dialog->setPalette(p);
    dialog->setAutoFillBackground(true);
}

void ShowModalWithoutLoop(QWidget *window)
{
    if (window->isVisible())
        return;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = window->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    window->move(r.topLeft());
}

void StyleProgressBar(QProgressBar *bar, const QColor &light, const QColor &dark)
{
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid rgb(110, 120, 135); border-radius: 3px;"
                       " background: rgb(250, 250, 250); }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 %1, stop:1 %2); }")
            .arg(light.name(), dark.name()));
}

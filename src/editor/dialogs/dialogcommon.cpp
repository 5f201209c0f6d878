/*
 * Helpers the editor's dialogs share for their look and for how they are shown. They cover window
 * flags, the themed gradient background, style sheets for group panels and progress bars, buttons
 * that never become the default, centring, and showing modally without a nested event loop. Each
 * works only on the widget it is given and keeps no state of its own.
 */
#include "editor/dialogs/dialogcommon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "controls/common/theme.h"

Qt::WindowFlags NoBorderIconFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void SetDialogBackground(QWidget *dialog)
{
    // The theme's ground, a shade lighter at the top, stretched over the window.
    QLinearGradient wash(0, 0, 0, 1);
    // ObjectMode maps 0..1 onto the widget's own rectangle, so the gradient spans the whole window
    // at any size.
    wash.setCoordinateMode(QGradient::ObjectMode);
    wash.setColorAt(0.0, theme::Panel);
    wash.setColorAt(1.0, theme::Window);
    QPalette p = theme::DarkPalette();
    // Only the Window role is replaced; every other role keeps the dark palette's colour.
    p.setBrush(QPalette::Window, QBrush(wash));
    dialog->setPalette(p);
    dialog->setAutoFillBackground(true);
}

QPushButton *NewDialogButton(const QString &text, const QString &name, QWidget *parent, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (!geometry.isNull())
        button->setGeometry(geometry);
    return button;
}

QString GroupPanelSheet(const QString &selector, const QString &more)
{
    // Because %4 stands at the end of the rule, the declarations in `more` come after the defaults
    // and can override them.
    return QStringLiteral("%1 { background-color: %2; border: 1px solid %3; border-radius: 4px; %4 }")
        .arg(selector, theme::Panel.name(), theme::Frame.name(), more);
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
    // A widget not yet placed on a screen falls back to the primary screen; with no screen at all
    // the window stays where it is.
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
        QStringLiteral("QProgressBar { border: 1px solid %3; border-radius: 3px; background: %4; }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 %1, stop:1 %2); }")
            .arg(light.name(), dark.name(), theme::Frame.name(), theme::Well.name()));
}

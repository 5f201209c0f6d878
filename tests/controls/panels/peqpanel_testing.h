#pragma once

// Helpers shared by the band-table panel tests: a window to hold a panel,
// typing into a value box and confirming it as the user does.

#include "controls/panels/peqbandtable.h"
#include "support/defaultlocale.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace peqtest {

enum class Confirm { Enter, FocusOut };

// A shown, active window with the panel and a button that takes the focus away.
template<typename Panel>
struct Host
{
    QWidget window;
    Panel *panel;
    QPushButton *elsewhere;

    explicit Host(int width = 0, int height = 0)
    {
        panel = new Panel(&window);
        if (width > 0)
            panel->resize(width, height);
        elsewhere = new QPushButton(QStringLiteral("elsewhere"), &window);
        elsewhere->move(0, panel->height() + 4);
        window.resize(panel->width() + 4, panel->height() + 40);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // No value box holds the focus at the start.
        elsewhere->setFocus(Qt::OtherFocusReason);
    }
};

enum class Field { Freq, Q, Gain };

// The value box of a field in a row, on any kind of band-table panel.
template<typename Panel>
PeqValueBox *boxOf(Panel *panel, Field field, int row)
{
    return field == Field::Freq ? panel->FreqBox(row)
           : field == Field::Q  ? panel->QBox(row)
                                : panel->GainBox(row);
}

// Replaces the box's text by typing and confirms it.
inline void typeInto(QLineEdit *box, const QString &text, Confirm how, QWidget *elsewhere)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    if (how == Confirm::Enter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        elsewhere->setFocus(Qt::TabFocusReason);
}

inline QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::Text);
}

inline void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(ORBILON_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace peqtest

namespace peqtest {

// A panel as the main window sets it up: 536 x 270, seven rows, white boxes,
// silver bypass buttons, one row bypassed and one highlighted.
inline void dressForScreenshot(PeqBandTable *panel)
{
    panel->SetChannelNumber(7);
    panel->SetEditBackColor(0xFFFFFF);
    panel->SetBypassBackColor(0xC0C0C0);
    panel->OnChange = [](QObject *) {};
    panel->resize(536, 270);
    for (int row = 0; row < 7; ++row)
        panel->SetEqParamValue(row, 1000.0 * std::pow(2.0, (row * 20 - 60) / 30.0), 20 + row * 5,
                               (row - 3) * 1.5, row % 5, row == 4);
    panel->SetNowIndex(2);
}

} // namespace peqtest

#pragma once

// Helpers shared by the band-table panel tests: a window to hold a panel,
// typing into a value box and confirming it as the user does.

#include "controls/common/canvas.h"
#include "controls/panels/peqbandtable.h"
#include "controls/panels/peqrows.h"
#include "controls/response/plot.h"
#include "support/defaultlocale.h"

#include <QApplication>

#include <algorithm>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>

namespace peqtest {

enum class Confirm { Enter,
                     FocusOut };

// A shown, active window with the panel and a button that takes the focus away.
template <typename Panel>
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

// The row height of a laid-out panel, as its last layout made it (where the
// rows stand is checked from the controls themselves).
inline int RowHeight(const QWidget *panel)
{
    const auto *table = qobject_cast<const PeqPanelBase *>(panel);
    EXPECT_TRUE(table);
    return table ? table->GetRowHeight() : -1;
}

enum class Field { Freq,
                   Q,
                   Gain };

// The value box of a field in a row, on any kind of band-table panel.
template <typename Panel>
PeqValueBox *boxOf(Panel *panel, Field field, int row)
{
    return field == Field::Freq ? FreqBox(panel, row)
           : field == Field::Q  ? QBox(panel, row)
                                : GainBox(panel, row);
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

// The grid index of a frequency by the grid's own definition (1 kHz is index
// 170, each step 1/30 octave), worked out here rather than by the program's
// conversion, so that a fault in that conversion cannot hide.
inline int GridIndexOf(double hz)
{
    return 170 + int(std::lround(30.0 * std::log2(hz / 1000.0)));
}

inline QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::Text);
}

// Saves the widget's picture and returns it, for the probes of what it shows.
inline QImage saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(ORBILON_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QImage shot = w->grab().toImage();
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    return shot;
}

// Whether some pixel of the picture within the child's rectangle (shrunk by
// `inset`) has the colour, each channel within `tolerance`.
inline bool showsColour(const QImage &shot, const QWidget *child, const QColor &colour, int tolerance = 10,
                        int inset = 2)
{
    const QRect r = child->geometry().adjusted(inset, inset, -inset, -inset).intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

// Whether a child shows green lettering: a pixel whose green stands well
// above its red and blue (black, grey and white lettering have none).
inline bool showsGreen(const QImage &shot, const QWidget *child, int inset = 2)
{
    const QRect r = child->geometry().adjusted(inset, inset, -inset, -inset).intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.green() >= 60 && c.green() - std::max(c.red(), c.blue()) >= 50)
                return true;
        }
    return false;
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

// What the user sees in the picture of a dressed panel: every row's number in
// its band colour, the highlighted row's values in green and no other row's,
// white boxes, and the bypassed row's button in its own colour.
inline void expectDressedPicture(const QImage &shot, const PeqBandTable *panel)
{
    ASSERT_EQ(shot.size(), QSize(536, 270));
    const QColor white(Qt::white);
    for (int row = 0; row < 7; ++row) {
        const std::string at = "row " + std::to_string(row);
        EXPECT_TRUE(showsColour(shot, NumberLabel(panel, row), canvas::toQColor(BandColorTable[std::size_t(row)]), 40))
            << at;
        EXPECT_EQ(showsGreen(shot, FreqBox(panel, row)), row == 2) << at;
        EXPECT_EQ(showsGreen(shot, GainBox(panel, row)), row == 2) << at;
        const QRect box = FreqBox(panel, row)->geometry();
        EXPECT_EQ(shot.pixelColor(box.left() + 3, box.center().y()), white) << at;
    }
    const QColor bypassed = canvas::toQColor(8421631), silver = canvas::toQColor(0xC0C0C0);
    EXPECT_TRUE(showsColour(shot, BypassButton(panel, 4), bypassed, 30)); // the style shades the face
    EXPECT_FALSE(showsColour(shot, BypassButton(panel, 0), bypassed, 30));
    EXPECT_TRUE(showsColour(shot, BypassButton(panel, 0), silver, 30));
}

} // namespace peqtest

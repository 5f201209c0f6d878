// The value boxes of a band panel as the user sees them, set up as an output
// page sets them up: white boxes in a framed, cut-round outline, the selected
// row's numbers in green and the others' in black, found in the picture on
// the screen, enabled or not. Runs at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "support/inkcount.h"
#include "support/onscreen.h"

#include "controls/common/theme.h"
#include "controls/panels/mypeqallpass.h"
#include "peqrows.h"

namespace {

using inkcount::Count;
using inkcount::Distance;

TEST(HighDensityBandBoxLook, WhiteBoxesWithTheSelectedRowInGreen)
{
    theme::ApplyToApplication();
    QWidget window;
    theme::ApplyDarkPalette(&window);
    auto *panel = new TMyPEQAllpass(&window);
    panel->resize(480, 266);
    panel->SetChannelNumber(7);
    panel->SetUpdownVisable(false);
    panel->SetEditBackColor(0xFFFFFF);
    QPalette rows;
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::Text, Qt::black);
    panel->setPalette(rows);
    window.resize(panel->size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int r = int(window.devicePixelRatioF());
    // The selected row's green, made readable on white as every lettering is.
    const QColor green = theme::Readable(QColor(0, 176, 0), Qt::white, theme::GlyphContrast);
    for (const bool enabled : {true, false}) {
        panel->SetGainValue(2, -6.5);
        panel->SetGainValue(0, 3.2);
        panel->SetNowIndex(2);
        panel->setEnabled(enabled);
        const QImage shot = onscreen::Shot(window);
        ASSERT_FALSE(shot.isNull());
        for (const int row : {0, 2}) {
            const PeqValueBox *box = GainBox(panel, row);
            const QRect place(box->mapTo(&window, QPoint()), box->size());
            const QRect inside((place.left() + 3) * r, (place.top() + 3) * r, (place.width() - 6) * r,
                               (place.height() - 6) * r);
            const int middle = (place.top() + place.height() / 2) * r;
            const std::string which = "row " + std::to_string(row) + (enabled ? "" : " disabled");
            // White inside a frame that is not: the outline shows.
            EXPECT_LE(Distance(shot.pixel((place.left() + 3) * r, middle), Qt::white), 2) << which;
            EXPECT_GT(Distance(shot.pixel(place.left() * r, middle), Qt::white), 24) << which;
            EXPECT_GT(Distance(shot.pixel(place.left() * r, place.top() * r), Qt::white), 24) << which;
            if (!enabled)
                continue;
            const int greenInk = Count(shot, inside, green, 24);
            const int blackInk = Count(shot, inside, Qt::black, 24);
            if (row == 2) {
                EXPECT_GT(greenInk, 8 * r * r) << which;
                EXPECT_EQ(blackInk, 0) << which;
            } else {
                EXPECT_GT(blackInk, 8 * r * r) << which;
                EXPECT_EQ(greenInk, 0) << which;
            }
        }
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont());
}

} // namespace

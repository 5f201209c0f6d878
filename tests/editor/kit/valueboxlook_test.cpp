// A value box as the user sees it on a group of the dark theme: its rounded
// frame, its ground and its number in the theme's colours, read-only or not,
// found in the picture on the screen. Runs at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "support/inkcount.h"
#include "support/onscreen.h"

#include "controls/common/theme.h"
#include "editor/kit/tvaluebox.h"

namespace {

using inkcount::Count;
using inkcount::Distance;

TEST(HighDensityValueBoxLook, RoundedFrameGroundAndNumberInTheThemesColours)
{
    theme::ApplyToApplication();
    QWidget window;
    window.resize(200, 80);
    theme::ApplyDarkPalette(&window);
    auto *box = new TValueBox(&window);
    const QRect place(17, 21, 90, 22);
    box->setGeometry(place);
    box->setText(QStringLiteral("+12.0dB"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int r = int(window.devicePixelRatioF());
    const int middle = (place.top() + place.height() / 2) * r;
    // A second box to take the focus.
    auto *other = new TValueBox(&window);
    other->setGeometry(place.translated(0, 30));
    other->show();
    struct Case
    {
        bool readOnly, focused;
        QColor ground, frame;
    };
    const Case cases[] = {{false, false, theme::Well, theme::Frame},
                          {false, true, theme::Well, theme::Focus},
                          {true, false, theme::Panel, theme::Panel}};
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case &c : cases) {
        box->setReadOnly(c.readOnly);
        if (c.focused)
            box->setFocus();
        else
            other->setFocus();
        ASSERT_EQ(box->hasFocus(), c.focused);
        const QImage shot = onscreen::Shot(window);
        ASSERT_FALSE(shot.isNull());
        const char *which = c.readOnly ? "read-only" : c.focused ? "with the focus"
                                                                 : "editable";
        // The corner is cut round: the group's ground shows there.
        EXPECT_LE(Distance(shot.pixel(place.left() * r, place.top() * r), theme::Window), 2) << which;
        EXPECT_LE(Distance(shot.pixel(place.left() * r, middle), c.frame), 8) << which;
        EXPECT_LE(Distance(shot.pixel((place.left() + 4) * r, middle), c.ground), 2) << which;
        // The number, in full colour in its strokes.
        const QRect inside((place.left() + 3) * r, (place.top() + 3) * r, (place.width() - 6) * r,
                           (place.height() - 6) * r);
        EXPECT_GT(Count(shot, inside, theme::Value, 24), 8 * r * r) << which;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont());
}

} // namespace

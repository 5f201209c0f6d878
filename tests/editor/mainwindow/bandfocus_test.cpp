// The keyboard's focus on an output page's band area: a click on a box that
// only shows a value leaves it where it was, Tab reaches each band's button
// and then its row, the selected band's button takes the band's keys, and
// every control that can take the focus shows a mark that stands out from
// what lies under it and from what lies next to it. Marks are found by
// comparing grabs of the real controls with and without the focus.

#include <QApplication>

#include <algorithm>
#include <functional>

#include "controls/panels/mypeqallpass.h"
#include "focus_ring.h"
#include "support/screenprobe.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// The contrast a focus mark has to reach against the pixels it covers.
constexpr double MarkContrast = 3.0;

class BandFocus : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        QTest::mouseClick(Get<QWidget>(QStringLiteral("rzbMenuOut1")), Qt::LeftButton);
    }

    TToggleButton *BandButton(int band) { return Get<TToggleButton>(QStringLiteral("rzbEq%1Out1").arg(band)); }
    QWidget *Panel() { return Get<QWidget>(QStringLiteral("peqPeqOut1")); }

    // The controls of the panel that Tab may reach on the same screen row as
    // band `band`'s button, from left to right (the button not among them).
    QList<QWidget *> RowOf(int band)
    {
        const QRect button = BandButton(band)->geometry();
        QList<QWidget *> row;
        for (QWidget *c : Panel()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<TToggleButton *>(c) || !c->isVisible() || !c->isEnabled() ||
                !(c->focusPolicy() & Qt::TabFocus))
                continue;
            const int middle = c->geometry().center().y();
            if (middle >= button.top() && middle <= button.bottom())
                row << c;
        }
        std::sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        return row;
    }

    // Presses a key where the keyboard's focus is.
    static void Key(Qt::Key key)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    // The stops of the Tab (or Backtab) chain inside the panel from the
    // control with the focus on, until the focus leaves the panel.
    QList<QWidget *> StopsInPanel(Qt::Key key)
    {
        QList<QWidget *> stops{QApplication::focusWidget()};
        for (int step = 0; step < 100; ++step) {
            Key(key);
            QWidget *f = QApplication::focusWidget();
            if (!f || !Panel()->isAncestorOf(f) || stops.contains(f))
                break;
            stops << f;
        }
        return stops;
    }

    static QString Names(const QList<QWidget *> &controls)
    {
        QStringList names;
        for (QWidget *c : controls)
            names << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) + "@" +
                                                      QString::number(c->x()) + "," + QString::number(c->y())
                                                : c->objectName());
        return names.join(' ');
    }
};

// How far the focus mark of a control goes round it: for each side, the
// share of the pixels along that side (within a few logical pixels of the
// edge) that the focus turns into a colour standing out from the one there
// without the focus by MarkContrast or more.
struct MarkSides
{
    double Top = 0, Bottom = 0, Left = 0, Right = 0;
    double Least() const { return std::min({Top, Bottom, Left, Right}); }
};

MarkSides MarkOf(const QImage &focused, const QImage &plain)
{
    if (focused.size() != plain.size() || focused.isNull())
        return {};
    const int depth = int(3 * focused.devicePixelRatio());
    const int width = focused.width(), height = focused.height();
    auto marked = [&](int x, int y) {
        return screenprobe::Ratio(focused.pixel(x, y), plain.pixel(x, y)) >= MarkContrast;
    };
    // The share of positions along one side at which some pixel within
    // `depth` of that edge is marked.
    auto along = [&](int length, const std::function<bool(int, int)> &at) {
        int hit = 0;
        for (int i = 0; i < length; ++i)
            for (int d = 0; d < depth; ++d)
                if (at(i, d)) {
                    ++hit;
                    break;
                }
        return double(hit) / length;
    };
    MarkSides s;
    s.Top = along(width, [&](int x, int d) { return marked(x, d); });
    s.Bottom = along(width, [&](int x, int d) { return marked(x, height - 1 - d); });
    s.Left = along(height, [&](int y, int d) { return marked(d, y); });
    s.Right = along(height, [&](int y, int d) { return marked(width - 1 - d, y); });
    return s;
}

// The mark of `control`, which has the focus now and has it again after;
// of the part that holds the focus for it (the slider of a fader).
MarkSides MarkOf(QWidget *control)
{
    EXPECT_TRUE(control->hasFocus()) << control->objectName().toStdString();
    QWidget *focus = QApplication::focusWidget();
    const QImage focused = focus->grab().toImage();
    focus->clearFocus();
    const QImage plain = focus->grab().toImage();
    focus->setFocus(Qt::TabFocusReason);
    return MarkOf(focused, plain);
}

TEST_F(BandFocus, ClickOnABoxThatOnlyShowsAValueLeavesTheFocusWhereItWas)
{
    QTest::mouseClick(BandButton(3), Qt::LeftButton);
    QWidget *before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    auto *gainBar = Get<TFader>(QStringLiteral("isEqGainOut1"));
    for (const char *name : {"cvdEqFreqOut1", "cvdEqBwOut1", "cvdEqGainOut1", "cvdLowCutFreqOut1",
                             "cvdHighCutFreqOut1", "cvdGainOut1"}) {
        auto *box = Get<TValueBox>(QLatin1String(name));
        ASSERT_TRUE(box->isReadOnly()) << name;
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_FALSE(box->hasFocus()) << name;
        EXPECT_EQ(QApplication::focusWidget(), before) << name << " took " << Names({QApplication::focusWidget()}).toStdString();
        // The keys still step the selected band.
        const int gain = gainBar->Position();
        Key(Qt::Key_Up);
        EXPECT_EQ(gainBar->Position(), gain + 1) << name;
    }
}

TEST_F(BandFocus, TheSelectedBandsButtonTakesTheFocusAndItsKeys)
{
    auto *freq = Get<TFader>(QStringLiteral("isEqFreqOut1"));
    auto *q = Get<TFader>(QStringLiteral("isEqBwOut1"));
    auto *gain = Get<TFader>(QStringLiteral("isEqGainOut1"));
    const struct
    {
        Qt::Key key;
        TFader *bar;
        int step;
    } keys[] = {{Qt::Key_Right, freq, 1}, {Qt::Key_Left, freq, -1}, {Qt::Key_Up, gain, 1}, {Qt::Key_Down, gain, -1}, {Qt::Key_Plus, q, 1}, {Qt::Key_Minus, q, -1}};
    for (int band : {4, 1, 7}) {
        QTest::mouseClick(BandButton(band), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), BandButton(band));
        for (const auto &k : keys) {
            const int before = k.bar->Position();
            Key(k.key);
            EXPECT_EQ(k.bar->Position(), before + k.step) << band << " " << QTest::toString(k.key);
            EXPECT_EQ(QApplication::focusWidget(), BandButton(band)) << QTest::toString(k.key);
        }
        EXPECT_EQ(Get<TMyPEQAllpass>(QStringLiteral("peqPeqOut1"))->GetNowIndex(), band - 1);
    }
    // Space on another band's button, reached with Tab, selects that band
    // and keeps the focus there.
    BandButton(5)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    EXPECT_TRUE(BandButton(5)->Down());
    EXPECT_EQ(QApplication::focusWidget(), BandButton(5));
}

TEST_F(BandFocus, TabVisitsEachBandsButtonThenItsRow)
{
    QList<QWidget *> expected;
    for (int band = 1; band <= 7; ++band) {
        const QList<QWidget *> row = RowOf(band);
        ASSERT_GE(row.size(), 4) << "band " << band << ": " << Names(row).toStdString();
        expected << BandButton(band) << row;
    }
    BandButton(1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Names(StopsInPanel(Qt::Key_Tab)), Names(expected));
    // From the last control of band 7's row back to band 1's button.
    expected.back()->setFocus(Qt::BacktabFocusReason);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Names(StopsInPanel(Qt::Key_Backtab)), Names(expected));
}

TEST_F(BandFocus, EveryControlThatTakesTheFocusShowsIt)
{
    // Band 1 is selected (its button down); the others are up.
    QTest::mouseClick(BandButton(1), Qt::LeftButton);
    QList<QWidget *> controls;
    for (int band = 1; band <= 7; ++band)
        controls << BandButton(band) << RowOf(band);
    for (const char *name : {"isEqFreqOut1", "isEqBwOut1", "isEqGainOut1"})
        controls << Get<QWidget>(QLatin1String(name));
    for (QWidget *c : controls) {
        c->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c->hasFocus()) << Names({c}).toStdString();
        const MarkSides s = MarkOf(c);
        EXPECT_GE(s.Least(), 0.6) << Names({c}).toStdString() << ": top " << s.Top << ", bottom " << s.Bottom
                                  << ", left " << s.Left << ", right " << s.Right;
        // The ring against what lies next to it, outside and inside (both
        // ends of a shaded face), not against what it covers.
        const focusring::Ring ring = focusring::Measure(*w, QApplication::focusWidget());
        EXPECT_GE(ring.Share(), focusring::MarkShare)
            << Names({c}).toStdString() << ": " << ring.Standing << " of " << ring.Positions
            << " places stand, weakest " << ring.Weakest << " : 1";
    }
    BandButton(1)->setFocus(Qt::TabFocusReason);
}

} // namespace

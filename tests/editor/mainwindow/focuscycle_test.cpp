// Every stop of the main window's Tab chain, on every page and in every
// language, shows where the keyboard's focus is: a mark that stands out from
// every colour next to it, on its outer side and on its inner side. The
// chain meets keys that are down (a selected band, a cut that is bypassed,
// the routed inputs, the shown page), light boxes and lists, the rows'
// bypass buttons (one of them bypassed) and faders.
//
// The mark is measured as focus_ring.h tells.

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <algorithm>

#include "focus_ring.h"
#include "window_fixture.h"

using namespace wintest;
using focusring::Ring;

namespace {

struct Language
{
    const char *Item;
};
void PrintTo(const Language &l, std::ostream *os)
{
    *os << l.Item;
}

class FocusCycle : public WindowTest, public ::testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        QAction *item = w->findChild<QAction *>(QLatin1String(GetParam().Item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        Settle();
    }
    void TearDown() override
    {
        if (QAction *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
    }

    static QString NameOf(QWidget *c)
    {
        QString name = c->objectName();
        for (QWidget *p = c; name.isEmpty() && p; p = p->parentWidget())
            if (!p->objectName().isEmpty())
                name = QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(" in ") +
                       p->objectName() + QStringLiteral("@%1,%2").arg(c->x()).arg(c->y());
        return name;
    }

    Ring Measure(QWidget *f) { return focusring::Measure(*w, f); }
};

TEST_P(FocusCycle, EveryStopOfEveryPageShowsItsFocusAgainstAllItsNeighbours)
{
    QStringList weak;
    int stops = 0;
    for (const char *page : {"rzbMenuGain", "rzbMenuGate", "rzbMenuOut1", "rzbMenuOut2", "rzbMenuOut3",
                             "rzbMenuOut4", "rzbMenuComp", "rzbMenuDelay", "rzbMenuMatrix"}) {
        auto *button = Get<TPageButton>(QLatin1String(page));
        button->click();
        if (QLatin1String(page) == QLatin1String("rzbMenuOut1")) {
            // A bypassed band: its row's button takes the light red face.
            QList<QPushButton *> bypass = Get<QWidget>(QStringLiteral("peqPeqOut1"))->findChildren<QPushButton *>();
            std::sort(bypass.begin(), bypass.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
            ASSERT_GE(bypass.size(), 3);
            bypass[2]->click();
        }
        button->setFocus(Qt::TabFocusReason);
        Settle();
        // Once round the chain, from the page bar back to it.
        QList<QWidget *> seen;
        for (int step = 0; step < 400; ++step) {
            QWidget *f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr) << page << " after " << step << " Tabs";
            if (seen.contains(f))
                break;
            seen << f;
            const Ring r = Measure(f);
            ++stops;
            if (r.Marked == 0 || r.Share() < focusring::MarkShare)
                weak << QStringLiteral("%1 %2: %3 of %4 places stand (%5 marked), weakest %6 : 1")
                            .arg(QLatin1String(page), NameOf(f))
                            .arg(r.Standing)
                            .arg(r.Positions)
                            .arg(r.Marked)
                            .arg(r.Marked ? r.Weakest : 1.0, 0, 'f', 2);
            QTest::keyClick(f, Qt::Key_Tab);
            Settle();
        }
        EXPECT_EQ(QApplication::focusWidget(), seen.value(0)) << page << ": the chain did not come round";
    }
    EXPECT_GT(stops, 9 * 2);
    EXPECT_TRUE(weak.isEmpty()) << weak.size() << " of " << stops << " stops:\n"
                                << weak.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FocusCycle,
                         ::testing::Values(Language{"English"}, Language{"German"}, Language{"ChineseSimplified"}),
                         [](const ::testing::TestParamInfo<Language> &info) { return std::string(info.param.Item); });

} // namespace

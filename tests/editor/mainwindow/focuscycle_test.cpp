// Every stop of the main window's Tab chain, on every page and in every
// language, shows where the keyboard's focus is: a mark that stands out from
// every colour next to it, on its outer side and on its inner side. The
// chain meets keys that are down (a selected band, a cut that is bypassed,
// the routed inputs, the shown page), light boxes and lists, the rows'
// bypass buttons (one of them bypassed) and faders.
//
// The mark is found in grabs of the window round the control, taken with the
// focus and without it: the pixels that the focus changes. Along every side
// of the control, the run of changed pixels that starts nearest its edge is
// the ring; its outermost pixel is compared with the unchanged pixel just
// outside the run (the ground round the control, or a frame line left
// standing), its innermost pixel with the unchanged pixel just inside (the
// face, at the shade it has there: both ends of a shaded face are met along
// the left and right sides). The contrast is that of the relative luminances
// of the grabbed colours, by the published formula.

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "window_fixture.h"

using namespace wintest;

namespace {

// The contrast a focus mark has to reach against what lies next to it.
constexpr double MarkContrast = 3.0;
// The share of the ring's length (corners left aside) that has to reach it.
constexpr double MarkShare = 0.8;

// The relative luminance of a grabbed colour and the contrast ratio of two
// (1 for none, 21 for black on white).
double Channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double RelativeLuminance(QRgb c)
{
    return 0.2126 * Channel(qRed(c)) + 0.7152 * Channel(qGreen(c)) + 0.0722 * Channel(qBlue(c));
}
double ContrastRatio(QRgb a, QRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether the focus changed a pixel (anything beyond rounding).
bool Changed(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6;
}

// What the ring of one control shows along its sides.
struct Ring
{
    int Positions = 0;   // places along the sides, corners left aside
    int Marked = 0;      // of those, where the focus changed a pixel near the edge
    int Standing = 0;    // of those, where the ring reaches MarkContrast on both sides
    double Weakest = 21; // the lowest contrast met at a marked place
    double Share() const { return Positions ? double(Standing) / Positions : 0; }
};

// `focused` and `plain` are grabs of the same area of the window; `control`
// is the control's rectangle in them, in device pixels; `ratio` device pixels
// per logical one.
Ring RingOf(const QImage &focused, const QImage &plain, const QRect &control, int ratio)
{
    Ring ring;
    const int reach = 5 * ratio; // how far inside the edge the ring may start
    const int corner = 6 * ratio;
    // One place: walking from the edge inwards along (dx, dy) from (x, y),
    // the pixel just outside the control first.
    auto measure = [&](int x, int y, int dx, int dy, int depth) {
        ++ring.Positions;
        auto at = [&](int step, const QImage &image) { return image.pixel(x + dx * step, y + dy * step); };
        const QRect all = focused.rect();
        auto inside = [&](int step) { return all.contains(x + dx * step, y + dy * step); };
        int first = -1;
        for (int s = 0; s <= reach && s < depth && inside(s); ++s)
            if (Changed(at(s, focused), at(s, plain))) {
                first = s;
                break;
            }
        if (first < 0 || !inside(first - 1))
            return;
        ++ring.Marked;
        int last = first;
        while (last + 1 < depth && inside(last + 1) && Changed(at(last + 1, focused), at(last + 1, plain)))
            ++last;
        double weakest = ContrastRatio(at(first, focused), at(first - 1, plain));
        if (last + 1 < depth && inside(last + 1))
            weakest = std::min(weakest, ContrastRatio(at(last, focused), at(last + 1, plain)));
        ring.Weakest = std::min(ring.Weakest, weakest);
        if (weakest >= MarkContrast)
            ++ring.Standing;
    };
    const int half = std::min(control.width(), control.height()) / 2;
    for (int x = control.left() + corner; x <= control.right() - corner; ++x) {
        measure(x, control.top(), 0, 1, half);
        measure(x, control.bottom(), 0, -1, half);
    }
    for (int y = control.top() + corner; y <= control.bottom() - corner; ++y) {
        measure(control.left(), y, 1, 0, half);
        measure(control.right(), y, -1, 0, half);
    }
    return ring;
}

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

    // The ring of the control with the focus, from grabs of the window
    // round it with the focus and without.
    Ring Measure(QWidget *f)
    {
        const int margin = 3;
        const QRect area = QRect(f->mapTo(w.get(), QPoint(0, 0)), f->size()).adjusted(-margin, -margin, margin, margin);
        const QImage focused = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        f->clearFocus();
        QCoreApplication::processEvents();
        const QImage plain = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        f->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const int ratio = int(std::lround(focused.devicePixelRatio()));
        const QRect control(margin * ratio, margin * ratio, f->width() * ratio, f->height() * ratio);
        return RingOf(focused, plain, control, ratio);
    }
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
            if (r.Marked == 0 || r.Share() < MarkShare)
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

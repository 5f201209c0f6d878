// A fader on a group that fills its own ground shows on the screen exactly
// what a plain slider with the same style sheet shows there, at every
// position, enabled or not, with the focus or without; once it has moved, a
// move repaints nothing beneath it. Runs at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QPaintEvent>
#include <QSlider>
#include <QTest>

#include <string>

#include "support/onscreen.h"

#include "editor/kit/tfader.h"

namespace {

using onscreen::Difference;
using onscreen::PaintCount;
using onscreen::PatternedGround;
using onscreen::Shot;

// Two groups of the same ground, a patterned one so that a wrong place of the
// copied ground shows: a fader in one, a plain slider styled as the fader's
// in the other.
struct Pair
{
    QWidget window;
    QWidget *groups[2];
    TFader *fader;
    QSlider *plain;

    explicit Pair(Qt::Orientation orientation)
    {
        window.resize(300, 260);
        for (int k = 0; k < 2; ++k) {
            groups[k] = new QWidget(&window);
            groups[k]->setGeometry(10 + 140 * k, 10, 120, 240);
            PatternedGround(groups[k]);
        }
        const QRect place = orientation == Qt::Vertical ? QRect(30, 12, 44, 210) : QRect(6, 90, 108, 40);
        fader = new TFader(groups[0]);
        fader->SetOrientation(orientation);
        fader->SetRange(0, 300);
        fader->setGeometry(place);
        auto *holder = new QWidget(groups[1]);
        holder->setGeometry(place);
        plain = new QSlider(orientation, holder);
        plain->setRange(0, 300);
        plain->setStyleSheet(fader->findChild<QSlider *>()->styleSheet());
        window.show();
        QCoreApplication::processEvents();
        // Where the fader's layout put its slider.
        plain->setGeometry(fader->findChild<QSlider *>()->geometry());
        QCoreApplication::processEvents();
    }

    void set(int position, bool enabled)
    {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        fader->SetPosition(position);
        plain->setValue(position);
        fader->setEnabled(enabled);
        plain->setEnabled(enabled);
    }

    // The two groups on the screen, in device pixels.
    std::string compare(const QImage &shot) const
    {
        const qreal r = window.devicePixelRatioF();
        auto device = [r](const QRect &q) { return QRect(q.topLeft() * r, q.size() * r); };
        return Difference(shot, device(groups[0]->geometry()), device(groups[1]->geometry()));
    }
};

TEST(HighDensityFaderGround, ShowsWhatThePlainSliderShows)
{
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        Pair pair(orientation);
        for (const bool enabled : {true, false})
            for (int position = 0; position <= 300; position += 1) {
                pair.set(position, enabled);
                EXPECT_EQ(pair.compare(Shot(pair.window)), "")
                    << "orientation " << orientation << " enabled " << enabled << " position " << position;
            }
        // With the focus: each in turn, compared with the other's shot.
        pair.set(120, true);
        pair.fader->findChild<QSlider *>()->setFocus();
        const QImage faderFocused = Shot(pair.window);
        pair.plain->setFocus();
        const QImage plainFocused = Shot(pair.window);
        const qreal r = pair.window.devicePixelRatioF();
        auto device = [r](const QRect &q) { return QRect(q.topLeft() * r, q.size() * r); };
        QImage both = faderFocused.copy();
        for (int y = 0; y < both.height(); ++y)
            for (int x = 0; x < both.width(); ++x)
                if (device(pair.groups[1]->geometry()).contains(x, y))
                    both.setPixel(x, y, plainFocused.pixel(x, y));
        EXPECT_EQ(pair.compare(both), "") << "orientation " << orientation << " with the focus";
    }
}

TEST(HighDensityFaderGround, AMoveRepaintsNothingBeneathTheFader)
{
    Pair pair(Qt::Vertical);
    pair.set(100, true);
    Shot(pair.window);
    // The first move paints as the style does; after it the fader keeps its
    // ground.
    pair.set(140, true);
    Shot(pair.window);
    PaintCount group, fader;
    pair.groups[0]->installEventFilter(&group);
    pair.fader->installEventFilter(&fader);
    pair.fader->SetPosition(180);
    Shot(pair.window);
    EXPECT_EQ(group.paints, 0);
    EXPECT_EQ(fader.paints, 0);
    // It shows the move all the same.
    pair.plain->setValue(180);
    EXPECT_EQ(pair.compare(Shot(pair.window)), "");
}

} // namespace

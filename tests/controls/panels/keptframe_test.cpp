// A band panel that fills its own ground keeps the picture of its frame: a
// row's repaint copies it instead of having the style draw the whole frame
// again, nothing beneath the panel is drawn again, and every piece of it is
// the picture a plain group box of the same settings draws over the same
// ground. Run at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include "controls/common/theme.h"
#include "controls/panels/peqpanelbase.h"
#include "support/keptpicture.h"

namespace {

using keptpicture::CountingStyle;
using keptpicture::Difference;
using keptpicture::Piece;

// The panel's own drawing, without rows.
class RowlessPanel : public PeqPanelBase
{
public:
    using PeqPanelBase::PeqPanelBase;

protected:
    const RowControls *rowControls(int) const override { return nullptr; }
    void layoutRows() override {}
};

// The ground the panel stands on; counts the pieces of it drawn.
class Ground : public QWidget
{
public:
    Ground()
    {
        resize(520, 300);
        theme::ApplyDarkPalette(this);
    }
    int Painted = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++Painted; }
};

constexpr QRect Geometry{13, 8, 480, 266};

// The settings the output page gives its panel: light rows, the ground's colour.
void AsThePageSetsIt(QGroupBox *group)
{
    group->setGeometry(Geometry);
    QPalette rows;
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::Text, Qt::black);
    rows.setColor(QPalette::Button, QColor(0xd4, 0xd4, 0xd4));
    rows.setColor(QPalette::ButtonText, Qt::black);
    group->setPalette(rows);
}

class HighDensityPanelFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = new RowlessPanel(&keptGround);
        AsThePageSetsIt(panel);
        panel->setAutoFillBackground(true);
        plain = new QGroupBox(&plainGround);
        AsThePageSetsIt(plain);
        keptGround.show();
        plainGround.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&keptGround));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainGround));
    }

    // Every piece drawn alone, and the whole, the same on both grounds.
    void ExpectSamePictures(const char *when)
    {
        const QPoint at = Geometry.topLeft();
        const QRect pieces[] = {
            QRect(40, 60, 60, 20).translated(at),                     // a value box inside
            QRect(-4, -4, 70, 30).translated(at),                     // the top left corner
            QRect(Geometry.width() - 9, 100, 14, 40).translated(at),  // across the right edge
            QRect(30, Geometry.height() - 12, 70, 16).translated(at), // across the bottom edge
            QRect(0, 0, 520, 300),                                    // the whole ground
        };
        // The first piece has the panel keep its picture, once the event
        // loop is free; the pieces after it are copied from it.
        Piece(&keptGround, pieces[0]);
        QCoreApplication::processEvents();
        for (const QRect &r : pieces)
            EXPECT_EQ(Difference(Piece(&keptGround, r), Piece(&plainGround, r)), "")
                << when << ": piece " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }

    Ground keptGround, plainGround;
    RowlessPanel *panel = nullptr;
    QGroupBox *plain = nullptr;
};

TEST_F(HighDensityPanelFrame, EveryPieceAsAPlainGroupDrawsIt)
{
    ExpectSamePictures("untitled");
    for (QGroupBox *g : {static_cast<QGroupBox *>(panel), plain})
        g->setTitle(QStringLiteral("EQ"));
    ExpectSamePictures("titled");
    for (QGroupBox *g : {static_cast<QGroupBox *>(panel), plain})
        g->resize(420, 220);
    ExpectSamePictures("resized");
    for (QGroupBox *g : {static_cast<QGroupBox *>(panel), plain})
        g->setEnabled(false);
    ExpectSamePictures("disabled");
}

TEST_F(HighDensityPanelFrame, ARowsRepaintDrawsNoFrameAndNothingBeneath)
{
    CountingStyle style;
    panel->setStyle(&style);
    auto *row = new QWidget(panel);
    row->setGeometry(40, 60, 60, 20);
    row->show();
    panel->repaint();
    // The first repaint of the row draws the panel and has it keep its
    // picture; every repaint after it is a copy, over no ground drawn again.
    row->repaint();
    QCoreApplication::processEvents();
    const int frames = style.Frames;
    const int ground = keptGround.Painted;
    for (int i = 0; i < 5; ++i)
        row->repaint();
    EXPECT_EQ(style.Frames, frames);
    EXPECT_EQ(keptGround.Painted, ground);
    // A changed panel is drawn again, not copied from the old picture.
    panel->setTitle(QStringLiteral("EQ"));
    row->repaint();
    EXPECT_GT(style.Frames, frames);
    panel->setStyle(nullptr);
}

} // namespace

// A page group keeps the picture of its frame: a child's repaint copies it
// instead of having the style draw the whole frame again, and every piece
// of it is the picture a plain group box of the same settings draws. Run at
// ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QTest>

#include "controls/common/theme.h"
#include "editor/pages/pagebuild.h"
#include "support/keptpicture.h"

namespace {

using keptpicture::CountingStyle;
using keptpicture::Difference;
using keptpicture::Piece;

// A group as the pages make one, without their maker: the truth to compare with.
QGroupBox *PlainGroup(QWidget *parent, const QRect &geometry)
{
    auto *group = new QGroupBox(parent);
    group->setGeometry(geometry);
    theme::ApplyDarkPalette(group);
    QFont f = group->font();
    f.setPixelSize(11);
    group->setFont(f);
    return group;
}

class HighDensityPageGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (QWidget *host : {&keptHost, &plainHost}) {
            host->resize(500, 320);
            theme::ApplyDarkPalette(host);
        }
        kept = pages::MakeGroup(&keptHost, QStringLiteral("rzgParamTest"), Geometry);
        plain = PlainGroup(&plainHost, Geometry);
        kept->show();
        keptHost.show();
        plainHost.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&keptHost));
    }

    // Every piece drawn alone, and the whole, the same in both groups.
    void ExpectSamePictures(const char *when)
    {
        const QRect pieces[] = {
            {200, 120, 17, 168},                  // a fader's column inside
            {0, 0, 60, 30},                       // the title's corner
            {Geometry.width() - 9, 100, 9, 40},   // across the right edge
            {30, Geometry.height() - 12, 70, 12}, // across the bottom edge
            {40, 80, 262, 21},                    // a row of value boxes
        };
        // The first piece has the group keep its picture, once the event
        // loop is free; the pieces after it are copied from it.
        Piece(kept, pieces[0]);
        QCoreApplication::processEvents();
        for (const QRect &r : pieces)
            EXPECT_EQ(Difference(Piece(kept, r), Piece(plain, r)), "")
                << when << ": piece " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_EQ(Difference(kept->grab().toImage().convertToFormat(QImage::Format_RGB32),
                             plain->grab().toImage().convertToFormat(QImage::Format_RGB32)),
                  "")
            << when << ": the whole group";
    }

    static constexpr QRect Geometry{5, 7, 480, 300};
    QWidget keptHost, plainHost;
    QGroupBox *kept = nullptr;
    QGroupBox *plain = nullptr;
};

TEST_F(HighDensityPageGroup, EveryPieceAsAPlainGroupDrawsIt)
{
    ExpectSamePictures("untitled");
    for (QGroupBox *g : {kept, plain})
        g->setTitle(QStringLiteral("Parameter"));
    ExpectSamePictures("titled");
    for (QGroupBox *g : {kept, plain})
        g->resize(420, 260);
    ExpectSamePictures("resized");
    for (QGroupBox *g : {kept, plain})
        g->setEnabled(false);
    ExpectSamePictures("disabled");
    for (QGroupBox *g : {kept, plain}) {
        QFont f = g->font();
        f.setPixelSize(15);
        g->setFont(f);
    }
    ExpectSamePictures("larger font");
}

TEST_F(HighDensityPageGroup, AChildsRepaintDrawsNoFrame)
{
    CountingStyle style;
    kept->setStyle(&style);
    auto *child = new QWidget(kept);
    child->setGeometry(200, 120, 17, 168);
    child->show();
    kept->repaint();
    EXPECT_GE(style.Frames, 1);
    for (const QString &title : {QString(), QStringLiteral("Parameter")}) {
        kept->setTitle(title);
        kept->repaint();
        // The first repaint of the child draws the group and has it keep its
        // picture; every repaint after it is a copy.
        child->repaint();
        QCoreApplication::processEvents();
        const int drawn = style.Frames;
        for (int i = 0; i < 5; ++i)
            child->repaint();
        EXPECT_EQ(style.Frames, drawn) << "title " << title.toStdString();
    }
    // A changed group is drawn again, not copied from the old picture.
    kept->setTitle(QStringLiteral("Gain"));
    const int titled = style.Frames;
    child->repaint();
    EXPECT_GT(style.Frames, titled);
    kept->setStyle(nullptr);
}

} // namespace

// The matrix editor built with its page alone: the pages' controls, a
// conversation without a link and a fake window that holds the page
// buttons. No main window.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include "editor/kit/buttons.h"
#include "editor/mainwindow/matrixeditor.h"
#include "room_fixture.h"

namespace {

class FakeMatrixWindow : public MatrixEditor::Window
{
public:
    FakeMatrixWindow()
    {
        for (Page p : {Page::Out1, Page::Out2, Page::Out3, Page::Out4, Page::Comp, Page::Delay, Page::Gain,
                       Page::Matrix, Page::Gate}) {
            auto *b = new TPageButton(&bar);
            b->setCheckable(true);
            Buttons[p] = b;
        }
        Buttons[Page::Matrix]->setChecked(true);
    }
    TPageButton *PageButton(Page page) const override { return Buttons.at(page); }

    QWidget bar;
    std::map<Page, TPageButton *> Buttons;
};

class MatrixRoom : public roomtest::RoomTest
{
protected:
    FakeMatrixWindow window;
    MatrixEditor editor{pages.Matrix, image, window};
};

TEST_F(MatrixRoom, ARoutingButtonSetsItsInputsBitOfItsOutput)
{
    Offline([](LUnitControl &im) { im.SetMatrix(5, 0b0101); });
    const uint16_t others[] = {image.GetMatrix(4), image.GetMatrix(6), image.GetMatrix(7)};
    TToggleButton *inA = pages.Matrix.Routes[1][0]; // Out2's InA
    inA->SetDown(true);
    QTest::mouseClick(inA, Qt::LeftButton); // up again: bit 0 goes
    EXPECT_EQ(image.GetMatrix(5), 0b0100);
    QTest::mouseClick(pages.Matrix.Routes[1][3], Qt::LeftButton); // Out2's InD down
    EXPECT_EQ(image.GetMatrix(5), 0b1100);
    EXPECT_EQ(image.GetMatrix(4), others[0]);
    EXPECT_EQ(image.GetMatrix(6), others[1]);
    EXPECT_EQ(image.GetMatrix(7), others[2]);
}

TEST_F(MatrixRoom, ABlockLabelClicksThePageItLeadsTo)
{
    QSignalSpy out3(window.Buttons[Page::Out3], &QAbstractButton::clicked);
    QTest::mouseClick(pages.Matrix.Rows[6].Xover, Qt::LeftButton); // Out3's XOVER
    EXPECT_EQ(out3.count(), 1);
    EXPECT_TRUE(window.Buttons[Page::Out3]->isChecked());
    EXPECT_FALSE(window.Buttons[Page::Matrix]->isChecked());

    QSignalSpy gain(window.Buttons[Page::Gain], &QAbstractButton::clicked);
    QTest::mouseClick(pages.Matrix.Rows[7].Delay, Qt::LeftButton); // Out4's DELAY
    EXPECT_EQ(gain.count(), 1);
}

} // namespace

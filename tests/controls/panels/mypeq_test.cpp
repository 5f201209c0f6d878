/*
 * Drives the band panel TMyPEQ through its row controls, which the peqtest helpers find by widget
 * order within each row. It checks layout, parsing of typed values, up-down stepping, setters and
 * a painted screenshot. Most tests build the panel inside a Host, which also gives a widget to
 * move focus to, and set OnChange to count or record reports. Typed cases run under a chosen
 * DefaultLocale and are confirmed either by Enter or by leaving the box. Each case must end with
 * one report, the row selected, and the box and its button agreeing on a grid position.
 */
#include "peqpanel_testing.h"

#include "connection/protocol/conversions.h"
#include "controls/panels/mypeq.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <vector>

using namespace peqtest;

namespace {

// The controls only this panel has: the header's five labels (the first of
// its labels), the up-down buttons of a row from left to right (frequency,
// Q, gain) and the bypass boxes in the order of the rows.
QLabel *TitleLabel(const QWidget *panel, int k)
{
    return PeqRowInOrder<QLabel>(panel, k, "title label");
}
PeqUpDown *RowButton(const QWidget *panel, int row, int k)
{
    const std::vector<PeqUpDown *> buttons = PeqRowControls<PeqUpDown>(panel, row);
    // A row must hold exactly three up-down buttons; otherwise nullptr goes to PeqRowControl
    // together with what was expected and the row.
    return PeqRowControl(buttons.size() == 3 ? buttons[std::size_t(k)] : nullptr, "three up-down buttons", row);
}
PeqUpDown *FreqButton(const QWidget *panel, int row)
{
    return RowButton(panel, row, 0);
}
PeqUpDown *QButton(const QWidget *panel, int row)
{
    return RowButton(panel, row, 1);
}
PeqUpDown *GainButton(const QWidget *panel, int row)
{
    return RowButton(panel, row, 2);
}
QCheckBox *BypassBox(const QWidget *panel, int row)
{
    return PeqRowInOrder<QCheckBox>(panel, row, "bypass box");
}

// Any field other than Freq or Q maps to the gain button.
PeqUpDown *buttonOf(TMyPEQ *panel, Field field, int row)
{
    return field == Field::Freq ? FreqButton(panel, row)
           : field == Field::Q  ? QButton(panel, row)
                                : GainButton(panel, row);
}

struct TypedCase
{
    // text is what is typed; shown is the box text afterwards and position is the button's step
    // afterwards.
    const char *text;
    int row;
    Field field;
    bool german;
    int position; // afterwards; rows start at frequency 0, Q 20, gain 0
    const char *shown;
};

const TypedCase kTyped[] = {
    {"7.4", 0, Field::Gain, false, 14, "7dB"},
    {"-7.6", 1, Field::Gain, false, -15, "-7.5dB"},
    {"20", 2, Field::Gain, false, 24, "12dB"},
    {"1,5", 3, Field::Gain, false, 0, "0dB"},
    {"7.4", 4, Field::Gain, true, 0, "0dB"},
    {"7", 5, Field::Gain, true, 14, "7dB"},
    {"-7", 6, Field::Gain, true, -14, "-7dB"},
    {"1,5", 0, Field::Q, false, 20, "1.26"},
    {"7.1", 1, Field::Q, false, 50, "7.10"},
    {"0.0", 2, Field::Q, false, 0, "0.40"},
    {"0", 3, Field::Q, false, 20, "1.26"},
    {"7", 4, Field::Q, true, 50, "7,10"},
    {"1.5k", 0, Field::Freq, false, 18, "1.52KHz"},
    {"1.5k", 1, Field::Freq, true, 0, "1.00KHz"},
    {"50Hz", 2, Field::Freq, true, -130, "49.6Hz"},
    {"1,5k", 3, Field::Freq, false, 0, "1.00KHz"},
    {"0.0", 4, Field::Freq, false, -170, "19.7Hz"},
};

TEST(TMyPEQ, TypedValuesOnEnterAndOnLeaving)
{
    // Each case runs once per way of confirming, with a fresh Host, so every row starts from its
    // initial values.
    for (const Confirm how : {Confirm::Enter, Confirm::FocusOut}) {
        for (const TypedCase &c : kTyped) {
            DefaultLocale locale{c.german ? QLocale(QLocale::German) : QLocale::c()};
            Host<TMyPEQ> host;
            int changes = 0;
            // The sender must be the panel itself. Even a refused text reports exactly once.
            host.panel->OnChange = [&](QObject *sender) {
                EXPECT_EQ(sender, host.panel);
                ++changes;
            };
            PeqValueBox *box = boxOf(host.panel, c.field, c.row);
            typeInto(box, QString::fromLatin1(c.text), how, host.elsewhere);
            const QString label = QStringLiteral("%1 in row %2%3%4")
                                      .arg(QLatin1String(c.text))
                                      .arg(c.row)
                                      .arg(c.german ? ", German" : "")
                                      .arg(how == Confirm::Enter ? ", Enter" : ", leaving");
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << qPrintable(label);
            EXPECT_EQ(buttonOf(host.panel, c.field, c.row)->position(), c.position) << qPrintable(label);
            EXPECT_EQ(changes, 1) << qPrintable(label);
            EXPECT_EQ(host.panel->GetNowIndex(), c.row) << qPrintable(label);
        }
    }
}

// With no host the panel has 15 rows, 10 high and 12 apart from y 27. Its columns are 81 wide with
// 12-pixel gaps from x 40, giving 40, 133, 226, 319 and 412.
TEST(TMyPEQ, NewPanelLayout)
{
    TMyPEQ panel;
    EXPECT_EQ(panel.size(), QSize(490, 220));
    EXPECT_EQ(TypeList(&panel, 0)->width(), 81); // one column
    EXPECT_EQ(RowHeight(&panel), 10);
    EXPECT_EQ(panel.GetChannelNumber(), 15);
    const int tops[] = {27, 39, 51};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NumberLabel(&panel, i)->geometry(), QRect(8, tops[i], 20, 8));
        EXPECT_EQ(FreqBox(&panel, i)->geometry(), QRect(40, tops[i], 81, 10));
        EXPECT_EQ(QBox(&panel, i)->geometry(), QRect(133, tops[i], 81, 10));
        EXPECT_EQ(GainBox(&panel, i)->geometry(), QRect(226, tops[i], 81, 10));
        // The frequency button sits inside the right end of its box, 22 pixels in from the box's
        // right edge and 2 below its top.
        EXPECT_EQ(FreqButton(&panel, i)->geometry(), QRect(40 + 81 - 22, tops[i] + 2, 20, 9));
        EXPECT_EQ(TypeList(&panel, i)->geometry(), QRect(319, tops[i], 81, 10));
        EXPECT_EQ(BypassBox(&panel, i)->geometry().topLeft(), QPoint(412, tops[i] - 1));
    }
    EXPECT_EQ(TitleLabel(&panel, 0)->geometry().topLeft(), QPoint(8, 15));
    EXPECT_EQ(TitleLabel(&panel, 2)->geometry().topLeft(), QPoint(24 + 81 + 33, 15));
    EXPECT_EQ(TitleLabel(&panel, 4)->text(), "Type");
    EXPECT_EQ(FreqBox(&panel, 0)->text(), "1.00KHz");
    EXPECT_EQ(QBox(&panel, 0)->text(), "1.26");
    EXPECT_EQ(GainBox(&panel, 0)->text(), "0dB");
    EXPECT_EQ(TypeList(&panel, 0)->count(), 3);
    EXPECT_EQ(panel.GetTypeValue(0), 1);
    EXPECT_EQ(BypassBox(&panel, 0)->text(), "ByPass");
    EXPECT_DOUBLE_EQ(panel.GetQValue(0), 1.26);
}

// Three rows in a height of 100 give a row height of 16. Unused rows hide their buttons and move
// their bypass boxes to y 10000. The channel number is clamped to 1..15.
TEST(TMyPEQ, FewRowsLayout)
{
    Host<TMyPEQ> host;
    TMyPEQ *panel = host.panel;
    panel->SetTypeValue(0, 2);
    panel->SetTypeValue(1, 0);
    panel->SetChannelNumber(3);
    panel->resize(490, 100);
    QApplication::processEvents();
    EXPECT_EQ(RowHeight(panel), 16);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NumberLabel(panel, i)->height(), 18);
        EXPECT_EQ(QButton(panel, i)->height(), 18);
        EXPECT_EQ(NumberLabel(panel, i)->y(), 16 * (i + 1) + 2 * i + 17);
        EXPECT_TRUE(FreqBox(panel, i)->isVisible());
    }
    for (int i = 3; i < TMyPEQ::MaxRows; ++i) {
        EXPECT_FALSE(GainButton(panel, i)->isVisible());
        EXPECT_EQ(BypassBox(panel, i)->y(), 10000);
    }
    EXPECT_EQ(panel->GetTypeValue(0), 2);
    EXPECT_EQ(panel->GetTypeValue(1), 0);
    panel->SetChannelNumber(30);
    EXPECT_EQ(panel->GetChannelNumber(), 15);
    panel->SetChannelNumber(0);
    EXPECT_EQ(panel->GetChannelNumber(), 1);
    panel->resize(490, 120);
    QApplication::processEvents();
    // With one row at height 120 this is 89 / 2 = 44.
    EXPECT_EQ(RowHeight(panel), (120 - 1 - 30) / 2);
}

// A row count set after a resize must be used by the next layout: three rows at height 16, with
// row 3 hidden.
TEST(TMyPEQ, RowCountSetAfterAResizeReachesTheNextPaint)
{
    Host<TMyPEQ> host;
    TMyPEQ *panel = host.panel;
    panel->resize(490, 100);
    panel->SetChannelNumber(3);
    QApplication::processEvents();
    EXPECT_EQ(RowHeight(panel), 16);
    EXPECT_EQ(NumberLabel(panel, 0)->height(), 18);
    EXPECT_FALSE(FreqBox(panel, 3)->isVisible());
}

// One frequency step gives 2^(1/30) kHz, shown as 1.02KHz. A gain step is 0.5dB, and a Q step from
// 20 to 21 shows 1.30. Thirty gain steps up stop at 12dB, and the stepped button takes focus.
TEST(TMyPEQ, UpDownButtons)
{
    Host<TMyPEQ> host;
    TMyPEQ *panel = host.panel;
    int changes = 0;
    panel->OnChange = [&](QObject *) { ++changes; };
    FreqButton(panel, 2)->step(1);
    EXPECT_EQ(FreqButton(panel, 2)->position(), 1);
    EXPECT_EQ(FreqBox(panel, 2)->text(), "1.02KHz");
    EXPECT_EQ(panel->GetNowIndex(), 2);
    EXPECT_EQ(changes, 1);
    GainButton(panel, 3)->step(-1);
    EXPECT_EQ(GainBox(panel, 3)->text(), "-0.5dB");
    EXPECT_DOUBLE_EQ(panel->GetGainValue(3), -0.5);
    QButton(panel, 4)->step(1);
    EXPECT_EQ(QBox(panel, 4)->text(), "1.30");
    // The range holds at its ends.
    for (int i = 0; i < 30; ++i)
        GainButton(panel, 5)->step(1);
    EXPECT_EQ(GainBox(panel, 5)->text(), "12dB");
    EXPECT_TRUE(GainButton(panel, 5)->hasFocus());
}

TEST(TMyPEQ, ArrowClickAfterTypingConfirmsTheBoxFirst)
{
    Host<TMyPEQ> host;
    TMyPEQ *panel = host.panel;
    std::vector<QString> seen; // the frequency text at each change
    panel->OnChange = [&](QObject *) { seen.push_back(FreqBox(panel, 6)->text()); };
    PeqValueBox *box = FreqBox(panel, 6);
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QStringLiteral("2k"));
    QToolButton *down = nullptr;
    for (QToolButton *b : FreqButton(panel, 6)->findChildren<QToolButton *>())
        if (b->arrowType() == Qt::DownArrow)
            down = b;
    ASSERT_NE(down, nullptr);
    QTest::mouseClick(down, Qt::LeftButton);
    // The typed 2k (position 30) is taken on leaving the box, then the arrow steps down.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "2.00KHz");
    // Position 29 is 2^(29/30) kHz, about 1.955 kHz, shown as 1.95KHz.
    EXPECT_EQ(seen[1], "1.95KHz");
    EXPECT_EQ(FreqButton(panel, 6)->position(), 29);
    EXPECT_EQ(panel->GetNowIndex(), 6);
    EXPECT_TRUE(FreqButton(panel, 6)->hasFocus());
}

// Under German the gain and Q texts use a decimal comma, while the frequency text keeps its point.
// Each of the three setters reports once.
TEST(TMyPEQ, SettersAndBypass)
{
    DefaultLocale german{QLocale(QLocale::German)};
    TMyPEQ panel;
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    panel.SetGainValue(1, -2.5f);
    EXPECT_EQ(GainBox(&panel, 1)->text(), "-2,5dB");
    EXPECT_DOUBLE_EQ(panel.GetGainValue(1), -2.5);
    // The Q setter is given the position 50, not a Q value, and shows 7,10.
    panel.SetQValue(1, 50.0f);
    EXPECT_EQ(QBox(&panel, 1)->text(), "7,10");
    panel.SetFreqValue(1, float(IndexToFreq(188)));
    EXPECT_EQ(FreqBox(&panel, 1)->text(), "1.52KHz");
    EXPECT_EQ(GridIndexOf(panel.GetFreqValue(1)), 188);
    EXPECT_EQ(changes, 3);
    // A change of state runs the check box's handling, which reports too.
    panel.SetBypassValue(6, true);
    EXPECT_TRUE(panel.GetBypassValue(6));
    EXPECT_EQ(panel.GetNowIndex(), 6);
    EXPECT_EQ(changes, 5);
    // Setting the same state again adds a single report.
    panel.SetBypassValue(6, true);
    EXPECT_EQ(changes, 6);
    // Rows outside the panel.
    panel.SetGainValue(15, 1.0f);
    panel.SetColor(-1, 0xFF);
    // The rows 15 and -1 are ignored: nothing reports, and row 15 reads back as 0.
    EXPECT_EQ(panel.GetGainValue(15), 0.0);
    EXPECT_EQ(changes, 6);
    // Every grid frequency in single precision comes back to its index.
    for (int i = 0; i <= 300; ++i) {
        panel.SetFreqValue(0, float(IndexToFreq(i)));
        ASSERT_EQ(GridIndexOf(panel.GetFreqValue(0)), i);
    }
}

} // namespace

// Frequencies are set 25 grid steps apart starting from -70, so row 0 is 1000 * 2^(-70/30), about
// 198.4Hz. Gains run from -4.5 to 3 in steps of 1.5, and types cycle through 0, 1 and 2.
TEST(TMyPEQ, Screenshot)
{
    Host<TMyPEQ> host;
    TMyPEQ *panel = host.panel;
    panel->SetChannelNumber(6);
    panel->resize(520, 260);
    for (int row = 0; row < 6; ++row) {
        panel->SetFreqValue(row, float(1000.0 * std::pow(2.0, (row * 25 - 70) / 30.0)));
        panel->SetGainValue(row, float(row - 3) * 1.5f);
        panel->SetTypeValue(row, row % 3);
    }
    panel->SetBypassValue(3, true);
    QApplication::processEvents();
    const QImage shot = saveScreenshot(panel, QStringLiteral("tmypeq"));
    ASSERT_EQ(shot.size(), QSize(520, 260));
    // Each row's number on its band colour, white value boxes, the texts of
    // the values set, the fourth row bypassed.
    for (int row = 0; row < 6; ++row) {
        const QRect number = NumberLabel(panel, row)->geometry();
        EXPECT_EQ(shot.pixelColor(number.left() + 2, number.top() + 2),
                  canvas::toQColor(BandColorTable[std::size_t(row)]))
            << row;
        const QRect box = GainBox(panel, row)->geometry();
        EXPECT_EQ(shot.pixelColor(box.left() + 3, box.center().y()), QColor(Qt::white)) << row;
        EXPECT_TRUE(showsColour(shot, GainBox(panel, row), QColor(Qt::black), 60)) << row; // its text
        EXPECT_EQ(BypassBox(panel, row)->isChecked(), row == 3) << row;
    }
    EXPECT_EQ(FreqBox(panel, 0)->text(), "198.4Hz");
    EXPECT_EQ(GainBox(panel, 0)->text(), "-4.5dB");
    // Row 3's gain is (3 - 3) * 1.5, which shows as 0dB.
    EXPECT_EQ(GainBox(panel, 3)->text(), "0dB");
}

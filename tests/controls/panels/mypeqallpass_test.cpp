/*
 * Drives the seven-type band table TMyPEQAllpass through typing, focus moves, clicks, wheel turns
 * and direct setter calls, and checks the texts its boxes show, the values its getters return, how
 * often OnChange fires and which row GetNowIndex names. positionOf turns a row's stored value back
 * into a step count on the frequency, Q or gain grid, so the typed cases can state their results
 * as small integers. Most tests build a fresh Host so every row starts from the defaults. Layout
 * checks resize and then process events or grab, because the rows are placed only when the panel
 * paints.
 */
#include "peqpanel_testing.h"

#include "connection/protocol/conversions.h"
#include "controls/common/canvas.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/panels/peqvalues.h"
#include "controls/response/plot.h"
#include "support/screenprobe.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace peqtest;

namespace {

// The position that a row holds for a field, read back through the Get operations.
int positionOf(PeqBandTable *panel, Field field, int row)
{
    // Frequency counts grid steps from index 170, the 1.00KHz point, so "1.5kHz" landing on index
    // 188 gives 18 and the lowest index 0 gives -170.
    switch (field) {
    case Field::Freq:
        return GridIndexOf(panel->GetFreqValue(row)) - 170;
    // Q is the index of the exactly equal entry in QfactorTable, or -1 when the stored value is
    // not one of its entries.
    case Field::Q:
        for (int i = 0; i <= QIndexMax; ++i)
            if (QfactorTable[std::size_t(i)] == panel->GetQValue(row))
                return i;
        return -1;
    case Field::Gain:
        break;
    }
    // Gain falls through to here and counts tenths of a dB, rounded, so -2.3 dB gives -23 and the
    // -12 dB floor gives -120.
    return int(std::lround(panel->GetGainValue(row) * 10.0));
}

// One typed text, the row and box it goes into, and the grid position and box text expected once
// it is confirmed.
struct TypedCase
{
    const char *text;
    int row;
    Field field;
    int position; // held afterwards (every row starts at position 0)
    // Box text after confirming; for a rejected text it is the row's default text, put back.
    const char *shown;
    bool reverted; // caret at the end of the restored text
};

// Each case runs on a new table, so position 0 and the default texts are the starting state.
// Rejected texts are restored, yet they still count as one change like accepted ones. Out-of-range
// texts are accepted at the grid's edge instead: "25k" goes to index 300 (20.16KHz), Q "200" to
// entry 100 (128.00) and gain "-20" to -12.0dB.
const TypedCase kTyped[] = {
    {"1k", 0, Field::Freq, 0, "1.00KHz", false},
    {"1000", 1, Field::Freq, 0, "1.00KHz", false},
    {"1KHz", 2, Field::Freq, 0, "1.00KHz", false},
    {"1.00KHz", 3, Field::Freq, 0, "1.00KHz", false},
    {"1.5kHz", 4, Field::Freq, 18, "1.52KHz", false},
    {"50Hz", 5, Field::Freq, -130, "49.6Hz", false},
    {"20", 6, Field::Freq, -169, "20.1Hz", false},
    {"25k", 0, Field::Freq, 130, "20.16KHz", false},
    {"abc", 1, Field::Freq, 0, "1.00KHz", true},
    {"0", 2, Field::Freq, 0, "1.00KHz", true},
    {"0.0", 3, Field::Freq, -170, "19.7Hz", false},
    {"1Hz0", 4, Field::Freq, 0, "1.00KHz", true},
    {"", 5, Field::Freq, 0, "1.00KHz", true},
    {"0", 0, Field::Q, 0, "0.40", true},
    {"0.0", 1, Field::Q, 0, "0.40", false},
    {"1,5", 2, Field::Q, 16, "1.00", false},
    {"200", 3, Field::Q, 100, "128.00", false},
    {"7.1", 4, Field::Q, 50, "7.10", false},
    {"x", 5, Field::Q, 0, "0.40", true},
    {"5.", 0, Field::Gain, 0, "0.0dB", true},
    {"5.27", 1, Field::Gain, 52, "5.2dB", false},
    {"-20", 2, Field::Gain, -120, "-12.0dB", false},
    {"1,5", 3, Field::Gain, 10, "1.0dB", false},
    {"-2.3", 4, Field::Gain, -23, "-2.3dB", false},
    {"3dB", 5, Field::Gain, 30, "3.0dB", false},
    {"--1", 6, Field::Gain, 0, "0.0dB", true},
};

// Each case runs twice, confirmed by Enter and by moving the focus to host.elsewhere. Both ways
// must give the same text and position, a single OnChange sent by the panel itself, and a now
// index on the edited row.
TEST(TMyPEQAllpass, TypedValuesOnEnterAndOnLeaving)
{
    for (const Confirm how : {Confirm::Enter, Confirm::FocusOut}) {
        for (const TypedCase &c : kTyped) {
            // A new host per case keeps earlier cases from changing the starting values.
            Host<TMyPEQAllpass> host;
            TMyPEQAllpass *panel = host.panel;
            int changes = 0;
            panel->OnChange = [&](QObject *sender) {
                EXPECT_EQ(sender, panel);
                ++changes;
            };
            PeqValueBox *box = boxOf(panel, c.field, c.row);
            typeInto(box, QString::fromLatin1(c.text), how, host.elsewhere);
            const QString label = QStringLiteral("%1 in row %2, %3")
                                      .arg(QLatin1String(c.text))
                                      .arg(c.row)
                                      .arg(how == Confirm::Enter ? "Enter" : "leaving");
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << qPrintable(label);
            EXPECT_EQ(positionOf(panel, c.field, c.row), c.position) << qPrintable(label);
            EXPECT_EQ(changes, 1) << qPrintable(label);
            EXPECT_EQ(panel->GetNowIndex(), c.row) << qPrintable(label);
            if (c.reverted) {
                EXPECT_EQ(box->cursorPosition(), box->text().size()) << qPrintable(label);
            }
        }
    }
}

TEST(TMyPEQAllpass, EnterThenLeavingConfirmsTwice)
{
    Host<TMyPEQAllpass> host;
    int changes = 0;
    host.panel->OnChange = [&](QObject *) { ++changes; };
    PeqValueBox *box = GainBox(host.panel, 2);
    typeInto(box, QStringLiteral("4.5"), Confirm::Enter, host.elsewhere);
    EXPECT_EQ(changes, 1);
    // Leaving after Enter reports a second time, although the value was already taken.
    host.elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box->text(), "4.5dB");
    // An unchanged exit is still reported.
    box->setFocus(Qt::MouseFocusReason);
    // Moving the focus by mouse from the gain box to the Q box of the same row is an exit of the
    // gain box.
    QBox(host.panel, 2)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(changes, 3);
    // Focus lost to a popup or another window is no exit.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // Sent straight to the Q box, which holds the focus after the step above, so only the
        // focus reason decides whether it counts.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(QBox(host.panel, 2), &out);
    }
    EXPECT_EQ(changes, 3);
}

// Alt gives the focus to the menu bar, and Escape gives it back: the box was
// never left. Going from the menu bar to another control leaves it.
TEST(TMyPEQAllpass, FocusToTheMenuBarIsNoExit)
{
    Host<TMyPEQAllpass> host;
    auto *bar = new QMenuBar(&host.window);
    bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Open"));
    bar->show();
    int changes = 0;
    host.panel->OnChange = [&](QObject *) { ++changes; };
    PeqValueBox *box = GainBox(host.panel, 1);
    // Focuses the box, clears it and types the text without Enter, so only a focus exit can
    // confirm it.
    const auto typeUnconfirmed = [&](const QString &text) {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };

    typeUnconfirmed(QStringLiteral("4.5"));
    QTest::keyClick(box, Qt::Key_Alt);
    // Waits up to 2000 ms for the focus to reach the bar; if it never does, the test stops here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bar; }, 2000));
    EXPECT_EQ(changes, 0);
    // The text stays raw, without the dB suffix, which shows it was not confirmed.
    EXPECT_EQ(box->text(), "4.5");
    QTest::keyClick(bar, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 2000));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box->text(), "4.5");
    host.elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->text(), "4.5dB");
    EXPECT_DOUBLE_EQ(host.panel->GetGainValue(1), 0.1 * 45);

    // From the menu bar straight to another control: the typed text counts.
    typeUnconfirmed(QStringLiteral("-3"));
    QTest::keyClick(box, Qt::Key_Alt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bar; }, 2000));
    EXPECT_EQ(changes, 1);
    // A real click on another control takes the focus from the bar, and the box, which lost the
    // focus to the bar earlier, is confirmed now.
    QTest::mouseClick(host.elsewhere, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), host.elsewhere);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box->text(), "-3.0dB");
    EXPECT_DOUBLE_EQ(host.panel->GetGainValue(1), 0.1 * -30);
    // And only once: coming back and leaving by the menu bar again is quiet.
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Alt);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(changes, 2);
}

TEST(TMyPEQAllpass, TypingIsLimitedToSevenCharacters)
{
    Host<TMyPEQAllpass> host;
    PeqValueBox *box = FreqBox(host.panel, 0);
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Each key is typed on its own, so the limit applies while typing and the eighth and ninth
    // keys are dropped.
    QTest::keyClicks(box, QStringLiteral("123456789"));
    EXPECT_EQ(box->text(), "1234567");
    // Texts of the program may be longer.
    host.panel->SetFreqValue(0, 20000.0);
    // "20.16KHz" has eight characters, one over the typing limit.
    EXPECT_EQ(box->text(), "20.16KHz");
}

TEST(TMyPEQAllpass, NewPanelAndMainWindowLayout)
{
    // Never shown and never painted, so these are the construction values: 50 rows of 7 pixels in
    // a 490 by 420 panel.
    TMyPEQAllpass fresh;
    EXPECT_EQ(fresh.size(), QSize(490, 420));
    EXPECT_EQ(TypeList(&fresh, 0)->width(), 84 + 8); // a column and its gap
    EXPECT_EQ(RowHeight(&fresh), 7);
    EXPECT_EQ(fresh.GetChannelNumber(), 50);
    EXPECT_EQ(FreqBox(&fresh, 3)->text(), "3");
    EXPECT_EQ(QBox(&fresh, 3)->text(), "0.40");
    EXPECT_EQ(GainBox(&fresh, 3)->text(), "0.0dB");
    EXPECT_EQ(TypeList(&fresh, 3)->count(), 7);
    EXPECT_EQ(TypeList(&fresh, 3)->currentIndex(), 1);
    EXPECT_EQ(TypeList(&fresh, 3)->itemText(0), " Peak       ");
    EXPECT_EQ(BypassButton(&fresh, 3)->text(), "   BYPASS   ");
    // Row labels sit at 15 plus the row's offset plus 8, so row 1 is at 15 + 7 + 8 = 30.
    EXPECT_EQ(NumberLabel(&fresh, 1)->y(), 15 + 7 + 8);

    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    panel->SetChannelNumber(7);
    // At 536 by 270 with 7 rows the row height is (270 - 15 - 16) / 7 = 239 / 7, truncated to 34.
    // Each label top is then 15 + 34 * row + 8, which gives the tops below.
    panel->resize(536, 270);
    QApplication::processEvents();
    EXPECT_EQ(TypeList(panel, 0)->width(), 93 + 8);
    EXPECT_EQ(RowHeight(panel), 34);
    const int tops[] = {23, 57, 91, 125, 159, 193, 227};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(NumberLabel(panel, i)->geometry().topLeft(), QPoint(12, tops[i])) << i;
        EXPECT_EQ(NumberLabel(panel, i)->text(), QString::number(i + 1));
        // Each column is 93 wide with an 8-pixel gap, so the boxes start 101 apart at 40, 141 and
        // 242, one pixel above the label top and 21 high.
        EXPECT_EQ(FreqBox(panel, i)->geometry(), QRect(40, tops[i] - 1, 93, 21)) << i;
        EXPECT_EQ(QBox(panel, i)->geometry(), QRect(141, tops[i] - 1, 93, 21)) << i;
        EXPECT_EQ(GainBox(panel, i)->geometry(), QRect(242, tops[i] - 1, 93, 21)) << i;
        // The type list: within its row, clear of the next, on the boxes' middle.
        const QRect list = TypeList(panel, i)->geometry();
        EXPECT_EQ(list.left(), 343) << i;
        EXPECT_EQ(list.width(), 101) << i;
        EXPECT_GE(list.height(), 21) << i;
        EXPECT_LE(list.height(), 34 - 2) << i;
        EXPECT_LE(std::abs(list.center().y() - GainBox(panel, i)->geometry().center().y()), 1) << i;
        EXPECT_EQ(BypassButton(panel, i)->geometry(), QRect(450, tops[i] - 1, 79, 21)) << i;
        EXPECT_TRUE(FreqBox(panel, i)->isVisible());
    }
    // Rows past the channel count stay built, but they are hidden and parked at y 10000, out of
    // the panel.
    for (int i = 7; i < RowsBuilt(panel); ++i) {
        for (QWidget *w : {static_cast<QWidget *>(NumberLabel(panel, i)),
                           static_cast<QWidget *>(FreqBox(panel, i)), static_cast<QWidget *>(QBox(panel, i)),
                           static_cast<QWidget *>(GainBox(panel, i)), static_cast<QWidget *>(TypeList(panel, i)),
                           static_cast<QWidget *>(BypassButton(panel, i))}) {
            EXPECT_FALSE(w->isVisible()) << i;
            EXPECT_EQ(w->y(), 10000) << i;
        }
    }
    // Narrower boxes with the up-down flag, a title band with the title flag.
    panel->SetUpdownVisable(true);
    panel->SetTitleVisable(true);
    panel->resize(536, 300);
    QApplication::processEvents();
    // The title band adds 13 to the top margin: (300 - 15 - 13 - 16) / 7 = 256 / 7 gives 36, and
    // row 0's label moves to 15 + 13 + 8 = 36.
    EXPECT_EQ(RowHeight(panel), (300 - 15 - 13 - 16) / 7);
    // The up-down flag takes 20 pixels from each box at the same panel width, 93 down to 73.
    EXPECT_EQ(FreqBox(panel, 0)->width(), 73);
    EXPECT_EQ(NumberLabel(panel, 0)->y(), 15 + 13 + 8);
}

TEST(TMyPEQAllpass, SettingsMadeAfterAResizeReachTheNextPaint)
{
    // The rows are laid out when the panel is painted: a row count or a title
    // band set after a resize but before the paint is part of that layout.
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    panel->resize(536, 270);
    panel->SetChannelNumber(7);
    panel->SetTitleVisable(true);
    QApplication::processEvents();
    // (270 - 15 - 13 - 16) / 7 = 226 / 7, truncated to 32; this height is only reached if the
    // title set after the resize is counted.
    EXPECT_EQ(RowHeight(panel), (270 - 15 - 13 - 16) / 7);
    EXPECT_EQ(NumberLabel(panel, 0)->y(), 15 + 13 + 8);
    EXPECT_TRUE(FreqBox(panel, 6)->isVisible());
    EXPECT_FALSE(FreqBox(panel, 7)->isVisible());
}

TEST(TMyPEQAllpass, ChannelNumberLimitsAndChange)
{
    TMyPEQAllpass panel;
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    // 60 is over the 50-row table and is cut to 50, and the request still reports a change
    // although the count ends where it was.
    panel.SetChannelNumber(60);
    EXPECT_EQ(panel.GetChannelNumber(), 50);
    EXPECT_EQ(changes, 1);
    panel.SetChannelNumber(7);
    EXPECT_EQ(changes, 2);
    // Setting the count the table already has reports nothing.
    panel.SetChannelNumber(7);
    EXPECT_EQ(changes, 2);
    // No row count below one: the layout divides by it.
    panel.SetChannelNumber(0);
    EXPECT_EQ(panel.GetChannelNumber(), 1);
    panel.SetChannelNumber(-3);
    EXPECT_EQ(panel.GetChannelNumber(), 1);
    panel.resize(300, 100);
    // grab paints the panel off screen, which lays the rows out, so one row gets 100 - 15 - 16 =
    // 69 pixels.
    panel.grab();
    EXPECT_EQ(RowHeight(&panel), 100 - 15 - 16);
}

TEST(TMyPEQAllpass, WholeRowSetterAndGetters)
{
    TMyPEQAllpass panel;
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    // The main window's arguments: grid frequencies in single precision and gain index steps.
    for (int i = 0; i <= 300; i += 7) {
        // The frequency goes through float, as the main window passes it, and must still land on
        // its own grid index.
        const double hz = double(float(IndexToFreq(i)));
        const double db = ((i % 241) - 120) * 0.1;
        panel.SetEqParamValue(2, hz, 33.0, db, 4, true);
        ASSERT_EQ(GridIndexOf(panel.GetFreqValue(2)), i);
        ASSERT_EQ(std::lround(panel.GetGainValue(2) * 10), (i % 241) - 120);
    }
    changes = 0;
    // One whole-row call reports one change, not one per field.
    panel.SetEqParamValue(2, 1000.0, 50.0, -2.3, 5, true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FreqBox(&panel, 2)->text(), "1.00KHz");
    // Q 50 reads back as 7.1, not as given, and is shown with two decimals.
    EXPECT_EQ(QBox(&panel, 2)->text(), "7.10");
    EXPECT_EQ(GainBox(&panel, 2)->text(), "-2.3dB");
    EXPECT_DOUBLE_EQ(panel.GetGainValue(2), -2.3);
    EXPECT_EQ(panel.GetTypeValue(2), 5);
    EXPECT_TRUE(panel.GetBypassValue(2));
    EXPECT_DOUBLE_EQ(panel.GetQValue(2), 7.1);

    panel.SetGainValue(3, -2.3);
    EXPECT_DOUBLE_EQ(panel.GetGainValue(3), -2.3);
    EXPECT_EQ(GainBox(&panel, 3)->text(), "-2.3dB");
    // Like 50 above, 62.9 is not kept as given; it reads back as 14.0.
    panel.SetQValue(3, 62.9);
    EXPECT_DOUBLE_EQ(panel.GetQValue(3), 14.0);
    EXPECT_EQ(QBox(&panel, 3)->text(), "14.00");
    panel.SetFreqValue(3, 1515.7);
    EXPECT_EQ(FreqBox(&panel, 3)->text(), "1.52KHz");
    EXPECT_NEAR(panel.GetFreqValue(3), 1515.7, 0.05); // index 188
    // Four calls give four changes: the whole-row set and the three single setters.
    EXPECT_EQ(changes, 4);
}

TEST(TMyPEQAllpass, OutOfRangeArgumentsAreHarmless)
{
    TMyPEQAllpass panel;
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows outside the table change nothing and report nothing.
    for (const int row : {-1, 50, 1000}) {
        panel.SetEqParamValue(row, 1000.0, 10.0, 1.0, 2, true);
        panel.SetQValue(row, 5.0);
        panel.SetFreqValue(row, 100.0);
        panel.SetGainValue(row, 1.0);
        panel.SetTypeValue(row, 1);
        panel.SetBypassValue(row, true);
        panel.SetColor(row, 0xFF);
        // For a missing row the getters answer 0.0, false and -1.
        EXPECT_EQ(panel.GetQValue(row), 0.0);
        EXPECT_EQ(panel.GetFreqValue(row), 0.0);
        EXPECT_FALSE(panel.GetBypassValue(row));
        EXPECT_EQ(panel.GetTypeValue(row), -1);
        EXPECT_FALSE(HasRow(&panel, row));
    }
    EXPECT_EQ(changes, 0);
    // A now index outside the rows is ignored, which leaves 0.
    panel.SetNowIndex(77);
    EXPECT_EQ(panel.GetNowIndex(), 0);
    // Type name indexes 7 and -1 are outside the seven types, and the calls must simply return.
    panel.SetEqTypeString(QStringLiteral("x"), 7);
    panel.SetEqTypeString(QStringLiteral("x"), -1);
    // Values off the grids are clamped to them.
    panel.SetEqParamValue(1, 0.0, -5.0, nan, 99, false);
    EXPECT_EQ(GridIndexOf(panel.GetFreqValue(1)), 0);
    EXPECT_EQ(panel.GetQValue(1), QfactorTable[0]);
    EXPECT_EQ(panel.GetGainValue(1), 0.0);
    EXPECT_EQ(panel.GetTypeValue(1), 1);
    panel.SetEqParamValue(1, 1e12, 1e9, 1e9, 0, false);
    EXPECT_EQ(GridIndexOf(panel.GetFreqValue(1)), 300);
    EXPECT_EQ(panel.GetQValue(1), QfactorTable[100]);
    EXPECT_DOUBLE_EQ(panel.GetGainValue(1), 12.0);
    // Negative infinity clamps to -12.0 and is shown with one decimal.
    panel.SetGainValue(1, -std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(panel.GetGainValue(1), -12.0);
    EXPECT_EQ(GainBox(&panel, 1)->text(), "-12.0dB");
    // Rows past the colour table take its colours again.
    EXPECT_EQ(NumberLabel(&panel, 45)->palette().color(QPalette::WindowText),
              canvas::toQColor(BandColorTable[45 - 42]));
}

TEST(TMyPEQAllpass, HighlightFollowsNowAndPreviousIndex)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    panel->SetChannelNumber(7);
    const QColor normal = textColour(FreqBox(panel, 0));
    // The highlight green (0, 176, 0), shaded darker where a light box needs
    // it to read.
    const auto green = [](const QColor &c) { return c.hue() == 120 && c.green() >= 100; };
    // A row counts as lit only when all three of its value boxes are green.
    const auto lit = [&](int row) {
        return green(textColour(FreqBox(panel, row))) && green(textColour(QBox(panel, row))) && green(textColour(GainBox(panel, row)));
    };
    panel->SetNowIndex(3);
    EXPECT_TRUE(lit(3));
    EXPECT_FALSE(lit(0));
    // A user action moves the now index first; the highlight follows with the same row.
    QTest::mouseClick(GainBox(panel, 5), Qt::LeftButton);
    EXPECT_EQ(panel->GetNowIndex(), 5);
    // The window's call with that row takes the highlight from the row before.
    panel->SetNowIndex(5);
    EXPECT_TRUE(lit(5));
    EXPECT_FALSE(lit(3));
    // The previous row is not just uncoloured; it is back to the exact colour it had before any
    // highlight.
    EXPECT_EQ(textColour(QBox(panel, 3)), normal);
    // -1 only removes the highlight; the same row again keeps it removed.
    panel->SetNowIndex(-1);
    EXPECT_FALSE(lit(5));
    EXPECT_EQ(panel->GetNowIndex(), 5);
    panel->SetNowIndex(5);
    EXPECT_FALSE(lit(5));
    // Rows beyond the shown ones are not coloured.
    panel->SetNowIndex(20);
    EXPECT_FALSE(lit(20));
    // A relayout with row 0 highlighted keeps the normal colour.
    panel->SetNowIndex(0);
    panel->resize(536, 270);
    QApplication::processEvents();
    panel->SetNowIndex(1);
    EXPECT_EQ(textColour(FreqBox(panel, 0)), normal);
}

// The owner of a table on a dark window gives the table dark lettering for
// its white boxes after building it; rows highlighted and left again then
// read on their boxes as well as rows never touched.
TEST(TMyPEQAllpass, RowsLeftAfterAHighlightReadOnTheirBoxes)
{
    QWidget window;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x21, 0x26));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe8, 0xeb));
    window.setPalette(dark);
    auto *panel = new TMyPEQAllpass(&window);
    panel->resize(536, 270);
    panel->SetChannelNumber(7);
    panel->SetEditBackColor(0xFFFFFF);
    QPalette rows;
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::Text, Qt::black);
    panel->setPalette(rows);
    window.resize(540, 280);
    window.show();
    QApplication::processEvents();
    // Visits rows 0 to 6 and then row 2 again, so every row has been highlighted once and all but
    // row 2 have been left again.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 2})
        panel->SetNowIndex(row);
    const QImage shot = panel->grab().toImage();
    for (int row = 0; row < 7; ++row)
        for (QWidget *box : {static_cast<QWidget *>(FreqBox(panel, row)), static_cast<QWidget *>(QBox(panel, row)),
                             static_cast<QWidget *>(GainBox(panel, row))}) {
            // Measured three pixels inside each box's edges.
            const QRect area = box->geometry().adjusted(3, 3, -3, -3);
            // The lit row and every row left again must each reach 4.5.
            EXPECT_GE(screenprobe::InkRatio(shot, area), 4.5) << "row " << row + 1;
        }
}

TEST(TMyPEQAllpass, BypassButtonsAndColours)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    const auto buttonColour = [&](int row) {
        return BypassButton(panel, row)->palette().color(QPalette::Button);
    };
    // Without a change handler the flag changes, the colour does not.
    const QColor before = buttonColour(4);
    panel->SetBypassValue(4, true);
    EXPECT_TRUE(panel->GetBypassValue(4));
    EXPECT_EQ(buttonColour(4), before);

    int changes = 0;
    panel->OnChange = [&](QObject *) { ++changes; };
    // Setting the bypass background colour is not a row change.
    panel->SetBypassBackColor(0xC0C0C0);
    EXPECT_EQ(changes, 0);
    // Setting a flag that is already true still reports a change, and the button now takes the
    // bypassed colour.
    panel->SetBypassValue(4, true);
    EXPECT_EQ(buttonColour(4), canvas::toQColor(8421631));
    // Row 5 is not bypassed and takes the new background.
    EXPECT_EQ(buttonColour(5), canvas::toQColor(0xC0C0C0));

    // A click toggles the flag and makes the clicked row the now index.
    QTest::mouseClick(BypassButton(panel, 3), Qt::LeftButton);
    EXPECT_TRUE(panel->GetBypassValue(3));
    EXPECT_EQ(buttonColour(3), canvas::toQColor(8421631));
    EXPECT_EQ(panel->GetNowIndex(), 3);
    QTest::mouseClick(BypassButton(panel, 3), Qt::LeftButton);
    EXPECT_FALSE(panel->GetBypassValue(3));
    EXPECT_EQ(buttonColour(3), canvas::toQColor(0xC0C0C0));
    // One change for the set above and one for each click.
    EXPECT_EQ(changes, 3);

    // The edit background reaches the Base role of the boxes.
    panel->SetEditBackColor(0xFFFFFF);
    EXPECT_EQ(QBox(panel, 0)->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(TMyPEQAllpass, TypeListsReactToTheUserOnly)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    int changes = 0;
    panel->OnChange = [&](QObject *) { ++changes; };
    // A call from the program reports a change but leaves the now index at 0.
    panel->SetTypeValue(2, 4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->GetNowIndex(), 0);
    PeqTypeList *list = TypeList(panel, 2);
    list->setFocus(Qt::MouseFocusReason);
    // Down moves the list from type 4 to 5 as a user would, which reports a change and makes row 2
    // current.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(panel->GetTypeValue(2), 5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(panel->GetNowIndex(), 2);
}

TEST(TMyPEQAllpass, MouseWheelGoesToTheHandler)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    PeqTypeList *list = TypeList(panel, 1);
    const auto turn = [&] {
        const QPoint at(5, 5);
        // One notch down (angle delta -120) with Shift held, at a point inside the list.
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
    };
    QObject *sender = nullptr;
    int delta = 0;
    Qt::KeyboardModifiers shift;
    // The handler gets the list itself as sender, not the panel.
    panel->OnPeqTypeMouseWheel = [&](QObject *s, Qt::KeyboardModifiers m, int d, QPoint, bool &handled) {
        sender = s;
        delta = d;
        shift = m;
        // Marking the turn handled keeps the list from scrolling and the row from becoming
        // current.
        handled = true;
    };
    turn();
    EXPECT_EQ(sender, list);
    EXPECT_EQ(delta, -120);
    EXPECT_EQ(shift, Qt::ShiftModifier);
    EXPECT_EQ(panel->GetTypeValue(1), 1);
    EXPECT_EQ(panel->GetNowIndex(), 0);
    // Left unhandled, the list scrolls.
    panel->OnPeqTypeMouseWheel = [](QObject *, Qt::KeyboardModifiers, int, QPoint, bool &) {};
    turn();
    // One notch down moves type 1 to type 2.
    EXPECT_EQ(panel->GetTypeValue(1), 2);
}

TEST(TMyPEQAllpass, EditMouseDownNamesThePanelAndTheRow)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    QObject *sender = nullptr;
    Qt::MouseButton button = Qt::NoButton;
    QPoint at;
    int nowSeen = -1;
    // Records the now index at call time, which shows the row is made current before the handler
    // runs.
    panel->OnEditMouseDown = [&](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        sender = s;
        button = b;
        at = QPoint(x, y);
        nowSeen = panel->GetNowIndex();
    };
    // A right press at (7, 4) in row 6's Q box; the handler gets the panel as sender and the point
    // in the box's own coordinates.
    QTest::mousePress(QBox(panel, 6), Qt::RightButton, Qt::NoModifier, QPoint(7, 4));
    EXPECT_EQ(sender, panel);
    EXPECT_EQ(button, Qt::RightButton);
    EXPECT_EQ(at, QPoint(7, 4));
    EXPECT_EQ(nowSeen, 6);
}

TEST(TMyPEQAllpass, LanguageSwitchKeepsEachRowsType)
{
    Host<TMyPEQAllpass> host;
    TMyPEQAllpass *panel = host.panel;
    panel->SetChannelNumber(7);
    for (int row = 0; row < 7; ++row)
        panel->SetTypeValue(row, row);
    const char *german[] = {" Glocke", " Tiefen-Kuhschwanz", " Hoehen-Kuhschwanz", " Tiefensperre",
                            " Hoehensperre", " Allpass 1", " Allpass 2"};
    for (int i = 0; i < 7; ++i)
        panel->SetEqTypeString(QString::fromUtf8(german[i]), i);
    panel->SetBypassString(QStringLiteral("UMGEHEN"));
    // Only stored until the language is changed.
    EXPECT_EQ(TypeList(panel, 0)->itemText(0), " Peak       ");
    // Neither the switch nor the relayout is a change of the rows.
    int changes = 0;
    panel->OnChange = [&](QObject *) { ++changes; };
    // ChangeLanguage puts the stored names and the bypass text into every row's list and button,
    // and each row keeps its selection.
    panel->ChangeLanguage();
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(panel->GetTypeValue(row), row);
        EXPECT_EQ(TypeList(panel, row)->itemText(row), QString::fromUtf8(german[row]));
        EXPECT_EQ(BypassButton(panel, row)->text(), "UMGEHEN");
    }
    // A relayout keeps the names and the selections.
    panel->resize(600, 300);
    QApplication::processEvents();
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(panel->GetTypeValue(row), row);
        EXPECT_EQ(TypeList(panel, row)->itemText(0), QString::fromUtf8(german[0]));
    }
    EXPECT_EQ(changes, 0);
}

TEST(TMyPEQAllpass, NamesStoredBeforeShowingSurvive)
{
    TMyPEQAllpass panel;
    panel.SetEqTypeString(QStringLiteral("Glocke"), 0);
    panel.SetBypassString(QStringLiteral("UMGEHEN"));
    // The names are applied before the panel is first shown, and they must survive the first
    // layout that showing brings.
    panel.ChangeLanguage();
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(TypeList(&panel, 0)->itemText(0), "Glocke");
    EXPECT_EQ(BypassButton(&panel, 0)->text(), "UMGEHEN");
}

TEST(TMyPEQAllpass, DestroyingWithAFocusedBoxReportsNothing)
{
    int changes = 0;
    {
        Host<TMyPEQAllpass> host;
        host.panel->OnChange = [&](QObject *) { ++changes; };
        FreqBox(host.panel, 0)->setFocus(Qt::MouseFocusReason);
        // Deleting the panel takes the focus from its box; that loss must not confirm the box or
        // call OnChange, whose counter outlives the host.
        delete host.panel;
    }
    EXPECT_EQ(changes, 0);
}

} // namespace

// Dresses the panel with display values, saves the picture as tmypeqallpass and checks it against
// the dressing.
TEST(TMyPEQAllpass, Screenshot)
{
    Host<TMyPEQAllpass> host;
    dressForScreenshot(host.panel);
    QApplication::processEvents();
    const QImage shot = saveScreenshot(host.panel, QStringLiteral("tmypeqallpass"));
    expectDressedPicture(shot, host.panel);
    // The dressed row 2 shows 630.0Hz, the same text that grid index 150 gets in the gain table
    // tests.
    EXPECT_EQ(FreqBox(host.panel, 2)->text(), "630.0Hz");
}

/*
 * Tests the editor's kit widgets (fader, value box, up-down, toggle, power and page buttons, combo
 * box) through their public calls and synthetic input. Each test builds a widget, sets it up by
 * program, and only then attaches a QSignalSpy or a lambda, so that only the step under test is
 * counted. It then drives the widget with a call, a key, a mouse click or a directly sent event.
 * The recurring rules are that signals fire only when state really changes, that button and combo
 * program sets emit nothing, and that handlers already see the new state. Table suites print their
 * name field as the test name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "support/screenprobe.h"

namespace {

// ---- fader: clamp, and Changed exactly when the position moves ----

struct FaderCase
{
    // Printed by PrintTo and used as the generated test name, so it must stay a valid gtest
    // identifier with no spaces.
    std::string name;
    // Range bounds, the position set before the spy attaches, and the position then requested; the
    // request may lie outside [min, max].
    int min, max, start, request;
    // Expected position after clamping, e.g. a request of 500 in [-280, 120] gives 120.
    int position;
    int changes; // Changed() signals for the request
};

void PrintTo(const FaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FaderSetPosition : public ::testing::TestWithParam<FaderCase>
{};

TEST_P(FaderSetPosition, ClampsAndFiresOnlyOnChange)
{
    const FaderCase &c = GetParam();
    TFader fader;
    fader.SetRange(c.min, c.max);
    // Start lies inside every row's range; the ASSERT stops the case if the fader did not take it,
    // since the counts below assume that start.
    fader.SetPosition(c.start);
    ASSERT_EQ(fader.Position(), c.start);
    // Attached after the start is set, so only signals caused by the request are counted.
    QSignalSpy spy(&fader, &TFader::Changed);
    fader.SetPosition(c.request);
    EXPECT_EQ(fader.Position(), c.position);
    // The inner QSlider must mirror the clamped position, not only the fader's own value.
    EXPECT_EQ(fader.findChild<QSlider *>()->value(), c.position);
    // Zero for rows whose clamped request equals the current position, such as 41 against max 40
    // while already at 40.
    EXPECT_EQ(spy.count(), c.changes);
}

// ExtremeInt checks that INT_MAX clamps to the max 32640; the lambda turns each row's name into
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, FaderSetPosition,
    ::testing::Values(FaderCase{"InsideMoves", -280, 120, 0, -210, -210, 1},
                      FaderCase{"SameStays", -280, 120, 0, 0, 0, 0},
                      FaderCase{"AboveClampsToMax", -280, 120, 0, 500, 120, 1},
                      FaderCase{"BelowClampsToMin", -280, 120, 0, -999, -280, 1},
                      FaderCase{"AboveAtMaxStaysSilent", -180, 40, 40, 41, 40, 0},
                      FaderCase{"BelowAtMinStaysSilent", 9, 2999, 9, 0, 9, 0},
                      FaderCase{"ExtremeInt", 0, 32640, 5, INT_MAX, 32640, 1}),
    [](const auto &info) { return info.param.name; });

TEST(TFader, UserKeyAndRangeMovesFire)
{
    TFader fader;
    fader.SetRange(-180, 0);
    fader.SetPosition(-100);
    QSignalSpy spy(&fader, &TFader::Changed);
    // Key_Up on the slider moves one step, from -100 to -99, and is counted like any other change.
    QTest::keyClick(fader.findChild<QSlider *>(), Qt::Key_Up);
    EXPECT_EQ(fader.Position(), -99);
    EXPECT_EQ(spy.count(), 1);
    QTest::keyClick(fader.findChild<QSlider *>(), Qt::Key_End); // to the end of the range
    EXPECT_EQ(fader.Position(), 0);
    EXPECT_EQ(spy.count(), 2);
    QTest::keyClick(fader.findChild<QSlider *>(), Qt::Key_Up); // at the end: nothing moves
    EXPECT_EQ(spy.count(), 2);

    fader.SetRange(-180, -20); // the new range moves the position
    EXPECT_EQ(fader.Position(), -20);
    // The clamp forced by SetRange, from 0 to -20, fires Changed just as SetPosition would.
    EXPECT_EQ(spy.count(), 3);
    fader.SetRange(-200, 100); // the position fits: silent
    EXPECT_EQ(spy.count(), 3);
    // No orientation is set in this test, so Vertical is the expected default.
    EXPECT_EQ(fader.Orientation(), Qt::Vertical);
}

TEST(TFader, HandlerSeesTheNewPosition)
{
    TFader fader;
    fader.SetRange(0, 998);
    int seen = -1;
    // The handler reads Position() inside Changed; seeing 500 means the position is stored before
    // the signal goes out.
    QObject::connect(&fader, &TFader::Changed, [&] { seen = fader.Position(); });
    fader.SetPosition(500);
    EXPECT_EQ(seen, 500);
}

// ---- value box: which ends of an edit commit ----

struct FocusCase
{
    std::string name;
    Qt::FocusReason reason;
    bool commits;
};

void PrintTo(const FocusCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueBoxFocusOut : public ::testing::TestWithParam<FocusCase>
{};

TEST_P(ValueBoxFocusOut, CommitsForTabAndMouseOnly)
{
    TValueBox box;
    box.setText("-10.5dB");
    QSignalSpy spy(&box, &TValueBox::Committed);
    // A synthetic FocusOut is sent straight to the box, so no shown window or real focus is
    // needed; only the event's reason decides whether Committed fires.
    QFocusEvent out(QEvent::FocusOut, GetParam().reason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(spy.count(), GetParam().commits ? 1 : 0);
}

// Only the Tab, Backtab and Mouse reasons commit; popup, window switch, other and shortcut reasons
// leave the edit uncommitted.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueBoxFocusOut,
    ::testing::Values(FocusCase{"Tab", Qt::TabFocusReason, true},
                      FocusCase{"Backtab", Qt::BacktabFocusReason, true},
                      FocusCase{"Mouse", Qt::MouseFocusReason, true},
                      FocusCase{"Popup", Qt::PopupFocusReason, false},
                      FocusCase{"OtherWindow", Qt::ActiveWindowFocusReason, false},
                      FocusCase{"Program", Qt::OtherFocusReason, false},
                      FocusCase{"Shortcut", Qt::ShortcutFocusReason, false}),
    [](const auto &info) { return info.param.name; });

struct KeyCase
{
    std::string name;
    Qt::Key key;
    bool commits;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueBoxKey : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(ValueBoxKey, CommitsOnReturnOrEnter)
{
    TValueBox box;
    box.setText("25");
    QSignalSpy spy(&box, &TValueBox::Committed);
    QString textAtCommit;
    // Captures the text while Committed runs, to check that Return or Enter commits the text as
    // typed, "25", unchanged.
    QObject::connect(&box, &TValueBox::Committed, [&] { textAtCommit = box.text(); });
    QTest::keyClick(&box, GetParam().key);
    EXPECT_EQ(spy.count(), GetParam().commits ? 1 : 0);
    if (GetParam().commits) {
        EXPECT_EQ(textAtCommit, "25");
    }
}

// Tab, a digit and Escape pressed inside the box do not commit; Return and Key_Enter do.
INSTANTIATE_TEST_SUITE_P(Table, ValueBoxKey,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, true},
                                           KeyCase{"Enter", Qt::Key_Enter, true},
                                           KeyCase{"Tab", Qt::Key_Tab, false},
                                           KeyCase{"Digit", Qt::Key_5, false},
                                           KeyCase{"Escape", Qt::Key_Escape, false}),
                         [](const auto &info) { return info.param.name; });

TEST(TValueBox, UnchangedTextStillCommitsOnTabOut)
{
    // editingFinished stays silent here; the box must not.
    QWidget window;
    // The second box gives the window another widget to tab to; it is otherwise unused, hence the
    // void cast below.
    auto *box = new TValueBox(&window);
    auto *next = new TValueBox(&window);
    box->setText("1:4.0");
    window.show();
    box->setFocus();
    QSignalSpy spy(box, &TValueBox::Committed);
    // The text is never edited, so the commit expected here comes from the focus-out reason alone.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(spy.count(), 1);
    (void)next;
}

// ---- up-down: Changing before the position, refusal, ends ----

struct UpDownClick
{
    std::string name;
    int start;
    // True clicks the centre of UpRect(), false the centre of DownRect().
    bool up;
    // When true the Changing handler clears allow, vetoing the step.
    bool refuse;
    int announced; // the position Changing announces
    int position;  // after the click
    int changed;   // Changed() signals
};

void PrintTo(const UpDownClick &c, std::ostream *os)
{
    *os << c.name;
}

class UpDownUserStep : public ::testing::TestWithParam<UpDownClick>
{};

TEST_P(UpDownUserStep, ChangingComesBeforeTheNewPosition)
{
    const UpDownClick &c = GetParam();
    TUpDown ud;
    // Gives the control an area, so UpRect() and DownRect() are non-empty and a click at their
    // centre hits an arrow.
    ud.resize(18, 24);
    // The range 0..15 lets the rows starting at 15 and at 0 try to step past an end.
    ud.SetRange(0, 15);
    ud.SetPosition(c.start);
    std::vector<std::pair<int, int>> changing; // (announced, position at that time)
    // Changing passes the proposed position and a writable allow flag; recording Position() inside
    // it shows whether the step was already applied.
    QObject::connect(&ud, &TUpDown::Changing, [&](int n, bool &allow) {
        changing.emplace_back(n, ud.Position());
        if (c.refuse)
            allow = false;
    });
    QSignalSpy changed(&ud, &TUpDown::Changed);
    const QPoint at = (c.up ? ud.UpRect() : ud.DownRect()).center();
    QTest::mouseClick(&ud, Qt::LeftButton, {}, at);
    // Exactly one announcement per click, even when the step is refused or runs past an end.
    ASSERT_EQ(changing.size(), 1u);
    EXPECT_EQ(changing[0].first, c.announced);
    // The position still equals start during Changing, so the announcement comes before the new
    // position is applied.
    EXPECT_EQ(changing[0].second, c.start);
    EXPECT_EQ(ud.Position(), c.position);
    EXPECT_EQ(changed.count(), c.changed);
}

// At the ends the announced value lies outside the range (16 above 15, -1 below 0), and the
// position then stays put with no Changed, as for a refused step.
INSTANTIATE_TEST_SUITE_P(
    Table, UpDownUserStep,
    ::testing::Values(UpDownClick{"Up", 3, true, false, 4, 4, 1},
                      UpDownClick{"Down", 3, false, false, 2, 2, 1},
                      UpDownClick{"Refused", 3, true, true, 4, 3, 0},
                      UpDownClick{"UpAtLimit", 15, true, false, 16, 15, 0},
                      UpDownClick{"DownAtZero", 0, false, false, -1, 0, 0}),
    [](const auto &info) { return info.param.name; });

// A held arrow repeats until its release; a modal dialog that opens over the
// window takes the release, and the repeating stops there.
TEST(TUpDown, HeldArrowStopsRepeatingWhenADialogOpensOverIt)
{
    QWidget window;
    window.resize(100, 100);
    auto *ud = new TUpDown(&window);
    ud->setGeometry(10, 10, 18, 24);
    ud->SetRange(0, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(ud, &TUpDown::Changed);
    // The press goes through the window's handle at the up arrow's centre mapped into window
    // coordinates, and no release follows, so the arrow stays held.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, ud->mapTo(&window, ud->UpRect().center()));
    // Three Changed signals within five seconds show that the hold repeats before the dialog
    // appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() >= 3; }, 5000)) << "a held arrow does not repeat";
    QDialog dialog(&window);
    // open() shows the dialog window-modal and returns at once, so the test keeps running while
    // the dialog is up.
    dialog.open();
    QTest::qWait(50);
    // Position sampled once the dialog is up; any repeat after this point would change it.
    const int atDialog = ud->Position();
    // The release goes to the dialog, not to the up-down, as when a modal window takes the mouse.
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    // Gives a still-running repeat time to step again before the check.
    QTest::qWait(600);
    dialog.reject();
    QTest::qWait(200);
    // Equal positions mean the repeating stopped when the dialog opened, not at a release the
    // up-down never received.
    EXPECT_EQ(ud->Position(), atDialog);
}

TEST(TUpDown, ProgramSetClampsAnnouncesAndApplies)
{
    TUpDown ud;
    ud.SetRange(0, 12);
    std::vector<int> announced;
    QObject::connect(&ud, &TUpDown::Changing, [&](int n, bool &allow) {
        announced.push_back(n);
        allow = false; // a program set is applied all the same
    });
    QSignalSpy changed(&ud, &TUpDown::Changed);
    // 13 is above the max of 12, so Changing announces the clamped 12; a user click at the end
    // announces the raw value instead.
    ud.SetPosition(13);
    EXPECT_EQ(ud.Position(), 12);
    ud.SetPosition(12); // no change: no event
    ud.SetPosition(-4);
    EXPECT_EQ(ud.Position(), 0);
    // Two announcements, 12 and 0, both already clamped; the repeated 12 produced none.
    EXPECT_EQ(announced, (std::vector<int>{12, 0}));
    // Changed fires for each applied change even though every Changing handler cleared allow.
    EXPECT_EQ(changed.count(), 2);
}

// ---- toggle buttons: down before click, program sets run nothing ----

TEST(TToggleButton, ClickFlipsDownBeforeClickedAndSetDownIsSilent)
{
    TToggleButton button;
    button.SetCaption("Normal");
    std::vector<bool> downAtClick;
    QObject::connect(&button, &TToggleButton::Clicked,
                     [&] { downAtClick.push_back(button.Down()); });
    button.click();
    button.click();
    // The first click goes down and the second comes up, both flipped before Clicked.
    EXPECT_EQ(downAtClick, (std::vector<bool>{true, false}));

    // SetDown from program flips the state without emitting Clicked, so the vector keeps two
    // entries.
    button.SetDown(true);
    button.SetDown(false);
    EXPECT_EQ(downAtClick.size(), 2u);
    // Toggling leaves the caption as it was set; the caption does not follow the down state.
    EXPECT_EQ(button.Caption(), "Normal");
}

TEST(TPowerButton, FollowsTheToggleRules)
{
    TPowerButton button;
    // Spied through the base signal TToggleButton::Clicked, which a TPowerButton emits under the
    // same toggle rules.
    QSignalSpy spy(&button, &TToggleButton::Clicked);
    bool downAtClick = false;
    QObject::connect(&button, &TToggleButton::Clicked, [&] { downAtClick = button.Down(); });
    // Sized so that the mouse click, at the widget's centre by default, lands on the button.
    button.resize(80, 24);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(downAtClick);
    EXPECT_EQ(spy.count(), 1);
    button.SetDown(false);
    // The program SetDown(false) is not counted as a click.
    EXPECT_EQ(spy.count(), 1);
}

struct GroupStep
{
    std::string name;
    bool allowAllUp;
    std::vector<int> clicks;     // buttons clicked (0..2), in order
    std::vector<bool> finalDown; // down state of the three buttons
};

void PrintTo(const GroupStep &c, std::ostream *os)
{
    *os << c.name;
}

class ToggleGroup : public ::testing::TestWithParam<GroupStep>
{};

TEST_P(ToggleGroup, SameIndexUnderOneParentIsExclusive)
{
    QWidget parent;
    std::vector<TToggleButton *> b;
    for (int i = 0; i < 3; ++i) {
        // All three share group index 5 under one parent, which is what makes them exclusive.
        b.push_back(new TToggleButton(&parent));
        b.back()->SetGroupIndex(5);
        b.back()->SetAllowAllUp(GetParam().allowAllUp);
    }
    auto *outsider = new TToggleButton(&parent); // another group keeps its state
    outsider->SetGroupIndex(6);
    outsider->SetDown(true);
    // click() is the user path, so group exclusivity and the all-up rule apply to these steps.
    for (int i : GetParam().clicks)
        b[i]->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b[i]->Down(), GetParam().finalDown[i]) << "button " << i;
    // The group-6 button under the same parent is untouched by group 5's clicks.
    EXPECT_TRUE(outsider->Down());
}

// Without all-up, a second click on the down button leaves it down; with all-up the same clicks
// raise it and leave every button up, yet a click on another button still releases the first.
INSTANTIATE_TEST_SUITE_P(
    Table, ToggleGroup,
    ::testing::Values(GroupStep{"OneDown", false, {1}, {false, true, false}},
                      GroupStep{"SecondTakesOver", false, {1, 2}, {false, false, true}},
                      GroupStep{"DownStaysDownWithoutAllUp", false, {0, 0}, {true, false, false}},
                      GroupStep{"DownRisesWithAllUp", true, {0, 0}, {false, false, false}},
                      GroupStep{"AllUpStillExclusive", true, {0, 2}, {false, false, true}}),
    [](const auto &info) { return info.param.name; });

TEST(TToggleButton, ProgramSetFollowsTheGroupSilently)
{
    QWidget parent;
    auto *a = new TToggleButton(&parent);
    auto *b = new TToggleButton(&parent);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    QSignalSpy spyA(a, &TToggleButton::Clicked);
    QSignalSpy spyB(b, &TToggleButton::Clicked);
    a->SetDown(true);
    b->SetDown(true);
    // Setting b down from program releases a, as a click would, but without emitting anything.
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    b->SetDown(false); // the down button of a group without all-up stays down
    EXPECT_TRUE(b->Down());
    // Neither program change emitted Clicked on either button.
    EXPECT_EQ(spyA.count() + spyB.count(), 0);
}

TEST(TPageButton, OneRadioGroupEmittingClicked)
{
    QWidget parent;
    auto *a = new TPageButton(&parent);
    auto *b = new TPageButton(&parent);
    QSignalSpy spy(b, &TPageButton::Clicked);
    // The page buttons act as one radio group, so b's click below unchecks a.
    a->setChecked(true);
    b->click();
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(spy.count(), 1);
    b->SetCaption(QStringLiteral("Out1")); // lettering to be seen
    b->SetLettering(QColor(0, 255, 0));
    EXPECT_EQ(screenprobe::Lettering(b), QColor(0, 255, 0));
}

// ---- combo box: only the user's choice ----

TEST(TComboBox, ProgramSelectionAndClearingChooseNothing)
{
    TComboBox combo;
    QSignalSpy spy(&combo, &TComboBox::Chosen);
    // Filling, program index changes and clear() all move the current index without a user, so
    // Chosen must stay silent through them.
    combo.addItems({"BW -6", "BL -6", "BW -12"});
    combo.setCurrentIndex(2);
    combo.setCurrentIndex(0);
    combo.clear();
    combo.addItems({"BW -6", "BL -6", "BW -12"});
    EXPECT_EQ(spy.count(), 0);

    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down); // a user's key picks the next entry
    ASSERT_EQ(spy.count(), 1);
    // The first argument of the first emission is the chosen index, 1, the entry after index 0.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST(TComboBox, BlockedWheelChangesNothing)
{
    // Runs the same wheel step blocked and unblocked, so the block alone makes the difference.
    for (bool blocked : {true, false}) {
        TComboBox combo;
        combo.addItems({"a", "b", "c"});
        combo.setCurrentIndex(1);
        combo.SetWheelBlocked(blocked);
        combo.resize(80, 22);
        QSignalSpy spy(&combo, &TComboBox::Chosen);
        // A vertical angle delta of -120 is one notch downward, which moves an unblocked combo
        // from index 1 to 2.
        QWheelEvent wheel(QPointF(10, 10), combo.mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&combo, &wheel);
        EXPECT_EQ(combo.currentIndex(), blocked ? 1 : 2) << "blocked " << blocked;
        // Accepted in both cases, so even a blocked wheel is consumed here and not propagated to a
        // parent widget.
        EXPECT_TRUE(wheel.isAccepted());
    }
}

} // namespace

namespace {

TEST(TToggleButton, PushButtonDoesNotLatchButShowsAProgramState)
{
    TPowerButton button;
    // With latching off, a click emits Clicked but leaves Down() unchanged.
    button.SetLatching(false);
    QSignalSpy spy(&button, &TToggleButton::Clicked);
    button.click();
    EXPECT_FALSE(button.Down());
    EXPECT_EQ(spy.count(), 1);
    button.SetDown(true); // e.g. a bypass state shown by its lamp
    // A click on the non-latching button keeps the program-set down state: Down() stays true while
    // Clicked is still counted.
    button.click();
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(spy.count(), 2);
}

} // namespace

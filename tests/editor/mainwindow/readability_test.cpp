// What a user reads off the screen: band rows, column headings, greyed
// fields, the dialogs' look, boxes that only show a value and the focus of
// the keyboard. Every check probes the pixels of a grabbed widget.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "controls/panels/mypeqallpass.h"
#include "editor/dialogs/flock.h"
#include "editor/dialogs/fnetworksetup.h"
#include "editor/dialogs/fpresets.h"
#include "editor/mainwindow/menucommands.h"
#include "support/screenprobe.h"
#include "window_fixture.h"
#include "support/children.h"
#include "controls/panels/peqrows.h"

using namespace wintest;
using convtest::ReplyFrame;
using screenprobe::InkRatio;

namespace {

// Fixture that shows and activates the window; activation is needed so that the keyboard focus and
// Tab tests have a focus widget to follow.
class Readability : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        w->show();
        // qWaitForWindowActive returns false when activation does not arrive in time, and the test
        // then stops here.
        ASSERT_TRUE(Activate(w.get()));
    }
    static bool Activate(QWidget *window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // Each dialog test calls this as well, because a newly opened dialog has to be the active
        // window before Tab moves focus inside it.
        return QTest::qWaitForWindowActive(window);
    }
    void TearDown() override
    {
        // Triggers the English menu item if the window has one, undoing any language a test
        // picked; the BandHeadings cases pick German and Chinese.
        if (QAction *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
    }
    void ShowPage(const char *button) { Get<TPageButton>(QLatin1String(button))->click(); }
    // Where a control of the picture's widget lies in that picture.
    static QRect In(const QWidget *picture, const QWidget *control, int inset = 0)
    {
        // Maps the control's origin into the picture's coordinates and then shrinks each side by
        // inset. For example, a 100x20 control at (10,5) with inset 3 gives the area at (13,8),
        // 94x14, which keeps the box's border out of the text reading.
        return QRect(control->mapTo(picture, QPoint(0, 0)), control->size())
            .adjusted(inset, inset, -inset, -inset);
    }
    void Press(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Keeps a picture with the others of the test run.
    static bool Keep(const QImage &shot, const QString &name)
    {
        // mkpath creates every missing folder on the way. save returns false on failure, and the
        // callers assert on it.
        QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
        return shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    }
    // Online over a recording serial link.
    void Online()
    {
        convtest::FakeLink *l = Link();
        // sizeof model - 1 drops the array's terminating zero, so the model reply carries only the
        // 12 visible characters.
        const char model[] = "ORBILON V010";
        l->Answer(ReplyFrame(1, MCS_CONNECT));
        l->Answer(ReplyFrame(1, MCS_GET_MODEL, ByteVector(model, model + sizeof model - 1)));
        // Both replies have to be answered in this order for the connection to report itself
        // online.
        ASSERT_TRUE(Conn().IsOnline());
    }
};

// ---------------------------------------------------------------------------
// The band table's rows read in every state

struct RowState
{
    // Used as the test name suffix and by PrintTo.
    const char *Name;
    // Drives the table into the state under test. The fixture arrives as a Readability, and each
    // lambda casts it to BandRows.
    void (*Reach)(Readability &t, TfmMain &w, RecordingDialogs &d);
};
void PrintTo(const RowState &s, std::ostream *os)
{
    *os << s.Name;
}

// The cast in the RowStates lambdas is valid because Reach is only called from a BandRows test.
// The using line makes Readability's protected Press public so that those lambdas, which are not
// members, can call it.
class BandRows : public Readability, public ::testing::WithParamInterface<RowState>
{
public:
    // Band buttons are named rzbEq1Out1, rzbEq2Out1 and so on.
    void PressBand(int band) { Press(Get<TToggleButton>(QStringLiteral("rzbEq%1Out1").arg(band))); }
    using Readability::Press;
};

const RowState RowStates[] = {
    {"AsOpened", [](Readability &, TfmMain &, RecordingDialogs &) {}},
    // Every row selected once and left again; row 3 stays selected.
    {"EachSelectedAndLeft",
     [](Readability &t, TfmMain &, RecordingDialogs &) {
         auto &rows = static_cast<BandRows &>(t);
         for (int band : {1, 2, 3, 4, 5, 6, 7, 3})
             rows.PressBand(band);
     }},
    {"AfterResetEq",
     [](Readability &t, TfmMain &w, RecordingDialogs &d) {
         auto &rows = static_cast<BandRows &>(t);
         rows.PressBand(5);
         // Set before the reset press, so that the answer is ready when the press needs it; band 5
         // is selected first so that a selected row goes through the reset.
         d.PeqResetAnswer = true;
         rows.Press(w.findChild<TToggleButton *>(QStringLiteral("vrbEqResetOut1")));
     }},
    {"BypassedRows",
     [](Readability &t, TfmMain &w, RecordingDialogs &) {
         auto &rows = static_cast<BandRows &>(t);
         auto *table = w.findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
         // Rows 1 and 4 are bypassed, then band 2 is selected, so the picture holds bypassed,
         // selected and plain rows together.
         for (int row : {1, 4})
             rows.Press(BypassButton(table, row));
         rows.PressBand(2);
     }},
};

TEST_P(BandRows, EveryRowReadsAgainstItsBox)
{
    ShowPage("rzbMenuOut1");
    GetParam().Reach(*this, *w, *dialogs);
    // Gives queued events 5 ms to be handled before the table is grabbed.
    QTest::qWait(5);
    auto *table = Get<TMyPEQAllpass>(QStringLiteral("peqPeqOut1"));
    const QImage shot = table->grab().toImage();
    // Each state's picture is saved under its own name.
    ASSERT_TRUE(Keep(shot, QStringLiteral("bandrows-") + QLatin1String(GetParam().Name)));
    // Every row and each of its five parts is checked. Each area is inset by 3 px so that the
    // frame of the box does not count as text.
    for (int row = 0; row < table->GetChannelNumber(); ++row) {
        const struct
        {
            const char *what;
            QRect area;
        } parts[] = {
            {"frequency", In(table, FreqBox(table, row), 3)},
            {"Q", In(table, QBox(table, row), 3)},
            {"gain", In(table, GainBox(table, row), 3)},
            // The list's text, left of its arrow.
            {"type", In(table, TypeList(table, row), 3).adjusted(0, 0, -TypeList(table, row)->width() / 3, 0)},
            {"bypass", In(table, BypassButton(table, row), 3)},
        };
        // Read by the core of the drawn glyphs, not by their strongest pixel.
        for (const auto &part : parts)
            EXPECT_GE(screenprobe::ReadText(shot, part.area).Ratio, 4.5) << "row " << row + 1 << ", " << part.what;
    }
}

// Names the instances after RowState::Name, e.g.
// States/BandRows.EveryRowReadsAgainstItsBox/AfterResetEq.
INSTANTIATE_TEST_SUITE_P(States, BandRows, ::testing::ValuesIn(RowStates),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The band table's column headings follow the language

struct HeadingCase
{
    // Object name of the language's menu action; it also names the instance.
    const char *Item;
    // The five headings expected from left to right.
    const char *Words[5];
};
void PrintTo(const HeadingCase &c, std::ostream *os)
{
    *os << c.Item;
}

class BandHeadings : public Readability, public ::testing::WithParamInterface<HeadingCase>
{
};

TEST_P(BandHeadings, AreInTheChosenLanguage)
{
    // Only a found action is triggered. The English case therefore also passes on the language
    // already in use.
    if (QAction *item = w->findChild<QAction *>(QLatin1String(GetParam().Item)))
        item->trigger();
    ShowPage("rzbMenuOut1");
    auto *table = Get<TMyPEQAllpass>(QStringLiteral("peqPeqOut1"));
    const QImage shot = table->grab().toImage();
    // The labels standing above the first row, left to right.
    const int firstRow = FreqBox(table, 0)->y();
    QList<QLabel *> heads;
    for (QLabel *l : table->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->isVisible() && l->geometry().bottom() < firstRow)
            heads << l;
    // findChildren returns children in creation order, so the labels are sorted by x to match
    // Words.
    std::sort(heads.begin(), heads.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    // Exactly five headings must be found before they are indexed.
    ASSERT_EQ(heads.size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(heads[k]->text(), QString::fromUtf8(GetParam().Words[k]));
        EXPECT_GE(InkRatio(shot, In(table, heads[k])), 4.5) << heads[k]->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, BandHeadings,
                         ::testing::Values(HeadingCase{"English", {"Frequency", "Q", "Gain", "Type", "Bypass"}},
                                           HeadingCase{"German", {"Frequenz", "Q", "Gain", "Typ", "Bypass"}},
                                           HeadingCase{"ChineseSimplified",
                                                       {"频率", "频宽", "增益", "类型", "旁路"}}),
                         [](const auto &info) { return std::string(info.param.Item); });

// ---------------------------------------------------------------------------
// Greyed fields stay readable

TEST_F(Readability, GreyedSettingsFieldsKeepTheirFigures)
{
    // Going online first: the next asserts require the ID box and the first address box to be
    // disabled, so the ink checks read greyed text. Their limit is 3.0, below the 4.5 used for the
    // band rows.
    Online();
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    ASSERT_TRUE(d->isVisible());
    ASSERT_FALSE(Child<QLineEdit>(d, QStringLiteral("edId"))->isEnabled());
    ASSERT_FALSE(Child<QLineEdit>(d, QStringLiteral("edIp1"))->isEnabled());
    const QImage shot = d->grab().toImage();
    ASSERT_TRUE(Keep(shot, QStringLiteral("settings-greyed")));
    EXPECT_GE(InkRatio(shot, In(d, Child<QLineEdit>(d, QStringLiteral("edId")), 3)), 3.0) << "ID box";
    for (QLineEdit *octet : Children<QLineEdit>(d, {QStringLiteral("edIp1"), QStringLiteral("edIp2"), QStringLiteral("edIp3"), QStringLiteral("edIp4")}))
        EXPECT_GE(InkRatio(shot, In(d, octet, 3)), 3.0) << octet->objectName().toStdString();
    // The prompt label is measured without inset.
    EXPECT_GE(InkRatio(shot, In(d, Child<QLabel>(d, QStringLiteral("lbMessage")))), 3.0) << "ID prompt";
    // Closes the dialog so that it is not left open behind the test.
    Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
}

// ---------------------------------------------------------------------------
// One theme and one font family

enum class Dialog { NetworkSetup,
                    // Each value opens one dialog in DialogTheme::Open.
                    StoreList,
                    RecallList,
                    StoreName,
                    LockSetup };
struct ThemeCase
{
    const char *Name;
    Dialog Which;
};
void PrintTo(const ThemeCase &c, std::ostream *os)
{
    *os << c.Name;
}

class DialogTheme : public Readability, public ::testing::WithParamInterface<ThemeCase>
{
protected:
    // Opens the dialog by the same action or button a user would, then finds it by object name.
    QWidget *Open(Dialog which)
    {
        switch (which) {
        case Dialog::NetworkSetup: w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger(); return Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
        case Dialog::StoreList: Get<QPushButton>(QStringLiteral("bStore"))->click(); return Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"));
        case Dialog::RecallList: Get<QPushButton>(QStringLiteral("bRecall"))->click(); return Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"));
        // The name dialog is reached by choosing row 2 in the store list.
        case Dialog::StoreName:
            Get<QPushButton>(QStringLiteral("bStore"))->click();
            ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 2);
            return Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
        case Dialog::LockSetup: w->findChild<QAction *>(QStringLiteral("Lock"))->trigger(); return Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
        }
        // Reached only for a value outside the enum. The test's ASSERT then fails on the null.
        return nullptr;
    }
};

TEST_P(DialogTheme, IsAsDarkAsTheWindowInItsFontFamily)
{
    ShowPage("rzbMenuOut1");
    // The window's ground colour is taken with the Out1 page showing and before any dialog opens.
    const QRgb windowGround = screenprobe::Ground(w->grab().toImage(), w->rect());
    QWidget *d = Open(GetParam().Which);
    ASSERT_TRUE(d && d->isVisible());
    const QImage shot = d->grab().toImage();
    const QRgb ground = screenprobe::Ground(shot, d->rect());
    // Below 0.05 luminance the dialog counts as dark.
    EXPECT_LT(screenprobe::Luminance(ground), 0.05) << "a light dialog";
    // A ground contrast below 1.6 between dialog and window counts as the same theme.
    EXPECT_LT(screenprobe::Ratio(ground, windowGround), 1.6);
    // QFontInfo gives the family actually resolved, not the family requested, so any fallback also
    // shows up.
    const QString family = QFontInfo(w->font()).family();
    // Every visible descendant of the dialog is checked, not just its direct children.
    for (QWidget *c : d->findChildren<QWidget *>()) {
        if (c->isVisible()) {
            EXPECT_EQ(QFontInfo(c->font()).family(), family) << c->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTheme,
                         ::testing::Values(ThemeCase{"NetworkSetup", Dialog::NetworkSetup},
                                           ThemeCase{"StoreList", Dialog::StoreList},
                                           ThemeCase{"RecallList", Dialog::RecallList},
                                           ThemeCase{"StoreName", Dialog::StoreName},
                                           ThemeCase{"LockSetup", Dialog::LockSetup}),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Boxes that only show a value

struct ShowingCase
{
    const char *Name;
    const char *Page; // the page button, or null for the recall name box
    const char *Box;
};
void PrintTo(const ShowingCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ShowingBox : public Readability, public ::testing::WithParamInterface<ShowingCase>
{
};

TEST_P(ShowingBox, TakesNoCaretSelectionOrRing)
{
    const ShowingCase &c = GetParam();
    QLineEdit *box = nullptr;
    // RecallName has no page: the recall list is opened, and row 3 is chosen, which brings up
    // fmStoreName holding the name box.
    if (c.Page) {
        ShowPage(c.Page);
        box = Get<QLineEdit>(QLatin1String(c.Box));
    } else {
        Get<QPushButton>(QStringLiteral("bRecall"))->click();
        ChooseRow(Child<QTableWidget>(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset")), QStringLiteral("vledPresetName")), 3);
        QWidget *d = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
        // The name dialog must be active before the keys sent below can reach its box.
        ASSERT_TRUE(Activate(d));
        box = Child<QLineEdit>(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName")), QStringLiteral("edName"));
    }
    ASSERT_TRUE(box->isVisible());
    const QString text = box->text();
    // Captured before any input so that a caret, selection or focus ring shows up as changed
    // pixels.
    const QImage before = box->grab().toImage();
    // A click, a double click and typing, as a user tries a box.
    Press(box);
    QTest::mouseDClick(box, Qt::LeftButton);
    // Ctrl+A and then "5" would select and overwrite the text in an editable box.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("5"));
    const QImage after = box->grab().toImage();
    EXPECT_EQ(box->text(), text);
    // Zero changed pixels means the box looks exactly as it did before it was touched.
    EXPECT_EQ(screenprobe::Changed(before, after), 0) << "the box shows a caret, a selection or a ring";
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShowingBox,
                         ::testing::Values(ShowingCase{"OutputGain", "rzbMenuOut1", "cvdGainOut1"},
                                           ShowingCase{"BandFrequency", "rzbMenuOut1", "cvdEqFreqOut1"},
                                           ShowingCase{"BandQ", "rzbMenuOut1", "cvdEqBwOut1"},
                                           ShowingCase{"BandGain", "rzbMenuOut1", "cvdEqGainOut1"},
                                           ShowingCase{"LowCut", "rzbMenuOut1", "cvdLowCutFreqOut1"},
                                           ShowingCase{"InputGain", "rzbMenuGain", "cvdGainBackupInA"},
                                           ShowingCase{"RecallName", nullptr, nullptr}),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The keyboard's focus is visible

// Tabs through a window's chain: every control that Tab reaches looks
// different while it has the focus; a box that only shows a value is passed
// by. Returns how many controls were reached.
int TabThrough(QWidget *window, const QList<QWidget *> &passedBy)
{
    QList<QWidget *> seen;
    // 120 steps caps the walk in case focus keeps moving to new widgets.
    for (int step = 0; step < 120; ++step) {
        // The first Tab goes to the window when nothing has focus yet.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        // The walk ends when focus is lost or wraps back to a widget already reached.
        if (!f || seen.contains(f))
            break;
        seen << f;
        EXPECT_FALSE(passedBy.contains(f)) << f->objectName().toStdString() << " took the Tab";
        const QImage focused = f->grab().toImage();
        // Clearing focus gives the unfocused look to compare with; fewer than 8 changed pixels
        // counts as no visible focus.
        f->clearFocus();
        const QImage unfocused = f->grab().toImage();
        EXPECT_GE(screenprobe::Changed(focused, unfocused), 8)
            << "no sign of the focus on " << f->metaObject()->className() << " "
            << f->objectName().toStdString();
        // Focus is restored so that the next Tab continues from this widget.
        f->setFocus(Qt::OtherFocusReason);
    }
    return int(seen.size());
}

TEST_F(Readability, TabShowsTheFocusInTheWindow)
{
    ShowPage("rzbMenuOut1");
    QList<QWidget *> showing;
    for (const char *name : {"cvdGainOut1", "cvdEqFreqOut1", "cvdEqBwOut1", "cvdEqGainOut1", "cvdLowCutFreqOut1",
                             "cvdHighCutFreqOut1"})
        showing << Get<QWidget>(QLatin1String(name));
    // The six value boxes of the Out1 page must be passed over, while more than 20 other controls
    // take the focus.
    EXPECT_GT(TabThrough(w.get(), showing), 20);
}

TEST_F(Readability, TabShowsTheFocusInTheDialogs)
{
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    QWidget *settings = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    ASSERT_TRUE(Activate(settings));
    // Each dialog has its own minimum count of controls that take focus.
    EXPECT_GE(TabThrough(settings, {}), 6);
    // Settings is closed before the store list opens.
    Child<QPushButton>(Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup")), QStringLiteral("bnExit"))->click();

    Get<QPushButton>(QStringLiteral("bStore"))->click();
    QWidget *list = Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"));
    ASSERT_TRUE(Activate(list));
    EXPECT_GE(TabThrough(list, {}), 2);

    // Choosing row 2 of the store list opens the name dialog on top of it.
    ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 2);
    QWidget *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    ASSERT_TRUE(Activate(name));
    EXPECT_GE(TabThrough(name, {}), 3);
    // Both the name dialog and the list are cancelled before the lock dialog opens.
    Child<QPushButton>(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName")), QStringLiteral("bnCancel"))->click();
    Child<QPushButton>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("bnCancel"))->click();

    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    QWidget *lock = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    ASSERT_TRUE(Activate(lock));
    EXPECT_GE(TabThrough(lock, {}), 3);
}

} // namespace

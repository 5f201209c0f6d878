// The link, copy and channel-name dialogs over a recording window, the test
// signal dialog over a recording link host, and the protocol help window.

#include <QAbstractButton>
#include <QApplication>
#include <QWheelEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "connection/protocol/lcmd.h"
#include "connection/protocol/lunitcontrol.h"
#include "editor/dialogs/channelhost.h"
#include "editor/dialogs/fchannelname.h"
#include "editor/dialogs/fchnamelist.h"
#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/dialogs/frs232code.h"
#include "editor/dialogs/ftest.h"
#include "editor/language/language.h"
#include "support/children.h"
#include "editor/dialogs/linkbuttons.h"

namespace {

// A window that keeps link words and names and writes down every call.
class RecordingHost : public ChannelHost
{
public:
    // Each channel's word holds only its own bit within its side, so all eight lead themselves,
    // and each name is "Name" plus a digit and three zero bytes, 8 bytes in all.
    RecordingHost()
    {
        for (int ch = 0; ch < 8; ++ch) {
            Words[size_t(ch)] = uint16_t(1u << (ch % 4));
            Names[size_t(ch)] = QByteArray("Name") + char('0' + ch) + QByteArray(3, '\0');
        }
    }
    uint16_t GetLinkWord(int channel) override { return Words[size_t(channel)]; }
    void SetChannelLink(int channel, uint16_t word) override
    {
        // The word is stored as well as recorded, so a later GetLinkWord returns what the dialog
        // set.
        Calls << QStringLiteral("link %1 %2").arg(channel).arg(word);
        Words[size_t(channel)] = word;
    }
    void CopyChannel(int from, int to, bool refresh) override
    {
        // The refresh flag is written as "refresh" or "quiet" so that the tests can tell the link
        // and copy dialogs' copies apart.
        Calls << QStringLiteral("copy %1 %2 %3").arg(from).arg(to).arg(refresh ? "refresh" : "quiet");
    }
    void UpdateLinkCaptions(int leader, int member) override
    {
        Calls << QStringLiteral("caption %1 %2").arg(leader).arg(member);
    }
    void RereadAfterLink() override { Calls << QStringLiteral("reread"); }
    void UpdateOverlayButtons(int channel, bool leads) override
    {
        Calls << QStringLiteral("overlay %1 %2").arg(channel).arg(leads ? "leads" : "follows");
    }
    void ShowGainPage() override { Calls << QStringLiteral("gain page"); }
    QByteArray GetChannelName(int channel) override { return Names[size_t(channel)]; }
    void ApplyChannelName(int channel, const QByteArray &name) override
    {
        // Every sent name is kept in order, and stored so that the next showing reads it back.
        Sent.push_back({channel, name});
        Names[size_t(channel)] = name;
    }

    // Channels 0 to 3 are InA to InD, 4 to 7 are Out1 to Out4.
    std::array<uint16_t, 8> Words{};
    std::array<QByteArray, 8> Names;
    QStringList Calls;
    std::vector<std::pair<int, QByteArray>> Sent;
};

// The three ways out of a dialog: its own button (0), Esc (1), the close box (2).
void Leave(QDialog &d, QAbstractButton *button, int way)
{
    // The way numbers match the loops in the tests that call this.
    if (way == 0)
        button->click();
    else if (way == 1)
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        d.close();
}

bool Down(TfmLinkSel &d, int row, int column)
{
    // LinkButton gives null off the staircase, which counts as not down.
    QAbstractButton *b = LinkButton(&d, row, column);
    return b && b->isChecked();
}

// The rows of one side as the matrix shows them: the column of the button
// down in each row.
std::array<int, 4> Leaders(TfmLinkSel &d, int side)
{
    // -1 remains where no button of the row is down.
    std::array<int, 4> out{-1, -1, -1, -1};
    // Row r of a side holds columns 0 to r only; if several were down, the last one found wins.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c <= r; ++c)
            if (Down(d, side + r, side + c))
                out[size_t(r)] = c;
    return out;
}

class LinkDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguageName(QStringLiteral("English"));
        d.ShowModal();
        ASSERT_TRUE(d.isVisible());
    }
    void TearDown() override { d.hide(); }
    // A real mouse click is used so that the press goes through the widget as a user's would, and
    // it is refused on missing or disabled buttons.
    void Click(int row, int column)
    {
        QAbstractButton *b = LinkButton(&d, row, column);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    RecordingHost host;
    // Declared after host, so the dialog is destroyed before the host it refers to.
    TfmLinkSel d{host};
};

TEST_F(LinkDialog, EveryRowHasOneButtonDownAndTheStaircaseHasTwentyButtons)
{
    int buttons = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = row - row % 4; column <= row; ++column)
            buttons += LinkButton(&d, row, column) != nullptr;
    EXPECT_EQ(buttons, 20);
    EXPECT_EQ(d.findChild<QAbstractButton *>(QStringLiteral("rzbBLinkInA")), LinkButton(&d, 1, 0));
    EXPECT_EQ(d.findChild<QAbstractButton *>(QStringLiteral("rzb3LinkOut1")), LinkButton(&d, 6, 4));
    // Nothing above the diagonal and nothing across the sides.
    EXPECT_EQ(LinkButton(&d, 1, 2), nullptr);
    EXPECT_EQ(LinkButton(&d, 4, 0), nullptr);
    EXPECT_EQ(Leaders(d, 0), (std::array<int, 4>{0, 1, 2, 3}));
    // A click on the button that is down keeps it down.
    Click(2, 2);
    EXPECT_TRUE(Down(d, 2, 2));
}

TEST_F(LinkDialog, SetAFollowerCopiesTheLeaderBeforeItsWordThenRereadsFlagsAndGainPage)
{
    // After this click, InB follows InA.
    Click(1, 0); // InB follows InA
    Child<QPushButton>(&d, QStringLiteral("bnSet"))->click();
    // The leader's caption and copy to the follower come before its word 0b0011 = 3 and the
    // follower's 0; after the reread, every channel gets an overlay flag, and only leaders get a
    // caption of their own.
    const QStringList expected = {
        "caption 0 1", "copy 0 1 quiet", "link 0 3", "link 1 0", "reread",
        "overlay 0 leads", "caption 0 0", "overlay 1 follows", "overlay 2 leads", "caption 2 2",
        "overlay 3 leads", "caption 3 3", "overlay 4 leads", "caption 4 4", "overlay 5 leads", "caption 5 5",
        "overlay 6 leads", "caption 6 6", "overlay 7 leads", "caption 7 7", "gain page"};
    EXPECT_EQ(host.Calls, expected);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(LinkDialog, SetDoesInputsFirstAndEachLeadersCopiesBeforeItsWord)
{
    Click(6, 4); // Out3 follows Out1
    Click(7, 5); // Out4 follows Out2
    Click(3, 0); // InD follows InA
    Child<QPushButton>(&d, QStringLiteral("bnSet"))->click();
    // Only the calls before the reread are compared here.
    const QStringList work = host.Calls.mid(0, host.Calls.indexOf("reread"));
    // Inputs come before outputs; each leader's caption, copy and word come first, and the
    // followers' zero words follow after all leaders of that side, e.g. Out1 leads Out3, so its
    // word is 0b0101 = 5.
    const QStringList expected = {"caption 0 3", "copy 0 3 quiet", "link 0 9", "link 3 0",
                                  "caption 4 6", "copy 4 6 quiet", "link 4 5", "caption 5 7",
                                  "copy 5 7 quiet", "link 5 10", "link 6 0", "link 7 0"};
    EXPECT_EQ(work, expected);
}

TEST_F(LinkDialog, SetWithoutChangesOnlyCloses)
{
    // With no change, not even the reread or the gain page is asked for.
    Child<QPushButton>(&d, QStringLiteral("bnSet"))->click();
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(LinkDialog, AFollowerLosesItsOwnFollowersWhoLeadThemselvesAgain)
{
    Click(2, 1);     // InC follows InB
    Click(3, 2 - 1); // InD follows InB as well
    ASSERT_EQ(Leaders(d, 0), (std::array<int, 4>{0, 1, 1, 1}));
    // InB turns follower, so InC and InD drop back to leading themselves and column 1 below it is
    // locked.
    Click(1, 0); // InB now follows InA
    EXPECT_EQ(Leaders(d, 0), (std::array<int, 4>{0, 0, 2, 3}));
    EXPECT_FALSE(LinkButton(&d, 2, 1)->isEnabled());
    EXPECT_FALSE(LinkButton(&d, 3, 1)->isEnabled());
    // InC leads itself again: InD may follow it.
    EXPECT_TRUE(LinkButton(&d, 3, 2)->isEnabled());
    // InB leads again: its column opens again, nothing is pressed in it.
    Click(1, 1);
    EXPECT_TRUE(LinkButton(&d, 2, 1)->isEnabled());
    EXPECT_EQ(Leaders(d, 0), (std::array<int, 4>{0, 1, 2, 3}));
}

TEST_F(LinkDialog, TheCascadeRunsDownTheRows)
{
    Click(5, 4); // Out2 follows Out1
    // Out3 already leads itself; the click leaves it down.
    Click(6, 6);
    Click(7, 6); // Out4 follows Out3
    ASSERT_EQ(Leaders(d, 4), (std::array<int, 4>{0, 0, 2, 2}));
    // Out3 gives up leading, so Out4 returns to itself and column 6 locks.
    Click(6, 4); // Out3 follows Out1: Out4 leads itself again
    EXPECT_EQ(Leaders(d, 4), (std::array<int, 4>{0, 0, 0, 3}));
    EXPECT_FALSE(LinkButton(&d, 7, 6)->isEnabled());
}

TEST_F(LinkDialog, ExitEscAndTheCloseBoxRestoreTheStoredGrouping)
{
    // InA 0b0011 leads InB; Out1 0b0101 leads Out3; the other channels with a nonzero word hold
    // only their own bit.
    host.Words = {0b0011, 0, 0b0100, 0b1000, 0b0101, 0b0010, 0, 0b1000};
    for (int ch = 0; ch < 8; ++ch)
        d.ShowLinkMask(ch, host.Words[size_t(ch)]);
    const auto inputs = Leaders(d, 0), outputs = Leaders(d, 4);
    ASSERT_EQ(inputs, (std::array<int, 4>{0, 0, 2, 3}));
    ASSERT_EQ(outputs, (std::array<int, 4>{0, 1, 0, 3}));
    for (int way = 0; way < 3; ++way) {
        // Each round opens the dialog afresh so that it starts from the stored grouping.
        d.hide();
        d.ShowModal();
        // Every round makes three changes: InB leads itself, InD follows InC, and Out4 follows
        // Out2.
        Click(1, 1);
        Click(3, 2);
        Click(7, 5);
        ASSERT_NE(Leaders(d, 0), inputs);
        Leave(d, Child<QPushButton>(&d, QStringLiteral("bnExit")), way);
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(Leaders(d, 0), inputs) << way;
        EXPECT_EQ(Leaders(d, 4), outputs) << way;
        // InB follows InA again in the stored grouping, so InD cannot follow InB.
        EXPECT_FALSE(LinkButton(&d, 3, 1)->isEnabled()) << way;
    }
    // Neither ShowLinkMask nor leaving without Set calls the window.
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(LinkDialog, RefillHooksTellTheWindowFlagsAndCaptions)
{
    d.ShowLinkMask(4, 0b0101);
    d.ShowLinkMask(6, 0);
    host.Calls.clear();
    // Each leader reports itself, and Out1 then also reports Out3; Out3 as a follower gets no
    // caption of its own.
    d.ReapplyLinks();
    EXPECT_EQ(host.Calls, (QStringList{"caption 0 0", "caption 1 1", "caption 2 2", "caption 3 3", "caption 4 4",
                                       "caption 4 6", "caption 5 5", "caption 7 7"}));
    host.Calls.clear();
    // The follower's overlay flag is sent without a caption for it.
    d.ApplyLinkFlags();
    EXPECT_TRUE(host.Calls.contains("overlay 6 follows"));
    EXPECT_FALSE(host.Calls.contains("caption 6 6"));
}

TEST(LinkDialogTexts, FollowTheLanguageAtEveryShow)
{
    RecordingHost host;
    TfmLinkSel d(host);
    // Before any showing the title is the English text.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Link Selection"));
    // The loop ends on English, which later tests expect.
    for (const char *language : {"German", "English"}) {
        SetLanguageName(QLatin1String(language));
        d.ShowModal();
        EXPECT_EQ(d.windowTitle(), GetLangText(QStringLiteral("SID_LINK_TITLE")));
        EXPECT_EQ(Child<QPushButton>(&d, QStringLiteral("bnSet"))->text(), GetLangText(QStringLiteral("SID_SET")));
        d.hide();
    }
}

// ---------------------------------------------------------------------------
// Copy

TEST(CopyDialog, CopiesOnTheChosenSideAndStaysOpen)
{
    SetLanguageName(QStringLiteral("English"));
    RecordingHost host;
    TfmCopy d(host);
    d.ShowModal();
    Child<QComboBox>(&d, QStringLiteral("cbOutSource"))->setCurrentIndex(0);
    // Output combo indices 0 to 3 stand for channels 4 to 7, so this copies 4 to 6.
    Child<QComboBox>(&d, QStringLiteral("cbOutDestination"))->setCurrentIndex(2);
    Child<QPushButton>(&d, QStringLiteral("bnOutChCopy"))->click();
    Child<QComboBox>(&d, QStringLiteral("cbInSource"))->setCurrentIndex(3);
    Child<QComboBox>(&d, QStringLiteral("cbInDestination"))->setCurrentIndex(3);
    // Source and destination are both InD, so no copy is asked for.
    Child<QPushButton>(&d, QStringLiteral("bnInChCopy"))->click(); // the same channel: nothing
    Child<QComboBox>(&d, QStringLiteral("cbInDestination"))->setCurrentIndex(0);
    Child<QPushButton>(&d, QStringLiteral("bnInChCopy"))->click();
    // This dialog's copies ask for a refresh, unlike those made by the link dialog.
    EXPECT_EQ(host.Calls, (QStringList{"copy 4 6 refresh", "copy 3 0 refresh"}));
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // The choices stay for the next showing.
    d.ShowModal();
    // The dialog keeps its choices between showings.
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbOutDestination"))->currentIndex(), 2);
    Child<QPushButton>(&d, QStringLiteral("bnExit"))->click();
    EXPECT_FALSE(d.isVisible());
}

// ---------------------------------------------------------------------------
// Names

TEST(NameBytes, ConvertThenCutAndPadWithZeroBytes)
{
    // Short names are padded with zero bytes to 8.
    EXPECT_EQ(ChannelNameBytes(QStringLiteral("Sub")), QByteArray("Sub\0\0\0\0\0", 8));
    // Percent signs go through untouched.
    EXPECT_EQ(ChannelNameBytes(QStringLiteral("%s%n%d%x")), QByteArray("%s%n%d%x"));
    // Characters go to single bytes and are cut after 8: Ü b e r l ä n g.
    EXPECT_EQ(ChannelNameBytes(QStringLiteral("Überlänge!")), QByteArray("\xDC"
                                                                         "berl\xE4"
                                                                         "ng",
                                                                         8));
    // A single-byte code page in which € is 0x80; the emoji cannot be mapped and becomes one '?'.
    EXPECT_EQ(ChannelNameBytes(QString::fromUtf8("€😀x")), QByteArray("\x80?x\0\0\0\0\0", 8));
    // Reading stops at the first zero byte.
    EXPECT_EQ(ChannelNameText(QByteArray("A\0B", 3)), QStringLiteral("A"));
    // Control bytes 0x01 and 0x1b are shown as spaces.
    EXPECT_EQ(ChannelNameText(QByteArray("A\x01\x1b"
                                         "B",
                                         4)),
              QStringLiteral("A  B"));
}

class NameDialog : public ::testing::Test
{
protected:
    void SetUp() override { SetLanguageName(QStringLiteral("English")); }
    RecordingHost host;
    TfmChannelName d{host};
};

TEST_F(NameDialog, EnterSendsTheTypedNameForTheChannel)
{
    d.SetChannel(5);
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lbChannel"))->text(), QStringLiteral("Out2 :"));
    // Trailing spaces and the carriage return are trimmed for display.
    d.SetChannelName(QByteArray("Old  \r "));
    d.ShowModal();
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edName"))->text(), QStringLiteral("Old"));
    // The whole name is selected, so typing replaces it.
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edName"))->selectedText(), QStringLiteral("Old"));
    QTest::keyClicks(Child<QLineEdit>(&d, QStringLiteral("edName")), QStringLiteral("Sub"));
    QTest::keyClick(Child<QLineEdit>(&d, QStringLiteral("edName")), Qt::Key_Return);
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0].first, 5);
    // The typed name goes out padded to 8 bytes for channel 5.
    EXPECT_EQ(host.Sent[0].second, QByteArray("Sub\0\0\0\0\0", 8));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(NameDialog, CancelAndEscSendNothing)
{
    d.SetChannel(0);
    EXPECT_EQ(Child<QLabel>(&d, QStringLiteral("lbChannel"))->text(), QStringLiteral("InA :"));
    d.ShowModal();
    Child<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("Kick"));
    // Cancel sends nothing even after the text was edited.
    Child<QPushButton>(&d, QStringLiteral("bnCancel"))->click();
    d.ShowModal();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(host.Sent.empty());
}

TEST_F(NameDialog, APercentIsAnOrdinaryCharacter)
{
    d.SetChannel(2);
    d.SetChannelName(QByteArray("%s%n"));
    d.ShowModal();
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edName"))->text(), QStringLiteral("%s%n"));
    Child<QPushButton>(&d, QStringLiteral("btnOK"))->click();
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0].second, QByteArray("%s%n\0\0\0\0", 8));
}

TEST(NameList, SendsOnlyTheChangedNamesAndNeverShowsAZeroByte)
{
    SetLanguageName(QStringLiteral("English"));
    RecordingHost host;
    // No terminating zero byte: the box must still show all 8 characters.
    host.Names[3] = QByteArray("FULLNAME");         // all 8 bytes used
    // The control byte shows as a space and the bytes after the zero are dropped, giving "Mid ".
    host.Names[6] = QByteArray("Mid\x01\0zz\0", 8); // a control byte, bytes after the end
    TfmChNameList d(host);
    d.ShowModal();
    for (QLineEdit *box : Children<QLineEdit>(&d, {QStringLiteral("edMatrixChNameInA"), QStringLiteral("edMatrixChNameInB"), QStringLiteral("edMatrixChNameInC"), QStringLiteral("edMatrixChNameInD"), QStringLiteral("edMatrixChNameOut1"), QStringLiteral("edMatrixChNameOut2"), QStringLiteral("edMatrixChNameOut3"), QStringLiteral("edMatrixChNameOut4")}))
        EXPECT_FALSE(box->text().contains(QChar(0))) << box->objectName().toStdString();
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameInD"))->text(), QStringLiteral("FULLNAME"));
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameOut3"))->text(), QStringLiteral("Mid "));
    Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameInC"))->setText(QStringLiteral("Snare"));
    Child<QPushButton>(&d, QStringLiteral("btnOK"))->click();
    // Only InC is sent, although the Out3 box's text "Mid " differs from its stored bytes.
    ASSERT_EQ(host.Sent.size(), 1u);
    EXPECT_EQ(host.Sent[0].first, 2);
    EXPECT_EQ(host.Sent[0].second, QByteArray("Snare\0\0\0", 8));
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameInC"))->text(), QStringLiteral("Snare"));
    EXPECT_FALSE(d.isVisible());

    // A longer name is cut at 8 and shown cut; the box holds no zero byte.
    d.ShowModal();
    // The box's length limit is raised so that the dialog's own cut at 8 is what gets tested.
    Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameOut4"))->setMaxLength(32);
    Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameOut4"))->setText(QStringLiteral("Subwoofer L"));
    Child<QPushButton>(&d, QStringLiteral("btnOK"))->click();
    ASSERT_EQ(host.Sent.size(), 2u);
    // "Subwoofe" is already 8 bytes long and needs no padding.
    EXPECT_EQ(host.Sent[1], (std::pair<int, QByteArray>{7, QByteArray("Subwoofe")}));
    EXPECT_EQ(Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameOut4"))->text(), QStringLiteral("Subwoofe"));

    // Cancel, Esc and the close box send nothing.
    for (int way = 0; way < 3; ++way) {
        d.ShowModal();
        Child<QLineEdit>(&d, QStringLiteral("edMatrixChNameInA"))->setText(QStringLiteral("Changed"));
        Leave(d, Child<QPushButton>(&d, QStringLiteral("btnCancel")), way);
        EXPECT_FALSE(d.isVisible());
    }
    // The count is still 2 after all three ways of leaving.
    EXPECT_EQ(host.Sent.size(), 2u);
}

// ---------------------------------------------------------------------------
// Test signal

class RecordingLink : public LUnitHost
{
public:
    int GetUnitId() const override { return 7; }
    // The tests switch this to mimic a refill from the processor.
    bool IsUpdating() const override { return Updating; }
    void SendCommand(const LCmd &record, bool noMerge, bool framed) override
    {
        // Each command is logged with its code, data and both flags.
        Records.push_back({record.Code, record.Data, noMerge, framed});
    }
    void InvalidateOverlays(int) override {}
    void SetRecallPresetName(int, const ByteVector &) override {}
    void SetStorePresetName(int, const ByteVector &) override {}
    struct Record
    {
        uint8_t Code;
        ByteVector Data;
        bool NoMerge, Framed;
    };
    std::vector<Record> Records;
    bool Updating = false;
};

class TestSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguageName(QStringLiteral("English"));
        d.ShowModal();
    }
    void Choose(int index)
    {
        // As the user picks an entry of the list.
        Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is raised here as a
        // user pick would raise it.
        emit Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->activated(index);
    }
    RecordingLink link;
    TfmTest d{link};
};

TEST_F(TestSignal, TheListHasTheThirtyOneFrequencies)
{
    // Index 0 is 20Hz, 17 is 1KHz and 30 is 20KHz.
    ASSERT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->count(), 31);
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->itemText(0), QStringLiteral("20Hz"));
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->itemText(17), QStringLiteral("1KHz"));
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->itemText(30), QStringLiteral("20KHz"));
    // Analog input is the mode on a first showing.
    EXPECT_TRUE(Child<QRadioButton>(&d, QStringLiteral("rbAnalogIn"))->isChecked());
}

TEST_F(TestSignal, APickWhileSineIsNotTheModeSendsOneRecord)
{
    Choose(17);
    ASSERT_EQ(link.Records.size(), 1u);
    EXPECT_EQ(link.Records[0].Code, MCS_WORK_MODE);
    // Data is the mode (3 for sine) followed by the list index.
    EXPECT_EQ(link.Records[0].Data, (ByteVector{3, 17}));
    // Sent with no-merge set.
    EXPECT_TRUE(link.Records[0].NoMerge);
    EXPECT_TRUE(Child<QRadioButton>(&d, QStringLiteral("rbSineWave"))->isChecked());
}

TEST_F(TestSignal, EachModeClickSendsOneRecordWithTheListsIndex)
{
    // Sets the list index to 30 so every click below carries it.
    Choose(30);
    link.Records.clear();
    struct
    {
        QRadioButton *Button;
        uint8_t Mode;
    } clicks[] = {{Child<QRadioButton>(&d, QStringLiteral("rbPinkNoise")), 1}, {Child<QRadioButton>(&d, QStringLiteral("rbWhiteNoise")), 2}, {Child<QRadioButton>(&d, QStringLiteral("rbAnalogIn")), 0}, {Child<QRadioButton>(&d, QStringLiteral("rbSineWave")), 3}};
    for (const auto &c : clicks) {
        const size_t before = link.Records.size();
        // Clicks 8 px in from the left at mid height.
        QTest::mouseClick(c.Button, Qt::LeftButton, {}, QPoint(8, c.Button->height() / 2));
        ASSERT_EQ(link.Records.size(), before + 1) << int(c.Mode);
        // Each mode is sent with the list's current index, e.g. pink noise gives {1, 30}.
        EXPECT_EQ(link.Records.back().Data, (ByteVector{c.Mode, 30}));
        EXPECT_TRUE(c.Button->isChecked());
    }
}

TEST_F(TestSignal, TheRefillSelectsWithoutSending)
{
    link.Updating = true;
    d.ShowWorkMode(3, 22);
    EXPECT_TRUE(Child<QRadioButton>(&d, QStringLiteral("rbSineWave"))->isChecked());
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->currentIndex(), 22);
    // Any mode other than sine leaves the list's index where it was.
    d.ShowWorkMode(1, 5);
    EXPECT_TRUE(Child<QRadioButton>(&d, QStringLiteral("rbPinkNoise"))->isChecked());
    EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("cbSineFreq"))->currentIndex(), 22);
    // Mode 9 matches no button and is ignored.
    d.ShowWorkMode(9, 5); // no such mode: nothing changes
    EXPECT_TRUE(Child<QRadioButton>(&d, QStringLiteral("rbPinkNoise"))->isChecked());
    // A pick while updating is not sent either.
    Choose(4);
    link.Updating = false;
    EXPECT_TRUE(link.Records.empty());
}

TEST_F(TestSignal, ExitEscAndTheCloseBoxCloseWithoutSending)
{
    for (int way = 0; way < 3; ++way) {
        d.ShowModal();
        ASSERT_TRUE(d.isVisible());
        Leave(d, Child<QPushButton>(&d, QStringLiteral("bnExit")), way);
        EXPECT_FALSE(d.isVisible()) << way;
    }
    EXPECT_TRUE(link.Records.empty());
}

// ---------------------------------------------------------------------------
// Protocol help

TEST(ProtocolHelp, TheContentIsCentredOnWideWindows)
{
    TfmRs232Code w(true);
    w.ShowModal();
    QLabel *text = Child<QLabel>(&w, QStringLiteral("RTFLabel"));
    QLabel *picture = Child<QLabel>(&w, QStringLiteral("AdvOfficeImage1"));
    // Window width, and the left edge of the text and the picture.
    const std::pair<int, int> widths[] = {{1000, 175}, {700, 50}, {750, 50}, {751, 50}, {752, 51}};
    for (const auto &[width, left] : widths) {
        w.resize(width, 600);
        EXPECT_EQ(text->x(), left) << width;
        EXPECT_EQ(picture->x(), left) << width;
    }
    // The picture stands below the whole text.
    EXPECT_GE(picture->y(), text->y() + text->height());
    w.close();
}

TEST(ProtocolHelp, KeysAndWheelScrollAndClosingRestoresTheSize)
{
    TfmRs232Code w(true);
    // The true variant starts at 754 by 662.
    EXPECT_EQ(w.size(), QSize(754, 662));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("RS232 Protocal Code"));
    w.ShowModal();
    QScrollBar *v = Child<QScrollArea>(&w, QStringLiteral("sbHelpScroll"))->verticalScrollBar();
    ASSERT_GT(v->maximum(), 2 * w.height());
    QTest::keyClick(&w, Qt::Key_Down);
    // One arrow key scrolls 30 px.
    EXPECT_EQ(v->value(), 30);
    QTest::keyClick(&w, Qt::Key_PageDown);
    // Page Down scrolls by the window's height.
    EXPECT_EQ(v->value(), 30 + w.height());
    QTest::keyClick(&w, Qt::Key_PageUp);
    QTest::keyClick(&w, Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    // One wheel notch down, -120, also scrolls 30 px.
    QWheelEvent down(QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Child<QScrollArea>(&w, QStringLiteral("sbHelpScroll"))->viewport(), &down);
    EXPECT_EQ(v->value(), 30);
    w.resize(900, 500);
    w.close();
    // After closing, the window's size is 755 by 666, regardless of the resize to 900 by 500.
    EXPECT_EQ(w.size(), QSize(755, 666));
    TfmRs232Code twin(false);
    // The false variant has its own size and object name.
    EXPECT_EQ(twin.size(), QSize(745, 671));
    EXPECT_EQ(twin.objectName(), QStringLiteral("fmRs232Code"));
    // The scroll position stays for the next showing.
    w.ShowModal();
    // The scroll position kept on closing comes back with the next showing.
    EXPECT_EQ(v->value(), 30);
    w.close();
}

TEST(ProtocolHelp, TheExampleFramesAreTheCodecsOwn)
{
    const QString text = ProtocolHelpText();
    for (const LCmd &record : {LCmd(CM_MCS_GAIN(1, 4, 280)), LCmd(CM_MCS_CMD(1, MCS_DISCOVER))}) {
        QStringList hex;
        // Each packed byte becomes two upper-case hex digits, joined by spaces, e.g. "10 02".
        for (uint8_t b : LCmd::Pack(record, true))
            hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_TRUE(text.contains(hex.join(QLatin1Char(' ')))) << hex.join(' ').toStdString();
    }
    // These codes must appear in the help text as written.
    for (const char *code : {"0x2A", "0x39", "0x3B", "0x3D", "0x40"})
        EXPECT_TRUE(text.contains(QLatin1String(code))) << code;
}

} // namespace

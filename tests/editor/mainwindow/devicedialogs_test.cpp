// The device dialogs driven through the window over a recording link: ID and
// address, the menu commands, the preset lists and the name dialog, the
// lock setup and the unlock prompt. No dialog runs a loop of its own.

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/flock.h"
#include "editor/dialogs/fnetworksetup.h"
#include "editor/dialogs/fpresets.h"
#include "editor/mainwindow/menucommands.h"
#include "window_fixture.h"
#include "support/children.h"

using namespace wintest;
using convtest::ReplyFrame;

namespace {

// Copies each character of a NUL-terminated string, up to but not including the terminator, into a
// ByteVector. For example, "ABCD" plus ten spaces gives the 14 bytes a padded preset name is
// compared with.
ByteVector Bytes(const char *text)
{
    ByteVector out;
    for (const char *p = text; *p; ++p)
        out.push_back(uint8_t(*p));
    return out;
}

// Adds helpers for these tests: M finds the window's MenuCommands, Online and Locked bring the
// recording link to a known state, and InfoCount counts shown messages by string key.
class DeviceDialogsTest : public WindowTest
{
protected:
    // Finds the child by type, not by name, and dereferences the result, so the window must own a
    // MenuCommands object.
    MenuCommands &M() { return *w->findChild<MenuCommands *>(); }

    // The handshake over a recording serial link, up to the status request.
    convtest::FakeLink *Online()
    {
        convtest::FakeLink *l = Link();
        // The connect reply comes first and the model reply second; after both, the conversation
        // counts as online, which the next line checks.
        l->Answer(ReplyFrame(1, MCS_CONNECT));
        l->Answer(ReplyFrame(1, MCS_GET_MODEL, Bytes("ORBILON V010")));
        EXPECT_TRUE(Conn().IsOnline());
        // The search's verdict on the attempt is still due here; tests go on
        // at once, and a link lost in that moment must not be judged by it.
        return l;
    }
    // The status reply of a locked processor, and the prompt it leads to.
    convtest::FakeLink *Locked()
    {
        // The timings are copied, changed and written back before Online runs, so the one-tick
        // prompt delay is in force when the status reply arrives.
        ConnectionTimings t = Conn().GetTimings();
        t.Unlock = 1; // the prompt's delay after the status reply
        Conn().SetTimings(t);
        convtest::FakeLink *l = Online();
        // A seven-byte status payload in which only the sixth byte is nonzero.
        l->Answer(ReplyFrame(1, MCS_GET_STATUS, {0, 0, 0, 0, 0, 1, 0}));
        // Checked right after Answer returns: the prompt must not appear within the reply's
        // handling, only later from the event loop.
        EXPECT_FALSE(Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"))->isVisible()); // never inside the reply
        // qWaitFor runs the event loop for up to 20 s until the delayed prompt appears.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"))->isVisible(); }, 20000));
        return l;
    }
    // Counts the entries "info <key>" in the recorded dialog calls; each shown message adds one,
    // so 1 means the message appeared exactly once.
    int InfoCount(const QString &key) const { return int(dialogs->Calls.count("info " + key)); }
};

// ---------------------------------------------------------------------------
// ID and address

struct ClampCase
{
    // Test name suffix, also printed by PrintTo.
    const char *Name;
    // Keys typed into the box after it is cleared.
    const char *Typed;
    // True picks the ID box edId; false picks the second address box edIp2.
    bool IdBox;
    // The text expected after Enter.
    const char *Shown;
};

// Prints only the case name, so a failing instance is reported as, for example, Id300 instead of
// as raw struct bytes.
void PrintTo(const ClampCase &c, std::ostream *os)
{
    *os << c.Name;
}

// Runs the Enter-clamp test once for each ClampCase below.
class IdAndOctetClamp : public DeviceDialogsTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(IdAndOctetClamp, EnterTakesTheClampedValue)
{
    // The Network Setup action opens the dialog, which is then found by object name under the
    // window.
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    QLineEdit *box = GetParam().IdBox ? Child<QLineEdit>(d, QStringLiteral("edId")) : Child<QLineEdit>(d, QStringLiteral("edIp2"));
    // Cleared first so the typed keys replace the box's current value instead of being appended to
    // it.
    box->clear();
    QTest::keyClicks(box, QLatin1String(GetParam().Typed));
    // Enter is what applies the clamp; typing alone is not checked.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QLatin1String(GetParam().Shown));
    // The whole clamped value is left selected, so the next keys typed replace it.
    EXPECT_EQ(box->selectedText(), box->text());
    // Exit hides the dialog so the case leaves no open window.
    Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
}

// ID boxes clamp into 1 to 250 (300 becomes 250, 0 becomes 1), and an address octet clamps into 0
// to 255 (300 becomes 255); values already in range stay. The lambda names each instance after
// Name, such as Id300.
INSTANTIATE_TEST_SUITE_P(Boxes, IdAndOctetClamp,
                         ::testing::Values(ClampCase{"Id300", "300", true, "250"}, ClampCase{"Id0", "0", true, "1"},
                                           ClampCase{"Id250", "250", true, "250"},
                                           ClampCase{"Id7", "7", true, "7"},
                                           ClampCase{"Octet300", "300", false, "255"},
                                           ClampCase{"Octet255", "255", false, "255"},
                                           ClampCase{"Octet0", "0", false, "0"}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(DeviceDialogsTest, SetIdSevenThenTheAddress)
{
    // Link is created but left unanswered, so the conversation is offline and the ID group below
    // is enabled.
    convtest::FakeLink *l = Link(); // a link, not yet answered: offline
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(Child<QGroupBox>(d, QStringLiteral("gbIdSetting"))->isEnabled());
    // setText writes straight into the boxes, so no Enter clamp is involved; both values are
    // already in range.
    Child<QLineEdit>(d, QStringLiteral("edId"))->setText(QStringLiteral("7"));
    const char *octets[] = {"10", "0", "0", "5"};
    for (int k = 0; k < 4; ++k)
        Child<QLineEdit>(d, QStringLiteral("edIp%1").arg(size_t(k) + 1))->setText(QLatin1String(octets[k]));
    // Only frames logged after this mark count, so frames from before the click cannot match.
    const size_t from = l->Log.size();
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();

    // A valid Set hides the dialog.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(TextOf("lbShowIdNumber"), QStringLiteral("ID : 7"));
    const auto ids = FramesOf(MCS_SET_ID, from);
    ASSERT_EQ(ids.size(), 1u);
    // The ID frame is addressed to the new ID itself, 7, and carries 7 as its one data byte.
    EXPECT_EQ(ids[0].Unit(), 7);
    EXPECT_EQ(ids[0].Data(), ByteVector{7});
    // NoMerge marks the frame as one that must not be merged with another queued frame.
    EXPECT_TRUE(ids[0].NoMerge);
    const auto ips = FramesOf(MCS_SET_IP, from);
    ASSERT_EQ(ips.size(), 1u);
    // The address frame goes to unit 253, the processor's own address unit, not to unit 7.
    EXPECT_EQ(ips[0].Unit(), 253);
    // The payload keeps the typed order 10, 0, 0, 5, while links.Address holds the packed value 10
    // | 0<<8 | 0<<16 | 5<<24 = 0x0500000A.
    EXPECT_EQ(ips[0].Data(), (ByteVector{10, 0, 0, 5}));
    EXPECT_EQ(links.Address, 0x0500000Au); // 10.0.0.5, first octet low
    // The ID frame goes before the address.
    EXPECT_LT(std::find_if(l->Log.begin(), l->Log.end(), [](auto &s) { return s.Code() == MCS_SET_ID; }),
              std::find_if(l->Log.begin(), l->Log.end(), [](auto &s) { return s.Code() == MCS_SET_IP; }));
}

// One refused Set: the typed ID and octets, the error key expected once, which of the two frames
// still go out, and the first octet expected after a refused address.
struct RefusedCase
{
    const char *Name;
    const char *Id;
    std::array<const char *, 4> Octets;
    const char *Key;
    bool IdSent, IpSent;
    const char *FirstOctetShown; // after the error, when no address was sent
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.Name;
}

class RefusedSettings : public DeviceDialogsTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// After the error, a refused ID box reads 1 again and a refused address leaves the connection's
// address, the links' address and the open dialog as they were.
TEST_P(RefusedSettings, ErrorRestoresAndSendsNothingWrong)
{
    const RefusedCase &c = GetParam();
    convtest::FakeLink *l = Link();
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    Child<QLineEdit>(d, QStringLiteral("edId"))->setText(QLatin1String(c.Id));
    for (int k = 0; k < 4; ++k)
        Child<QLineEdit>(d, QStringLiteral("edIp%1").arg(size_t(k) + 1))->setText(QLatin1String(c.Octets[size_t(k)]));
    const size_t from = l->Log.size();
    // Captured before the click so a refused address can be checked as left unchanged.
    const uint32_t address = Conn().GetDeviceIp();
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    // Exactly one error message for the case's key, even when the ID and the address are both bad
    // in EmptyId.
    EXPECT_EQ(InfoCount(QLatin1String(c.Key)), 1);
    EXPECT_EQ(FramesOf(MCS_SET_ID, from).size(), c.IdSent ? 1u : 0u);
    EXPECT_EQ(FramesOf(MCS_SET_IP, from).size(), c.IpSent ? 1u : 0u);
    if (!c.IdSent) {
        // A refused ID resets the box to 1, the ID the window starts with here.
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edId"))->text(), QStringLiteral("1"));
    }
    if (!c.IpSent) {
        EXPECT_EQ(Conn().GetDeviceIp(), address);
        // Zero shows that no link was pointed at a new address during this test.
        EXPECT_EQ(links.Address, 0u); // the endpoints were not retargeted
        // The first box is compared with the case's value: the typed 300 stays for EmptyId, while
        // the other refused addresses show 169.
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edIp1"))->text(), QLatin1String(c.FirstOctetShown));
        // A refused address keeps the dialog open, so Exit closes it here.
        EXPECT_TRUE(d->isVisible());
        Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedSettings,
    // An empty ID box is no number: nothing after it runs, and the address
    // typed stays in its boxes for another try. An ID out of range still
    // lets the address through.
    ::testing::Values(RefusedCase{"EmptyId", "", {"300", "254", "67", "10"}, "SID_ID_NUMBER_ERROR", false, false, "300"},
                      RefusedCase{"IdZero", "0", {"10", "0", "0", "5"}, "SID_ID_NUMBER_ERROR", false, true, ""},
                      RefusedCase{"EmptyOctet", "3", {"10", "", "0", "5"}, "SID_IP_ADDRESS_ERROR", true, false, "169"},
                      RefusedCase{"AllZero", "3", {"0", "0", "0", "0"}, "SID_IP_ADDRESS_ERROR", true, false, "169"},
                      RefusedCase{"Broadcast", "3", {"255", "255", "255", "255"}, "SID_IP_ADDRESS_ERROR", true, false, "169"}),
    [](const auto &info) { return std::string(info.param.Name); });

// The unit IDs a processor can take are 1 to 250: the addresses above are
// the processor's own (253 takes the address, 255 reaches any unit), and an ID
// there is refused as 0 is, with nothing sent.
struct IdCase
{
    // Test name suffix.
    const char *Name;
    // The ID typed into edId.
    const char *Typed;
    // Whether the ID is accepted and sent.
    bool Taken;
};

void PrintTo(const IdCase &c, std::ostream *os)
{
    *os << c.Name;
}

class IdRange : public DeviceDialogsTest, public ::testing::WithParamInterface<IdCase>
{
};

// Only the ID box is set; the address boxes keep their values, so only the ID frame and the ID
// error are checked.
TEST_P(IdRange, OnlyOneTo250IsSentAndShown)
{
    const IdCase &c = GetParam();
    convtest::FakeLink *l = Link();
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    Child<QLineEdit>(d, QStringLiteral("edId"))->setText(QLatin1String(c.Typed));
    const size_t from = l->Log.size();
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    const auto ids = FramesOf(MCS_SET_ID, from);
    EXPECT_EQ(InfoCount(QStringLiteral("SID_ID_NUMBER_ERROR")), c.Taken ? 0 : 1);
    if (c.Taken) {
        // QByteArray::toInt turns the typed text into the unit number, so "250" gives 250.
        const uint8_t id = uint8_t(QByteArray(c.Typed).toInt());
        // The ID, 0x10 and 0x02 each occur twice in the XOR and cancel, so the expected checksum
        // is 0xBB ^ 0x03 = 0xB8 for every accepted ID.
        ASSERT_EQ(ids.size(), 1u);
        // 10 02, 00, the unit, length 2 (code and one byte), BB, the ID,
        // 10 03, and the XOR of all bytes before it.
        EXPECT_EQ(ids[0].Frame, (ByteVector{0x10, 0x02, 0x00, id, 0x02, 0xBB, id, 0x10, 0x03,
                                            uint8_t(0x10 ^ 0x02 ^ id ^ 0x02 ^ 0xBB ^ id ^ 0x10 ^ 0x03)}));
        // The window's ID label follows the accepted ID at once.
        EXPECT_EQ(TextOf("lbShowIdNumber"), QStringLiteral("ID : ") + QLatin1String(c.Typed));
    } else {
        EXPECT_TRUE(ids.empty());
        // A refused ID puts the box back to 1.
        EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edId"))->text(), QStringLiteral("1"));
        // No frame of any kind goes to the refused unit.
        for (size_t i = from; i < l->Log.size(); ++i)
            EXPECT_NE(l->Log[i].Unit(), uint8_t(QByteArray(c.Typed).toInt())) << i;
    }
}

// The edges of 1 to 250 on both sides, and 255.
INSTANTIATE_TEST_SUITE_P(Boxes, IdRange,
                         ::testing::Values(IdCase{"Id0", "0", false}, IdCase{"Id1", "1", true},
                                           IdCase{"Id250", "250", true}, IdCase{"Id251", "251", false},
                                           IdCase{"Id255", "255", false}),
                         [](const auto &info) { return std::string(info.param.Name); });

// Once the serial handshake is done, the ID and address groups and all four octet boxes are
// disabled, and Set only hides the dialog without sending anything.
TEST_F(DeviceDialogsTest, ConnectedOverSerialGreysAndSetOnlyCloses)
{
    convtest::FakeLink *l = Online();
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    EXPECT_FALSE(Child<QGroupBox>(d, QStringLiteral("gbIdSetting"))->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(d, QStringLiteral("gbIpSetting"))->isEnabled());
    // Children returns the four named boxes, so each one is checked on its own.
    for (QLineEdit *e : Children<QLineEdit>(d, {QStringLiteral("edIp1"), QStringLiteral("edIp2"), QStringLiteral("edIp3"), QStringLiteral("edIp4")}))
        EXPECT_FALSE(e->isEnabled());
    const size_t from = l->Log.size();
    Child<QPushButton>(d, QStringLiteral("bnSet"))->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(FramesOf(MCS_SET_ID, from).empty());
    EXPECT_TRUE(FramesOf(MCS_SET_IP, from).empty());
}

// Over USB, unlike serial, the ID and address fields stay enabled while online.
TEST_F(DeviceDialogsTest, OverUsbTheFieldsStayEditable)
{
    // Set before ConnectUsb so the connection produces a link that links.Last returns.
    links.Usb = true;
    Conn().ConnectUsb();
    convtest::FakeLink *l = links.Last();
    ASSERT_TRUE(l);
    l->Answer(ReplyFrame(1, MCS_CONNECT));
    l->Answer(ReplyFrame(1, MCS_GET_MODEL, Bytes("ORBILON V010")));
    // The same two replies as Online, given by hand here because the link comes from ConnectUsb
    // instead of Link.
    ASSERT_TRUE(Conn().IsOnline());
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    EXPECT_TRUE(Child<QGroupBox>(d, QStringLiteral("gbIdSetting"))->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(d, QStringLiteral("edIp1"))->isEnabled());
    Child<QPushButton>(d, QStringLiteral("bnExit"))->click();
}

// Escape acts as Exit: it hides the dialog, puts the typed 42 back to 1 and leaves the window's
// label at ID : 1.
TEST_F(DeviceDialogsTest, EscapeIsExitAndRestoresTheId)
{
    w->findChild<QAction *>(QStringLiteral("NetworkSetup"))->trigger();
    TfmNetworkSetup *d = Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"));
    Child<QLineEdit>(d, QStringLiteral("edId"))->setText(QStringLiteral("42"));
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edId"))->text(), QStringLiteral("1"));
    EXPECT_EQ(TextOf("lbShowIdNumber"), QStringLiteral("ID : 1"));
}

TEST_F(DeviceDialogsTest, ShowDeviceIdAndIpFollowTheConversation)
{
    // Setting the unit ID on the connection updates the dialog's ID box with no dialog opened.
    Conn().SetUnitId(9);
    EXPECT_EQ(Child<QLineEdit>(Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup")), QStringLiteral("edId"))->text(), QStringLiteral("9"));
    // 0x0501000A unpacks first octet low as 10, 0, 1, 5; the boxes show it only after
    // ShowDeviceIp, so edIp4 reads 5.
    Conn().UseDeviceIp(0x0501000Au);
    M().ShowDeviceIp();
    EXPECT_EQ(Child<QLineEdit>(Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup")), QStringLiteral("edIp4"))->text(), QStringLiteral("5"));
    EXPECT_EQ(Child<TfmNetworkSetup>(w.get(), QStringLiteral("fmNetworkSetup"))->DeviceIpText(), QStringLiteral("10.0.1.5"));
}

// ---------------------------------------------------------------------------
// Menu commands

TEST_F(DeviceDialogsTest, HiddenItemsStayHidden)
{
    // Each action name with its expected visibility: only About, Lock, Exit and NetworkSetup are
    // shown.
    const std::pair<const char *, bool> items[] = {
        {"About", true}, {"Lock", true}, {"Exit", true}, {"Help", false}, {"LockSetup", false}, {"MemoShow", false}, {"HidData", false}, {"ChNameList", false}, {"ConnectHelp", false}, {"WorkingStatus", false}, {"NetworkSetup", true}};
    for (const auto &[name, shown] : items) {
        QAction *a = w->findChild<QAction *>(QLatin1String(name));
        // ASSERT stops at a missing action instead of dereferencing null on the next line.
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->isVisible(), shown) << name;
    }
}

TEST_F(DeviceDialogsTest, WorkingStatusU01)
{
    // The working status choices are driven online, so each choice is sent.
    convtest::FakeLink *l = Online();
    const size_t from = l->Log.size();
    // Memorize is chosen first, so U01 is shown clearing it.
    w->findChild<QAction *>(QStringLiteral("Memorize"))->trigger();
    w->findChild<QAction *>(QStringLiteral("U01"))->trigger();
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("Memorize"))->isChecked());
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("Forget"))->isChecked());
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("U01"))->isChecked());
    // U01 maps to working status 2 in the image.
    EXPECT_EQ(Image().GetWorkingStatus(), 2);
    const auto sent = FramesOf(MCS_WORKING_STATUS, from);
    // Two frames: the first from Memorize and the second from U01, whose payload must be 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Data(), ByteVector{2});
    EXPECT_TRUE(sent[1].NoMerge);
    // The last timeout the link was given is 10 s.
    EXPECT_EQ(l->Timeouts.back(), 10000);
}

TEST_F(DeviceDialogsTest, InputSwitchBOnInputC)
{
    convtest::FakeLink *l = Online();
    // Status and level replies are given first, so the input source buttons act on a known state.
    StatusThenLevels(true);
    const size_t from = l->Log.size();
    Get<QRadioButton>(QStringLiteral("rzrSwitchBInC"))->click();
    const auto sent = FramesOf(MCS_INPUT_SOURCE, from);
    ASSERT_EQ(sent.size(), 1u);
    // Both C-input buttons send first byte 2; the second byte is 1 for B and 0 for A, as the two
    // clicks show.
    EXPECT_EQ(sent[0].Data(), (ByteVector{2, 1}));
    Get<QRadioButton>(QStringLiteral("rzrSwitchAInC"))->click();
    EXPECT_EQ(FramesOf(MCS_INPUT_SOURCE, from).back().Data(), (ByteVector{2, 0}));
}

TEST_F(DeviceDialogsTest, ConnectHelpDoesNothing)
{
    // A link exists but nothing is answered; the test only watches for any effect.
    convtest::FakeLink *l = Link();
    const size_t from = l->Log.size();
    // Snapshot of the recorded dialog calls, compared after the trigger.
    const QStringList calls = dialogs->Calls;
    w->findChild<QAction *>(QStringLiteral("ConnectHelp"))->trigger();
    // Lets any queued reaction to the trigger run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(l->Log.size(), from);
    EXPECT_EQ(dialogs->Calls, calls);
    // No dialog window may have been opened by the trigger.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(top)) {
            EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
        }
}

// ---------------------------------------------------------------------------
// Preset lists and the name dialog

TEST_F(DeviceDialogsTest, StoreRowFiveAsAbcd)
{
    // Online, so storing a name also sends it to the processor.
    convtest::FakeLink *l = Online();
    Get<QPushButton>(QStringLiteral("bStore"))->click();
    TfmStorePreset *list = Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"));
    ASSERT_TRUE(list->isVisible());
    // The store list's rows run U01 to U30, rows 0 to 29, each label led by five spaces.
    EXPECT_EQ(Child<QTableWidget>(list, QStringLiteral("vledPresetName"))->item(0, 0)->text(), QStringLiteral("     U01"));
    EXPECT_EQ(Child<QTableWidget>(list, QStringLiteral("vledPresetName"))->item(29, 0)->text(), QStringLiteral("     U30"));
    // Names are kept padded to 14 characters; the name box shows them without the trailing blanks.
    list->SetPresetName(4, "Old Name      ");
    ChooseRow(Child<QTableWidget>(list, QStringLiteral("vledPresetName")), 4);
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    ASSERT_TRUE(name->isVisible());
    EXPECT_EQ(Child<QLabel>(name, QStringLiteral("lTitle"))->text(), QStringLiteral("U05 : "));
    EXPECT_EQ(Child<QLineEdit>(name, QStringLiteral("edName"))->text(), QStringLiteral("Old Name"));
    EXPECT_TRUE(Child<QLineEdit>(name, QStringLiteral("edName"))->isEnabled());
    // The old name is selected, so the typed ABCD replaces it instead of being appended.
    EXPECT_EQ(Child<QLineEdit>(name, QStringLiteral("edName"))->selectedText(), QStringLiteral("Old Name"));

    const size_t from = l->Log.size();
    QTest::keyClicks(Child<QLineEdit>(name, QStringLiteral("edName")), QStringLiteral("ABCD"));
    QTest::keyClick(Child<QLineEdit>(name, QStringLiteral("edName")), Qt::Key_Return); // Enter is OK
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(list->isVisible());
    const auto names = FramesOf(MCS_PRESETNAME, from);
    ASSERT_EQ(names.size(), 1u);
    // The typed name is padded with ten spaces to the fixed 14 bytes.
    EXPECT_EQ(names[0].Data(), Bytes("ABCD          "));
    // Store row 4 is preset 5: the recall list has F00 at row 0, so each store row is one above it
    // there, and the recall list's row 5 gets the same name.
    EXPECT_EQ(Conn().GetCurrentPreset(), 5); // slot 4
    EXPECT_EQ(list->PresetName(4), QByteArray("ABCD          "));
    EXPECT_EQ(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->PresetName(5), QByteArray("ABCD          "));
}

TEST_F(DeviceDialogsTest, RecallFirstAndLastRow)
{
    // The recall list's first row is F00 and its last, row 30, is U30.
    const std::pair<int, const char *> rows[] = {{0, "F00 : "}, {30, "U30 : "}};
    for (const auto &[row, title] : rows) {
        // Each pass makes and answers a fresh link, so the Disconnect at the end of the previous
        // pass does not carry over.
        convtest::FakeLink *l = Online();
        Get<QPushButton>(QStringLiteral("bRecall"))->click();
        TfmRecallPreset *list = Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"));
        ASSERT_TRUE(list->isVisible());
        ChooseRow(Child<QTableWidget>(list, QStringLiteral("vledPresetName")), row);
        TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
        EXPECT_EQ(Child<QLabel>(name, QStringLiteral("lTitle"))->text(), QLatin1String(title));
        // A recall only picks a row, so the name box is disabled.
        EXPECT_FALSE(Child<QLineEdit>(name, QStringLiteral("edName"))->isEnabled());
        const size_t from = l->Log.size();
        Child<QPushButton>(name, QStringLiteral("btnOK"))->click();
        const auto sent = FramesOf(MCS_RECALL_PRESET, from);
        ASSERT_EQ(sent.size(), 1u);
        // The recall frame's one data byte is the recall row number itself, 0 or 30.
        EXPECT_EQ(sent[0].Data(), ByteVector{uint8_t(row)});
        EXPECT_FALSE(list->isVisible());
        // Ends the connection so the next pass starts its own handshake.
        Conn().Disconnect();
    }
}

TEST_F(DeviceDialogsTest, CancelKeepsTheListAndTheSameRowOpensAgain)
{
    // Offline here; the lists open without a link.
    Get<QPushButton>(QStringLiteral("bStore"))->click();
    TfmStorePreset *list = Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"));
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    ChooseRow(Child<QTableWidget>(list, QStringLiteral("vledPresetName")), 2);
    // Hides only the name dialog; the list behind it stays open.
    QTest::keyClick(name, Qt::Key_Escape); // Esc is the name dialog's Cancel
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(list->isVisible());
    // Set after the cancel, so reopening row 2 must read the name again instead of showing an
    // earlier value.
    list->SetPresetName(2, "Third         ");
    ChooseRow(Child<QTableWidget>(list, QStringLiteral("vledPresetName")), 2);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(Child<QLineEdit>(name, QStringLiteral("edName"))->text(), QStringLiteral("Third"));
    Child<QPushButton>(name, QStringLiteral("bnCancel"))->click();
    // The list's own Cancel closes the list.
    Child<QPushButton>(list, QStringLiteral("bnCancel"))->click();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(DeviceDialogsTest, EscapeClosesTheListWithItsNameDialog)
{
    Get<QPushButton>(QStringLiteral("bRecall"))->click();
    TfmRecallPreset *list = Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"));
    ChooseRow(Child<QTableWidget>(list, QStringLiteral("vledPresetName")), 7);
    ASSERT_TRUE(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"))->isVisible());
    // Escape sent to the list closes both the list and its open name dialog.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"))->isVisible());
}

TEST_F(DeviceDialogsTest, NameBoxTakesFourteenCharacters)
{
    Get<QPushButton>(QStringLiteral("bStore"))->click();
    // Row 29 is the store list's last row, U30.
    ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 29);
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    EXPECT_EQ(Child<QLabel>(name, QStringLiteral("lTitle"))->text(), QStringLiteral("U30 : "));
    // Fifteen characters are typed; the box keeps the first fourteen, so the exclamation mark is
    // dropped.
    QTest::keyClicks(Child<QLineEdit>(name, QStringLiteral("edName")), QStringLiteral("FifteenLetters!"));
    EXPECT_EQ(Child<QLineEdit>(name, QStringLiteral("edName"))->text(), QStringLiteral("FifteenLetters"));
    Child<QPushButton>(name, QStringLiteral("btnOK"))->click();
    // Exactly 14 characters need no padding; recall row 30 is the same preset.
    EXPECT_EQ(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"))->PresetName(29), QByteArray("FifteenLetters"));
    EXPECT_EQ(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->PresetName(30), QByteArray("FifteenLetters"));
}

TEST_F(DeviceDialogsTest, StoreOfflineChangesBothRowsAndTellsTheUser)
{
    Get<QPushButton>(QStringLiteral("bStore"))->click();
    ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 0);
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    // Percent signs and %s, %d are stored as plain characters, without formatting.
    Child<QLineEdit>(name, QStringLiteral("edName"))->setText(QStringLiteral("100% %s%d"));
    Child<QPushButton>(name, QStringLiteral("btnOK"))->click();
    // Nine characters plus five spaces make the 14 bytes; both lists change although nothing can
    // be sent.
    EXPECT_EQ(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"))->PresetName(0), QByteArray("100% %s%d     "));
    EXPECT_EQ(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->PresetName(1), QByteArray("100% %s%d     "));
    // The connect-first message appears only once queued events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(InfoCount(QStringLiteral("SID_INFO_CON_FIRST")), 1);
}

TEST_F(DeviceDialogsTest, NamesFromTheProcessorShowControlBytesAsBlanks)
{
    // The first byte, 3, is the slot; the 14 name bytes follow, so resize(15, 0) pads with zero
    // bytes.
    ByteVector reply{3};
    for (uint8_t b : Bytes("Ab\tc\x01"))
        reply.push_back(b);
    reply.resize(15, 0);
    ASSERT_TRUE(Image().SetSlotName(3, reply));
    // Tab, 0x01 and the zero bytes each show as a blank: two leading spaces, then Ab, blank, c,
    // then ten blanks. Recall row 3 and store row 2 are the same slot.
    EXPECT_EQ(Child<QTableWidget>(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset")), QStringLiteral("vledPresetName"))->item(3, 1)->text(), QStringLiteral("  Ab c          "));
    EXPECT_EQ(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName"))->item(2, 1)->text(), QStringLiteral("  Ab c          "));
    ChooseRow(Child<QTableWidget>(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset")), QStringLiteral("vledPresetName")), 3);
    // The name box drops the trailing blanks, including the one from 0x01.
    EXPECT_EQ(Child<QLineEdit>(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName")), QStringLiteral("edName"))->text(), QStringLiteral("Ab c"));
    Child<QPushButton>(Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName")), QStringLiteral("bnCancel"))->click();
}

// ---------------------------------------------------------------------------
// Lock setup

class LockTest : public DeviceDialogsTest
{
protected:
    // A temporary directory that holds the settings used by these tests.
    QTemporaryDir settingsDir;
    // Opens the settings for the editor's organization and application names, in native format and
    // user scope, which SetUp points at settingsDir.
    static std::unique_ptr<QSettings> Settings()
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QLatin1String(SettingsOrganization), QLatin1String(SettingsApplication));
    }
    // The path is redirected and the settings cleared before the base SetUp runs, so everything
    // set up afterwards sees only this test's empty settings.
    void SetUp() override
    {
        // The tests' own settings, never the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        Settings()->clear();
        DeviceDialogsTest::SetUp();
    }
};

TEST_F(LockTest, OfflineSaysConnectFirstAndStaysOpen)
{
    // Lock opens the lock setup even when offline.
    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    TfmLockSetup *d = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    ASSERT_TRUE(d->isVisible());
    // With no stored setting, the default password is 8067, selected so typing replaces it.
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->text(), QStringLiteral("8067"));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->selectedText(), QStringLiteral("8067"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    // OK while offline shows connect-first and sends nothing; the dialog stays open until Escape.
    EXPECT_EQ(InfoCount(QStringLiteral("SID_INFO_CON_FIRST")), 1);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(LockTest, LockFrameLeavesBeforeTheDisconnect)
{
    convtest::FakeLink *l = Online();
    // Holds the log through its shared pointer, so it stays readable after the disconnect ends the
    // link.
    auto log = l->LogPtr;
    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    TfmLockSetup *d = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    Child<QLineEdit>(d, QStringLiteral("edName"))->clear();
    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), QStringLiteral("ab"));
    // Lower case is turned into capitals as it is typed.
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->text(), QStringLiteral("AB"));
    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), QStringLiteral("cde")); // no fifth character
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->text(), QStringLiteral("ABCD"));
    // setText bypasses the typing path; AB is what gets sent.
    Child<QLineEdit>(d, QStringLiteral("edName"))->setText(QStringLiteral("AB"));
    const size_t from = log->size();
    QTest::keyClick(Child<QLineEdit>(d, QStringLiteral("edName")), Qt::Key_Return);
    const auto sent = FramesOf(MCS_SET_LOCK, from);
    ASSERT_EQ(sent.size(), 1u);
    // Two characters are padded with zero bytes to four.
    EXPECT_EQ(sent[0].Data(), (ByteVector{'A', 'B', 0, 0}));
    // Still connected until the processor has it.
    EXPECT_TRUE(Conn().IsConnected());
    // The close timer waits up to LockReplyWait for the processor's answer.
    EXPECT_TRUE(Timer(d, "tmClose").isActive());
    EXPECT_EQ(Timer(d, "tmClose").interval(), TfmLockSetup::LockReplyWait);
    // An acknowledgement of another request does not end the wait.
    l->Deliver(ReplyFrame(1, MCS_ACK), MCS_GET_STATUS);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Conn().IsConnected());
    l->Deliver(ReplyFrame(1, MCS_ACK), MCS_SET_LOCK);
    // The acknowledgement of the lock request ends the wait; the dialog closes and the connection
    // ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, 2000));
    EXPECT_FALSE(Conn().IsConnected());
    // The lock frame is the first frame after the mark, so nothing went out ahead of it.
    EXPECT_EQ((*log)[from].Code(), MCS_SET_LOCK);
    // The editor keeps no password of its own.
    EXPECT_TRUE(Settings()->allKeys().isEmpty());
}

TEST_F(LockTest, NoAnswerDisconnectsAfterTheBoundedWait)
{
    // The returned link is not needed; no reply is ever given.
    Online();
    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    TfmLockSetup *d = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    QTest::keyClick(d, Qt::Key_Escape); // the frame is out: Esc waits with it
    EXPECT_TRUE(d->isVisible());
    // Tick fires the close timer at once instead of waiting its interval.
    Tick(Timer(d, "tmClose")); // the wait's end
    EXPECT_FALSE(d->isVisible());
    // Reaching the end of the wait without an answer disconnects anyway.
    EXPECT_FALSE(Conn().IsConnected());
}

TEST_F(LockTest, DefaultPasswordComesFromTheSetting)
{
    // Written before the dialog opens, so the stored value replaces the 8067 default.
    Settings()->setValue(QLatin1String(LockPasswordKey), QStringLiteral("1234"));
    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    EXPECT_EQ(Child<QLineEdit>(Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup")), QStringLiteral("edName"))->text(), QStringLiteral("1234"));
    Child<QPushButton>(Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup")), QStringLiteral("btnExit"))->click();
}

// ---------------------------------------------------------------------------
// Unlock

TEST_F(LockTest, UnlockBoxIsMaskedAndSendsCapitals)
{
    // Locked leaves the unlock prompt open over a connected link.
    convtest::FakeLink *l = Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->echoMode(), QLineEdit::Password);
    // The prompt opens with four characters already in its masked box.
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->displayText(), QStringLiteral("****"));
    Child<QLineEdit>(d, QStringLiteral("edName"))->clear();
    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), QStringLiteral("ab"));
    EXPECT_EQ(Child<QLineEdit>(d, QStringLiteral("edName"))->displayText(), QStringLiteral("**"));
    const size_t from = l->Log.size();
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    const auto sent = FramesOf(MCS_PASS_SUBMIT, from);
    ASSERT_EQ(sent.size(), 1u);
    // The payload is a zero byte followed by the password in capitals, padded with zero bytes to
    // four characters.
    EXPECT_EQ(sent[0].Data(), (ByteVector{0, 'A', 'B', 0, 0}));
    // No answer yet: a check tick goes on waiting.
    Tick(Timer(d, "tmCheck"));
    // Without an answer, a check tick keeps tmCheck running and neither starts the command timer
    // nor shows a message.
    EXPECT_TRUE(Timer(d, "tmCheck").isActive());
    EXPECT_FALSE(Timer(d, "tmCmd").isActive());
    EXPECT_FALSE(OpenMessageBox(d));
    // Cancel closes the prompt so the test leaves no open window.
    Child<QPushButton>(d, QStringLiteral("bnCancel"))->click();
}

TEST_F(LockTest, RefusedThenAcceptedGivesOneReadAll)
{
    convtest::FakeLink *l = Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    const size_t from = l->Log.size();
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    // Result 0 after the leading 0 means the password was refused.
    l->Answer(ReplyFrame(1, MCS_PASS_SUBMIT, {0, 0}));
    Tick(Timer(d, "tmCheck"));
    QMessageBox *box = OpenMessageBox(d);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Password Error!!"));
    // After the error, the prompt stays open and the checks stop until OK is pressed again.
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(Timer(d, "tmCheck").isActive());

    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    // The new submission counts its checks from zero: 30 go by without the
    // time-out.
    for (int tick = 1; tick < 30; ++tick)
        Tick(Timer(d, "tmCheck"));
    EXPECT_FALSE(OpenMessageBox(d));
    Tick(Timer(d, "tmCheck")); // still waiting
    EXPECT_TRUE(Timer(d, "tmCheck").isActive());
    // Result 1 is the acceptance; the 31st tick finds it instead of timing out.
    l->Answer(ReplyFrame(1, MCS_PASS_SUBMIT, {0, 1}));
    Tick(Timer(d, "tmCheck"));
    // The acceptance only starts tmCmd; read-all goes out on tmCmd's tick.
    EXPECT_TRUE(Timer(d, "tmCmd").isActive());
    EXPECT_TRUE(FramesOf(MCS_READ_ALL, from).empty());
    Tick(Timer(d, "tmCmd"));
    EXPECT_FALSE(d->isVisible());
    const auto reads = FramesOf(MCS_READ_ALL, from);
    ASSERT_EQ(reads.size(), 1u);
    // The read-all frame may be merged, unlike the setting frames above, and the connection stays
    // up.
    EXPECT_FALSE(reads[0].NoMerge);
    EXPECT_TRUE(Conn().IsConnected());
}

TEST_F(LockTest, NoAnswerTimesOutAtTick31)
{
    Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    // Thirty checks pass with no answer and no message box.
    for (int tick = 1; tick <= 30; ++tick)
        Tick(Timer(d, "tmCheck"));
    EXPECT_TRUE(Timer(d, "tmCheck").isActive());
    EXPECT_FALSE(OpenMessageBox(d));
    // Tick 31 stops the checks and shows the time-out message; the link stays up until that
    // message is closed.
    Tick(Timer(d, "tmCheck"));
    EXPECT_FALSE(Timer(d, "tmCheck").isActive()); // the checks have ended
    QMessageBox *box = OpenMessageBox(d);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Check Time Out!"));
    EXPECT_TRUE(Conn().IsConnected());
    // Closing the message closes the prompt and ends the connection.
    box->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(Conn().IsConnected());
}

TEST_F(LockTest, OtherResultLeavesTheDialogIdle)
{
    convtest::FakeLink *l = Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    // Result 2 is neither the refusal 0 nor the acceptance 1: the checks stop, tmCmd is not
    // started, no message appears and the prompt stays open.
    l->Answer(ReplyFrame(1, MCS_PASS_SUBMIT, {0, 2}));
    Tick(Timer(d, "tmCheck"));
    EXPECT_FALSE(Timer(d, "tmCheck").isActive());
    EXPECT_FALSE(Timer(d, "tmCmd").isActive());
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(OpenMessageBox(d));
    Child<QPushButton>(d, QStringLiteral("bnCancel"))->click();
}

TEST_F(LockTest, CloseBoxIsCancelAndDisconnects)
{
    Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    // Closing the window acts as Cancel and ends the connection.
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(Conn().IsConnected());
}

} // namespace

namespace {

TEST_F(DeviceDialogsTest, FactoryDefaultAsksWhenConnected)
{
    // Offline, Factory Default shows connect-first and opens no dialog.
    w->findChild<QAction *>(QStringLiteral("FactoryDefault"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(InfoCount(QStringLiteral("SID_INFO_CON_FIRST")), 1);
    EXPECT_FALSE(Child<TfmFactory>(w.get(), QStringLiteral("fmFactory"))->isVisible());

    convtest::FakeLink *l = Online();
    const size_t from = l->Log.size();
    w->findChild<QAction *>(QStringLiteral("FactoryDefault"))->trigger();
    ASSERT_TRUE(Child<TfmFactory>(w.get(), QStringLiteral("fmFactory"))->isVisible());
    // Escape cancels without sending the factory default frame.
    QTest::keyClick(Child<TfmFactory>(w.get(), QStringLiteral("fmFactory")), Qt::Key_Escape);
    EXPECT_TRUE(FramesOf(MCS_FACTORY_DEFAULT, from).empty());
    w->findChild<QAction *>(QStringLiteral("FactoryDefault"))->trigger();
    // OK closes the dialog and sends exactly one factory default frame.
    Child<QPushButton>(Child<TfmFactory>(w.get(), QStringLiteral("fmFactory")), QStringLiteral("btnOK"))->click();
    EXPECT_FALSE(Child<TfmFactory>(w.get(), QStringLiteral("fmFactory"))->isVisible());
    EXPECT_EQ(FramesOf(MCS_FACTORY_DEFAULT, from).size(), 1u);
}

} // namespace

namespace {

TEST_F(LockTest, ClosingTheWindowStopsTheDialogsWaits)
{
    Online();
    w->findChild<QAction *>(QStringLiteral("Lock"))->trigger();
    TfmLockSetup *d = Child<TfmLockSetup>(w.get(), QStringLiteral("fmLockSetup"));
    // OK sends the lock frame and starts the close wait, which the window's closing must end.
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    ASSERT_TRUE(Timer(d, "tmClose").isActive());
    // The recorded dialogs answer yes to the exit question, so close goes through and returns
    // true.
    dialogs->ExitAnswer = true;
    EXPECT_TRUE(w->close());
    // Closing the window stops the dialog's pending wait and hides it.
    EXPECT_FALSE(Timer(d, "tmClose").isActive());
    EXPECT_FALSE(d->isVisible());
}

} // namespace

namespace {

TEST_F(LockTest, ALostLinkClosesThePromptWithoutItsOwnDisconnect)
{
    convtest::FakeLink *l = Locked();
    TfmLockPassWord *d = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    // The submitted password leaves the check timer running when the link is lost.
    Child<QPushButton>(d, QStringLiteral("btnOK"))->click();
    ASSERT_TRUE(Timer(d, "tmCheck").isActive());
    // The lost link is gone after its report: it is known by its own
    // liveness flag and the factory's count, never by its address, which
    // the next link may well be given.
    const std::shared_ptr<bool> lostAlive = l->Alive;
    const size_t made = links.Created.size();
    // Reporting failure ends the connection, clears the link's liveness flag, closes the prompt
    // and stops its checks.
    l->Status(0); // the link reports a failure
    EXPECT_FALSE(*lostAlive);
    EXPECT_FALSE(Conn().IsConnected());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(Timer(d, "tmCheck").isActive());

    // A new connection is not ended by the old prompt.
    Conn().SetComPortName(QStringLiteral("/dev/fake2"));
    // ConnectCom makes exactly one new link on the new port name.
    Conn().ConnectCom();
    ASSERT_EQ(links.Created.size(), made + 1);
    convtest::FakeLink *again = links.Last();
    ASSERT_TRUE(again);
    again->Answer(ReplyFrame(1, MCS_CONNECT));
    // A check tick left running would have come before a timer started now
    // with twice its interval.
    bool marker = false;
    // A timer started now with twice the check interval fires after any check tick still pending;
    // qWaitFor waits up to 20 s for it.
    QTimer::singleShot(2 * Timer(d, "tmCheck").interval(), d, [&] { marker = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, 20000));
    EXPECT_FALSE(Timer(d, "tmCheck").isActive()); // a tick would have started it again
    // The new link survives that period, so no leftover tick from the old prompt ended it.
    EXPECT_TRUE(Conn().IsConnected());
}

} // namespace

namespace {

TEST_F(DeviceDialogsTest, ALinkLostBeforeTheSearchsVerdictLeavesTheNextLinkAlone)
{
    // The search finds a processor whose link is lost at once, before the
    // search has judged the attempt; then a link is opened again. The new
    // link stays up, and the search tries no further port.
    ScanTimings st;
    // Short scan timings keep the test fast; the watchdog is 100 ms.
    st.Connect = 50;
    st.Run = 1;
    st.WatchDogSerial = 100;
    Conn().Scan().SetTimings(st);
    Conn().UseDeviceIp(0); // serial ports only
    // The scan sees exactly two serial ports and opens the first, /dev/fake.
    Conn().Scan().SetPortLister([] { return QStringList{"/dev/fake", "/dev/fake1"}; });
    Conn().StartScanClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.Last() != nullptr; }, 20000));
    convtest::FakeLink *l = links.Last();
    EXPECT_EQ(l->OpenedWith, QStringLiteral("/dev/fake"));
    l->Answer(ReplyFrame(1, MCS_CONNECT));
    l->Answer(ReplyFrame(1, MCS_GET_MODEL, Bytes("ORBILON V010")));
    ASSERT_TRUE(Conn().IsOnline());
    // The link fails right after the handshake, while the scan's own timers are still pending.
    l->Status(0); // the link reports a failure
    ASSERT_FALSE(Conn().IsConnected());

    ASSERT_EQ(links.Created.size(), 1u);
    Conn().SetComPortName(QStringLiteral("/dev/fake2"));
    Conn().ConnectCom();
    // Exactly one new link, on /dev/fake2, not one opened by the scan.
    ASSERT_EQ(links.Created.size(), 2u);
    convtest::FakeLink *again = links.Last();
    ASSERT_NE(again, nullptr);
    // The new link's liveness flag is held so it can be read after the wait.
    const std::shared_ptr<bool> alive = again->Alive;
    again->Answer(ReplyFrame(1, MCS_CONNECT));
    // Timers started before this one with a shorter interval (the verdict,
    // the attempt's watchdog and a verdict after it) have had their turn.
    bool marker = false;
    // Fires at four watchdog intervals, 400 ms, after the shorter scan timers started earlier.
    QTimer::singleShot(4 * st.WatchDogSerial, w.get(), [&] { marker = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }, 20000));
    // Runs any work those timers posted before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(*alive);
    EXPECT_TRUE(Conn().IsConnected());
    // Still two links and no scan running: the scan tried no further port and left the new link
    // up.
    EXPECT_EQ(links.Created.size(), 2u);
    EXPECT_FALSE(Conn().Scan().IsScanning());
}

} // namespace

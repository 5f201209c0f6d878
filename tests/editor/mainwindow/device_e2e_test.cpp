// The device dialogs end to end: the window finds a locked simulated
// processor on a pseudo-terminal, is refused a wrong password and let in
// with the right one, stores a preset under a name, recalls it, and reads
// the names back from the processor.

#include <QMessageBox>
#include <QPushButton>

#include "editor/dialogs/flock.h"
#include "editor/dialogs/fpresets.h"
#include "editor/mainwindow/menucommands.h"
#include "e2e_fixture.h"
#include "support/children.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

class DeviceE2E : public SimWindowTest
{
protected:
    // The window with the link traffic logged, shown.
    void Start(const QStringList &options)
    {
        LogTraffic();
        ASSERT_NO_FATAL_FAILURE(Open(options));
        w->show();
    }
    // Level requests the processor received after frame `from`.
    int LevelRequests(int from)
    {
        return int(FramesSince(from, [](const QString &code) { return code == QLatin1String(LevelsCode); }).size());
    }
    // Since frame `from`, a request of the transfer came, then its closing
    // poll, then a level request: the levels run again only once a read or a
    // transfer has ended, and every one of them ends with that poll, so a
    // level request left over from before it does not count.
    bool EndedWithPollThenLevels(int from)
    {
        const QStringList frames = sim->Frames();
        int lastLevel = -1, lastPoll = -1, lastOther = -1;
        for (int i = from; i < frames.size(); ++i) {
            const QString code = CodeOf(frames[i]);
            if (code == QLatin1String(LevelsCode))
                lastLevel = i;
            else if (code == QLatin1String(PollCode))
                lastPoll = i;
            else
                lastOther = i;
        }
        return lastOther >= 0 && lastPoll > lastOther && lastLevel > lastPoll;
    }
    // The full read or the transfer asked for after frame `from` has ended.
    bool Settled(int from, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return Conn().IsOnline() && EndedWithPollThenLevels(from); }, ms);
    }
    int Seen() { return int(sim->Frames().size()); }
    QString TextOf(const char *name) { return w->findChild<QLabel *>(QLatin1String(name))->text(); }
    void Submit(TfmLockPassWord *d, const QString &password)
    {
        Child<QLineEdit>(d, QStringLiteral("edName"))->clear();
        QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("edName")), password);
        QTest::keyClick(Child<QLineEdit>(d, QStringLiteral("edName")), Qt::Key_Return);
    }
};

TEST_F(DeviceE2E, UnlockStoreRecallAndReadTheNamesBack)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("--locked"), QStringLiteral("AB12")}));
    TfmLockPassWord *unlock = Child<TfmLockPassWord>(w.get(), QStringLiteral("fmLockPassWord"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlock->isVisible(); }, 20000));
    // The processor is not read while it is locked.
    EXPECT_EQ(LevelRequests(0), 0);

    Submit(unlock, QStringLiteral("zz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMessageBox(unlock) != nullptr; }, 5000));
    EXPECT_EQ(OpenMessageBox(unlock)->text(), QStringLiteral("Password Error!!"));
    OpenMessageBox(unlock)->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(unlock->isVisible());

    int from = Seen();
    Submit(unlock, QStringLiteral("ab12"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unlock->isVisible(); }, 5000));
    ASSERT_TRUE(Settled(from));
    // Both submits went out and were logged, neither password in clear.
    EXPECT_EQ(logged.filter(QStringLiteral("COM W 10 02 00 01 06 2D 00 ** ** ** ** 10 03 **")).size(), 2);
    EXPECT_TRUE(logged.filter(QStringLiteral("41 42 31 32")).isEmpty());
    EXPECT_TRUE(logged.filter(QStringLiteral("5A 5A 00 00")).isEmpty());

    // Store the current setting as U03 under a name with a "%".
    from = Seen();
    w->findChild<QPushButton *>(QStringLiteral("bStore"))->click();
    ChooseRow(Child<QTableWidget>(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset")), QStringLiteral("vledPresetName")), 2);
    TfmStoreName *name = Child<TfmStoreName>(w.get(), QStringLiteral("fmStoreName"));
    ASSERT_TRUE(name->isVisible());
    QTest::keyClicks(Child<QLineEdit>(name, QStringLiteral("edName")), QStringLiteral("E2E 50%"));
    QTest::keyClick(Child<QLineEdit>(name, QStringLiteral("edName")), Qt::Key_Return);
    ASSERT_TRUE(Settled(from));
    EXPECT_TRUE(TextOf("lbPstName").startsWith(QStringLiteral("E2E 50%")));

    // Recall the factory preset, then U03: its name comes back with it.
    from = Seen();
    w->findChild<QPushButton *>(QStringLiteral("bRecall"))->click();
    ChooseRow(Child<QTableWidget>(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset")), QStringLiteral("vledPresetName")), 0);
    Child<QPushButton>(name, QStringLiteral("btnOK"))->click();
    ASSERT_TRUE(Settled(from));
    EXPECT_EQ(TextOf("lbPstNum"), QStringLiteral("F00"));
    from = Seen();
    w->findChild<QPushButton *>(QStringLiteral("bRecall"))->click();
    ChooseRow(Child<QTableWidget>(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset")), QStringLiteral("vledPresetName")), 3);
    Child<QPushButton>(name, QStringLiteral("btnOK"))->click();
    ASSERT_TRUE(Settled(from));
    EXPECT_EQ(TextOf("lbPstNum"), QStringLiteral("U03"));
    EXPECT_TRUE(TextOf("lbPstName").startsWith(QStringLiteral("E2E 50%")));

    // The lists forget the name; a full read brings it back from the processor.
    Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->SetPresetName(3, "x");
    Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"))->SetPresetName(2, "x");
    from = Seen();
    Conn().SendCommand(CM_MCS_CMD(uint8_t(Conn().GetUnitId()), MCS_READ_ALL), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->PresetName(3) != "x             "; }, 10000));
    ASSERT_TRUE(Settled(from));
    EXPECT_EQ(Child<TfmRecallPreset>(w.get(), QStringLiteral("fmRecallPreset"))->PresetName(3), QByteArray("E2E 50%       "));
    EXPECT_EQ(Child<TfmStorePreset>(w.get(), QStringLiteral("fmStorePreset"))->PresetName(2), QByteArray("E2E 50%       "));
}

} // namespace

#endif

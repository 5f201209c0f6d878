// The window end to end: it finds the simulated processor on a
// pseudo-terminal, reads it, shows its values and sends an edit.

#include "e2e_fixture.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

class WindowE2E : public SimWindowTest
{
protected:
    // The frames other than the level requests and polls that keep coming.
    QStringList Edits()
    {
        return FramesSince(0, [](const QString &code) {
            return code != QLatin1String(LevelsCode) && code != QLatin1String(PollCode);
        });
    }
    // Waits until the processor has taken no new edit for a while.
    void Settle()
    {
        UntilSteady([&] { return Edits().size(); }, 100, 40);
    }
};

TEST_F(WindowE2E, FindsReadsShowsAndSends)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    // Offline, the window shows its own value; the processor holds another.
    Conn().SetUpdating(true);
    Image().SetGain(0, 100);
    Conn().SetUpdating(false);
    CreateAtDesignSize(*w);
    w->show();
    auto *box = w->findChild<QLineEdit *>(QStringLiteral("cvdGainBackupInA"));
    auto *fader = w->findChild<TFader *>(QStringLiteral("isGainOut2"));
    ASSERT_TRUE(box && fader);
    ASSERT_EQ(box->text(), QStringLiteral("-18.0dB"));

    // Online, read, and polling the levels.
    ASSERT_TRUE(WaitPolling());
    Settle();
    // The processor's own value is on screen now.
    const int held = Image().GetGain(0);
    EXPECT_NE(held, 100);
    EXPECT_EQ(box->text(), GainText(held - 280));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbShowIp"))->text(), sim->Path);

    // The processor is read again: the refill after the read sends nothing
    // but the read's own requests (all, the preset number, the names, the
    // blocks) and the level polling.
    const int read = int(sim->Frames().size());
    Conn().RereadAfterLink();
    ASSERT_TRUE(WaitPolling(read, true));
    Settle();
    EXPECT_EQ(FramesSince(read,
                          [](const QString &code) {
                              return !QStringList{LevelsCode, PollCode, "22", "14", "29", "27"}.contains(code);
                          }),
              QStringList());
    const int before = int(Edits().size());

    // A fader move reaches the processor.
    fader->SetPosition(-210);
    Settle();
    const QStringList edits = Edits().mid(before);
    ASSERT_FALSE(edits.isEmpty());
    for (const QString &f : edits)
        EXPECT_TRUE(f.startsWith(QLatin1String("10 02 00 01 04 34 05 46 00"))) << f.toStdString();
    // The level polling goes on.
    const int levels = int(sim->Frames().size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(sim->Frames().size()) > levels; }, 3000));

    Conn().Disconnect();
}

} // namespace

#endif

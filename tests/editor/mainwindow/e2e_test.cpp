// The window end to end: it finds the simulated processor on a
// pseudo-terminal, reads it, shows its values and sends an edit.

#include "connection/links/connectionlinks.h"
#include "support/simprogram.h"
#include "window_fixture.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

// The frames other than the level requests and polls that keep coming.
QStringList Edits(SimProgram &sim)
{
    QStringList out;
    for (const QString &f : sim.Frames()) {
        const QString code = f.mid(15, 2);
        if (code != QLatin1String("40") && code != QLatin1String("12"))
            out << f;
    }
    return out;
}

class WindowE2E : public ::testing::Test
{
protected:
    ProcLinkFactory links{nullptr, nullptr};
    std::unique_ptr<SimProgram> sim;
    std::unique_ptr<TfmMain> w;

    void Start()
    {
        sim = std::make_unique<SimProgram>(QStringList());
        ASSERT_FALSE(sim->Path.isEmpty());
        w = std::make_unique<TfmMain>(std::make_unique<RecordingDialogs>(), links);
        // The serial port list holds only the simulated processor.
        const QString path = sim->Path;
        w->Conn().Scan().SetPortLister([path] { return QStringList{path}; });
    }
    // Waits until the processor has taken no new edit for a while.
    void Settle()
    {
        int last = -1;
        for (int i = 0; i < 100 && Edits(*sim).size() != last; ++i) {
            last = int(Edits(*sim).size());
            QTest::qWait(40);
        }
    }
};

TEST_F(WindowE2E, FindsReadsShowsAndSends)
{
    Start();
    // Offline, the window shows its own value; the processor holds another.
    w->Conn().SetUpdating(true);
    w->Image().SetGain(0, 100);
    w->Conn().SetUpdating(false);
    w->FormCreate();
    w->show();
    auto *box = w->findChild<QLineEdit *>(QStringLiteral("cvdGainBackupInA"));
    auto *fader = w->findChild<TFader *>(QStringLiteral("isGainOut2"));
    ASSERT_TRUE(box && fader);
    ASSERT_EQ(box->text(), QStringLiteral("-18.0dB"));

    // Online, read, and polling the levels.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!w->Conn().IsOnline())
                return false;
            for (const QString &f : sim->Frames())
                if (f.mid(15, 2) == QLatin1String("40"))
                    return true;
            return false;
        },
        20000));
    Settle();
    // The processor's own value is on screen now.
    const int held = w->Image().GetGain(0);
    EXPECT_NE(held, 100);
    EXPECT_EQ(box->text(), GainText(held - 280));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbShowIp"))->text(), sim->Path);

    // A refill sends nothing.
    const int before = int(Edits(*sim).size());
    w->ShowUnitParameters();
    Settle();
    EXPECT_EQ(int(Edits(*sim).size()), before);

    // A fader move reaches the processor.
    fader->SetPosition(-210);
    Settle();
    const QStringList edits = Edits(*sim).mid(before);
    ASSERT_FALSE(edits.isEmpty());
    for (const QString &f : edits)
        EXPECT_TRUE(f.startsWith(QLatin1String("10 02 00 01 04 34 05 46 00"))) << f.toStdString();
    // The level polling goes on.
    const int levels = int(sim->Frames().size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(sim->Frames().size()) > levels; }, 3000));

    w->Conn().Disconnect();
}

} // namespace

#endif

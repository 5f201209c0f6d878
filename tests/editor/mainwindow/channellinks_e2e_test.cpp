// Copy and link change end to end: the window on a pseudo-terminal with the
// simulated processor, each followed by the re-read of the processor.

#include <QAbstractButton>
#include <QComboBox>
#include <QAction>
#include <QPushButton>

#include "editor/dialogs/fcopy.h"
#include "editor/dialogs/flinksel.h"
#include "editor/mainwindow/channellinks.h"
#include "e2e_fixture.h"
#include "support/children.h"
#include "editor/dialogs/linkbuttons.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

class ChannelE2E : public SimWindowTest
{
protected:
    void SetUp() override { OpenOnline(); }
    void TearDown() override
    {
        if (w)
            Conn().Disconnect();
    }
    // The command codes of the frames the processor took, but for the levels.
    QStringList Codes(int from)
    {
        return CodesOf(FramesSince(from, [](const QString &code) { return code != QLatin1String(LevelsCode); }));
    }
    TFader *Fader(const char *name)
    {
        TFader *f = w->findChild<TFader *>(QLatin1String(name));
        if (!f)
            throw std::runtime_error(name);
        return f;
    }
    // The processor was read again after frame `from`: after the last copy
    // and link request the read-all, the nine blocks, the closing poll, and
    // then the levels are asked again.
    bool ReadDone(int from)
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList codes = CodesOf(sim->Frames().mid(from));
                const qsizetype readAll = codes.indexOf(QStringLiteral("22"));
                const qsizetype change =
                    std::max(codes.lastIndexOf(QStringLiteral("2A")), codes.lastIndexOf(QStringLiteral("3B")));
                const qsizetype last = codes.lastIndexOf(QStringLiteral("27"));
                const qsizetype poll = codes.indexOf(QStringLiteral("12"), last);
                return readAll > change && codes.count(QStringLiteral("27")) >= 9 && last > readAll && poll > last &&
                       codes.indexOf(QStringLiteral("40"), poll) > poll;
            },
            15000);
    }
};

TEST_F(ChannelE2E, ACopyAndALinkChangeAreFollowedByTheReread)
{
    // Out1 gets a gain of its own on the processor.
    Fader("isGainOut1")->SetPosition(-100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim->Frames().join(' ').contains("04 34 04 B4 00"); }, 5000));
    // The mirror fader's record may follow.
    UntilSteady([&] { return Codes(0).size(); }, 50, 80);
    ASSERT_NE(Image().GetGain(6), 180);

    int from = int(sim->Frames().size());
    w->findChild<QAction *>(QStringLiteral("Copy"))->trigger();
    TfmCopy *copy = Child<TfmCopy>(w.get(), QStringLiteral("fmCopy"));
    Child<QComboBox>(copy, QStringLiteral("cbOutSource"))->setCurrentIndex(0);
    Child<QComboBox>(copy, QStringLiteral("cbOutDestination"))->setCurrentIndex(2);
    Child<QPushButton>(copy, QStringLiteral("bnOutChCopy"))->click();
    ASSERT_TRUE(ReadDone(from));
    QStringList codes = Codes(from);
    EXPECT_EQ(sim->Frames()[from].left(26), QStringLiteral("10 02 00 01 03 2A 04 06 10"));
    EXPECT_EQ(codes.mid(0, 2), (QStringList{"2A", "22"}));
    EXPECT_EQ(Image().GetGain(6), 180);
    EXPECT_EQ(Fader("isGainOut3")->Position(), -100);
    Child<QPushButton>(copy, QStringLiteral("bnExit"))->click();

    // InB follows InA: the copy, InA's word, InB's word, the poll, then the read.
    from = int(sim->Frames().size());
    w->findChild<QAction *>(QStringLiteral("Link"))->trigger();
    TfmLinkSel *link = Child<TfmLinkSel>(w.get(), QStringLiteral("fmLinkSel"));
    ASSERT_TRUE(link->isVisible());
    LinkButton(link, 1, 0)->click();
    Child<QPushButton>(link, QStringLiteral("bnSet"))->click();
    ASSERT_TRUE(ReadDone(from));
    codes = Codes(from);
    EXPECT_EQ(codes.mid(0, 5), (QStringList{"2A", "3B", "3B", "12", "22"}));
    const QStringList frames = sim->Frames().mid(from);
    EXPECT_TRUE(frames[0].startsWith("10 02 00 01 03 2A 00 01"));
    EXPECT_TRUE(frames[1].startsWith("10 02 00 01 03 3B 00 03"));
    EXPECT_TRUE(frames[2].startsWith("10 02 00 01 03 3B 01 00"));
    EXPECT_EQ(Image().GetLinkWord(0), 3);
    EXPECT_EQ(Image().GetLinkWord(1), 0);
    EXPECT_TRUE(LinkButton(link, 1, 0)->isChecked());
    EXPECT_EQ(Image().GetLinkMask(1), 3);
}

} // namespace

#endif

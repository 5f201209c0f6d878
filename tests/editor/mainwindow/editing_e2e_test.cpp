// Compressor and delay edits end to end: the window on a serial link to the
// simulated processor on a pseudo-terminal; the processor's log shows the
// frames that reached it.

#include <QApplication>
#include <QMouseEvent>

#include "connection/protocol/lcmd.h"
#include "e2e_fixture.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

class EditingE2E : public SimWindowTest
{
protected:
    // The frames of one command code the processor took since `from`, once
    // all that the edit sent are in: the edit handed its frames to the link
    // before the next level request, so they are in once a level request has
    // come after the last of them.
    QStringList Received(const char *code, int from)
    {
        const auto ofCode = [code](const QString &c) { return c == QLatin1String(code); };
        const auto allIn = [&] {
            const QStringList frames = sim->Frames().mid(from);
            qsizetype last = -1;
            for (qsizetype i = 0; i < frames.size(); ++i)
                if (ofCode(CodeOf(frames[i])))
                    last = i;
            for (qsizetype i = last + 1; last >= 0 && i < frames.size(); ++i)
                if (CodeOf(frames[i]) == QLatin1String(LevelsCode))
                    return true;
            return false;
        };
        (void)QTest::qWaitFor(allIn, 20000);
        return FramesSince(from, ofCode);
    }
    void Mouse(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
};

TEST_F(EditingE2E, TypedThresholdReachesTheProcessorAsOneCompressorRecord)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    auto *box = w->Find<TValueBox>(QStringLiteral("cvdCompThresholdOut2"));
    ASSERT_NE(box, nullptr);
    const int from = int(sim->Frames().size());
    box->setText(QStringLiteral("-10.5dB"));
    QTest::keyClick(box, Qt::Key_Return);
    const QStringList comp = Received("30", from);
    const CompressorRecord r = w->Image().GetCompressor(5);
    EXPECT_EQ(r.Threshold, 159);
    ASSERT_EQ(comp.size(), 1);
    EXPECT_EQ(comp[0], RequestHex(MCS_COMP, {5, r.Ratio, r.Knee, uint8_t(r.Attack), uint8_t(r.Attack >> 8),
                                             uint8_t(r.Release), uint8_t(r.Release >> 8), 0x9F, 0x00}));
    EXPECT_EQ(box->text(), QStringLiteral("-10.5dB"));
    w->Conn().Disconnect();
}

TEST_F(EditingE2E, DelayDragReachesTheProcessorEndingAtTheDroppedPlace)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    auto *line = w->Find<QLabel>(QStringLiteral("lbDelayLineOut1"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->width(), 1005);
    const int from = int(sim->Frames().size());
    Mouse(line, QEvent::MouseButtonPress, QPoint(15, 25), Qt::LeftButton);
    for (int x : {100, 300, 472})
        Mouse(line, QEvent::MouseMove, QPoint(x, 25), Qt::LeftButton);
    Mouse(line, QEvent::MouseButtonRelease, QPoint(472, 25), Qt::NoButton);
    const QStringList delays = Received("38", from);
    ASSERT_FALSE(delays.isEmpty());
    // Frames waiting behind a reply may merge; the last is the drop: 16302 samples.
    EXPECT_EQ(delays.last(), RequestHex(MCS_DELAY, {4, 0xAE, 0x3F}));
    for (const QString &f : delays)
        EXPECT_TRUE(f.startsWith(QLatin1String("10 02 00 01 04 38 04 "))) << f.toStdString();
    EXPECT_EQ(w->Image().GetDelay(4), 16302);
    w->Conn().Disconnect();
}

} // namespace

#endif

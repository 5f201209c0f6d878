// Compressor, delay and equaliser edits end to end: the window on a serial
// link to the simulated processor on a pseudo-terminal; the processor's log
// shows the frames that reached it.

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "e2e_fixture.h"
#include "screen_probe.h"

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

    // Online and shown on Out1's page, the window active so that it has a
    // keyboard focus; the page is chosen with its button.
    void OpenOut1()
    {
        ASSERT_NO_FATAL_FAILURE(Open());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_TRUE(WaitPolling(0, true));
        auto *page = w->findChild<TPageButton *>(QStringLiteral("rzbMenuOut1"));
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page, Qt::LeftButton);
        QTest::qWait(20);
        peq = w->findChild<TMyPEQAllpass *>(QStringLiteral("peqPeqOut1"));
        graph = w->findChild<LMyFFTDrawPhase *>(QStringLiteral("fftDrawOut1"));
        ASSERT_TRUE(peq && graph && graph->isVisible());
    }
    // The value boxes of band row `row` in the band table, left to right:
    // frequency, Q, gain.
    std::vector<QLineEdit *> RowBoxes(int row)
    {
        std::vector<QLineEdit *> boxes;
        for (PeqValueBox *b : peq->findChildren<PeqValueBox *>())
            if (b->row() == row && b->isVisible())
                boxes.push_back(b);
        std::sort(boxes.begin(), boxes.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        return boxes;
    }
    // Clicks into band row `row`'s value box `column` (0 frequency, 1 Q,
    // 2 gain), types `text` over what it shows and, with `enter`, presses
    // Enter.
    void TypeInto(int row, int column, const QString &text, bool enter)
    {
        const std::vector<QLineEdit *> boxes = RowBoxes(row);
        ASSERT_EQ(boxes.size(), 3u);
        QLineEdit *box = boxes[size_t(column)];
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }
    // The number of frames the processor took once all that the window has
    // handed to the link so far are in: two level requests came after them.
    int AllIn()
    {
        const int mark = int(sim->Frames().size());
        (void)QTest::qWaitFor([&] { return FramesSince(mark, [](const QString &c) { return c == LevelsCode; }).size() >= 2; },
                              20000);
        return int(sim->Frames().size());
    }
    TToggleButton *BandButton(int band)
    {
        return w->findChild<TToggleButton *>(QStringLiteral("rzbEq%1Out1").arg(band));
    }
    // An equaliser band of Out1 (channel 4) as the processor receives it:
    // channel, band, gain index and frequency index (low byte first), Q
    // index, type, bypass.
    static QString PeqFrame(uint8_t band, uint16_t gain, uint16_t freq, uint8_t q, uint8_t type)
    {
        return RequestHex(MCS_PEQ, {4, band, uint8_t(gain), uint8_t(gain >> 8), uint8_t(freq), uint8_t(freq >> 8), q,
                                    type, 0});
    }

    TMyPEQAllpass *peq = nullptr;
    LMyFFTDrawPhase *graph = nullptr;
};

TEST_F(EditingE2E, TypedThresholdReachesTheProcessorAsOneCompressorRecord)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    auto *box = w->findChild<TValueBox *>(QStringLiteral("cvdCompThresholdOut2"));
    ASSERT_NE(box, nullptr);
    const int from = int(sim->Frames().size());
    box->setText(QStringLiteral("-10.5dB"));
    QTest::keyClick(box, Qt::Key_Return);
    const QStringList comp = Received("30", from);
    const CompressorRecord r = Image().GetCompressor(5);
    EXPECT_EQ(r.Threshold, 159);
    ASSERT_EQ(comp.size(), 1);
    EXPECT_EQ(comp[0], RequestHex(MCS_COMP, {5, r.Ratio, r.Knee, uint8_t(r.Attack), uint8_t(r.Attack >> 8),
                                             uint8_t(r.Release), uint8_t(r.Release >> 8), 0x9F, 0x00}));
    EXPECT_EQ(box->text(), QStringLiteral("-10.5dB"));
    Conn().Disconnect();
}

TEST_F(EditingE2E, DelayDragReachesTheProcessorEndingAtTheDroppedPlace)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnline());
    auto *line = w->findChild<QLabel *>(QStringLiteral("lbDelayLineOut1"));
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
    EXPECT_EQ(Image().GetDelay(4), 16302);
    Conn().Disconnect();
}

// The simulated processor's factory bands of every output: gain index 120
// (0 dB), Q index 25, Peak, not bypassed; band 1 at frequency index 31
// (40.3 Hz), band 2 at 71. 200 Hz typed is index 100 (198.4 Hz on the grid).
constexpr uint16_t FlatGain = 120;
constexpr uint8_t FactoryQ = 25;
constexpr uint16_t Band1Freq = 31;
constexpr uint16_t Band2Freq = 71;
constexpr uint16_t Typed200Hz = 100;

// A value typed into band 2's row, then band 1's handle pressed on the graph
// and the right arrow key: the key steps band 1.
struct TypedCase
{
    const char *Name;
    int Column; // 0 frequency, 1 Q, 2 gain
    const char *Text;
    bool Enter;
    uint16_t Band2Gain, Band2Freq; // band 2 as the processor then holds it
};
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.Name;
}

class BandKeysE2E : public EditingE2E, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(BandKeysE2E, ArrowKeyStepsTheBandPressedOnTheGraph)
{
    const TypedCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenOut1());
    const int from = int(sim->Frames().size());
    const QString band2 = PeqFrame(1, c.Band2Gain, c.Band2Freq, FactoryQ, 0);
    ASSERT_NO_FATAL_FAILURE(TypeInto(1, c.Column, QString::fromLatin1(c.Text), c.Enter));
    if (c.Enter) {
        ASSERT_EQ(Received("33", from), QStringList{band2});
    }

    // Band 1's handle where the user sees it: the densest patch of its red,
    // in the graph's logical pixels.
    const QImage shot = graph->grab().toImage();
    const QPoint drawn = screenprobe::DrawnCentre(shot, qRgb(255, 0, 0));
    ASSERT_GE(drawn.x(), 0) << "band 1's handle not found in the picture";
    const QPoint handle = (QPointF(drawn) / shot.devicePixelRatio()).toPoint();
    QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_TRUE(BandButton(1)->Down());
    const int beforeKey = AllIn();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);

    // One step up for band 1 with its own gain, Q and type, and nothing else
    // after the key; band 2 went out with the typed value (leaving its box
    // confirms it, once more after Enter) and never otherwise.
    const QString band1Step = PeqFrame(0, FlatGain, Band1Freq + 1, FactoryQ, 0);
    EXPECT_EQ(Received("33", beforeKey), QStringList{band1Step});
    const QStringList all = Received("33", from);
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all.last(), band1Step);
    for (const QString &f : all.mid(0, all.size() - 1))
        EXPECT_EQ(f, band2);
    // Band 1 stays the selected band.
    EXPECT_TRUE(BandButton(1)->Down());
    EXPECT_FALSE(BandButton(2)->Down());
    EXPECT_EQ(peq->GetNowIndex(), 0);
    Conn().Disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Out1, BandKeysE2E,
    ::testing::Values(TypedCase{"FrequencyWithEnter", 0, "200", true, FlatGain, Typed200Hz},
                      TypedCase{"FrequencyLeftWithoutEnter", 0, "200", false, FlatGain, Typed200Hz},
                      TypedCase{"GainWithEnter", 2, "-3", true, FlatGain - 30, Band2Freq}),
    [](const auto &i) { return std::string(i.param.Name); });

// After a click into a band's box, one click on another band's number
// button selects that band, and the keys then step it.
TEST_F(EditingE2E, OneClickOnABandButtonSelectsItAfterABoxHadTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(OpenOut1());
    const std::vector<QLineEdit *> boxes = RowBoxes(1);
    ASSERT_EQ(boxes.size(), 3u);
    QTest::mouseClick(boxes[0], Qt::LeftButton);
    ASSERT_TRUE(BandButton(2)->Down());
    const int from = int(sim->Frames().size());
    QTest::mouseClick(BandButton(3), Qt::LeftButton);
    EXPECT_TRUE(BandButton(3)->Down());
    EXPECT_FALSE(BandButton(2)->Down());
    EXPECT_EQ(peq->GetNowIndex(), 2);
    auto *freqBar = w->findChild<TFader *>(QStringLiteral("isEqFreqOut1"));
    ASSERT_NE(freqBar, nullptr);
    EXPECT_EQ(freqBar->Position(), 118); // band 3's factory frequency index
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    const QStringList sent = Received("33", from);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), PeqFrame(2, FlatGain + 1, 118, FactoryQ, 0));
    // Leaving band 2's box confirms its unchanged value at most.
    for (const QString &f : sent.mid(0, sent.size() - 1))
        EXPECT_EQ(f, PeqFrame(1, FlatGain, Band2Freq, FactoryQ, 0));
    Conn().Disconnect();
}

} // namespace

#endif

// Compressor and delay edits end to end: the window on a serial link to the
// simulated processor on a pseudo-terminal; the processor's log shows the
// frames that reached it.

#include <QApplication>
#include <QMouseEvent>

#include "connection/links/connectionlinks.h"
#include "connection/protocol/lcmd.h"
#include "support/simprogram.h"
#include "simframes.h"
#include "window_fixture.h"

using namespace wintest;

#ifdef ORBILON_PROCSIM_PATH

namespace {

// A request frame as the processor receives it: 10 02 00 unit LEN code
// payload 10 03 and the XOR of everything before.
QString RequestHex(uint8_t code, const ByteVector &payload)
{
    ByteVector f = {0x10, 0x02, 0x00, 0x01, uint8_t(payload.size() + 1), code};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0x10);
    f.push_back(0x03);
    uint8_t x = 0;
    for (uint8_t b : f)
        x ^= b;
    f.push_back(x);
    return QString::fromStdString(procsim::HexLine(f));
}

class EditingE2E : public ::testing::Test
{
protected:
    ProcLinkFactory links{nullptr, nullptr};
    std::unique_ptr<SimProgram> sim;
    std::unique_ptr<TfmMain> w;

    // The window online with the simulated processor, its levels polling.
    void StartOnline()
    {
        sim = std::make_unique<SimProgram>(QStringList());
        ASSERT_FALSE(sim->Path.isEmpty());
        w = std::make_unique<TfmMain>(std::make_unique<RecordingDialogs>(), links);
        const QString path = sim->Path;
        w->Conn().Scan().SetPortLister([path] { return QStringList{path}; });
        w->FormCreate();
        // Online, read, and the first level request after the read has come.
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
    }
    // The frames of one command code the processor took since `from`,
    // once no new one has come for a while.
    QStringList Received(const char *code, int from)
    {
        QStringList out;
        for (int i = 0, last = -1; i < 100; ++i) {
            out.clear();
            for (const QString &f : sim->Frames().mid(from))
                if (f.mid(15, 2) == QLatin1String(code))
                    out << f;
            if (int(out.size()) == last)
                break;
            last = int(out.size());
            QTest::qWait(60);
        }
        return out;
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
    StartOnline();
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
    StartOnline();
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

// The output editor with its pages alone: the pages as the pages library
// builds them, a conversation over a recording link, and a window that only
// hands out the graphs' calculators and answers the reset question. No main
// window is made.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "connection/conversation/connection_fakes.h"
#include "connection/protocol/conversions.h"
#include "connection/protocol/lunitcontrol.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/pages/pages.h"
#include "graph_texts.h"

namespace {

// Stands in for the editor's window: it hands out one Plot per output page plus the overview Plot,
// and records the channel of each reset question before answering with ResetAnswer.
class FakeWindow : public TOutputEditor::Window
{
public:
    // Plots is indexed by the output's Index(), 0 to 3. SetUp fills every entry before the editor
    // is built, so no caller gets a null Plot.
    Plot *OutputPlot(OutputChannel output) const override { return Plots[size_t(output.Index())].get(); }
    Plot *OverviewPlot() const override { return Overview.get(); }
    bool ConfirmPeqReset(OutputChannel output) override
    {
        // This records Channel(), not Index(). The tests show the channel is the index plus four:
        // Outputs[3] is asked as 7, Outputs[2] stores into channel 6 and Outputs[1] into channel
        // 5.
        Asked.push_back(output.Channel());
        return ResetAnswer;
    }

    std::array<std::unique_ptr<Plot>, 4> Plots;
    std::unique_ptr<Plot> Overview;
    std::vector<int> Asked;
    // Starts false, so a reset click is refused and sends nothing until a test sets it.
    bool ResetAnswer = false;
};

class OutputRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pages come first, because the Plots wrap their graphs and the editor takes their
        // controls.
        pages = CreatePages(&area);
        for (size_t i = 0; i < 4; ++i)
            window.Plots[i] = std::make_unique<Plot>(pages.Outputs[i].Graph);
        window.Overview = std::make_unique<Plot>(pages.Gain.Overview);
        EditorTimings timings;
        // With no redraw delay, the band test's wait for the sent frame stays short.
        timings.CurveRedraw = 0;
        editor = std::make_unique<TOutputEditor>(pages.Outputs, pages.Gain.Overview, pages.Gain.ShowOutput,
                                                 conn.GetUnitControl(), conn, window, timings);
        for (const OutputPageControls &page : pages.Outputs) {
            page.GraphGroup->show();
            page.ParamGroup->show();
        }
        area.resize(1200, 700);
        area.show();
        // Connecting on a fake port makes the FakeFactory create the link that links.Last()
        // returns; the assertion below relies on it.
        conn.SetComPortName(QStringLiteral("/dev/fake"));
        conn.ConnectCom();
        ASSERT_NE(links.Last(), nullptr);
        // Marks how far the log reaches after the connect, so Frames() and the reset loop skip the
        // frames the connect itself sent.
        from = links.Last()->Log.size();
    }

    // The frames the link was handed since the test began, whole.
    std::vector<ByteVector> Frames(uint8_t code) const
    {
        std::vector<ByteVector> out;
        const auto &log = links.Last()->Log;
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].Code() == code)
                out.push_back(log[i].Frame);
        return out;
    }

    convtest::RecorderHost host;
    convtest::FakeFactory links;
    Connection conn{host, host, links};
    QWidget area;
    PageControls pages;
    FakeWindow window;
    std::unique_ptr<TOutputEditor> editor;
    size_t from = 0;
};

TEST_F(OutputRoom, EqBypassClickStoresAndSendsThePressedOutput)
{
    QTest::mouseClick(pages.Outputs[2].EqBypass, Qt::LeftButton);
    // Only the low four bits matter: Out3 is index 2, so clicking it sets bit 0x4 and no other
    // output's bit.
    EXPECT_EQ(conn.GetUnitControl().GetEqBypassMask(6) & 0xF, 0x4);
    const std::vector<ByteVector> sent = Frames(0x3C);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (ByteVector{0x10, 0x02, 0x00, 0x01, 0x03, 0x3C, 0x06, 0x01, 0x10, 0x03, 0x38}));
    EXPECT_TRUE(graphtexts::OverCurves(*pages.Outputs[2].Graph).contains(QStringLiteral("BYPASS")));
}

TEST_F(OutputRoom, LowCutBypassSendsSlopeZeroThenTheListsSlope)
{
    TToggleButton *bypass = pages.Outputs[1].LowCut.Bypass;
    QTest::mouseClick(bypass, Qt::LeftButton);
    // The first click bypasses the low cut by storing slope 0. The second click restores the slope
    // the list shows, so both frames go out on channel 5.
    EXPECT_EQ(conn.GetUnitControl().GetCrossover(5).HighPassSlope, 0);
    QTest::mouseClick(bypass, Qt::LeftButton);
    // The list shows "LK -24" from the start: slope code 10.
    EXPECT_EQ(conn.GetUnitControl().GetCrossover(5).HighPassSlope, 10);
    const std::vector<ByteVector> sent = Frames(0x32);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (ByteVector{0x10, 0x02, 0x00, 0x01, 0x05, 0x32, 0x05, 0x00, 0x00, 0x00, 0x10, 0x03, 0x32}));
    EXPECT_EQ(sent[1], (ByteVector{0x10, 0x02, 0x00, 0x01, 0x05, 0x32, 0x05, 0x00, 0x00, 0x0A, 0x10, 0x03, 0x38}));
}

TEST_F(OutputRoom, ResetAsksTheWindowAndSendsOnlyWhenConfirmed)
{
    QTest::mouseClick(pages.Outputs[3].EqReset, Qt::LeftButton);
    EXPECT_EQ(window.Asked, (std::vector<int>{7}));
    EXPECT_TRUE(Frames(0x33).empty());

    window.ResetAnswer = true;
    QTest::mouseClick(pages.Outputs[3].EqReset, Qt::LeftButton);
    // Bands 7 down to 1 of channel 7, each unmerged.
    std::vector<int> bands;
    // The raw log is read here rather than Frames(), because each entry's NoMerge flag must be
    // checked too.
    for (size_t i = from; i < links.Last()->Log.size(); ++i) {
        const convtest::Sent &s = links.Last()->Log[i];
        // Byte 6 is the channel and byte 7 the zero-based band, so the expected 6 down to 0 is
        // bands 7 to 1; the size check guards the index.
        if (s.Code() == 0x33 && s.NoMerge && s.Frame.size() > 7 && s.Frame[6] == 7)
            bands.push_back(s.Frame[7]);
    }
    EXPECT_EQ(bands, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    // Once the reset is done, band 0 is the one selected.
    EXPECT_EQ(pages.Outputs[3].Bands->GetNowIndex(), 0);
}

TEST_F(OutputRoom, BandButtonThenUpKeyRaisesThatBandByATenth)
{
    const OutputPageControls &page = pages.Outputs[1];
    // Band 3 of Out2 as a refill leaves it: the image's band in the panel,
    // written while the conversation says the controls are being set.
    const PeqBandRecord stored = conn.GetUnitControl().GetPeqBand(5, 2);
    ASSERT_EQ((std::array<int, 4>{stored.GainIndex, stored.FreqIndex, stored.QIndex, stored.Type}),
              (std::array<int, 4>{120, 118, 25, 0}));
    // The panel write happens while the conversation is marked as updating, as a refill would be.
    // This is why the single frame expected below is the key press's own.
    conn.SetUpdating(true);
    page.Bands->SetEqParamValue(2, IndexToFreq(stored.FreqIndex), stored.QIndex, IndexToGain(stored.GainIndex),
                                stored.Type, false);
    conn.SetUpdating(false);
    // The area must be the active window, or the click gives the band button no focus for the Up
    // key.
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    QTest::mouseClick(page.BandButtons[2], Qt::LeftButton);
    EXPECT_EQ(page.Bands->GetNowIndex(), 2);
    ASSERT_TRUE(page.BandButtons[2]->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The bar's redraw timer has fired once the band is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frames(0x33).empty(); }, 5000));
    // Lets any further frame from the same key press arrive, so the count of one also catches a
    // duplicate send.
    QCoreApplication::processEvents();
    const std::vector<ByteVector> sent = Frames(0x33);
    ASSERT_EQ(sent.size(), 1u);
    // Channel 5, band 2, gain index 121, frequency index 118, Q index 25,
    // peak, not bypassed.
    EXPECT_EQ(sent[0], (ByteVector{0x10, 0x02, 0x00, 0x01, 0x0A, 0x33, 0x05, 0x02, 0x79, 0x00, 0x76, 0x00, 0x19,
                                   0x00, 0x00, 0x10, 0x03, 0x28}));
    // One Up step raises the gain index by one, from 120 to 121, in the image as well as on the
    // wire.
    EXPECT_EQ(conn.GetUnitControl().GetPeqBand(5, 2).GainIndex, 121);
}

} // namespace

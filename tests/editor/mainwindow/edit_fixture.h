#pragma once

// The output pages' editing through the window over a recording link.

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <array>

#include "connection/protocol/conversions.h"
#include "connection/protocol/lcmd.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/mainwindow/outputeditor.h"
#include "window_fixture.h"

namespace wintest {

// Counts the deferred curve redraws while it lives: the timer events the
// event loop delivers to single-shot timers of the window's redraw delay
// (no other timer of that kind runs in these tests).
class RedrawWatch : public QObject
{
public:
    explicit RedrawWatch(int delayMs)
        : m_delay(delayMs)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RedrawWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    RedrawWatch(const RedrawWatch &) = delete;
    RedrawWatch &operator=(const RedrawWatch &) = delete;

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const auto *timer = e->type() == QEvent::Timer ? qobject_cast<QTimer *>(watched) : nullptr;
        if (timer && timer->isSingleShot() && timer->interval() == m_delay)
            ++Count;
        return false;
    }

    int Count = 0;

private:
    int m_delay;
};

// One CM_MCS_PEQ as the link was handed it.
struct PeqFrame
{
    int Channel, Band, Gain, Freq, Q, Type, Bypass;
    bool NoMerge;
};

class EditTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(Link(), nullptr);
    }

    // The output pages' editor, a child of the window.
    TOutputEditor &Ed()
    {
        auto *ed = w->findChild<TOutputEditor *>();
        if (!ed)
            throw std::runtime_error("no output editor");
        return *ed;
    }
    TMyPEQAllpass *Peq(int c) { return Get<TMyPEQAllpass>(QStringLiteral("peqPeqOut%1").arg(c - 3)); }
    LMyFFTDrawPhase *Graph(int c) { return Get<LMyFFTDrawPhase>(QStringLiteral("fftDrawOut%1").arg(c - 3)); }
    TFader *Bar(const char *prefix, int c) { return Get<TFader>(QLatin1String(prefix) + QString::number(c - 3)); }

    std::vector<PeqFrame> Peqs(size_t from = 0)
    {
        std::vector<PeqFrame> out;
        for (const auto &s : FramesOf(MCS_PEQ, from)) {
            const auto d = s.Data();
            if (d.size() < 9)
                continue;
            out.push_back({d[0], d[1], d[2] | d[3] << 8, d[4] | d[5] << 8, d[6], d[7], d[8], s.NoMerge});
        }
        return out;
    }

    // Stores, without sending, output c's seven bands: peaks with Q index 16
    // at the given frequency and gain indices.
    void SetBands(int c, const std::array<int, 7> &freq, const std::array<int, 7> &gains)
    {
        Offline([&](LUnitControl &im) {
            for (int r = 0; r < 7; ++r) {
                PeqBandRecord b;
                b.FreqIndex = uint16_t(freq[size_t(r)]);
                b.GainIndex = uint16_t(gains[size_t(r)]);
                b.QIndex = 16;
                b.Type = 0;
                im.SetPeqBand(c, r, b, false);
            }
        });
    }

    // Output c's bands spread over the graph, a 1/30-octave index 60, 90, ...
    // 240 apart, at the given gain indices; nothing is sent.
    void SpreadBands(int c, const std::array<int, 7> &gains) { SetBands(c, {60, 90, 120, 150, 180, 210, 240}, gains); }

    // Output c's low cut at index `lowCut`, slope 10; its high cut likewise
    // unless `highCut` is negative (then it keeps its own).
    void PlaceCuts(int c, int lowCut, int highCut = -1)
    {
        Offline([&](LUnitControl &im) {
            CrossoverRecord k;
            k.HighPassFreq = uint16_t(lowCut);
            k.LowPassFreq = uint16_t(std::max(highCut, 0));
            k.HighPassSlope = 10;
            k.LowPassSlope = 10;
            im.SetHighPass(c, k);
            if (highCut >= 0)
                im.SetLowPass(c, k);
        });
    }

    void SetBandsAndCuts(int c, const std::array<int, 7> &freq, const std::array<int, 7> &gains, int lowCut,
                         int highCut)
    {
        SetBands(c, freq, gains);
        PlaceCuts(c, lowCut, highCut);
    }

    // A move of the pointer to `to` on output c's graph with the left
    // button held, as the platform delivers it during a drag.
    void HeldMove(int c, QPoint to)
    {
        LMyFFTDrawPhase *g = Graph(c);
        QMouseEvent e(QEvent::MouseMove, to, g->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &e);
    }

    // The handle that held moves from `at` (where the pointer was pressed)
    // to 30 pixels toward the middle of output c's graph drag, as the frames
    // they send tell: the band (0..6) of the equaliser frames, LowCutSlot
    // for high-pass frames, HighCutSlot for low-pass frames; -1 when the
    // moves send nothing.
    int DraggedFrom(int c, QPoint at)
    {
        const size_t mark = Mark();
        HeldMove(c, at);
        HeldMove(c, at + QPoint(at.x() < Graph(c)->width() / 2 ? 30 : -30, 0));
        std::vector<int> dragged;
        for (const PeqFrame &f : Peqs(mark))
            if (std::find(dragged.begin(), dragged.end(), f.Band) == dragged.end())
                dragged.push_back(f.Band);
        if (!FramesOf(MCS_HIGH_PASS, mark).empty())
            dragged.push_back(LowCutSlot);
        if (!FramesOf(MCS_LOW_PASS, mark).empty())
            dragged.push_back(HighCutSlot);
        if (dragged.size() > 1)
            ADD_FAILURE() << dragged.size() << " handles moved at once";
        return dragged.empty() ? -1 : dragged.front();
    }

    // Out1's bands spread over the graph at gains of both signs (+6, -6, +3,
    // 0, -3, +9, -9 dB), the cuts at the ends, nothing sent.
    void SpreadOut1()
    {
        SpreadBands(4, {180, 60, 150, 120, 90, 210, 30});
        PlaceCuts(4, 20, 292);
        Refill();
    }
    // Out1's page shown with band 4 selected: the selected band's texts are
    // yellow like band 2's handle, and band 4 lies far from band 2.
    void ShowOut1ApartFromBand2()
    {
        ShowPage(4);
        Get<TToggleButton>(QStringLiteral("rzbEq4Out1"))->click();
    }

    // Shows an output page so that its graph is laid out.
    void ShowPage(int c)
    {
        w->show();
        Get<TPageButton>(QStringLiteral("rzbMenuOut%1").arg(c - 3))->click();
        QTest::qWait(0);
        Settle();
    }
};

} // namespace wintest

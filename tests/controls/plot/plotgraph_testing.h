#pragma once

// The fixture the plot-control tests share: an output graph as the main
// window sets it up, recording every text the control writes.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/crossover.h"
#include "controls/response/plot.h"
#include "editor/pages/responsegraph.h"
#include "support/onscreen.h"

namespace plottest {

// What the screen shows of the control once every pending paint is done:
// its window's backing store, in device pixels.
inline QImage OnScreen(QWidget &w)
{
    const QImage all = onscreen::Shot(w);
    if (all.isNull())
        return {};
    const qreal ratio = w.devicePixelRatioF();
    QImage image = all.copy(QRect(QPoint(0, 0), (QSizeF(w.size()) * ratio).toSize()));
    image.setDevicePixelRatio(ratio);
    return image;
}

// Where the layout puts the labels of a graph without axis titles: the
// frequency labels in the band under the curve area, as wide as it, down to
// the control's bottom; the level labels in the band left of it, from its top
// down to the control's bottom.
inline QRect FrequencyLabelArea(const LMyFFTDrawPhase &c)
{
    const QRect plot = c.PlotRect();
    return QRect(QPoint(plot.left(), plot.bottom() + 1), QPoint(plot.right(), c.height() - 1));
}
inline QRect LevelLabelArea(const LMyFFTDrawPhase &c)
{
    const QRect plot = c.PlotRect();
    return QRect(QPoint(0, plot.top()), QPoint(plot.left() - 1, c.height() - 1));
}

// The part of a shot (in device pixels) that shows the logical area.
inline QImage PartOf(const QImage &shot, const QRect &area)
{
    const qreal k = shot.devicePixelRatio();
    return shot.copy(QRect((QPointF(area.topLeft()) * k).toPoint(), (QSizeF(area.size()) * k).toSize()));
}

struct SeenText
{
    QString page;
    int x, y;
    QString text;
};

// An output graph as the main window makes it, alone.
inline LMyFFTDrawPhase *EditorGraph()
{
    return pages::MakeResponseGraph(nullptr, QStringLiteral("fftDrawOut1"), QRect(0, 0, 1070, 255));
}

// An output graph as the main window makes it, with a Plot driving it.
struct Graph
{
    std::unique_ptr<LMyFFTDrawPhase> owned;
    LMyFFTDrawPhase &control;
    Plot plot{&control};
    std::vector<SeenText> texts;
    bool recording = true;

    // Paints the control, recording the texts it writes.
    void paint() { control.grab(); }

    explicit Graph(int width = 1070, int height = 255)
        : owned(pages::MakeResponseGraph(nullptr, QStringLiteral("fftDrawOut1"), QRect(0, 0, width, height))),
          control(*owned)
    {
        control.show();
        control.SetTextSink([this](const QString &page, int x, int y, const QString &text) {
            if (recording)
                texts.push_back({page, x, y, text});
        });
    }

    // Band k of output Out1 as the equaliser code sets it.
    void band(int k, int peqType, double gain, double freq, double q)
    {
        plot.Slot(k).SetCurveParameter(gain, freq, q, PeqTypeToFilterType[std::size_t(peqType)]);
        plot.PlaceBlock(k, float(gain), BlockKindBand);
    }

    // Three bands, a low cut and the second band selected.
    void standardScene(bool phase)
    {
        plot.SetPhaseMode(phase);
        if (phase) {
            control.SetNumHorzGrid(7);
            control.SetYLabelScale(10);
            control.SetYLabel(QString());
        }
        band(0, 1, 6.0, 80.0, 0.7);
        band(1, 0, -8.0, 1000.0, 2.0);
        band(2, 0, 5.0, 6000.0, 1.4);
        BuildCutSections(plot, true, 8, 40.0);
        plot.DrawTotalCurve(4);
        plot.ShowSelection(0, 1, -8.0f, 2.0f, true);
        paint();
    }

    // The plot area as the control paints it, in device pixels.
    QImage page()
    {
        recording = false;
        QImage shot = control.grab(control.PlotRect()).toImage();
        recording = true;
        shot.setDevicePixelRatio(control.devicePixelRatioF());
        return shot;
    }
    // A pixel of the plot area, at a logical position.
    static QColor at(const QImage &shot, int x, int y)
    {
        const qreal k = shot.devicePixelRatio();
        return shot.pixelColor(int(x * k), int(y * k));
    }
    QColor at(int x, int y) { return at(page(), x, y); }

    std::vector<SeenText> on(const QString &page) const
    {
        std::vector<SeenText> out;
        for (const SeenText &t : texts)
            if (t.page == page)
                out.push_back(t);
        return out;
    }
    bool saw(const QString &page, const QString &text) const
    {
        for (const SeenText &t : texts)
            if (t.page == page && t.text == text)
                return true;
        return false;
    }
};

inline int brightness(const QColor &c)
{
    return c.red() + c.green() + c.blue();
}

// The output graphs' horizontal axis value of a frequency: 4096 points up to
// 48 kHz, 4096 * log10(f) / log10(48000), worked out here rather than by the
// program's conversion so that a fault in that conversion cannot hide.
inline double AxisOf(double hz)
{
    return 4096.0 * std::log10(hz) / std::log10(48000.0);
}

} // namespace plottest

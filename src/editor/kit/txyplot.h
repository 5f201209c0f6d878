#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

#include "editor/kit/xyaxis.h"

// The transfer plot of the compressor and gate pages: X and Y axes in dB
// with a grid and labels, one curve (a polyline through its points) and one
// marker dot. It only shows; it edits nothing.
class TXYPlot : public QWidget
{
    Q_OBJECT
public:
    explicit TXYPlot(QWidget *parent = nullptr);

    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    // Spacing of the labels (and grid lines) on each axis.
    void SetXLabelStep(double step);
    void SetYLabelStep(double step);

    void SetPoints(std::vector<QPointF> points);
    const std::vector<QPointF> &Points() const { return m_points; }
    void SetDot(QPointF dot);
    std::optional<QPointF> Dot() const { return m_dot; }

    void SetCurveColor(const QColor &colour);
    void SetDotColor(const QColor &colour);
    QColor CurveColor() const { return m_curveColour; }
    QColor DotColor() const { return m_dotColour; }

    // The plotting area inside the axes, and the pixel of a value in it.
    QRectF PlotArea() const;
    QPointF ToPixel(QPointF value) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    xyaxis::Range m_x{-100.0, 20.0};
    xyaxis::Range m_y{-100.0, 20.0};
    double m_xStep = 20.0;
    double m_yStep = 10.0;
    std::vector<QPointF> m_points;
    std::optional<QPointF> m_dot;
    QColor m_curveColour{Qt::white};
    QColor m_dotColour{255, 127, 128};
};

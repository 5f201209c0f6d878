#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/common/canvas.h"
#include "controls/plot/plotmath.h"
#include "controls/response/plot.h"

class PlotRenderer;

enum class TMyAxisStyle { Box,
                          Centered,
                          CenteredBox,
                          LB,
                          None };
enum class TMyAxisFormat { Linear,
                           Log };
enum class TFFTNumber { n256,
                        n512,
                        n1024,
                        n2048,
                        n4096 };
enum class TSampleRate { n48000,
                         n96000,
                         n192000 };

// The response-plot control: curves by plot id on a point-index axis with
// grid, labels and titles, band handles with their parameter texts, the
// selected band's filled curve, and a line and a text overlay. It holds the
// values; its PlotRenderer draws them when the control is painted, so each
// drawing operation below only asks for a paint.
class LMyFFTDrawPhase : public QWidget, public PlotSurface
{
    Q_OBJECT
public:
    static constexpr int BlockCount = 50;
    static constexpr int MaxCurvePoints = 4096;

    struct PlotFont
    {
        QFont font;
        TColor colour = 0;
    };

    struct PlotListMember
    {
        std::vector<double> x, y;
        TColor colour = 0;
        TMyPlotStyle style = TMyPlotStyle::Line;
        int id = 0;
        // Stamped anew, unique in the program, whenever x or y is set: equal
        // stamps mean equal points (a copied member keeps its stamp).
        std::uint64_t points = 0;
    };

    explicit LMyFFTDrawPhase(QWidget *parent = nullptr);
    LMyFFTDrawPhase(const LMyFFTDrawPhase &other);
    ~LMyFFTDrawPhase() override;

    // Properties.
    bool AutoRedraw() const { return m_autoRedraw; }
    TColor AxisColor() const { return m_axisColor; }
    TMyAxisStyle AxisStyle() const { return m_axisStyle; }
    TMyAxisFormat XAxisFormat() const { return m_xAxisFormat; }
    TMyAxisFormat YAxisFormat() const { return m_yAxisFormat; }
    bool ShowXLabel() const { return m_showXLabel; }
    bool ShowYLabel() const { return m_showYLabel; }
    bool ShowCoordinates() const { return m_showCoordinates; }
    bool YAutoScale() const { return m_yAutoScale; }
    bool XAutoScale() const { return m_xAutoScale; }
    bool MouseControl() const { return m_mouseControl; }
    int PointSize() const { return m_pointSize; }
    double YLabelScale() const { return m_yLabelScale; }
    double YMax() const { return m_yMax; }
    double YMin() const { return m_yMin; }
    double XMax() const { return m_xMax; }
    double XMin() const { return m_xMin; }
    double MouseX() const { return m_mouseX; }
    double MouseY() const { return m_mouseY; }
    int XLabelPrecision() const { return m_xLabelPrecision; }
    int YLabelPrecision() const { return m_yLabelPrecision; }
    int XLabelDigits() const { return m_xLabelDigits; }
    int YLabelDigits() const { return m_yLabelDigits; }
    TStringFloatFormat YLabelFormat() const { return m_yLabelFormat; }
    TStringFloatFormat XLabelFormat() const { return m_xLabelFormat; }
    bool ShowVertGrid() const { return m_showVertGrid; }
    bool ShowHorzGrid() const { return m_showHorzGrid; }
    int NumVertGrid() const { return m_numVertGrid; }
    int NumHorzGrid() const { return m_numHorzGrid; }
    bool ShowVertTicks() const { return m_showVertTicks; }
    bool ShowHorzTicks() const { return m_showHorzTicks; }
    int VertTickLength() const { return m_vertTickLength; }
    int HorzTickLength() const { return m_horzTickLength; }
    TColor GridColor() const { return m_gridColor; }
    bool ShowXTitle() const { return m_showXTitle; }
    bool ShowYTitle() const { return m_showYTitle; }
    bool ShowPlotTitle() const { return m_showPlotTitle; }
    QString XTitle() const { return m_xTitle; }
    QString YTitle() const { return m_yTitle; }
    QString YLabel() const { return m_yLabel; }
    QString PlotTitle() const { return m_plotTitle; }
    const PlotFont &PlotTitleFont() const { return m_plotTitleFont; }
    const PlotFont &AxisTitleFont() const { return m_axisTitleFont; }
    const PlotFont &AxisLabelFont() const { return m_axisLabelFont; }
    const PlotFont &MouseCoordFont() const { return m_mouseCoordFont; }
    TFFTNumber FFTNuimber() const { return m_fftNumber; }
    TSampleRate SampleRate() const { return m_sampleRate; }
    TColor Color() const { return m_color; }

    void SetAxisColor(TColor v);
    void SetAxisStyle(TMyAxisStyle v);
    void SetYAxisFormat(TMyAxisFormat v);
    void SetXAxisFormat(TMyAxisFormat v);
    void SetYLabelFormat(TStringFloatFormat v);
    void SetXLabelFormat(TStringFloatFormat v);
    void SetYLabelPrecision(int v);
    void SetXLabelPrecision(int v);
    void SetYLabelDigits(int v);
    void SetXLabelDigits(int v);
    void SetShowXLabel(bool v);
    void SetShowYLabel(bool v);
    void SetShowCoordinates(bool v);
    void SetYAutoScale(bool v);
    void SetXAutoScale(bool v);
    void SetYLabelScale(double v);
    void SetYMax(double v);
    void SetYMin(double v);
    void SetXMax(double v);
    void SetXMin(double v);
    void SetPointSize(int v);
    void SetShowHorzGrid(bool v);
    void SetShowVertGrid(bool v);
    void SetShowHorzTicks(bool v);
    void SetShowVertTicks(bool v);
    void SetHorzTickLength(int v);
    void SetVertTickLength(int v);
    void SetNumHorzGrid(int v);
    void SetNumVertGrid(int v);
    void SetGridColor(TColor v);
    void SetAutoRedraw(bool v);
    void SetShowXTitle(bool v);
    void SetShowYTitle(bool v);
    void SetShowPlotTitle(bool v);
    void SetXTitle(const QString &v);
    void SetYTitle(const QString &v);
    void SetYLabel(const QString &v);
    void SetPlotTitle(const QString &v);
    void SetPlotTitleFont(const PlotFont &f);
    void SetAxisTitleFont(const PlotFont &f);
    void SetAxisLabelFont(const PlotFont &f);
    void SetMouseCoordFont(const PlotFont &f);
    void SetMouseControl(bool v) { m_mouseControl = v; }
    void SetFFTNuimber(TFFTNumber v) { m_fftNumber = v; }
    void SetSampleRate(TSampleRate v) { m_sampleRate = v; }
    void SetColor(TColor v) { m_color = v; }

    // Plot list.
    void FFTDraw(const double *y, int n, int id, TColor colour, TMyPlotStyle style) override;
    bool FFTDraw(const double *x, const double *y, int n, int id, TColor colour, TMyPlotStyle style);
    bool FFTDraw(const double *y, int n, double a, double b, int id, TColor colour, TMyPlotStyle style);
    bool RemovePlot(int id) override;
    bool SetPlotColor(TColor colour, int id);
    bool SetPlotStyle(TMyPlotStyle style, int id);
    bool GetPlotColor(TColor &out, int id) const;
    bool GetPlotStyle(TMyPlotStyle &out, int id) const;
    bool GetPlotNumPoints(int &out, int id) const;
    bool GetPlotX(double *out, int id) const;
    bool GetPlotY(double *out, int id) const;
    void AssignPlot(const LMyFFTDrawPhase *other);
    void AssignPlotData(const LMyFFTDrawPhase *other);
    void AppendPlotData(const LMyFFTDrawPhase *other);
    void AssignPlotProperties(const LMyFFTDrawPhase *other);

    // Drawing and mapping.
    void Change();
    // Each asks for a paint that draws its part (and everything else) from
    // the values of then.
    void Redraw();
    void DrawPlotsAndLabels();
    void DrawPlotsAndLabelsNoUpdate();
    void DrawAllPlots();
    void DrawOnePlot(const PlotListMember &member);
    void DrawGrid();
    void DrawTicks();
    void DrawAxis();
    void DrawXAxisLabels();
    void DrawYAxisLabels();
    void DrawTitles();
    void DrawMouseCoord();
    void ClearPlot();
    void RedrawScreen();
    // Lays the areas out (plot, labels, titles, readout) from the size, the
    // switches and the fonts.
    void ResizePaintPage();
    double ScreenX(double v) const { return Mapping().ScreenX(v); }
    double ScreenY(double v) const { return Mapping().ScreenY(v); }
    double FFTScreenX(double v) const { return ScreenX(v); }
    double FFTScreenY(double v) const { return ScreenY(v); }
    double PlotX(double px) const { return Mapping().PlotX(px); }
    double PlotY(double py) const { return Mapping().PlotY(py); }
    void FindXMaxMin();
    void FindYMaxMin();
    void CompareMaxMin();
    void CalculateLogMaxMin();
    void SetXYMinMax(double xMin, double xMax, double yMin, double yMax);
    bool SetPlotWidth(int width);
    int GetPlotWidth() const { return m_areas.plot.width(); }
    int GetPlotHeight() const { return m_areas.plot.height(); }
    // Where the layout put the plot area on the control, in the control's
    // logical pixels (empty before the first layout).
    QRect PlotRect() const { return m_areas.plot; }
    // The mapping between axis values and the plot area's pixels that
    // everything on the plot area is drawn with; the mouse takes its
    // positions back through it.
    plotmath::AxisMapping Mapping() const;

    // Band handles.
    void DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind) override;
    void SetBlockParameter(int pos, double frequency, double gain, double q, int type) override;
    void SetBlockPosition(double sx, double sy, int pos);
    QPoint GetBlockPos(int i) const;
    void BlockPaint();
    void SetParameterDisplay(bool on);

    // Selected band.
    void ShowParam(int type, double gain, double x, float frequency, double q, TColor colour);
    void DrawParam(int type, double gain, double x, float frequency, double q, TColor colour) override;
    void DrawCurveFill(int type, const double *curve, int n) override;
    void SetCurveDisplay(bool show) override;
    void CuveDisplayPaint();

    // Line and text overlays.
    void DrawLine(double x, TColor colour, bool dot);
    void LinePaint();
    void DrawTextA(int x, int y, int size, TColor colour, const char *fontName, const char *text);
    void TextPaint();
    void UpdateCurvePage();

    // Mouse gestures (the editor handles the graphs' mouse in its window).
    void MouseDown1(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove1(Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp1(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void DblClick1();

    // Receives every text the control writes when it paints, with the name of
    // the area it stands in ("plot", "xlabel", "ylabel", "plottitle", "xtitle",
    // "ytitle", "mousecoord") and its top-left position in that area.
    void SetTextSink(canvas::TextSink sink) { m_textSink = std::move(sink); }

    std::function<void(LMyFFTDrawPhase *)> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PlotRenderer;

    void SetProperties();
    bool VisibleProperty() const;
    bool AddOrReplace(std::vector<double> x, std::vector<double> y, int id, TColor colour, TMyPlotStyle style);
    void AfterListChange();
    PlotListMember *Find(int id);
    const PlotListMember *Find(int id) const;
    // The axis value of a frequency on this control's axis.
    double FrequencyAxis(double frequency) const;
    // The axis value of the grid frequency multiple * 10^decade (multiple 1..10).
    double FrequencyLineAxis(int decade, int multiple) const;
    QString XLabelText(double v) const;
    QString YLabelText(double v) const;
    void UpdateLayoutSize();
    // The areas are laid out for the control's present size and pixel ratio.
    bool LaidOutForNow() const;
    // CompareMaxMin and CalculateLogMaxMin until the ends are apart and the
    // log values follow them.
    void SettleRange();
    // Asks for a paint: everything shown is drawn from the values of then.
    void Show();
    // The same for a change that stays in the curve area.
    void ShowCurveArea();

    // Published values.
    bool m_autoRedraw = true;
    TColor m_axisColor = 0x008C00;
    TMyAxisStyle m_axisStyle = TMyAxisStyle::CenteredBox;
    TMyAxisFormat m_xAxisFormat = TMyAxisFormat::Linear;
    TMyAxisFormat m_yAxisFormat = TMyAxisFormat::Linear;
    bool m_showXLabel = true, m_showYLabel = true, m_showCoordinates = true;
    bool m_yAutoScale = true, m_xAutoScale = true, m_mouseControl = true;
    int m_pointSize = 2;
    double m_yLabelScale = 1.0;
    double m_yMax = 18.0, m_yMin = -18.0, m_xMax = 4130.0, m_xMin = 1030.0;
    double m_mouseX = 0, m_mouseY = 0;
    int m_xLabelPrecision = 4, m_yLabelPrecision = 5, m_xLabelDigits = 4, m_yLabelDigits = 4;
    TStringFloatFormat m_yLabelFormat = TStringFloatFormat::sffGeneral;
    TStringFloatFormat m_xLabelFormat = TStringFloatFormat::sffGeneral;
    bool m_showVertGrid = true, m_showHorzGrid = true;
    int m_numVertGrid = 10, m_numHorzGrid = 11;
    bool m_showVertTicks = true, m_showHorzTicks = true;
    int m_vertTickLength = 0, m_horzTickLength = 0;
    TColor m_gridColor = 0x004800;
    bool m_showXTitle = false, m_showYTitle = false, m_showPlotTitle = false;
    QString m_xTitle = QStringLiteral("Frequency "), m_yTitle = QStringLiteral("dB");
    QString m_yLabel = QStringLiteral("dB"), m_plotTitle = QStringLiteral("Frequency Response");
    PlotFont m_plotTitleFont, m_axisTitleFont, m_axisLabelFont, m_mouseCoordFont;
    TFFTNumber m_fftNumber = TFFTNumber::n4096;
    TSampleRate m_sampleRate = TSampleRate::n48000;
    TColor m_color = 0x000000;

    std::vector<PlotListMember> m_plots; // head first
    int m_laidOutWidth = 0, m_laidOutHeight = 0;
    qreal m_laidOutRatio = 1.0;
    double m_logXMin = 0, m_logXMax = 0, m_logYMin = 0, m_logYMax = 0;
    int m_lastMouseX = 0, m_lastMouseY = 0, m_bandOriginX = 0, m_bandOriginY = 0;
    bool m_panning = false, m_zooming = false, m_rubberBanding = false;
    QRect m_rubberBand;
    // Where the layout put each area on the control.
    plotmath::LayoutResult m_areas;
    bool m_mouseCoordShown = false; // the readout was drawn since the last layout

    // Handles and overlays.
    std::array<double, BlockCount> m_blockX{}, m_blockY{}, m_blockFrequency{}, m_blockGain{}, m_blockQ{},
        m_blockFilterType{};
    std::array<TColor, BlockCount> m_blockColour{};
    std::array<QPoint, BlockCount> m_blockPoint{};
    bool m_curveDisplay = false;
    int m_selectedType = 0;
    double m_selectedGain = 0, m_selectedX = 0;
    float m_selectedFrequency = 0;
    double m_selectedQ = 0;
    TColor m_selectedColour = 0;
    std::vector<double> m_selectedCurve;
    bool m_parameterDisplay = false;
    double m_lineX = 0;
    bool m_lineDot = false, m_lineOn = false, m_lineDashed = false;
    int m_textX = 0, m_textY = 0, m_textSize = 0;
    QString m_textFont, m_text;
    TColor m_textColour = 0;
    std::array<bool, BlockCount> m_blockHidden{};
    std::array<int, BlockCount> m_blockKind{};

    canvas::TextSink m_textSink;
    std::unique_ptr<PlotRenderer> m_renderer;
    // What has been asked of the next paint.
    enum class PaintAsked { None,
                            CurveArea,
                            All };
    PaintAsked m_paintAsked = PaintAsked::None;
};

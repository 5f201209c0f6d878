#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "controls/common/canvas.h"
#include "controls/plot/plotmath.h"
#include "controls/plot/rasteriser.h"
#include "controls/plot/shapestamps.h"
#include "controls/response/plot.h"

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
// selected band's filled curve, and a line and a text overlay. Everything is
// drawn onto off-screen pages that are copied to the control.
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

    struct PaintPage
    {
        // Drawn in the control's pixels at the screen's pixel ratio: the
        // image holds `ratio` device pixels per control pixel.
        QImage image;
        QRect rect;
        // By its edges (right and bottom left out), or as a rectangle.
        void SetRect(int left, int top, int right, int bottom, qreal ratio = 1.0);
        void SetRect(const QRect &r, qreal ratio = 1.0);
        // The image's size in control pixels (none without an image).
        int Width() const { return image.isNull() ? 0 : rect.width(); }
        int Height() const { return image.isNull() ? 0 : rect.height(); }

        // A label page keeps what it was last drawn from, and the texts it
        // wrote, until anything else fills it or it changes size: drawing it
        // again from the same values only reports the texts again.
        QByteArray drawnFrom;
        struct Text
        {
            int x, y;
            QString text;
        };
        std::vector<Text> drawnTexts;
        // What the screen was last given of a label page, and where: the same
        // values at the same place need no copy.
        QByteArray shownFrom;
        QRect shownRect;
    };

    explicit LMyFFTDrawPhase(QWidget *parent = nullptr);
    LMyFFTDrawPhase(const LMyFFTDrawPhase &other);

    // The values the main window gives its graphs (magnitude view).
    void ApplyEditorGraphSettings();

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
    void UpdatePaintPage(PaintPage &page);
    void ResizePaintPage();
    double ScreenX(double v) const { return Mapping().ScreenX(v); }
    double ScreenY(double v) const { return Mapping().ScreenY(v); }
    double FFTScreenX(double v) const { return ScreenX(v); }
    double FFTScreenY(double v) const { return ScreenY(v); }
    double PlotX(double px) const { return Mapping().PlotX(px); }
    double PlotY(double py) const { return Mapping().PlotY(py); }
    plotmath::AxisMapping Mapping() const;
    // The axis value of a frequency on this control's axis.
    double FrequencyAxis(double frequency) const;
    // The axis value of the grid frequency multiple * 10^decade (multiple 1..10).
    double FrequencyLineAxis(int decade, int multiple) const;
    void FindXMaxMin();
    void FindYMaxMin();
    void CompareMaxMin();
    void CalculateLogMaxMin();
    void SetXYMinMax(double xMin, double xMax, double yMin, double yMax);
    bool SetPlotWidth(int width);
    int GetPlotWidth() const { return m_plotPage.Width(); }
    int GetPlotHeight() const { return m_plotPage.Height(); }
    // Where the layout put the plot page on the control, in the control's
    // logical pixels (empty before the first layout).
    QRect PlotRect() const { return m_plotPage.rect; }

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
    void SetCurveDisplay(bool show) override { m_curveDisplay = show; }
    bool CurveDisplay() const { return m_curveDisplay; }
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

    // The pages, for inspection.
    const PaintPage &PlotPage() const;
    const PaintPage &PlotTitlePage() const { return m_plotTitlePage; }
    const PaintPage &XTitlePage() const { return m_xTitlePage; }
    const PaintPage &YTitlePage() const { return m_yTitlePage; }
    const PaintPage &RightMarginPage() const { return m_rightMarginPage; }
    const PaintPage &MouseCoordPage() const { return m_mouseCoordPage; }

    // Receives every text the control writes, with the page's name ("plot",
    // "xlabel", "ylabel", "plottitle", "xtitle", "ytitle", "ytitlebuffer",
    // "mousecoord") and its top-left position on that page.
    void SetTextSink(canvas::TextSink sink) { m_textSink = std::move(sink); }

    std::function<void(LMyFFTDrawPhase *)> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetProperties();
    void Initialize();
    void CleanUp();
    bool VisibleProperty() const;
    bool AddOrReplace(std::vector<double> x, std::vector<double> y, int id, TColor colour, TMyPlotStyle style);
    void AfterListChange();
    PlotListMember *Find(int id);
    const PlotListMember *Find(int id) const;
    void FillPage(PaintPage &page);
    canvas::Canvas PageCanvas(PaintPage &page, const char *name);
    // Paints on the plot page; nothing while it has no size. `reach`, when
    // given, holds every pixel the painting may set.
    void PaintOnPlotPage(const std::function<void(canvas::Canvas &)> &paint, const std::vector<QRect> *reach = nullptr);
    // The same painting owed to the plot page: done, in the order owed,
    // before anything else draws on the page or it is shown, and dropped when
    // the page is drawn anew first (a handle or texts drawn at once and then
    // wiped by the curves' redraw cost nothing). `paint` takes everything it
    // draws from its own copies; its texts are reported at once.
    // `paint` marks what it may set as drawn when told to.
    using OwedPaint = std::function<void(canvas::Canvas &, bool mark)>;
    void OweOnPlotPage(OwedPaint paint);
    // What has been drawn on the plot page since the kept background was
    // last copied to it, as each device row's span (the whole page when
    // m_dirtyAll): a redraw copies back only that.
    void MarkDirty(const QRect &logical);
    void MarkDirty(const std::vector<raster::Run> &logicalRuns);
    void MarkDeviceDirty(const std::vector<raster::Run> &deviceRuns);
    void MarkDirtyRows(int top, int bottom, int left, int right); // logical [top, bottom) x [left, right)
    void MarkFillDirty();
    void MarkDirtyAll() { m_dirtyAll = true; }
    void ClearDirty();
    void RestoreBackground();
    void PaintOverlays();
    // The plot-page rows of the horizontal grid levels.
    void HorzGridRows(std::vector<int> &rows) const;
    // The plot-page columns of the vertical grid lines; `decade` marks the
    // decade lines of the frequency grid.
    void VertGridColumns(std::vector<int> &columns, std::vector<bool> &decade) const;
    // Asks for the area to be copied to the screen at the next paint.
    void CopyToScreen(const QRect &area);
    void CopyToScreen(const QRegion &area);
    // Where the screen may show other pixels than the plot page now has, in
    // the control's pixels: the rows the screen or the page drew over the
    // kept background, or the whole page when that is not known.
    QRegion PlotPageChange() const;
    bool ShownRowsKnown() const;
    // Notes what a paint of `painted` put on the screen of the plot page, and
    // asks for another copy of what it left out that the page has changed.
    void NoteShown(const QRegion &painted);
    // Where the handle labels, the white parameter texts and the selected
    // band's texts are written, so that none is drawn through another: a
    // shift from the handle's own place for each label and each band's texts,
    // and which of them stand on a backing of the ground. `drawnPos` is a
    // block being drawn as `drawnKind` before its kind is stored.
    struct LabelLayout
    {
        std::array<QPoint, BlockCount> label{}, params{};
        std::array<bool, BlockCount> labelBacked{}, paramsBacked{};
        // The handle stands on the ground of the page, where the text overlay
        // runs under it.
        std::array<bool, BlockCount> markBacked{};
        std::vector<bool> selectionBacked; // one per text line
    };
    const LabelLayout &PlaceLabels(int drawnPos = -1, int drawnKind = 0) const;
    // What the placement is made from, and the placement made from it (the
    // last one kept).
    struct LabelInputs;
    LabelInputs CurrentLabelInputs(int drawnPos, int drawnKind) const;
    const LabelLayout &LabelsFor(const LabelInputs &in) const;
    static LabelLayout ComputeLabels(const LabelInputs &in);
    void PaintBlock(canvas::Canvas &c, int pos, int kind, int penWidth, bool withTexts, const LabelLayout &layout);
    // A handle's mark and label, from the values it is drawn with.
    struct HandleLook
    {
        int pos = 0, kind = 0, penWidth = 1, sx = 0, sy = 0;
        TColor colour = 0, brush = 0, ground = 0;
        QPoint labelShift;
        bool labelBacked = false, markBacked = false;
    };
    void PaintHandle(canvas::Canvas &c, const HandleLook &look);
    static void HandleReach(const HandleLook &look, std::vector<QRect> &reach);
    void PaintBlocks(canvas::Canvas &c, const LabelLayout &layout);
    void PaintSelection(canvas::Canvas &c, const LabelLayout &layout);
    void PaintLine(canvas::Canvas &c, bool dashed);
    void PaintText(canvas::Canvas &c);
    void WriteParamTexts(canvas::Canvas &c, int type, double gain, double x, float frequency, double q,
                         TColor colour, QPoint shift = QPoint(), const std::vector<bool> &backed = {});
    // The same at the handle's pixel (sx, sy), shift included.
    static void WriteParamTextsAt(canvas::Canvas &c, int type, double gain, float frequency, double q, TColor colour,
                                  int sx, int sy, TColor ground, const std::vector<bool> &backed);
    // The selected band's fill shape for the stored curve's first n points;
    // false when the page or the axes leave nothing to fill.
    bool EnsureFillShape(int n);
    // The selected band's filled curve on the plot page, kept while what it is
    // built from stays the same: every overlay pass blends it again.
    struct FillShape
    {
        bool valid = false;
        plotmath::AxisMapping map;
        int n = 0, type = 0;
        double gain = 0;
        std::uint64_t curveStamp = 0; // of the stored curve it was built from
        QPolygonF spline, path;
        std::vector<raster::Run> inside;
        // Each row's span of the inside and the whole outline.
        std::vector<raster::Run> reach;
        // The whole path's outline; the spline's is its first part.
        std::vector<QPoint> outline;
        std::size_t splineOutline = 0;
        std::uint64_t version = 0; // counts the shapes built
        // Room the shape is worked out in, kept between shapes.
        std::vector<QPointF> scratchKept, scratchBeziers;
        std::vector<std::pair<int, int>> scratchRows;
    };
    void BuildFillShape(FillShape &shape, int n) const;
    // Blends of the fill still owed to the plot page. An overlay pass blends
    // the fill at once only near what the overlays draw (where the next pass
    // draws over it) and owes the rest, and DrawCurveFill owes all of its
    // blend: what is owed is blended in one go, as many times over, before
    // anything else draws on the page or it is shown, and dropped when the
    // page is drawn anew.
    struct OwedFill
    {
        int whole = 0;  // DrawCurveFill's: the whole path's outline and the inside, everywhere
        int passes = 0; // the passes': the spline's outline and the inside, away from `near`
        // The parts of the shape of `shape` near the rectangles `near` and
        // away from them, while a pass owes.
        std::uint64_t shape = 0, near = 0; // the shape's version, the reach's version
        raster::Region region;
        std::vector<raster::Run> nearRuns, awayRuns;
        std::vector<QPoint> nearOutline, awayOutline;
    };
    // Pays the owed paintings and then the fill's blends.
    void PayOwedFill();
    void DropOwedFill();
    bool FillOwed() const { return m_owed.whole > 0 || m_owed.passes > 0; }
    // Where an overlay pass may draw with its handles, labels and texts; and
    // where one handle drawn as `kind`, or one band's parameter texts, may.
    std::vector<QRect> OverlayReach(const LabelLayout &layout) const;
    // The overlay pass's reach, kept with what it was worked out from: the
    // passes of one redraw ask for it with nothing changed.
    struct KeptReach
    {
        bool valid = false;
        std::uint64_t labels = 0; // the version of the label placement
        bool text = false, lineOn = false, lineDot = false;
        double lineX = 0;
        int controlHeight = 0;
        std::vector<QRect> rects;
        std::uint64_t version = 0; // counts the changes of `rects`
    };
    const std::vector<QRect> &PassReach(const LabelLayout &layout);
    void BlockReach(int pos, int kind, bool withTexts, const LabelLayout &layout, std::vector<QRect> &reach) const;
    void ParamTextsReach(int type, double gain, double x, float frequency, double q, QPoint shift,
                         std::vector<QRect> &reach) const;
    static void ParamTextsReachAt(int type, double gain, float frequency, double q, int sx, int sy,
                                  std::vector<QRect> &reach);
    // The plot page under the curves (its colour, grid, ticks and axis), kept
    // with everything it is drawn from: a curve change copies it back rather
    // than drawing it again.
    struct BackgroundKey
    {
        plotmath::AxisMapping map;
        TColor colour = 0, gridColour = 0, axisColour = 0;
        bool horzGrid = false, vertGrid = false, horzTicks = false, vertTicks = false;
        int horzGridCount = 0, vertGridCount = 0, horzTickLength = 0, vertTickLength = 0;
        TMyAxisFormat xFormat = TMyAxisFormat::Linear, yFormat = TMyAxisFormat::Linear;
        TMyAxisStyle axisStyle = TMyAxisStyle::CenteredBox;
        TFFTNumber fftNumber = TFFTNumber::n4096;
        TSampleRate sampleRate = TSampleRate::n48000;
        bool operator==(const BackgroundKey &) const = default;
    };
    BackgroundKey CurrentBackgroundKey() const;
    // Draws a label page with `draw`, unless it still shows what `from`
    // draws: then only its texts are reported again.
    void DrawLabelPage(PaintPage &page, const QByteArray &from, const char *name,
                       const std::function<void(canvas::Canvas &)> &draw);
    QString XLabelText(double v) const;
    QString YLabelText(double v) const;
    void UpdateLayoutSize();
    // The pages are laid out for the control's present size and pixel ratio.
    bool LaidOutForNow() const;
    // CompareMaxMin and CalculateLogMaxMin until the ends are apart and the
    // log values follow them.
    void SettleRange();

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
    qreal m_laidOutRatio = 1.0; // device pixels per control pixel of the pages
    double m_logXMin = 0, m_logXMax = 0, m_logYMin = 0, m_logYMax = 0;
    int m_lastMouseX = 0, m_lastMouseY = 0, m_bandOriginX = 0, m_bandOriginY = 0;
    bool m_panning = false, m_zooming = false, m_rubberBanding = false;
    QRect m_rubberBand;

    PaintPage m_plotPage, m_xLabelPage, m_yLabelPage, m_plotTitlePage, m_xTitlePage, m_yTitlePage,
        m_rightMarginPage, m_yTitleBufferPage, m_mouseCoordPage;
    bool m_mouseCoordOnTop = false;
    TColor m_plotBrushColour = 0; // the plot page's current brush colour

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
    std::uint64_t m_selectedCurveStamp = 1; // counts the changes of its values
    FillShape m_fill;
    OwedFill m_owed;
    std::vector<OwedPaint> m_owedPaint; // only ever ahead of an owed fill
    stamps::ShapeStamps m_stamps;
    QImage m_background;
    std::vector<QPointF> m_mappedPoints;         // a curve's points on the page, while it is drawn
    std::vector<plotmath::Polyline> m_polylines; // its lines of columns, kept likewise
    // Where the points at the indices 0 .. MaxCurvePoints - 1 lie across a
    // page `width` wide, width * (i - xMin) / xSpan, for one page and range
    // at a time: every response has its points there.
    struct IndexColumnTable
    {
        int width = -1;
        double xMin = 0, xSpan = 0;
        std::vector<double> x;
        std::vector<int> column; // Pixel(x)
    };
    mutable IndexColumnTable m_indexColumns;
    const std::vector<double> &IndexColumns(int width, double xMin, double xSpan) const;
    // The pixels each curve (by plot id) set when last drawn, with what they
    // were drawn from: a curve that has not changed sets them again.
    struct DrawnCurve
    {
        bool valid = false;
        QRgb colour = 0;
        plotmath::AxisMapping map;
        QSize device;
        qreal ratio = 1.0;
        std::uint64_t points = 0; // the member's stamp
        std::vector<quint32> pixels;
        std::vector<raster::Run> rows; // each device row's span of `pixels`
    };
    std::map<int, DrawnCurve> m_drawnCurves;
    BackgroundKey m_backgroundKey;
    std::vector<std::pair<int, int>> m_dirtyRows; // [x0, x1) by device row
    bool m_dirtyAll = true;
    std::uint64_t m_fillMarked = 0; // the fill shape (its version) marked since the last copy
    bool m_parameterDisplay = false;
    double m_lineX = 0;
    int m_lineDotX = 0;
    TColor m_lineColour = 0;
    bool m_lineDot = false, m_lineOn = false;
    int m_textX = 0, m_textY = 0, m_textSize = 0;
    QString m_textFont, m_text;
    QRect m_textInk; // where the text overlay inks, on the plot page
    TColor m_textColour = 0;
    std::array<double, BlockCount> m_blockScreenX{}, m_blockScreenY{};
    std::array<bool, BlockCount> m_blockHidden{};
    std::array<int, BlockCount> m_blockKind{};
    // The last placement of the labels and what it was made from: every
    // overlay pass asks again, mostly with nothing changed.
    struct LabelInputs
    {
        int drawnPos = 0, drawnKind = 0;
        bool curveDisplay = false, parameterDisplay = false;
        int selectedType = 0;
        double selectedGain = 0, selectedX = 0;
        float selectedFrequency = 0;
        double selectedQ = 0;
        plotmath::AxisMapping map;
        std::array<double, BlockCount> x{}, y{}, frequency{}, gain{}, q{}, filterType{};
        std::array<bool, BlockCount> hidden{};
        std::array<int, BlockCount> kind{};
        QRect overlayText; // the pixels the text overlay may ink
        bool operator==(const LabelInputs &) const = default;
    };
    mutable bool m_labelsValid = false;
    mutable LabelInputs m_labelsFrom;
    mutable LabelLayout m_labels;
    mutable std::uint64_t m_labelsVersion = 0; // counts the placements made
    KeptReach m_reach;
    std::uint64_t m_reachMarked = 0; // the reach (its version) marked since the last copy

    canvas::TextSink m_textSink;
    bool m_inPaint = false;
    bool m_screenCopyPending = false; // an update() of our own is on its way
    // What the screen shows of the plot page differs from the kept background
    // (of that cache key, at that size) at most in these device-row spans
    // [x0, x1); anywhere when m_shownAll.
    std::vector<std::pair<int, int>> m_shownRows;
    bool m_shownAll = true;
    qint64 m_shownBackground = 0;
    QRect m_shownPage;
};

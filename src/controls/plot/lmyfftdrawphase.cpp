// The plot control itself: its pages and their layout, the labels and
// titles and the mouse gestures (the curves, grid and axis are in
// lmyfftdrawphase_curves.cpp, the copy to the screen in
// lmyfftdrawphase_screen.cpp).
#include "controls/plot/lmyfftdrawphase.h"

#include <QFontMetrics>
#include <QHash>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/rasteriser.h"

using plotmath::Pixel;
using namespace plotstyle;

void LMyFFTDrawPhase::PaintPage::SetRect(int left, int top, int right, int bottom, qreal ratio)
{
    SetRect(canvas::edgeRect(left, top, right, bottom), ratio);
}

void LMyFFTDrawPhase::PaintPage::SetRect(const QRect &r, qreal ratio)
{
    rect = r;
    const QSize device = (QSizeF(rect.size()) * ratio).toSize();
    if (image.size() != device || image.devicePixelRatio() != ratio) {
        image = rect.isEmpty() ? QImage() : QImage(device, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        drawnFrom.clear();
    }
}

LMyFFTDrawPhase::LMyFFTDrawPhase(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(500, 250);
    SetProperties();
    Initialize();
    UpdateLayoutSize();
}

LMyFFTDrawPhase::LMyFFTDrawPhase(const LMyFFTDrawPhase &other)
    : QWidget(other.parentWidget()),
      PlotSurface()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(other.size());
    SetProperties();
    Initialize();
    UpdateLayoutSize();
    AssignPlot(&other);
}

void LMyFFTDrawPhase::SetProperties()
{
    m_plotTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisTitleFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_mouseCoordFont = {canvas::fontFromHeight(DefaultFontName, -11), Lime};
    m_axisLabelFont = {canvas::fontFromHeight(DefaultFontName, -11), Yellow};
    CalculateLogMaxMin();
}

void LMyFFTDrawPhase::Initialize()
{
    m_plots.clear();
    m_selectedCurve.assign(MaxCurvePoints, 0.0);
    ++m_selectedCurveStamp;
}

void LMyFFTDrawPhase::CleanUp()
{
    m_plots.clear();
    m_drawnCurves.clear();
    DropOwedFill();
    MarkDirtyAll();
    for (PaintPage *p : {&m_plotPage, &m_xLabelPage, &m_yLabelPage, &m_plotTitlePage, &m_xTitlePage,
                         &m_yTitlePage, &m_rightMarginPage, &m_yTitleBufferPage, &m_mouseCoordPage})
        *p = PaintPage();
}

bool LMyFFTDrawPhase::VisibleProperty() const
{
    // The control's own visible flag: only an explicit hide counts, not a
    // hidden parent page.
    return !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void LMyFFTDrawPhase::Change()
{
    if (OnChange)
        OnChange(this);
}

// --- mapping and ranges -------------------------------------------------------

plotmath::AxisMapping LMyFFTDrawPhase::Mapping() const
{
    plotmath::AxisMapping m;
    m.xMin = m_xMin;
    m.xMax = m_xMax;
    m.yMin = m_yMin;
    m.yMax = m_yMax;
    m.xLog = m_xAxisFormat == TMyAxisFormat::Log;
    m.yLog = m_yAxisFormat == TMyAxisFormat::Log;
    m.logXMin = m_logXMin;
    m.logXMax = m_logXMax;
    m.logYMin = m_logYMin;
    m.logYMax = m_logYMax;
    m.width = m_plotPage.Width();
    m.height = m_plotPage.Height();
    m.pageLeft = m_plotPage.rect.left();
    m.pageTop = m_plotPage.rect.top();
    return m;
}

double LMyFFTDrawPhase::FrequencyLineAxis(int decade, int multiple) const
{
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    return plotmath::FrequencyLineAxisValue(decade, multiple, points, top);
}

double LMyFFTDrawPhase::FrequencyAxis(double frequency) const
{
    const int points = 256 << int(m_fftNumber);
    const double top = 24000.0 * (int(m_sampleRate) + 1);
    return plotmath::FrequencyAxisValue(frequency, points, top);
}

// --- pages ----------------------------------------------------------------

void LMyFFTDrawPhase::FillPage(PaintPage &page)
{
    page.drawnFrom.clear();
    if (page.image.isNull())
        return;
    page.image.fill(canvas::toQColor(m_color));
    if (&page == &m_plotPage) {
        DropOwedFill();
        MarkDirtyAll();
        m_plotBrushColour = m_color;
    }
}

canvas::Canvas LMyFFTDrawPhase::PageCanvas(PaintPage &page, const char *name)
{
    if (&page == &m_plotPage) {
        PayOwedFill();
        MarkDirtyAll();
    }
    return canvas::Canvas(page.image, QString::fromLatin1(name), &m_textSink);
}

void LMyFFTDrawPhase::PaintOnPlotPage(const std::function<void(canvas::Canvas &)> &paint,
                                      const std::vector<QRect> *reach)
{
    if (m_plotPage.image.isNull())
        return;
    if (!reach) {
        canvas::Canvas c = PageCanvas(m_plotPage, "plot");
        paint(c);
        return;
    }
    PayOwedFill();
    for (const QRect &r : *reach)
        MarkDirty(r);
    canvas::Canvas c(m_plotPage.image, QStringLiteral("plot"), &m_textSink);
    paint(c);
}

void LMyFFTDrawPhase::OweOnPlotPage(OwedPaint paint)
{
    if (m_plotPage.image.isNull())
        return;
    if (FillOwed())
        PayOwedFill();
    if (m_textSink) {
        // The texts are reported now, as when drawn at once.
        static QImage nowhere(1, 1, QImage::Format_RGB32);
        canvas::Canvas c(nowhere, QStringLiteral("plot"), &m_textSink);
        paint(c, false);
    }
    m_owedPaint.push_back(std::move(paint));
}

void LMyFFTDrawPhase::MarkDeviceDirty(const std::vector<raster::Run> &deviceRuns)
{
    if (m_dirtyAll)
        return;
    const int rows = int(m_dirtyRows.size());
    for (const raster::Run &r : deviceRuns)
        if (r.row >= 0 && r.row < rows && r.x0 < r.x1) {
            auto &span = m_dirtyRows[std::size_t(r.row)];
            span = {std::min(span.first, r.x0), std::max(span.second, r.x1)};
        }
}

void LMyFFTDrawPhase::MarkDirtyRows(int top, int bottom, int left, int right)
{
    // Each logical pixel covers its block of device pixels, and a device
    // pixel more around it where the ratio is not whole.
    const qreal ratio = m_plotPage.image.devicePixelRatio();
    const int more = ratio == std::floor(ratio) ? 0 : 1;
    const int x0 = int(std::floor(left * ratio)) - more, x1 = int(std::ceil(right * ratio)) + more;
    const int y1 = std::min(int(std::ceil(bottom * ratio)) + more, int(m_dirtyRows.size()));
    for (int y = std::max(int(std::floor(top * ratio)) - more, 0); y < y1; ++y) {
        auto &span = m_dirtyRows[std::size_t(y)];
        span = {std::min(span.first, x0), std::max(span.second, x1)};
    }
}

void LMyFFTDrawPhase::MarkDirty(const std::vector<raster::Run> &logicalRuns)
{
    if (m_dirtyAll)
        return;
    for (const raster::Run &r : logicalRuns)
        MarkDirtyRows(r.row, r.row + 1, r.x0, r.x1);
}

void LMyFFTDrawPhase::MarkDirty(const QRect &logical)
{
    if (m_dirtyAll || logical.isEmpty())
        return;
    MarkDirtyRows(logical.top(), logical.bottom() + 1, logical.left(), logical.right() + 1);
}

void LMyFFTDrawPhase::MarkFillDirty()
{
    // Once for each shape between copies of the background.
    if (m_fillMarked == m_fill.version)
        return;
    MarkDirty(m_fill.reach);
    m_fillMarked = m_fill.version;
}

void LMyFFTDrawPhase::ClearDirty()
{
    m_dirtyAll = false;
    m_fillMarked = 0;
    m_reachMarked = 0;
    m_dirtyRows.assign(std::size_t(std::max(m_plotPage.image.height(), 0)), {INT_MAX, INT_MIN});
}

void LMyFFTDrawPhase::RestoreBackground()
{
    QImage &page = m_plotPage.image;
    if (m_dirtyAll || m_dirtyRows.size() != std::size_t(page.height())) {
        std::memcpy(page.bits(), m_background.constBits(), std::size_t(page.sizeInBytes()));
    } else {
        const int w = page.width();
        uchar *to = page.bits();
        const uchar *from = m_background.constBits();
        const qsizetype stride = page.bytesPerLine();
        for (int y = 0; y < page.height(); ++y) {
            const auto [x0, x1] = m_dirtyRows[std::size_t(y)];
            const int a = std::max(x0, 0), b = std::min(x1, w);
            if (a < b)
                std::memcpy(to + y * stride + a * 4, from + y * stride + a * 4, std::size_t(b - a) * 4);
        }
    }
    ClearDirty();
}

void LMyFFTDrawPhase::UpdatePaintPage(PaintPage &page)
{
    PaintOverlays();
    if (&page == &m_plotPage)
        m_mouseCoordOnTop = false;
    else if (&page == &m_mouseCoordPage)
        m_mouseCoordOnTop = true;
    // A label page drawn again from the values it shows already is on the
    // screen as it is: only its overlay pass above counts.
    if (&page != &m_plotPage && !page.drawnFrom.isEmpty() && page.drawnFrom == page.shownFrom &&
        page.rect == page.shownRect)
        return;
    if (&page == &m_plotPage)
        CopyToScreen(PlotPageChange());
    else
        CopyToScreen(page.rect);
    page.shownFrom = page.drawnFrom;
    page.shownRect = page.rect;
}

void LMyFFTDrawPhase::UpdateCurvePage()
{
    UpdatePaintPage(m_plotPage);
}

void LMyFFTDrawPhase::Redraw()
{
    DrawPlotsAndLabels();
    DrawTitles();
}

void LMyFFTDrawPhase::DrawPlotsAndLabels()
{
    DrawPlotsAndLabelsNoUpdate();
    UpdatePaintPage(m_plotPage);
}

void LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate()
{
    DrawAllPlots();
    DrawXAxisLabels();
    DrawYAxisLabels();
}

void LMyFFTDrawPhase::ClearPlot()
{
    if (m_showXLabel)
        FillPage(m_xLabelPage);
    if (m_showXTitle)
        FillPage(m_xTitlePage);
    if (m_showYLabel)
        FillPage(m_yLabelPage);
    if (m_showYTitle)
        FillPage(m_yTitlePage);
    if (m_showPlotTitle)
        FillPage(m_plotTitlePage);
    FillPage(m_rightMarginPage);
    FillPage(m_plotPage);
}

void LMyFFTDrawPhase::RedrawScreen()
{
    if (m_showXLabel)
        UpdatePaintPage(m_xLabelPage);
    if (m_showXTitle)
        UpdatePaintPage(m_xTitlePage);
    if (m_showYLabel)
        UpdatePaintPage(m_yLabelPage);
    if (m_showYTitle)
        UpdatePaintPage(m_yTitlePage);
    if (m_showPlotTitle)
        UpdatePaintPage(m_plotTitlePage);
    UpdatePaintPage(m_rightMarginPage);
    UpdatePaintPage(m_plotPage);
}

// --- labels, titles, readout and layout --------------------------------------

QString LMyFFTDrawPhase::XLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_xLabelFormat, m_xLabelPrecision, m_xLabelDigits);
}

QString LMyFFTDrawPhase::YLabelText(double v) const
{
    return plotmath::FormatLabel(v, m_yLabelFormat, m_yLabelPrecision, m_yLabelDigits);
}

namespace {

// The values a label page is drawn from, byte for byte.
class DrawnFrom
{
public:
    template <typename T>
    DrawnFrom &operator<<(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
        return *this;
    }
    DrawnFrom &operator<<(const QString &v)
    {
        *this << v.size();
        m_bytes.append(reinterpret_cast<const char *>(v.constData()), v.size() * qsizetype(sizeof(QChar)));
        return *this;
    }
    DrawnFrom &operator<<(const QFont &v)
    {
        // A font's key is slow to make, and the label pages ask with the same
        // font at every redraw: the last one is kept.
        static QFont last;
        static QString lastKey;
        if (lastKey.isEmpty() || !(v == last)) {
            last = v;
            lastKey = v.key();
        }
        return *this << lastKey;
    }
    DrawnFrom &operator<<(const plotmath::AxisMapping &m)
    {
        return *this << m.xMin << m.xMax << m.yMin << m.yMax << m.xLog << m.yLog << m.logXMin << m.logXMax << m.logYMin
                     << m.logYMax << m.width << m.height << m.pageLeft << m.pageTop;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

void LMyFFTDrawPhase::DrawLabelPage(PaintPage &page, const QByteArray &from, const char *name,
                                    const std::function<void(canvas::Canvas &)> &draw)
{
    const QString canvasName = QString::fromLatin1(name);
    if (!page.drawnFrom.isEmpty() && page.drawnFrom == from) {
        if (m_textSink)
            for (const PaintPage::Text &t : page.drawnTexts)
                m_textSink(canvasName, t.x, t.y, t.text);
        return;
    }
    FillPage(page);
    page.drawnFrom = from;
    page.drawnTexts.clear();
    const canvas::TextSink sink = [this, &page](const QString &canvas, int x, int y, const QString &text) {
        page.drawnTexts.push_back({x, y, text});
        if (m_textSink)
            m_textSink(canvas, x, y, text);
    };
    canvas::Canvas c(page.image, canvasName, &sink);
    c.setFont(m_axisLabelFont.font, m_axisLabelFont.colour);
    draw(c);
}

void LMyFFTDrawPhase::DrawXAxisLabels()
{
    if (!m_showXLabel)
        return;
    PaintPage &page = m_xLabelPage;
    if (!page.image.isNull()) {
        const int count = width() < 800 ? 4 : 10;
        DrawnFrom from;
        from << page.image.size() << m_color << m_axisLabelFont.font << m_axisLabelFont.colour << count << Mapping()
             << m_xLabelFormat << m_xLabelPrecision << m_xLabelDigits << m_fftNumber << m_sampleRate;
        DrawLabelPage(page, from.bytes(), "xlabel", [&](canvas::Canvas &c) {
            static constexpr double frequencies[] = {20, 100, 1000, 10000, 20000, 50, 200, 500, 2000, 5000};
            for (int i = 0; i < count; ++i) {
                const double f = frequencies[i];
                const QString text = f < 1000 ? XLabelText(f) + QStringLiteral("Hz")
                                              : XLabelText(f * 0.001) + QStringLiteral("KHz");
                const double x = ScreenX(FrequencyAxis(f));
                c.textOut(Pixel(x - c.textWidth(text) / 2.0), 1, text);
            }
        });
    }
    UpdatePaintPage(m_xLabelPage);
}

void LMyFFTDrawPhase::DrawYAxisLabels()
{
    if (!m_showYLabel)
        return;
    PaintPage &page = m_yLabelPage;
    if (!page.image.isNull()) {
        DrawnFrom from;
        from << page.image.size() << m_color << m_axisLabelFont.font << m_axisLabelFont.colour << Mapping()
             << m_yAxisFormat << m_numHorzGrid << m_yLabelScale << m_yLabel << m_yLabelFormat << m_yLabelPrecision
             << m_yLabelDigits;
        DrawLabelPage(page, from.bytes(), "ylabel", [&](canvas::Canvas &c) {
            const int pw = page.Width();
            const int th = c.textHeight(QString());
            auto put = [&](int top, const QString &text) { c.textOut(pw - 2 - c.textWidth(text), top, text); };
            if (m_yAxisFormat == TMyAxisFormat::Linear) {
                put(0, QStringLiteral("+") + YLabelText(m_yMax * m_yLabelScale) + m_yLabel);
                put(Pixel(ScreenY(m_yMin) - th), YLabelText(m_yMin * m_yLabelScale) + m_yLabel);
                const double step = (m_yMax - m_yMin) / (m_numHorzGrid + 1.0);
                const int last = std::min(m_numHorzGrid, 2 * page.Height() + 2);
                for (int j = 2; j <= last; j += 2) {
                    const double v = j * step + m_yMin;
                    const QString text =
                        (v > 0 ? QStringLiteral("+") : QString()) + YLabelText(v * m_yLabelScale) + m_yLabel;
                    put(Pixel(ScreenY(v) - th / 2.0), text);
                }
            } else if (std::isfinite(m_logYMin) && std::isfinite(m_logYMax)) {
                for (double d = std::floor(m_logYMin) + 1; d < m_logYMax; d += 1.0) {
                    const QString text = YLabelText(std::pow(10.0, d * m_yLabelScale)) + m_yLabel;
                    put(Pixel(ScreenY(std::pow(10.0, d)) - th / 2.0), text);
                }
            }
        });
    }
    UpdatePaintPage(m_yLabelPage);
}

void LMyFFTDrawPhase::DrawTitles()
{
    const int plotW = m_plotPage.Width(), plotH = m_plotPage.Height();
    if (!m_plotTitlePage.image.isNull()) {
        FillPage(m_plotTitlePage);
        if (m_showPlotTitle) {
            canvas::Canvas c = PageCanvas(m_plotTitlePage, "plottitle");
            c.setFont(m_plotTitleFont.font, m_plotTitleFont.colour);
            const int tw = c.textWidth(m_plotTitle), th = c.textHeight(m_plotTitle);
            c.textOut((plotW - tw) / 2 + m_plotPage.rect.left(), m_plotTitlePage.Height() - (3 * th) / 2,
                      m_plotTitle);
        }
    }
    UpdatePaintPage(m_plotTitlePage);
    if (m_showXTitle) {
        if (!m_xTitlePage.image.isNull()) {
            FillPage(m_xTitlePage);
            canvas::Canvas c = PageCanvas(m_xTitlePage, "xtitle");
            c.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            const int tw = c.textWidth(m_xTitle), th = c.textHeight(m_xTitle);
            c.textOut((plotW - tw) / 2, m_xTitlePage.Height() - (3 * th) / 2, m_xTitle);
        }
        UpdatePaintPage(m_xTitlePage);
    }
    if (m_showYTitle) {
        FillPage(m_yTitleBufferPage);
        if (!m_yTitleBufferPage.image.isNull()) {
            canvas::Canvas b = PageCanvas(m_yTitleBufferPage, "ytitlebuffer");
            b.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            b.textOut(0, 0, m_yTitle);
        }
        if (!m_yTitlePage.image.isNull()) {
            FillPage(m_yTitlePage);
            canvas::Canvas c = PageCanvas(m_yTitlePage, "ytitle");
            c.setFont(m_axisTitleFont.font, m_axisTitleFont.colour);
            const int tw = c.textWidth(m_yTitle), th = c.textHeight(m_yTitle);
            c.textOut(th / 2, (plotH - tw) / 2, m_yTitle);
        }
        UpdatePaintPage(m_yTitlePage);
    }
    FillPage(m_rightMarginPage);
    UpdatePaintPage(m_rightMarginPage);
}

void LMyFFTDrawPhase::DrawMouseCoord()
{
    if (!m_showCoordinates || !VisibleProperty())
        return;
    if (!m_mouseCoordPage.image.isNull()) {
        FillPage(m_mouseCoordPage);
        canvas::Canvas c = PageCanvas(m_mouseCoordPage, "mousecoord");
        c.setFont(m_mouseCoordFont.font, m_mouseCoordFont.colour);
        const int th = c.textHeight(QString());
        c.textOut(0, 0, QStringLiteral("x = ") + XLabelText(m_mouseX));
        c.textOut(0, th + 3, QStringLiteral("y = ") + YLabelText(m_mouseY));
    }
    UpdatePaintPage(m_mouseCoordPage);
}

void LMyFFTDrawPhase::ResizePaintPage()
{
    // A new layout may give any page's place to another, or show a page
    // again: each goes to the screen once more.
    for (PaintPage *p : {&m_plotPage, &m_xLabelPage, &m_yLabelPage, &m_plotTitlePage, &m_xTitlePage,
                         &m_yTitlePage, &m_rightMarginPage, &m_yTitleBufferPage, &m_mouseCoordPage})
        p->shownFrom.clear();
    m_shownAll = true;
    // The page may be made anew below.
    PayOwedFill();
    MarkDirtyAll();
    plotmath::LayoutInput in;
    in.width = width();
    in.height = height();
    in.showXLabel = m_showXLabel;
    in.showXTitle = m_showXTitle;
    in.showYLabel = m_showYLabel;
    in.showYTitle = m_showYTitle;
    in.showPlotTitle = m_showPlotTitle;
    in.showCoordinates = m_showCoordinates;
    const QFontMetrics label(m_axisLabelFont.font), title(m_axisTitleFont.font), plotTitle(m_plotTitleFont.font),
        coord(m_mouseCoordFont.font);
    in.xLabelHeight = label.height();
    in.xTitleHeight = title.height();
    in.yTitleHeight = title.height();
    in.yTitleWidth = title.horizontalAdvance(m_yTitle);
    in.plotTitleHeight = plotTitle.height();
    if (m_showYLabel || m_showCoordinates) {
        const int precision = std::max(m_xLabelPrecision, m_yLabelPrecision);
        const int digits = std::max(m_xLabelDigits, m_yLabelDigits);
        // The widest of the texts of 10^k * pi, k = -100 to 100: the same for
        // the same font and number form, so worked out once for each.
        auto widest = [](const QFont &font, const QString &prefix, TStringFloatFormat format, int precision,
                         int digits) {
            static QHash<QString, int> known;
            const QString key = font.key() + QLatin1Char('|') + prefix + QLatin1Char('|') +
                                QString::number(int(format)) + QLatin1Char('|') + QString::number(precision) +
                                QLatin1Char('|') + QString::number(digits);
            const auto found = known.constFind(key);
            if (found != known.constEnd())
                return *found;
            const QFontMetrics metrics(font);
            int w = 0;
            for (int k = -100; k <= 100; ++k)
                w = std::max(w, metrics.horizontalAdvance(
                                    prefix + plotmath::FormatLabel(std::pow(10.0, k) * M_PI, format, precision, digits)));
            known.insert(key, w);
            return w;
        };
        if (m_showYLabel)
            in.yLabelWidth = widest(m_axisLabelFont.font, QString(), m_xLabelFormat, precision, digits);
        if (m_showCoordinates)
            in.coordWidth = widest(m_mouseCoordFont.font, QStringLiteral("x = "), m_yLabelFormat, m_yLabelPrecision,
                                   m_yLabelDigits);
    }
    in.coordHeight = 2 * coord.height() + 10;
    const plotmath::LayoutResult r = plotmath::Layout(in);
    m_showXLabel = r.showXLabel;
    m_showXTitle = r.showXTitle;
    m_showYLabel = r.showYLabel;
    m_showYTitle = r.showYTitle;
    m_showPlotTitle = r.showPlotTitle;
    const qreal ratio = m_laidOutRatio;
    auto place = [ratio](PaintPage &p, const QRect &q) { p.SetRect(q, ratio); };
    if (m_showCoordinates)
        place(m_mouseCoordPage, r.mouseCoord);
    if (r.placed) {
        place(m_plotPage, r.plot);
        place(m_xLabelPage, r.xLabel);
        place(m_xTitlePage, r.xTitle);
        place(m_yLabelPage, r.yLabel);
        place(m_yTitlePage, r.yTitle);
        place(m_yTitleBufferPage, r.yTitleBuffer);
        place(m_plotTitlePage, r.plotTitle);
        place(m_rightMarginPage, r.rightMargin);
    }
    for (int i = 0; i < BlockCount; ++i)
        SetBlockPosition(ScreenX(m_blockX[std::size_t(i)]), ScreenY(m_blockY[std::size_t(i)]), i);
}

bool LMyFFTDrawPhase::LaidOutForNow() const
{
    return width() == m_laidOutWidth && height() == m_laidOutHeight && devicePixelRatioF() == m_laidOutRatio;
}

void LMyFFTDrawPhase::UpdateLayoutSize()
{
    if (LaidOutForNow())
        return;
    m_laidOutWidth = width();
    m_laidOutHeight = height();
    m_laidOutRatio = devicePixelRatioF();
    ResizePaintPage();
    Redraw();
}

void LMyFFTDrawPhase::resizeEvent(QResizeEvent *)
{
    UpdateLayoutSize();
}
// --- mouse gestures ---------------------------------------------------------------

void LMyFFTDrawPhase::MouseDown1(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (button == Qt::RightButton && mods == Qt::AltModifier) {
        m_zooming = true;
    } else if (button == Qt::LeftButton) {
        if (mods == Qt::AltModifier) {
            m_zooming = true;
        } else if (mods == Qt::ControlModifier) {
            m_rubberBanding = true;
            if (m_mouseControl) {
                m_rubberBand = QRect(x, y, 2, 2);
                CopyToScreen(m_rubberBand);
            }
        } else {
            m_panning = true;
        }
    }
    m_lastMouseX = m_bandOriginX = x;
    m_lastMouseY = m_bandOriginY = y;
}

void LMyFFTDrawPhase::MouseMove1(Qt::KeyboardModifiers, int x, int y)
{
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    if (w > 0 && h > 0 && m_mouseControl && (m_panning || m_zooming)) {
        const bool xLog = m_xAxisFormat == TMyAxisFormat::Log, yLog = m_yAxisFormat == TMyAxisFormat::Log;
        const double dx = (x - m_lastMouseX) * (xLog ? m_logXMax - m_logXMin : m_xMax - m_xMin) / w;
        const double dy = (y - m_lastMouseY) * (yLog ? m_logYMax - m_logYMin : m_yMax - m_yMin) / h;
        auto shift = [](double v, bool log, double logV, double d) { return log ? std::pow(10.0, logV + d) : v + d; };
        if (m_panning)
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, -dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, dy), shift(m_yMax, yLog, m_logYMax, dy));
        else
            SetXYMinMax(shift(m_xMin, xLog, m_logXMin, dx), shift(m_xMax, xLog, m_logXMax, -dx),
                        shift(m_yMin, yLog, m_logYMin, -dy), shift(m_yMax, yLog, m_logYMax, dy));
        if (!m_autoRedraw) {
            DrawAllPlots();
            DrawXAxisLabels();
            DrawYAxisLabels();
        }
    }
    if (m_rubberBanding && m_mouseControl) {
        CopyToScreen(m_rubberBand);
        m_rubberBand = QRect(QPoint(m_bandOriginX, m_bandOriginY), QPoint(x, y)).normalized();
        CopyToScreen(m_rubberBand);
    }
    m_mouseX = PlotX(x);
    m_mouseY = PlotY(y);
    if (!m_panning && !m_zooming)
        DrawMouseCoord();
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void LMyFFTDrawPhase::MouseUp1(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    m_panning = false;
    m_zooming = false;
    if (m_rubberBanding) {
        m_rubberBanding = false;
        const QRect r = m_rubberBand;
        CopyToScreen(m_rubberBand);
        m_rubberBand = QRect();
        if (m_mouseControl && r.isValid())
            SetXYMinMax(PlotX(r.left()), PlotX(r.right()), PlotY(r.bottom()), PlotY(r.top()));
    }
}

void LMyFFTDrawPhase::DblClick1()
{
    if (!m_mouseControl)
        return;
    FindYMaxMin();
    FindXMaxMin();
    DrawPlotsAndLabels();
}

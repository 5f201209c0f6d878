// The plot control's layer over its curves: the band handles with their
// labels and parameter texts, the selected band's texts and the line overlay.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>

#include "controls/plot/labelplacement.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/plotrenderer.h"

using plotmath::Pixel;
using namespace plotstyle;

namespace {

// A handle: its 6 x 6 box drawn with the wide pen.
QRect MarkBox(int sx, int sy)
{
    return QRect(sx - 5, sy - 5, 11, 11);
}

QString BlockLabel(int pos, int kind)
{
    if (kind == 2)
        return QStringLiteral("LPF");
    if (kind == 3)
        return QStringLiteral("HPF");
    return QString::number(pos + 1);
}

// Where a handle's label is written, before any shift: the numbers in the
// larger font above the mark, the cut names in the smaller one.
QPoint LabelAt(int kind, int sx, int sy)
{
    return kind <= 1 ? QPoint(sx - 3, sy - 23) : QPoint(sx - 8, sy - 20);
}

int LabelSize(int kind)
{
    return kind <= 1 ? 11 : 8;
}

} // namespace

const QFont &PlotRenderer::TextFont(int size)
{
    std::optional<QFont> &font = size == 8 ? m_eight : m_eleven;
    if (!font)
        font = canvas::fontFromSize(DefaultFontName, size);
    return *font;
}

QRect PlotRenderer::InkBox(int size, QPoint at, const QString &text)
{
    if (text.isEmpty())
        return QRect();
    const QFontMetrics fm(TextFont(size));
    return fm.tightBoundingRect(text).translated(at.x(), at.y() + fm.ascent());
}

void PlotRenderer::Write(canvas::Canvas &c, QPoint at, const QString &text, int size, TColor colour)
{
    if (m_sink && *m_sink)
        (*m_sink)(QStringLiteral("plot"), at.x(), at.y(), text);
    QPainter &p = c.painter();
    const QFont &font = TextFont(size);
    p.setFont(font);
    p.setPen(canvas::toQColor(colour));
    p.drawText(QPoint(at.x(), at.y() + QFontMetrics(font).ascent()), text);
}

void PlotRenderer::BackText(canvas::Canvas &c, TColor ground, int size, QPoint at, const QString &text)
{
    const QRect r = labelplacement::WithGap(InkBox(size, at, text));
    if (!r.isEmpty())
        c.fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, ground);
}

PlotRenderer::LabelLayout PlotRenderer::PlaceLabels(const LMyFFTDrawPhase &g)
{
    LabelLayout layout;
    const plotmath::AxisMapping map = g.Mapping();
    const int w = map.width, h = map.height;
    const QRect page(0, 0, w, h);
    // The selected band's texts keep their places; the handles too.
    std::vector<QRect> fixed;
    if (g.m_curveDisplay) {
        const int sx = Pixel(map.ScreenX(g.m_selectedX)), sy = Pixel(map.ScreenY(g.m_selectedGain));
        for (const plotmath::ParamText &t :
             plotmath::ParameterTexts(g.m_selectedType, g.m_selectedGain, g.m_selectedFrequency, g.m_selectedQ))
            fixed.push_back(InkBox(8, QPoint(sx - 20, sy + t.dy), t.text));
    }
    const std::size_t selectionLines = fixed.size();
    // Then the handle labels, then the other bands' texts, each clear of all
    // that comes before it.
    std::vector<labelplacement::Label> labels;
    std::vector<int> owner, shownPos;
    std::vector<QPoint> shownAt;
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos) {
        const auto i = std::size_t(pos);
        const int kind = g.m_blockKind[i];
        const int sx = Pixel(map.ScreenX(g.m_blockX[i])), sy = Pixel(map.ScreenY(g.m_blockY[i]));
        if (g.m_blockHidden[i] || kind < 0 || kind > 3 || sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
            continue;
        const int own = int(fixed.size());
        fixed.push_back(MarkBox(sx, sy));
        labels.push_back({InkBox(LabelSize(kind), LabelAt(kind, sx, sy), BlockLabel(pos, kind)), own});
        owner.push_back(pos);
        shownPos.push_back(pos);
        shownAt.emplace_back(sx, sy);
    }
    const std::size_t blockLabels = labels.size();
    for (std::size_t k = 0; g.m_parameterDisplay && k < shownPos.size(); ++k) {
        const auto i = std::size_t(shownPos[k]);
        if (g.m_blockKind[i] != 1 || (g.m_selectedX == g.m_blockX[i] && g.m_selectedGain == g.m_blockY[i]))
            continue;
        QRect box;
        for (const plotmath::ParamText &t :
             plotmath::ParameterTexts(plotmath::TextTypeOfFilterType(g.m_blockFilterType[i]), g.m_blockGain[i],
                                      float(g.m_blockFrequency[i]), g.m_blockQ[i]))
            box |= InkBox(8, shownAt[k] + QPoint(-20, t.dy), t.text);
        if (box.isEmpty())
            continue;
        labels.push_back({box, int(selectionLines + k)});
        owner.push_back(int(i));
    }
    const std::vector<labelplacement::Placed> placed = labelplacement::Place(fixed, labels, page);
    // The text overlay lies under all the rest: whatever of the rest meets it
    // stands on the ground of the page, so that the large text runs behind it
    // and not through it.
    const QRect overlay = TextOverlayInk(g);
    const auto onText = [&](const QRect &box) { return labelplacement::Meets(box, overlay, page); };
    std::vector<QRect> others;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto i = std::size_t(owner[k]);
        const QRect box = labels[k].box.translated(placed[k].shift);
        (k < blockLabels ? layout.label : layout.params)[i] = placed[k].shift;
        (k < blockLabels ? layout.labelBacked : layout.paramsBacked)[i] = !placed[k].clear || onText(box);
        others.push_back(box);
    }
    for (std::size_t k = 0; k < shownPos.size(); ++k)
        layout.markBacked[std::size_t(shownPos[k])] = onText(fixed[selectionLines + k]);
    // The selected band's texts stand on the ground wherever another text
    // could not be moved clear of them.
    layout.selectionBacked.resize(selectionLines);
    for (std::size_t k = 0; k < selectionLines; ++k)
        layout.selectionBacked[k] = onText(fixed[k]) || std::any_of(others.begin(), others.end(), [&](const QRect &o) {
                                        return labelplacement::Meets(fixed[k], o, page);
                                    });
    return layout;
}

void PlotRenderer::DrawHandles(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout)
{
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos)
        if (!g.m_blockHidden[std::size_t(pos)])
            DrawHandle(g, c, pos, layout);
}

void PlotRenderer::DrawHandle(const LMyFFTDrawPhase &g, canvas::Canvas &c, int pos, const LabelLayout &layout)
{
    const auto i = std::size_t(pos);
    const int kind = g.m_blockKind[i];
    const int w = g.m_areas.plot.width(), h = g.m_areas.plot.height();
    const int sx = Pixel(g.ScreenX(g.m_blockX[i])), sy = Pixel(g.ScreenY(g.m_blockY[i]));
    // Neither the handle nor its texts can reach the area from here.
    if (kind < 0 || kind > 3 || sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
        return;
    if (layout.markBacked[i]) {
        const QRect ground = MarkBox(sx, sy).adjusted(-1, -1, 1, 1);
        c.fillRect(ground.left(), ground.top(), ground.right() + 1, ground.bottom() + 1, g.m_color);
    }
    // The hatching takes the colour the curves leave on the canvas: the
    // ground's, or the axis colour while there is no curve.
    c.setPen(g.m_blockColour[i], 5);
    c.setBrush(g.m_plots.empty() ? g.m_axisColor : g.m_color, Qt::CrossPattern);
    if (kind == 1)
        c.ellipse(sx - 3, sy - 3, sx + 3, sy + 3);
    else
        c.rectangle(sx - 3, sy - 3, sx + 3, sy + 3);
    const QString label = BlockLabel(pos, kind);
    const QPoint at = LabelAt(kind, sx, sy) + layout.label[i];
    if (layout.labelBacked[i])
        BackText(c, g.m_color, LabelSize(kind), at, label);
    Write(c, at, label, LabelSize(kind), White);
    if (kind == 1 && g.m_parameterDisplay && (g.m_selectedX != g.m_blockX[i] || g.m_selectedGain != g.m_blockY[i]))
        WriteParamTexts(g, c, plotmath::TextTypeOfFilterType(g.m_blockFilterType[i]), g.m_blockGain[i],
                        float(g.m_blockFrequency[i]), g.m_blockQ[i], White, QPoint(sx, sy) + layout.params[i],
                        std::vector<bool>(3, layout.paramsBacked[i]));
}

void PlotRenderer::WriteParamTexts(const LMyFFTDrawPhase &g, canvas::Canvas &c, int type, double gain,
                                   float frequency, double q, TColor colour, QPoint at,
                                   const std::vector<bool> &backed)
{
    std::size_t line = 0;
    for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q)) {
        const QPoint to = at + QPoint(-20, t.dy);
        if (line < backed.size() && backed[line])
            BackText(c, g.m_color, 8, to, t.text);
        Write(c, to, t.text, 8, colour);
        ++line;
    }
}

void PlotRenderer::DrawLine(const LMyFFTDrawPhase &g, canvas::Canvas &c)
{
    const int sx = Pixel(g.ScreenX(g.m_lineX)), sy = Pixel(g.ScreenY(-3.0));
    c.setPen(Red, 1, g.m_lineDashed ? Qt::DashLine : Qt::DotLine);
    c.moveTo(sx, 0);
    c.lineTo(sx, g.height() - 10);
    if (g.m_lineDot) {
        c.setPen(Yellow, 1);
        c.setNoBrush();
        c.ellipse(sx - 4, sy - 4, sx + 4, sy + 4);
    }
}

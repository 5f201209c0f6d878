// The plot control's layer over its curves: the band handles with their
// labels and parameter texts, the selected band's texts, the line overlay and
// the text overlay under them.
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/plot/labelplacement.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/plotrenderer.h"
#include "controls/plot/textcut.h"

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

bool PlotRenderer::ShowsParams(const LMyFFTDrawPhase &g, int pos)
{
    const auto i = std::size_t(pos);
    return g.m_blockKind[i] == 1 && g.m_parameterDisplay &&
           (g.m_selectedX != g.m_blockX[i] || g.m_selectedGain != g.m_blockY[i]);
}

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

std::optional<QPoint> PlotRenderer::HandleAt(const LMyFFTDrawPhase &g, int pos) const
{
    const auto i = std::size_t(pos);
    const int kind = g.m_blockKind[i];
    const int w = g.m_areas.plot.width(), h = g.m_areas.plot.height();
    const int sx = Pixel(g.ScreenX(g.m_blockX[i])), sy = Pixel(g.ScreenY(g.m_blockY[i]));
    if (g.m_blockHidden[i] || kind < 0 || kind > 3 || sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
        return std::nullopt;
    return QPoint(sx, sy);
}

PlotRenderer::LabelLayout PlotRenderer::PlaceLabels(const LMyFFTDrawPhase &g)
{
    LabelLayout layout;
    const plotmath::AxisMapping map = g.Mapping();
    const int w = map.width, h = map.height;
    // Texts stay whole inside the frame, a blank pixel from it.
    const QRect page = QRect(0, 0, w, h).adjusted(2, 2, -2, -2);
    // A band's block of texts at its usual place beside the handle at `at`,
    // and that block moved where it shows whole.
    const auto block = [&](int type, double gain, float frequency, double q, QPoint at) {
        QRect box;
        for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q))
            box |= InkBox(8, at + QPoint(-20, t.dy), t.text);
        return std::make_pair(box, labelplacement::Beside(box, at.x(), page));
    };
    // The selected band's texts keep their places; the handles too.
    std::vector<QRect> fixed;
    QPoint selectionAt;
    if (g.m_curveDisplay) {
        selectionAt = QPoint(Pixel(map.ScreenX(g.m_selectedX)), Pixel(map.ScreenY(g.m_selectedGain)));
        const auto [box, whole] =
            block(g.m_selectedType, g.m_selectedGain, g.m_selectedFrequency, g.m_selectedQ, selectionAt);
        layout.selection = whole.topLeft() - box.topLeft();
        for (const plotmath::ParamText &t :
             plotmath::ParameterTexts(g.m_selectedType, g.m_selectedGain, g.m_selectedFrequency, g.m_selectedQ))
            fixed.push_back(InkBox(8, selectionAt + layout.selection + QPoint(-20, t.dy), t.text));
    }
    const std::size_t selectionLines = fixed.size();
    // Then the handle labels, then the other bands' texts, each clear of all
    // that comes before it; each band's texts stay nearest their own handle.
    std::vector<labelplacement::Label> labels;
    std::vector<QPoint> moved; // how far each label was moved to show whole
    std::vector<int> owner, shownPos;
    std::vector<QPoint> shownAt;
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos) {
        const std::optional<QPoint> at = HandleAt(g, pos);
        if (!at)
            continue;
        const int kind = g.m_blockKind[std::size_t(pos)];
        const int own = int(fixed.size());
        fixed.push_back(MarkBox(at->x(), at->y()));
        const QRect box = InkBox(LabelSize(kind), LabelAt(kind, at->x(), at->y()), BlockLabel(pos, kind));
        const QRect whole = labelplacement::Beside(box, at->x(), page);
        labels.push_back({whole, own});
        moved.push_back(whole.topLeft() - box.topLeft());
        owner.push_back(pos);
        shownPos.push_back(pos);
        shownAt.push_back(*at);
    }
    const std::size_t blockLabels = labels.size();
    for (std::size_t k = 0; k < shownPos.size(); ++k) {
        const auto i = std::size_t(shownPos[k]);
        if (!ShowsParams(g, int(i)))
            continue;
        const auto [box, whole] = block(plotmath::TextTypeOfFilterType(g.m_blockFilterType[i]), g.m_blockGain[i],
                                        float(g.m_blockFrequency[i]), g.m_blockQ[i], shownAt[k]);
        if (box.isEmpty())
            continue;
        labels.push_back({whole, int(selectionLines + k), true});
        moved.push_back(whole.topLeft() - box.topLeft());
        owner.push_back(int(i));
    }
    const std::vector<labelplacement::Placed> placed = labelplacement::Place(fixed, labels, page);
    // The text overlay lies under all the rest: whatever of the rest meets it
    // stands on the ground of the page, so that the large text runs behind it
    // and not through it.
    const QRect overlay = TextOverlayInk(g);
    const auto onText = [&](const QRect &box) { return labelplacement::Meets(box, overlay, page); };
    // A text that found no clear place stands on a patch of ground; one that
    // stands only on the text overlay cuts the overlay back round it, and the
    // curves and fills under it stay.
    std::array<std::vector<QRect> *, LabelLayout::Blocks> labelUnder{}, paramsUnder{};
    std::vector<QRect> others;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto i = std::size_t(owner[k]);
        const QRect box = labels[k].box.translated(placed[k].shift);
        std::vector<QRect> *under = !placed[k].clear ? &layout.backings : onText(box) ? &layout.cuts
                                                                                      : nullptr;
        (k < blockLabels ? layout.label : layout.params)[i] = moved[k] + placed[k].shift;
        (k < blockLabels ? labelUnder : paramsUnder)[i] = under;
        others.push_back(box);
    }
    for (std::size_t k = 0; k < shownPos.size(); ++k)
        if (onText(fixed[selectionLines + k]))
            layout.cuts.push_back(MarkBox(shownAt[k].x(), shownAt[k].y()).adjusted(-1, -1, 1, 1));
    // Each text has its own patch or cut, just round its ink.
    const auto back = [this](std::vector<QRect> &under, int size, QPoint at, const QString &text) {
        const QRect r = labelplacement::WithGap(InkBox(size, at, text));
        if (!r.isEmpty())
            under.push_back(r);
    };
    for (std::size_t k = 0; k < shownPos.size(); ++k) {
        const auto i = std::size_t(shownPos[k]);
        const int kind = g.m_blockKind[i];
        if (labelUnder[i])
            back(*labelUnder[i], LabelSize(kind), LabelAt(kind, shownAt[k].x(), shownAt[k].y()) + layout.label[i],
                 BlockLabel(int(i), kind));
        if (paramsUnder[i] && ShowsParams(g, int(i)))
            for (const plotmath::ParamText &t :
                 plotmath::ParameterTexts(plotmath::TextTypeOfFilterType(g.m_blockFilterType[i]), g.m_blockGain[i],
                                          float(g.m_blockFrequency[i]), g.m_blockQ[i]))
                back(*paramsUnder[i], 8, shownAt[k] + layout.params[i] + QPoint(-20, t.dy), t.text);
    }
    // The selected band's texts stand on the ground wherever another text
    // could not be moved clear of them, and cut the text overlay back where
    // they stand on it.
    for (std::size_t k = 0; k < selectionLines; ++k) {
        if (std::any_of(others.begin(), others.end(),
                        [&](const QRect &o) { return labelplacement::Meets(fixed[k], o, page); }))
            layout.selectionBackings.push_back(labelplacement::WithGap(fixed[k]));
        else if (onText(fixed[k]))
            layout.cuts.push_back(labelplacement::WithGap(fixed[k]));
    }
    return layout;
}

void PlotRenderer::DrawHandles(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout)
{
    for (const QRect &r : layout.backings)
        c.fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, g.m_color);
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos)
        DrawMark(g, c, pos);
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos)
        WriteLabels(g, c, pos, layout);
}

void PlotRenderer::DrawMark(const LMyFFTDrawPhase &g, canvas::Canvas &c, int pos)
{
    const std::optional<QPoint> at = HandleAt(g, pos);
    if (!at)
        return;
    const auto i = std::size_t(pos);
    const int sx = at->x(), sy = at->y();
    // The hatching takes the colour the curves leave on the canvas: the
    // ground's, or the axis colour while there is no curve.
    c.setPen(g.m_blockColour[i], 5);
    c.setBrush(g.m_plots.empty() ? g.m_axisColor : g.m_color, Qt::CrossPattern);
    if (g.m_blockKind[i] == 1)
        c.ellipse(sx - 3, sy - 3, sx + 3, sy + 3);
    else
        c.rectangle(sx - 3, sy - 3, sx + 3, sy + 3);
}

void PlotRenderer::WriteLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c, int pos, const LabelLayout &layout)
{
    const std::optional<QPoint> at = HandleAt(g, pos);
    if (!at)
        return;
    const auto i = std::size_t(pos);
    const int kind = g.m_blockKind[i];
    Write(c, LabelAt(kind, at->x(), at->y()) + layout.label[i], BlockLabel(pos, kind), LabelSize(kind), White);
    if (ShowsParams(g, pos))
        WriteParamTexts(c, plotmath::TextTypeOfFilterType(g.m_blockFilterType[i]), g.m_blockGain[i],
                        float(g.m_blockFrequency[i]), g.m_blockQ[i], White, *at + layout.params[i]);
}

void PlotRenderer::WriteParamTexts(canvas::Canvas &c, int type, double gain, float frequency, double q,
                                   TColor colour, QPoint at)
{
    for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q))
        Write(c, at + QPoint(-20, t.dy), t.text, 8, colour);
}

void PlotRenderer::WriteSelection(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout)
{
    if (!g.m_curveDisplay)
        return;
    // The backings cover what lies under the texts but the handles.
    QRegion marks;
    for (int pos = 0; pos < LMyFFTDrawPhase::BlockCount; ++pos)
        if (const std::optional<QPoint> at = HandleAt(g, pos))
            marks += MarkBox(at->x(), at->y());
    for (const QRect &backing : layout.selectionBackings)
        for (const QRect &r : QRegion(backing) - marks)
            c.fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, g.m_color);
    const QPoint at(Pixel(g.ScreenX(g.m_selectedX)), Pixel(g.ScreenY(g.m_selectedGain)));
    WriteParamTexts(c, g.m_selectedType, g.m_selectedGain, g.m_selectedFrequency, g.m_selectedQ, g.m_selectedColour,
                    at + layout.selection);
}

void PlotRenderer::DrawText(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout)
{
    if (g.m_text.isEmpty())
        return;
    if (m_sink && *m_sink)
        (*m_sink)(QStringLiteral("plot"), g.m_textX, g.m_textY, g.m_text);
    QPainter &p = c.painter();
    const QFont font =
        canvas::fontFromSize(g.m_textFont.isEmpty() ? QString(DefaultFontName) : g.m_textFont, g.m_textSize);
    const QColor colour = canvas::toQColor(g.m_textColour);
    const QPoint at(g.m_textX, g.m_textY + QFontMetrics(font).ascent());
    // The text keeps this far from every backing on it, and near one leaves
    // no part thinner than a stroke of this width.
    constexpr int Clearance = 3;
    constexpr int Thickness = 3;
    const QRect ink = TextOverlayInk(g).adjusted(-2, -2, 2, 2);
    std::vector<QRect> cuts;
    for (const std::vector<QRect> *backings : {&layout.backings, &layout.selectionBackings, &layout.cuts})
        for (const QRect &b : *backings) {
            const QRect cut = b.adjusted(-Clearance, -Clearance, Clearance, Clearance);
            if (cut.intersects(ink))
                cuts.push_back(cut);
        }
    if (cuts.empty()) {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(at, g.m_text);
        return;
    }
    // The text on a layer of its own, at the screen's resolution, cut back
    // and laid on.
    const qreal ratio = p.device()->devicePixelRatioF();
    const auto device = [ratio](double v) { return int(std::ceil(v * ratio)); };
    // Writing the text costs more than cutting it: the uncut layer is kept
    // while the text, its look and its place stay, and each paint cuts a copy.
    const QSize size(device(ink.width()), device(ink.height()));
    TextLayer &kept = m_textLayer;
    if (kept.image.size() != size || kept.image.devicePixelRatio() != ratio || kept.text != g.m_text ||
        kept.font != font || kept.colour != colour || kept.at != at - ink.topLeft()) {
        kept = TextLayer{g.m_text, font, colour, at - ink.topLeft(),
                         QImage(size, QImage::Format_ARGB32_Premultiplied)};
        kept.image.setDevicePixelRatio(ratio);
        kept.image.fill(Qt::transparent);
        QPainter lp(&kept.image);
        lp.setFont(font);
        lp.setPen(colour);
        lp.drawText(kept.at, kept.text);
    }
    QImage layer = kept.image;
    QRegion deviceCuts;
    for (const QRect &cut : cuts) {
        const QRectF r = QRectF(cut.translated(-ink.topLeft()));
        deviceCuts += QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect();
    }
    textcut::CutOut(layer, deviceCuts, device(Thickness), device(Thickness) + 2,
                    device(3 * Thickness) * device(3 * Thickness));
    p.drawImage(ink.topLeft(), layer);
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

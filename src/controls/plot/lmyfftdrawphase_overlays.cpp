// What the control draws over its curves: the band handles, the selected
// band's texts and filled curve (its shape is in lmyfftdrawphase_fill.cpp),
// and the line and text overlays.
#include "controls/plot/lmyfftdrawphase.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHash>

#include "controls/plot/labelplacement.h"
#include "controls/plot/lmyfftdrawphase_style.h"
#include "controls/plot/rasteriser.h"

using plotmath::Pixel;
using namespace plotstyle;

namespace {

// The pixels a text in the font of that size inks when written with its
// top-left corner at (x, y). Kept: the same numbers and texts come back on
// every pass.
QRect InkBox(int size, int x, int y, const QString &text)
{
    if (text.isEmpty())
        return QRect();
    static QHash<std::pair<int, QString>, QRect> measured;
    const std::pair<int, QString> key(size, text);
    auto it = measured.find(key);
    if (it == measured.end()) {
        if (measured.size() > 1024)
            measured.clear();
        const QFontMetrics fm(canvas::fontFromSize(DefaultFontName, size));
        it = measured.insert(key, fm.tightBoundingRect(text).translated(0, fm.ascent()));
    }
    return it->translated(x, y);
}

// The font of the handle labels and parameter texts of that size, made once:
// every pass writes them again.
const QFont &TextFont(int size)
{
    static const QFont eight = canvas::fontFromSize(DefaultFontName, 8),
                       eleven = canvas::fontFromSize(DefaultFontName, 11);
    return size == 8 ? eight : eleven;
}

// A handle: its 6 x 6 box drawn with the wide pen.
QRect MarkBox(int sx, int sy)
{
    return QRect(sx - 5, sy - 5, 11, 11);
}

// The ground behind a text, with the gap kept around it.
void BackText(canvas::Canvas &c, TColor ground, int size, int x, int y, const QString &text)
{
    const QRect r = labelplacement::WithGap(InkBox(size, x, y, text));
    if (!r.isEmpty())
        c.fillRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, ground);
}

// What a pass may draw beyond the boxes it is worked out from: a text's
// antialiased edge, a wide pen's corner.
constexpr int ReachMargin = 3;

QString BlockLabel(int pos, int kind)
{
    if (kind == 2)
        return QStringLiteral("LPF");
    if (kind == 3)
        return QStringLiteral("HPF");
    return QString::number(pos + 1);
}

} // namespace

// --- band handles ---------------------------------------------------------------

void LMyFFTDrawPhase::SetBlockPosition(double sx, double sy, int pos)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockScreenX[i] = sx;
    m_blockScreenY[i] = sy;
    m_blockPoint[i] = QPoint(Pixel(sx), Pixel(sy));
}

QPoint LMyFFTDrawPhase::GetBlockPos(int i) const
{
    if (i < 0 || i >= BlockCount)
        return QPoint();
    return m_blockPoint[std::size_t(i)];
}

void LMyFFTDrawPhase::SetBlockParameter(int pos, double frequency, double gain, double q, int type)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockFrequency[i] = frequency;
    m_blockGain[i] = gain;
    m_blockQ[i] = q;
    m_blockFilterType[i] = type;
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockX[i] = x;
    m_blockY[i] = y;
    m_blockColour[i] = colour;
    SetBlockPosition(ScreenX(x), ScreenY(y), pos);
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    const int sx = Pixel(ScreenX(x)), sy = Pixel(ScreenY(y));
    if (kind >= 0 && kind <= 3 && sx >= -120 && sx <= w + 120 && sy >= -120 && sy <= h + 120) {
        // Where its label goes is worked out only when it is drawn, from the
        // values of now.
        const LabelInputs in = CurrentLabelInputs(pos, kind);
        const HandleLook look{pos, kind, 1, sx, sy, colour, m_plotBrushColour, m_color, {}, false};
        OweOnPlotPage([this, in, look](canvas::Canvas &c, bool mark) {
            const LabelLayout layout = LabelsFor(in);
            HandleLook placed = look;
            placed.labelShift = layout.label[std::size_t(look.pos)];
            placed.labelBacked = layout.labelBacked[std::size_t(look.pos)];
            placed.markBacked = layout.markBacked[std::size_t(look.pos)];
            if (mark) {
                std::vector<QRect> reach;
                HandleReach(placed, reach);
                for (const QRect &r : reach)
                    MarkDirty(r);
            }
            PaintHandle(c, placed);
        });
    }
    m_blockKind[i] = kind;
    m_blockHidden[i] = hidden;
}

const LMyFFTDrawPhase::LabelLayout &LMyFFTDrawPhase::PlaceLabels(int drawnPos, int drawnKind) const
{
    return LabelsFor(CurrentLabelInputs(drawnPos, drawnKind));
}

LMyFFTDrawPhase::LabelInputs LMyFFTDrawPhase::CurrentLabelInputs(int drawnPos, int drawnKind) const
{
    // Everything the placement reads.
    LabelInputs in;
    in.drawnPos = drawnPos;
    in.drawnKind = drawnKind;
    in.curveDisplay = m_curveDisplay;
    in.parameterDisplay = m_parameterDisplay;
    in.selectedType = m_selectedType;
    in.selectedGain = m_selectedGain;
    in.selectedX = m_selectedX;
    in.selectedFrequency = m_selectedFrequency;
    in.selectedQ = m_selectedQ;
    in.map = Mapping();
    in.x = m_blockX;
    in.y = m_blockY;
    in.frequency = m_blockFrequency;
    in.gain = m_blockGain;
    in.q = m_blockQ;
    in.filterType = m_blockFilterType;
    in.hidden = m_blockHidden;
    in.kind = m_blockKind;
    in.overlayText = m_text.isEmpty() ? QRect() : m_textInk;
    return in;
}

const LMyFFTDrawPhase::LabelLayout &LMyFFTDrawPhase::LabelsFor(const LabelInputs &in) const
{
    if (!m_labelsValid || !(in == m_labelsFrom)) {
        m_labels = ComputeLabels(in);
        m_labelsFrom = in;
        m_labelsValid = true;
        ++m_labelsVersion;
    }
    return m_labels;
}

LMyFFTDrawPhase::LabelLayout LMyFFTDrawPhase::ComputeLabels(const LabelInputs &in)
{
    LabelLayout layout;
    const int w = in.map.width, h = in.map.height;
    const QRect page(0, 0, w, h);
    // The selected band's texts keep their places; the handles too.
    std::vector<QRect> fixed;
    if (in.curveDisplay) {
        const int sx = Pixel(in.map.ScreenX(in.selectedX)), sy = Pixel(in.map.ScreenY(in.selectedGain));
        for (const plotmath::ParamText &t :
             plotmath::ParameterTexts(in.selectedType, in.selectedGain, in.selectedFrequency, in.selectedQ))
            fixed.push_back(InkBox(8, sx - 20, sy + t.dy, t.text));
    }
    const std::size_t selectionLines = fixed.size();
    struct Shown
    {
        int pos, kind, sx, sy;
    };
    std::vector<Shown> shown;
    for (int pos = 0; pos < BlockCount; ++pos) {
        const auto i = std::size_t(pos);
        const int kind = pos == in.drawnPos ? in.drawnKind : in.kind[i];
        if ((pos != in.drawnPos && in.hidden[i]) || kind < 0 || kind > 3)
            continue;
        const int sx = Pixel(in.map.ScreenX(in.x[i])), sy = Pixel(in.map.ScreenY(in.y[i]));
        if (sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
            continue;
        shown.push_back({pos, kind, sx, sy});
        fixed.push_back(MarkBox(sx, sy));
    }
    // Then the handle labels, then the other bands' texts, each clear of all
    // that comes before it.
    std::vector<labelplacement::Label> labels;
    std::vector<int> owner;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Shown &b = shown[k];
        const int own = int(selectionLines + k);
        if (b.kind <= 1)
            labels.push_back({InkBox(11, b.sx - 3, b.sy - 23, BlockLabel(b.pos, b.kind)), own});
        else
            labels.push_back({InkBox(8, b.sx - 8, b.sy - 20, BlockLabel(b.pos, b.kind)), own});
        owner.push_back(b.pos);
    }
    const std::size_t blockLabels = labels.size();
    if (in.parameterDisplay)
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const Shown &b = shown[k];
            const auto i = std::size_t(b.pos);
            if (b.kind != 1 || (in.selectedX == in.x[i] && in.selectedGain == in.y[i]))
                continue;
            QRect box;
            for (const plotmath::ParamText &t :
                 plotmath::ParameterTexts(plotmath::TextTypeOfFilterType(in.filterType[i]), in.gain[i],
                                          float(in.frequency[i]), in.q[i]))
                box |= InkBox(8, b.sx - 20, b.sy + t.dy, t.text);
            if (box.isEmpty())
                continue;
            labels.push_back({box, int(selectionLines + k)});
            owner.push_back(b.pos);
        }
    const std::vector<labelplacement::Placed> placed = labelplacement::Place(fixed, labels, page);
    // The text overlay is drawn first, under all the rest: whatever of the
    // rest meets it stands on the ground of the page, so that the large text
    // runs behind it and not through it.
    const auto onText = [&](const QRect &box) { return labelplacement::Meets(box, in.overlayText, page); };
    std::vector<QRect> others;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const auto i = std::size_t(owner[k]);
        const QRect box = labels[k].box.translated(placed[k].shift);
        if (k < blockLabels) {
            layout.label[i] = placed[k].shift;
            layout.labelBacked[i] = !placed[k].clear || onText(box);
        } else {
            layout.params[i] = placed[k].shift;
            layout.paramsBacked[i] = !placed[k].clear || onText(box);
        }
        others.push_back(box);
    }
    for (std::size_t k = 0; k < shown.size(); ++k)
        layout.markBacked[std::size_t(shown[k].pos)] = onText(fixed[selectionLines + k]);
    // The selected band's texts stand on the ground wherever another text
    // could not be moved clear of them.
    layout.selectionBacked.resize(selectionLines);
    for (std::size_t k = 0; k < selectionLines; ++k)
        layout.selectionBacked[k] = onText(fixed[k]) || std::any_of(others.begin(), others.end(), [&](const QRect &o) {
                                        return labelplacement::Meets(fixed[k], o, page);
                                    });
    return layout;
}

void LMyFFTDrawPhase::PaintBlock(canvas::Canvas &c, int pos, int kind, int penWidth, bool withTexts,
                                 const LabelLayout &layout)
{
    const auto i = std::size_t(pos);
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    const int sx = Pixel(ScreenX(m_blockX[i])), sy = Pixel(ScreenY(m_blockY[i]));
    // Neither the handle nor its texts can reach the page from here.
    if (sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
        return;
    PaintHandle(c, {pos, kind, penWidth, sx, sy, m_blockColour[i], m_plotBrushColour, m_color, layout.label[i],
                    layout.labelBacked[i], layout.markBacked[i]});
    if (kind == 1 && withTexts && m_parameterDisplay && (m_selectedX != m_blockX[i] || m_selectedGain != m_blockY[i]))
        WriteParamTexts(c, plotmath::TextTypeOfFilterType(m_blockFilterType[i]), m_blockGain[i], m_blockX[i],
                        float(m_blockFrequency[i]), m_blockQ[i], White, layout.params[i],
                        std::vector<bool>(3, layout.paramsBacked[i]));
    c.setPen(m_blockColour[i], 1);
}

void LMyFFTDrawPhase::PaintHandle(canvas::Canvas &c, const HandleLook &look)
{
    const int sx = look.sx, sy = look.sy;
    if (look.markBacked) {
        const QRect ground = MarkBox(sx, sy).adjusted(-1, -1, 1, 1);
        c.fillRect(ground.left(), ground.top(), ground.right() + 1, ground.bottom() + 1, look.ground);
    }
    c.setPen(look.colour, look.penWidth);
    c.setBrush(look.brush, Qt::CrossPattern);
    // The handle's outline from a kept stamp where it can be: a wide pen is
    // slow to stroke, and every redraw paints every handle three times.
    auto shape = [&](stamps::Shape s) {
        m_stamps.Draw(c, {s, 6, 6, look.colour, look.penWidth, look.brush, Qt::CrossPattern}, sx - 3, sy - 3);
    };
    if (look.kind == 0 || look.kind == 1) {
        shape(look.kind == 0 ? stamps::Shape::Rectangle : stamps::Shape::Ellipse);
        c.setFont(TextFont(11), White);
        const QPoint at = QPoint(sx - 3, sy - 23) + look.labelShift;
        if (look.labelBacked)
            BackText(c, look.ground, 11, at.x(), at.y(), BlockLabel(look.pos, look.kind));
        c.textOut(at.x(), at.y(), BlockLabel(look.pos, look.kind));
    } else if (look.kind == 2 || look.kind == 3) {
        shape(stamps::Shape::Rectangle);
        c.setFont(TextFont(8), White);
        const QPoint at = QPoint(sx - 8, sy - 20) + look.labelShift;
        if (look.labelBacked)
            BackText(c, look.ground, 8, at.x(), at.y(), BlockLabel(look.pos, look.kind));
        c.textOut(at.x(), at.y(), BlockLabel(look.pos, look.kind));
    }
}

void LMyFFTDrawPhase::PaintBlocks(canvas::Canvas &c, const LabelLayout &layout)
{
    for (int pos = 0; pos < BlockCount; ++pos)
        if (!m_blockHidden[std::size_t(pos)])
            PaintBlock(c, pos, m_blockKind[std::size_t(pos)], 5, true, layout);
}

void LMyFFTDrawPhase::SetParameterDisplay(bool on)
{
    m_parameterDisplay = on;
    // The caller repaints the control to show it: that paint draws everything
    // again, even when it comes together with a copy of our own pages.
    m_screenCopyPending = false;
}

void LMyFFTDrawPhase::BlockPaint()
{
    // A copy: the owed paintings paid before it is drawn place labels of
    // their own.
    const LabelLayout layout = PlaceLabels();
    PaintOnPlotPage([&](canvas::Canvas &c) { PaintBlocks(c, layout); });
}

// --- selected band ------------------------------------------------------------

void LMyFFTDrawPhase::WriteParamTexts(canvas::Canvas &c, int type, double gain, double x, float frequency,
                                      double q, TColor colour, QPoint shift, const std::vector<bool> &backed)
{
    WriteParamTextsAt(c, type, gain, frequency, q, colour, Pixel(ScreenX(x)) + shift.x(),
                      Pixel(ScreenY(gain)) + shift.y(), m_color, backed);
}

void LMyFFTDrawPhase::WriteParamTextsAt(canvas::Canvas &c, int type, double gain, float frequency, double q,
                                        TColor colour, int sx, int sy, TColor ground, const std::vector<bool> &backed)
{
    c.setPen(colour, 1);
    c.setFont(TextFont(8), colour);
    std::size_t line = 0;
    for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q)) {
        if (line < backed.size() && backed[line])
            BackText(c, ground, 8, sx - 20, sy + t.dy, t.text);
        c.textOut(sx - 20, sy + t.dy, t.text);
        ++line;
    }
}

void LMyFFTDrawPhase::ShowParam(int type, double gain, double x, float frequency, double q, TColor colour)
{
    const int sx = Pixel(ScreenX(x)), sy = Pixel(ScreenY(gain));
    OweOnPlotPage([=, this](canvas::Canvas &c, bool mark) {
        if (mark) {
            std::vector<QRect> reach;
            ParamTextsReachAt(type, gain, frequency, q, sx, sy, reach);
            for (const QRect &r : reach)
                MarkDirty(r);
        }
        WriteParamTextsAt(c, type, gain, frequency, q, colour, sx, sy, 0, {});
    });
}

void LMyFFTDrawPhase::DrawParam(int type, double gain, double x, float frequency, double q, TColor colour)
{
    m_selectedType = type;
    m_selectedGain = gain;
    m_selectedX = x;
    m_selectedFrequency = frequency;
    m_selectedQ = q;
    m_selectedColour = colour;
    ShowParam(type, gain, x, frequency, q, colour);
}

void LMyFFTDrawPhase::CuveDisplayPaint()
{
    // A copy: the owed paintings paid before it is drawn place labels of
    // their own.
    const LabelLayout layout = PlaceLabels();
    PaintOnPlotPage([&](canvas::Canvas &c) {
        PaintSelection(c, layout);
        if (m_curveDisplay && EnsureFillShape(MaxCurvePoints)) {
            raster::BlendPixels(m_plotPage.image, std::span(m_fill.outline).first(m_fill.splineOutline), FillGrey());
            raster::BlendRuns(m_plotPage.image, m_fill.inside, FillGrey());
        }
    });
}

void LMyFFTDrawPhase::PaintSelection(canvas::Canvas &c, const LabelLayout &layout)
{
    if (!m_curveDisplay)
        return;
    WriteParamTexts(c, m_selectedType, m_selectedGain, m_selectedX, m_selectedFrequency, m_selectedQ,
                    m_selectedColour, QPoint(), layout.selectionBacked);
}

// --- line and text overlays ------------------------------------------------------

void LMyFFTDrawPhase::DrawLine(double x, TColor colour, bool dot)
{
    m_lineX = x;
    m_lineColour = colour;
    m_lineDot = dot;
    m_lineOn = true;
    PaintOnPlotPage([this](canvas::Canvas &c) { PaintLine(c, true); });
}

void LMyFFTDrawPhase::LinePaint()
{
    if (m_lineOn)
        PaintOnPlotPage([this](canvas::Canvas &c) { PaintLine(c, false); });
}

void LMyFFTDrawPhase::PaintLine(canvas::Canvas &c, bool dashed)
{
    const int sx = Pixel(ScreenX(m_lineX)), sy = Pixel(ScreenY(-3.0));
    c.setPen(Red, 1, dashed ? Qt::DashLine : Qt::DotLine);
    c.moveTo(sx, 0);
    c.lineTo(sx, height() - 10);
    if (m_lineDot) {
        m_lineDotX = sx;
        c.setPen(Yellow, 1);
        c.setNoBrush();
        c.ellipse(sx - 4, sy - 4, sx + 4, sy + 4);
    }
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, TColor colour, const char *fontName, const char *text)
{
    m_textX = x;
    m_textY = y;
    m_textSize = size;
    m_textColour = colour;
    m_textFont = fontName ? QString::fromUtf8(fontName) : QString();
    m_text = text ? QString::fromUtf8(text) : QString();
    m_textInk = QRect();
    if (!m_text.isEmpty()) {
        const QFontMetrics fm(canvas::fontFromSize(m_textFont.isEmpty() ? DefaultFontName : m_textFont, m_textSize));
        m_textInk = (fm.boundingRect(m_text) | fm.tightBoundingRect(m_text)).translated(m_textX, m_textY + fm.ascent());
    }
    TextPaint();
}

void LMyFFTDrawPhase::TextPaint()
{
    PaintOnPlotPage([this](canvas::Canvas &c) { PaintText(c); });
}

void LMyFFTDrawPhase::PaintText(canvas::Canvas &c)
{
    if (m_text.isEmpty())
        return;
    c.setFont(canvas::fontFromSize(m_textFont.isEmpty() ? DefaultFontName : m_textFont, m_textSize), m_textColour);
    c.textOut(m_textX, m_textY, m_text);
}

namespace {

void AddReach(std::vector<QRect> &reach, const QRect &r)
{
    if (!r.isEmpty())
        reach.push_back(r.adjusted(-ReachMargin, -ReachMargin, ReachMargin, ReachMargin));
}

// A text, with the ground it may stand on.
void AddTextReach(std::vector<QRect> &reach, int size, int x, int y, const QString &text)
{
    AddReach(reach, labelplacement::WithGap(InkBox(size, x, y, text)));
}

} // namespace

void LMyFFTDrawPhase::ParamTextsReach(int type, double gain, double x, float frequency, double q, QPoint shift,
                                      std::vector<QRect> &reach) const
{
    ParamTextsReachAt(type, gain, frequency, q, Pixel(ScreenX(x)) + shift.x(), Pixel(ScreenY(gain)) + shift.y(),
                      reach);
}

void LMyFFTDrawPhase::ParamTextsReachAt(int type, double gain, float frequency, double q, int sx, int sy,
                                        std::vector<QRect> &reach)
{
    for (const plotmath::ParamText &t : plotmath::ParameterTexts(type, gain, frequency, q))
        AddTextReach(reach, 8, sx - 20, sy + t.dy, t.text);
}

void LMyFFTDrawPhase::HandleReach(const HandleLook &look, std::vector<QRect> &reach)
{
    AddReach(reach, MarkBox(look.sx, look.sy));
    if (look.kind <= 1) {
        const QPoint at = QPoint(look.sx - 3, look.sy - 23) + look.labelShift;
        AddTextReach(reach, 11, at.x(), at.y(), BlockLabel(look.pos, look.kind));
    } else {
        const QPoint at = QPoint(look.sx - 8, look.sy - 20) + look.labelShift;
        AddTextReach(reach, 8, at.x(), at.y(), BlockLabel(look.pos, look.kind));
    }
}

void LMyFFTDrawPhase::BlockReach(int pos, int kind, bool withTexts, const LabelLayout &layout,
                                 std::vector<QRect> &reach) const
{
    const auto i = std::size_t(pos);
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    const int sx = Pixel(ScreenX(m_blockX[i])), sy = Pixel(ScreenY(m_blockY[i]));
    if (kind < 0 || kind > 3 || sx < -120 || sx > w + 120 || sy < -120 || sy > h + 120)
        return;
    HandleReach({pos, kind, 1, sx, sy, 0, 0, 0, layout.label[i], false}, reach);
    if (kind == 1 && withTexts && m_parameterDisplay && (m_selectedX != m_blockX[i] || m_selectedGain != m_blockY[i]))
        ParamTextsReach(plotmath::TextTypeOfFilterType(m_blockFilterType[i]), m_blockGain[i], m_blockX[i],
                        float(m_blockFrequency[i]), m_blockQ[i], layout.params[i], reach);
}

std::vector<QRect> LMyFFTDrawPhase::OverlayReach(const LabelLayout &layout) const
{
    const int w = m_plotPage.Width(), h = m_plotPage.Height();
    std::vector<QRect> reach;
    // The text overlay may be anywhere in any font: the whole page.
    if (!m_text.isEmpty()) {
        AddReach(reach, QRect(0, 0, w, h));
        return reach;
    }
    for (int pos = 0; pos < BlockCount; ++pos)
        if (!m_blockHidden[std::size_t(pos)])
            BlockReach(pos, m_blockKind[std::size_t(pos)], true, layout, reach);
    if (m_lineOn) {
        const int sx = Pixel(ScreenX(m_lineX)), sy = Pixel(ScreenY(-3.0));
        AddReach(reach, QRect(sx, 0, 1, std::max(height() - 10, 1)));
        if (m_lineDot)
            AddReach(reach, QRect(sx - 4, sy - 4, 9, 9));
    }
    if (m_curveDisplay)
        ParamTextsReach(m_selectedType, m_selectedGain, m_selectedX, m_selectedFrequency, m_selectedQ, QPoint(),
                        reach);
    return reach;
}

const std::vector<QRect> &LMyFFTDrawPhase::PassReach(const LabelLayout &layout)
{
    // The reach reads the placement's inputs (the handles, the selection, the
    // parameter display, the mapping), the text overlay's presence and the
    // line overlay.
    KeptReach &k = m_reach;
    const bool text = !m_text.isEmpty();
    if (k.valid && k.labels == m_labelsVersion && k.text == text && k.lineOn == m_lineOn && k.lineDot == m_lineDot &&
        k.lineX == m_lineX && k.controlHeight == height())
        return k.rects;
    std::vector<QRect> rects = OverlayReach(layout);
    if (!k.valid || rects != k.rects) {
        k.rects = std::move(rects);
        ++k.version;
    }
    k.valid = true;
    k.labels = m_labelsVersion;
    k.text = text;
    k.lineOn = m_lineOn;
    k.lineDot = m_lineDot;
    k.lineX = m_lineX;
    k.controlHeight = height();
    return k.rects;
}

void LMyFFTDrawPhase::PaintOverlays()
{
    if (m_plotPage.image.isNull())
        return;
    // The owed paintings first: they place labels of their own.
    if (!m_owedPaint.empty())
        PayOwedFill();
    const LabelLayout &layout = PlaceLabels();
    const std::vector<QRect> &near = PassReach(layout);
    const std::uint64_t nearVersion = m_reach.version;
    // The handles and texts are drawn over what earlier passes blended near
    // them; what they owe elsewhere can wait for the fill's next blend.
    if (m_owed.whole > 0 || (m_owed.passes > 0 && m_owed.near != nearVersion))
        PayOwedFill();
    // Once for each reach between copies of the background.
    if (m_reachMarked != nearVersion) {
        for (const QRect &r : near)
            MarkDirty(r);
        m_reachMarked = nearVersion;
    }
    {
        canvas::Canvas c(m_plotPage.image, QStringLiteral("plot"), &m_textSink);
        // The large text first: the handles and the texts go over it.
        PaintText(c);
        PaintBlocks(c, layout);
        if (m_lineOn)
            PaintLine(c, false);
        PaintSelection(c, layout);
    }
    if (!m_curveDisplay || !EnsureFillShape(MaxCurvePoints))
        return;
    MarkFillDirty();
    OwedFill &o = m_owed;
    if (o.shape != m_fill.version || o.near != nearVersion) {
        o.shape = m_fill.version;
        o.near = nearVersion;
        o.region.Set(near, m_plotPage.Height());
        o.region.Split(m_fill.inside, o.nearRuns, o.awayRuns);
        o.region.Split(std::span(m_fill.outline).first(m_fill.splineOutline), o.nearOutline, o.awayOutline);
    }
    // Near the overlays the fill is blended now, as the next pass draws
    // over it; away from them it is owed.
    raster::BlendPixels(m_plotPage.image, o.nearOutline, FillGrey());
    raster::BlendRuns(m_plotPage.image, o.nearRuns, FillGrey());
    ++o.passes;
}

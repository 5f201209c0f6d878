#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "controls/common/canvas.h"
#include "controls/plot/plotmath.h"

class LMyFFTDrawPhase;
class QPainter;

// Draws a response-plot control with QPainter, always in one order: the
// ground, grid, ticks and axis, the curves in the list's order, the text
// overlay (cut back from the handles and texts standing on it), the selected
// band's fill, the band handles, the line overlay and the selected band's
// texts. What lies under the first curve that moves (whose points changed
// since the last paint) is kept in one image, the background, with the labels
// and titles, and made anew when the size, pixel ratio, view or curve set
// changes; the rest is drawn over it at every paint. So the same values give
// the same pixels whichever curve moved before.
class PlotRenderer
{
public:
    // Paints the whole control on itself (called from its paint event).
    void Paint(LMyFFTDrawPhase &graph, const QRegion &region);

    // The widest of the texts prefix + 10^k * pi (k = -100 to 100) in that
    // font and number form, for the layout.
    int WidestNumber(const QFont &font, const QString &prefix, TStringFloatFormat format, int precision, int digits);

    // Where the handle labels, the white parameter texts and the selected
    // band's texts are written, so that none is drawn through another and
    // each shows whole on the page: a shift from the handle's own place for
    // each label and each band's texts, and which of them stand on a backing
    // of the ground.
    struct LabelLayout
    {
        static constexpr int Blocks = 50;
        std::array<QPoint, Blocks> label{}, params{};
        QPoint selection; // the shift of the selected band's texts
        // The patches of ground, on the plot page, all laid before any handle
        // or text is drawn: round the texts that found no clear place.
        std::vector<QRect> backings;
        // Those of the selected band's texts, laid over the other texts that
        // found no place of their own, round the handles.
        std::vector<QRect> selectionBackings;
        // Round the handles and texts that stand on the text overlay: the
        // overlay is cut back from them, and no ground is laid there.
        std::vector<QRect> cuts;
    };

private:
    // A curve as the background drew it.
    struct CurveKey
    {
        int id = 0;
        std::uint64_t points = 0;
        TColor colour = 0;
        int style = 0;
        bool operator==(const CurveKey &) const = default;
    };
    struct Background
    {
        bool valid = false;
        QByteArray view;              // what the view was drawn from
        std::vector<CurveKey> curves; // the list, in its order
        // The curves from this one on in the list are left out and drawn
        // over it.
        std::size_t live = 0;
        QImage image;
        struct Text
        {
            QString area;
            int x, y;
            QString text;
        };
        std::vector<Text> texts; // written on it, for the text sink
    };

    QByteArray ViewOf(const LMyFFTDrawPhase &g, qreal ratio) const;
    // The place in the list of the first curve whose points changed since
    // the last paint; the list's size when none did.
    std::size_t FirstMoving(const LMyFFTDrawPhase &g) const;
    bool BackgroundHolds(const LMyFFTDrawPhase &g, const QByteArray &view, std::size_t firstMoving) const;
    void DrawBackground(const LMyFFTDrawPhase &g, qreal ratio, QByteArray view, std::size_t live);
    void DrawPlotArea(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawGrid(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawAxis(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawXLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawYLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawTitles(const LMyFFTDrawPhase &g, QImage &image, const canvas::TextSink &sink);
    // The pixels the text overlay may ink, on the plot page; empty without it.
    static QRect TextOverlayInk(const LMyFFTDrawPhase &g);

    // What moves, over the curve area's background.
    void DrawMoving(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    void DrawCurve(const LMyFFTDrawPhase &g, QPainter &p, int index);
    void DrawFill(const LMyFFTDrawPhase &g, QPainter &p);
    void DrawLine(const LMyFFTDrawPhase &g, canvas::Canvas &c);
    // The text overlay, cut back by a blank margin from every backing and cut
    // on it, with no thin strip of a letter left beside a cut.
    void DrawText(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout);
    // The backings, then every handle, then their labels and texts: no
    // backing covers a handle or a text drawn before it.
    void DrawHandles(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout);
    void DrawMark(const LMyFFTDrawPhase &g, canvas::Canvas &c, int pos);
    void WriteLabels(const LMyFFTDrawPhase &g, canvas::Canvas &c, int pos, const LabelLayout &layout);
    void WriteParamTexts(canvas::Canvas &c, int type, double gain, float frequency, double q, TColor colour,
                         QPoint at);
    // The selected band's texts, on their backings.
    void WriteSelection(const LMyFFTDrawPhase &g, canvas::Canvas &c, const LabelLayout &layout);
    // Where a handle and its texts may be drawn (its screen point), or
    // nothing when they cannot reach the plot area.
    std::optional<QPoint> HandleAt(const LMyFFTDrawPhase &g, int pos) const;
    // Whether the band at `pos` shows its white parameter texts: a band
    // handle while they are on, unless it is the selected band (whose texts
    // are its own).
    static bool ShowsParams(const LMyFFTDrawPhase &g, int pos);
    LabelLayout PlaceLabels(const LMyFFTDrawPhase &g);
    // The pixels a text in the handles' font of that size inks with its
    // top-left corner at `at`.
    QRect InkBox(int size, QPoint at, const QString &text);
    const QFont &TextFont(int size);
    // Writes a text over the curves with its top-left corner at `at`.
    void Write(canvas::Canvas &c, QPoint at, const QString &text, int size, TColor colour);

    // The text overlay as written, before any cut.
    struct TextLayer
    {
        QString text;
        QFont font;
        QColor colour;
        QPoint at; // where it is written on the layer
        QImage image;
    };

    Background m_background;
    TextLayer m_textLayer;
    const canvas::TextSink *m_sink = nullptr;  // the control's, while it paints
    std::map<int, std::uint64_t> m_painted;    // each curve's points at the last paint
    std::vector<std::vector<QPointF>> m_lines; // a curve's lines while it is drawn
    QImage m_fillCover;                        // how much of each pixel the fill covers, while it is drawn
    QHash<QString, int> m_widest;
    std::optional<QFont> m_eight, m_eleven; // the handles' texts' fonts, once made
};

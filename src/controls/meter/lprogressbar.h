#pragma once

#include <QFrame>
#include <QRect>

#include <vector>

#include "controls/common/canvas.h"

// Arithmetic of the segmented level meter, free of any widget.
namespace meter {

struct SegmentGeometry
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Segment i (0 at the top) of count segments in a meter of the given size:
// each starts one pixel above its slot and is two pixels taller, so
// neighbours overlap. A count below 1 gives an empty segment.
SegmentGeometry segmentGeometry(int i, int count, int width, int height);

// Number of bottom segments lit by a position already clamped to the range,
// given the position asked for before clamping. The step is the range's top
// divided by the segment count in single precision; an argument at the top
// lights every segment. Nothing is lit without segments or with a top below 1.
int litCount(int position, int argument, int max, int count);

} // namespace meter

// Segmented vertical level meter: three groups of segments, the first at the
// top, each with a dim and a lit colour. A position lights the bottom segments.
class LProgressBar : public QFrame
{
    Q_OBJECT
public:
    explicit LProgressBar(QWidget *parent = nullptr);

    void SetPosition(int position);
    int GetPosition() const { return m_position; }

    void SetFirstNum(int count);
    void SetSecondNum(int count);
    void SetThirdNum(int count);
    int GetFirstNum() const { return m_num[0]; }
    int GetSecondNum() const { return m_num[1]; }
    int GetThirdNum() const { return m_num[2]; }

    void SetFirstColor(TColor c) { setDimColour(0, c); }
    void SetSecondColor(TColor c) { setDimColour(1, c); }
    void SetThirdColor(TColor c) { setDimColour(2, c); }
    void SetLFirstColor(TColor c) { setLitColour(0, c); }
    void SetLSecondColor(TColor c) { setLitColour(1, c); }
    void SetLThirdColor(TColor c) { setLitColour(2, c); }
    TColor GetFirstColor() const { return m_dim[0]; }
    TColor GetSecondColor() const { return m_dim[1]; }
    TColor GetThirdColor() const { return m_dim[2]; }
    TColor GetLFirstColor() const { return m_lit[0]; }
    TColor GetLSecondColor() const { return m_lit[1]; }
    TColor GetLThirdColor() const { return m_lit[2]; }

    void SetMax(int max);
    void SetMin(int min);
    int GetMax() const { return m_max; }
    int GetMin() const { return m_min; }

    // The three configurations of the main window's meters.
    void ConfigureInputLevel();  // 9 segments, 1 / 2 / 6
    void ConfigureOutputLevel(); // 8 segments, 1 / 3 / 4
    void ConfigureLimitLamp();   // 1 segment, 0 / 1 / 0, its own colours

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Segment
    {
        TColor colour;
        QRect rect;
    };

    int SegmentCount() const { return int(m_segments.size()); }
    // Every segment laid out again in its group's dim colour.
    void rebuildSegments();
    void setGroupCount(int group, int count);
    void setDimColour(int group, TColor colour);
    void setLitColour(int group, TColor colour);
    int groupOf(int i) const;
    void layoutSegment(int i);
    void relayoutIfResized();
    void repaintSegment(int i);

    std::vector<Segment> m_segments;
    TColor m_dim[3] = {128, 32896, 32768};
    TColor m_lit[3] = {255, 65535, 65280};
    int m_num[3] = {1, 1, 3};
    int m_position = 0;
    int m_max = 100;
    int m_min = 0;
    int m_laidOutWidth = 0;
    int m_laidOutHeight = 0;
};

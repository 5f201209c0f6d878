#pragma once

#include <QHash>
#include <QObject>

#include <functional>

#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class LUnitControl;
class QLabel;
class QPainter;
class TPageButton;

// The matrix page: the routing buttons of the four outputs, the routing
// lines between the block rows, and the block labels that lead to the page
// editing their block.
class MatrixEditor : public QObject
{
    Q_OBJECT
public:
    // What the matrix page needs from the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // The button that shows a page.
        virtual TPageButton *PageButton(Page page) const = 0;
    };

    MatrixEditor(const MatrixPageControls &page, LUnitControl &image, Window &window);

    // The routing button of `input` of output `output` was clicked.
    void rzbAMatrixOut1Click(OutputChannel output, InputChannel input);
    // Draws the lines of every routed pair onto the paint box's painter, each
    // from the side of its input's last block to the side of its output's
    // first block, at the middles of the two rows where they stand now.
    void DrawMatrixLines(QPainter &painter);
    // Spans the paint box across the gap between the inputs' last blocks and
    // the outputs' first blocks, which the window's layout leaves wider than
    // the box as the window grows; run after each layout.
    void FitLinesBox();

    // Block labels: GAIN, PHASE, MUTE of an input and DELAY of an output lead
    // to the Gain page; GATE to the Gate page; COMP to the Comp page; the
    // other output blocks to that output's page.
    void lbMatrixGainInAClick() { ShowPage(Page::Gain); }
    void lbMatrixMuteInAClick() { ShowPage(Page::Gain); }
    void lbMatrixGateInAClick() { ShowPage(Page::Gate); }
    void lbMatrixCompOut1Click() { ShowPage(Page::Comp); }
    void lbMatrixHpLpInAClick(OutputChannel output) { ShowPage(output.OwnPage()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Clicks the button of a page as the user would.
    void ShowPage(Page page);
    // The blocks the lines meet: an input's last, an output's first.
    const QLabel *LastInputBlock(int input) const { return m_page.Rows[size_t(input)].Mute; }
    const QLabel *FirstOutputBlock(int output) const { return m_page.Rows[4 + size_t(output)].Xover; }

    const MatrixPageControls &m_page;
    LUnitControl &m_image;
    Window &m_window;
    // Each block label with its click.
    struct BlockClick
    {
        QLabel *Label = nullptr;
        std::function<void()> Click;
    };
    QHash<const QObject *, BlockClick> m_blockClicks;
};

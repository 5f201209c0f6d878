#pragma once

#include <QHash>
#include <QObject>

class QPainter;
class TfmMain;

// The matrix page: the routing buttons of the four outputs, the routing
// lines between the block rows, and the block labels that lead to the page
// editing their block.
class MatrixEditor : public QObject
{
    Q_OBJECT
public:
    explicit MatrixEditor(TfmMain &window);

    // A routing button of output `channel` (4..7) was clicked.
    void rzbAMatrixOut1Click(QObject *sender, int channel);
    // Draws the lines of every routed pair onto the paint box's painter.
    void DrawMatrixLines(QPainter &painter);

    // Block labels: GAIN, PHASE, MUTE of an input and DELAY of an output lead
    // to the Gain page; GATE to the Gate page; COMP to the Comp page; the
    // other output blocks to that output's page.
    void lbMatrixGainInAClick(QObject *) { ShowPage(GainPage); }
    void lbMatrixMuteInAClick(QObject *) { ShowPage(GainPage); }
    void lbMatrixGateInAClick(QObject *) { ShowPage(GatePage); }
    void lbMatrixCompOut1Click(QObject *) { ShowPage(CompPage); }
    void lbMatrixHpLpInAClick(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Click = void (MatrixEditor::*)(QObject *);
    static constexpr int CompPage = 8, GainPage = 10, MatrixPage = 11, GatePage = 12;
    // Clicks the button of a page (4..12) as the user would.
    void ShowPage(int page);

    TfmMain &m_w;
    // The click handler of each block label.
    QHash<const QObject *, Click> m_blockClicks;
};

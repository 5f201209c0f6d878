#pragma once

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
    void lbMatrixGainInAClick(QObject *sender) { ShowPage(sender, "rzbMenuGain"); }
    void lbMatrixMuteInAClick(QObject *sender) { ShowPage(sender, "rzbMenuGain"); }
    void lbMatrixGateInAClick(QObject *sender) { ShowPage(sender, "rzbMenuGate"); }
    void lbMatrixCompOut1Click(QObject *sender) { ShowPage(sender, "rzbMenuComp"); }
    void lbMatrixHpLpInAClick(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPage(QObject *sender, const char *buttonName);

    TfmMain &W;
};

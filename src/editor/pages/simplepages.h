#pragma once

#include "editor/pages/page.h"
#include "editor/pages/pagecontrols.h"

class LMyFFTDrawPhase;
class TPaintBox;

// The gain page: the overview graph of the four outputs with its overlay
// switches; below, a channel strip for each input and each output.
class TGainPage : public TPage
{
    Q_OBJECT
public:
    explicit TGainPage(QWidget *rzgMain);
    LMyFFTDrawPhase *Overview() const { return m_overview; }
    const GainPageControls &Controls() const { return m_controls; }

private:
    LMyFFTDrawPhase *m_overview;
    GainPageControls m_controls;
};

// The delay page: one delay line per output in the graph area, each with
// its handle image and time; below, the unit buttons and a delay fader and
// box per output.
class TDelayPage : public TPage
{
    Q_OBJECT
public:
    explicit TDelayPage(QWidget *rzgMain);
    const DelayPageControls &Controls() const { return m_controls; }

private:
    DelayPageControls m_controls;
};

// The routing page: a row of blocks per input and per output with the
// routing paint box between them; below, the four input buttons of each
// output.
class TMatrixPage : public TPage
{
    Q_OBJECT
public:
    explicit TMatrixPage(QWidget *rzgMain);
    TPaintBox *Lines() const { return m_lines; }
    const MatrixPageControls &Controls() const { return m_controls; }

private:
    TPaintBox *m_lines;
    MatrixPageControls m_controls;
};

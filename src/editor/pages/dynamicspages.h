#pragma once

#include "editor/pages/page.h"
#include "editor/pages/pagecontrols.h"

class TXYPlot;

// The compressor page: the transfer plot of the selected output with its
// heading, the selected output's large meter and limiter lamp, a meter panel
// per output; below, one column per output with threshold, attack and
// release faders and the ratio and knee boxes with their up-downs.
class TCompPage : public TPage
{
    Q_OBJECT
public:
    explicit TCompPage(QWidget *rzgMain);
    TXYPlot *Plot() const { return m_plot; }
    const DynamicsPageControls &Controls() const { return m_controls; }

private:
    TXYPlot *m_plot;
    DynamicsPageControls m_controls;
};

// The noise gate page: the input-side twin of the compressor page, with
// threshold, attack, hold and release faders per input.
class TGatePage : public TPage
{
    Q_OBJECT
public:
    explicit TGatePage(QWidget *rzgMain);
    TXYPlot *Plot() const { return m_plot; }
    const DynamicsPageControls &Controls() const { return m_controls; }

private:
    TXYPlot *m_plot;
    DynamicsPageControls m_controls;
};

#pragma once

#include "editor/pages/page.h"
#include "editor/pages/pagecontrols.h"

class LMyFFTDrawPhase;
class TChannelStrip;
class TMyPEQAllpass;

// The page of one output (channel 4..7): the response graph with its view
// switch, overlay buttons and equaliser buttons above it; below, the
// output's channel strip, its low and high cut, the seven-band table and the
// selected band's faders.
class TOutputPage : public TPage
{
    Q_OBJECT
public:
    static constexpr int BandCount = 7;

    TOutputPage(QWidget *rzgMain, int channel);

    int Channel() const { return m_channel; }
    LMyFFTDrawPhase *Graph() const { return m_graphControl; }
    TChannelStrip *Strip() const { return m_strip; }
    const OutputPageControls &Controls() const { return m_controls; }

private:
    void buildGraphGroup();
    void buildCut(bool low, const QRect &geometry);
    void buildEqualiser();

    int m_channel;
    LMyFFTDrawPhase *m_graphControl = nullptr;
    TMyPEQAllpass *m_bands = nullptr;
    TChannelStrip *m_strip = nullptr;
    OutputPageControls m_controls;
};

#pragma once

#include <array>
#include <cstddef>

class LMyFFTDrawPhase;
class LProgressBar;
class QGroupBox;
class QLabel;
class QRadioButton;
class TChannelStrip;
class TComboBox;
class TFader;
class TMyPEQAllpass;
class TPaintBox;
class TPowerButton;
class TToggleButton;
class TUpDown;
class TValueBox;
class TXYPlot;

// The controls of the nine pages, by kind, as the pages build them. Every
// pointer is set once the pages are built (the pages test checks it); the
// controls keep their object names for the language tables and the named
// form.

// A fader with the value box under it.
struct FaderControls
{
    TFader *Fader = nullptr;
    TValueBox *Box = nullptr;
};

// A value box with its up-down.
struct StepControls
{
    TValueBox *Box = nullptr;
    TUpDown *UpDown = nullptr;
};

// The low or the high cut of an output.
struct CutControls
{
    TToggleButton *Bypass = nullptr;
    FaderControls Freq;
    TComboBox *Slope = nullptr;
};

// The page of one output.
struct OutputPageControls
{
    QGroupBox *GraphGroup = nullptr;
    QGroupBox *ParamGroup = nullptr;
    QLabel *ChannelName = nullptr; // over the graph
    QLabel *ParamHint = nullptr;   // the keys line over the graph
    QRadioButton *ShowGain = nullptr;
    QRadioButton *ShowPhase = nullptr;
    // The overlay switch of each output (0..3); null for the page's own.
    std::array<TPowerButton *, 4> ShowOutput{};
    TPowerButton *EqBypass = nullptr;
    TPowerButton *EqReset = nullptr;
    TPowerButton *EqShowAll = nullptr;
    LMyFFTDrawPhase *Graph = nullptr;
    TChannelStrip *Strip = nullptr;
    CutControls LowCut, HighCut;
    TMyPEQAllpass *Bands = nullptr;
    std::array<TToggleButton *, 7> BandButtons{};
    FaderControls EqFreq, EqBw, EqGain;
};

// The gain page.
struct GainPageControls
{
    QGroupBox *GraphGroup = nullptr;
    QGroupBox *ParamGroup = nullptr;
    LMyFFTDrawPhase *Overview = nullptr;
    // The overview's switch of each output (0..3).
    std::array<TPowerButton *, 4> ShowOutput{};
    // By channel: the inputs 0..3, the outputs 4..7.
    std::array<TChannelStrip *, 8> Strips{};
};

// One channel's column of the compressor or the gate page, with its meter
// panel. An output's column has no hold; an input's has no limiter lamp,
// ratio or knee.
struct DynamicsColumn
{
    QLabel *Name = nullptr;
    FaderControls Threshold, Attack, Hold, Release;
    StepControls Ratio, Knee;
    LProgressBar *Level = nullptr;
    LProgressBar *Limit = nullptr;
};

// The compressor page (outputs) or the gate page (inputs).
struct DynamicsPageControls
{
    QGroupBox *GraphGroup = nullptr;
    QGroupBox *ParamGroup = nullptr;
    TXYPlot *Plot = nullptr;
    QLabel *Heading = nullptr;     // over the plot
    QLabel *MeterHead = nullptr;   // over the large meter
    LProgressBar *Level = nullptr; // the large meter of the selected channel
    LProgressBar *Limit = nullptr; // its limiter lamp (outputs)
    std::array<DynamicsColumn, 4> Columns;
};

// One output's delay line and its fader.
struct DelayLineControls
{
    QLabel *Line = nullptr;
    QLabel *Handle = nullptr;
    QLabel *Time = nullptr;
    FaderControls Delay;
};

// The delay page.
struct DelayPageControls
{
    QGroupBox *GraphGroup = nullptr;
    QGroupBox *ParamGroup = nullptr;
    std::array<TToggleButton *, 3> Units{};
    std::array<DelayLineControls, 4> Lines;
};

// One row of the routing page: its blocks' labels (null where the row has no
// such block) and the channel's user name.
struct MatrixRowControls
{
    QLabel *UserName = nullptr;
    QLabel *Gain = nullptr, *Gate = nullptr, *Phase = nullptr, *Mute = nullptr;
    QLabel *Xover = nullptr, *Peq = nullptr, *Comp = nullptr, *Delay = nullptr;
};

// The routing page.
struct MatrixPageControls
{
    QGroupBox *GraphGroup = nullptr;
    QGroupBox *ParamGroup = nullptr;
    TPaintBox *Lines = nullptr;
    // By channel: the inputs 0..3, the outputs 4..7.
    std::array<MatrixRowControls, 8> Rows;
    // The input buttons of each output: [output 0..3][input 0..3].
    std::array<std::array<TToggleButton *, 4>, 4> Routes{};
};

// All nine pages.
struct PageControls
{
    std::array<OutputPageControls, 4> Outputs;
    DynamicsPageControls Comp;
    DelayPageControls Delay;
    GainPageControls Gain;
    MatrixPageControls Matrix;
    DynamicsPageControls Gate;

    // An output's page, its compressor column, its delay line; null for a
    // channel other than 4..7.
    const OutputPageControls *Output(int channel) const
    {
        return channel >= 4 && channel <= 7 ? &Outputs[std::size_t(channel - 4)] : nullptr;
    }
    const DynamicsColumn *CompColumn(int channel) const
    {
        return channel >= 4 && channel <= 7 ? &Comp.Columns[std::size_t(channel - 4)] : nullptr;
    }
    const DelayLineControls *DelayLine(int channel) const
    {
        return channel >= 4 && channel <= 7 ? &Delay.Lines[std::size_t(channel - 4)] : nullptr;
    }
    // An input's gate column; null for a channel other than 0..3.
    const DynamicsColumn *GateColumn(int channel) const
    {
        return channel >= 0 && channel <= 3 ? &Gate.Columns[std::size_t(channel)] : nullptr;
    }
    // A channel's strip on the gain page; null for a channel other than 0..7.
    TChannelStrip *GainStrip(int channel) const
    {
        return channel >= 0 && channel <= 7 ? Gain.Strips[std::size_t(channel)] : nullptr;
    }
    // A channel's row on the routing page; null for a channel other than 0..7.
    const MatrixRowControls *MatrixRow(int channel) const
    {
        return channel >= 0 && channel <= 7 ? &Matrix.Rows[std::size_t(channel)] : nullptr;
    }
};

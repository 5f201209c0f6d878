#pragma once

// The response calculator of one response graph: filter records evaluated at
// 4096 log-spaced points, their sum, and the calls that put them on the graph.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

// A colour as 0x00BBGGRR (red in the low byte); a top byte 0xFF names a
// system colour by its index.
using TColor = std::uint32_t;

// How the points of one curve are drawn on the response-plot control.
enum class TMyPlotStyle : int {
    Line = 0,
    FilledSquares = 1,
    HollowSquares = 2,
    LineFilledSquares = 3,
    LineHollowSquares = 4,
};

// ---------------------------------------------------------------------------
// The response axis, shared by the calculator, the plot control and the mouse
// mapping: point i lies at 48000^(i/4096) Hz.

inline constexpr int ResponsePoints = 4096;
inline constexpr double ResponseAxisTop = 48000.0;    // the axis base (Hz)
inline constexpr double ResponseSampleRate = 96000.0; // of the designed sections

// The frequency of point i (1 Hz at 0, about 47874 Hz at 4095).
double ResponsePointFrequency(int i);
// The axis value 4096 * log10(f) / log10(48000) of a frequency. A frequency
// that is not positive (or not a number) maps to 0, an infinite one to 4096,
// so that the value is always finite.
double FrequencyToAxis(double frequency);
// The inverse: the frequency at axis value x (x clamped to a finite range).
double AxisToFrequency(double x);

// ---------------------------------------------------------------------------
// Filter codes of a FilterCurve.

using FilterType = int;
inline constexpr FilterType FilterNone = 0;
inline constexpr FilterType FilterPeaking = 1;
inline constexpr FilterType FilterLowShelf = 2;
inline constexpr FilterType FilterHighShelf = 3;
inline constexpr FilterType FilterHighPass2 = 4;
inline constexpr FilterType FilterLowPass2 = 5;
inline constexpr FilterType FilterBandPass = 6;
inline constexpr FilterType FilterAllPass1 = 7;
inline constexpr FilterType FilterLowPass1 = 8;
inline constexpr FilterType FilterHighPass1 = 9;
inline constexpr FilterType FilterFlat = 10;
inline constexpr FilterType FilterLowSection1 = 11;  // 1/(1 + a s)
inline constexpr FilterType FilterLowSection2 = 12;  // 1/(1 + a s + s^2)
inline constexpr FilterType FilterLowSectionB = 13;  // 1/(1 + a s + b s^2)
inline constexpr FilterType FilterHighSection1 = 14; // 1/(1 + a/s)
inline constexpr FilterType FilterHighSection2 = 15; // 1/(1 + a/s + 1/s^2)
inline constexpr FilterType FilterHighSectionB = 16; // 1/(1 + a/s + b/s^2)
inline constexpr FilterType FilterAllPass2 = 17;
inline constexpr FilterType FilterLastCode = 17;

// Equaliser band type (0 Peak .. 6 Allpass 2) to filter code.
inline constexpr std::array<FilterType, 7> PeqTypeToFilterType = {1, 2, 3, 5, 4, 7, 17};

// ---------------------------------------------------------------------------
// Slots of a Plot.

inline constexpr int PlotSlotCount = 27;
inline constexpr int BandSlotCount = 7; // slots 0..6: equaliser bands
inline constexpr int LowCutSlot = 10;   // the low cut (high-pass)
inline constexpr int HighCutSlot = 11;  // the high cut (low-pass)
inline constexpr int TotalSlot = 12;    // sum of slots 0..11
inline constexpr int SectionSlot = 13;  // 13..17: sections of one cut
inline constexpr int SectionSlotCount = 5;
inline constexpr int OverlaySlot = 18; // 18..21: totals of outputs 1..4
inline constexpr int OverlaySlotCount = 4;
inline constexpr int SummedSlotCount = 12; // slots 0..11 add into the total

// Handle kinds given to DrawBlock.
inline constexpr int BlockKindBand = 1;
inline constexpr int BlockKindLowPass = 2;  // "LPF", the high cut
inline constexpr int BlockKindHighPass = 3; // "HPF", the low cut

// Handle and band-label colours by slot.
inline constexpr std::array<TColor, 42> BandColorTable = {
    // One run of 14 colours, three times.
    0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0xF0CAA6, 0x800080, 0x808000, 0x000080, 0xF0FBFF, 0x008080, 0x808080, 0x800000,
    0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0xF0CAA6, 0x800080, 0x808000, 0x000080, 0xF0FBFF, 0x008080, 0x808080, 0x800000,
    0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0xF0CAA6, 0x800080, 0x808000, 0x000080, 0xF0FBFF, 0x008080, 0x808080, 0x800000};

// Total-curve colours by channel index (outputs 4..7: red, lime, yellow, blue).
inline constexpr std::array<TColor, 12> CurveColorTable = {
    0x800080,
    0x008080,
    0x808000,
    0x000080,
    0x0000FF,
    0x00FF00,
    0x00FFFF,
    0xFF0000,
    0xFF00FF,
    0xFFFF00,
    0xF0CAA6,
    0xF0FBFF,
};

// The colour of the selected band's parameter texts.
inline constexpr TColor SelectionTextColor = 0x00FFFF;

// ---------------------------------------------------------------------------
// What the calculator draws on. The response-plot control implements it.

class PlotSurface
{
public:
    virtual ~PlotSurface() = default;

    // Adds or replaces the curve `id` with the points (i, y[i]), i < n. The
    // surface copies the points.
    virtual void FFTDraw(const double *y, int n, int id, TColor colour, TMyPlotStyle style) = 0;
    // Removes the curve `id`; false when there is none.
    virtual bool RemovePlot(int id) = 0;
    // Places handle `pos` at axis value x and vertical value y.
    virtual void DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind) = 0;
    // The band parameters that handle `pos` stands for.
    virtual void SetBlockParameter(int pos, double frequency, double gain, double q, int type) = 0;
    // Stores and shows the selected band's parameter texts.
    virtual void DrawParam(int type, double gain, double x, float frequency, double q, TColor colour) = 0;
    // Copies the selected band's curve (n points) and draws its fill.
    virtual void DrawCurveFill(int type, const double *curve, int n) = 0;
    // Shows or hides the selected band's display.
    virtual void SetCurveDisplay(bool show) = 0;
};

// ---------------------------------------------------------------------------

// The coefficients of one second-order section, a0 always 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct BiquadCoefficients
{
    double b0 = 1, b1 = 0, b2 = 0;
    double a0 = 1, a1 = 0, a2 = 0;
};

// One filter record of a Plot and its response.
class FilterCurve
{
public:
    float SectionA = 0; // alpha of a crossover section
    float SectionB = 0; // beta of a crossover section
    bool Phase = false; // Response holds phase units (true) or dB (false)
    int Type = FilterNone;
    double Frequency = 0;
    double Gain = 0;
    double Q = 0;
    std::array<double, ResponsePoints> Response{};

    void SetCurveParameter(double gain, double freq, double q, int type);
    void SetSectionParameter(double gain, double freq, double q, int type, float a, float b);
    // Recomputes Response from the parameters and Phase. A code without
    // coefficients (0, above 17) is evaluated with the coefficients that the
    // previous calculation left.
    void CalcResponse();
    // Writes the coefficients of Type into the shared block; false, with the
    // block unchanged, for a code without coefficients.
    bool CalcCoefficients();
};

// out[i] = ((first[i] + rest[0][i]) + rest[1][i]) + ..., point by point in
// that order (so the sum is the same as adding whole curves one after the
// other), a block of points at a time while they are in the cache.
void SumResponses(std::array<double, ResponsePoints> &out, const double *first, std::span<const double *const> rest);

// Lets the response loops use their AVX2 build where the processor has one (the
// default) or keeps them on the plain build; both give the same results.
// Returns whether the AVX2 build is now in use.
bool AllowWideEvaluation(bool allow);
// Whether the AVX2 build is in use.
bool WideEvaluationInUse();

// The coefficients that the last CalcCoefficients wrote.
const BiquadCoefficients &CurrentBiquadCoefficients();

// The response calculator of one graph: 27 filter records, the total curve and
// the band handles.
class Plot
{
public:
    explicit Plot(PlotSurface *graph);
    Plot(const Plot &) = delete;
    Plot &operator=(const Plot &) = delete;

    // The filter record of a slot, 0 .. PlotSlotCount - 1.
    FilterCurve &Slot(int slot) { return *Slots[size_t(slot)]; }
    const FilterCurve &Slot(int slot) const { return *Slots[size_t(slot)]; }
    // Whether the records hold phase (true) or magnitude (false).
    bool IsPhaseMode() const { return PhaseMode; }

    // Draws the handle of a slot at its frequency and vertical value y.
    void PlaceBlock(int slot, float y, int kind);
    // Fills the total slot with the sum of slots 0..11 and draws it in the
    // channel's colour.
    void DrawTotalCurve(int channel);
    void ShowCurve(int slot, TColor colour);
    void HideCurve(int id);
    // Shows (or hides) the selected band's texts and filled curve.
    void ShowSelection(int paramType, int slot, float gain, float q, bool show);
    // Sets the unit of every record; recomputes nothing.
    void SetPhaseMode(bool phase);

private:
    bool PhaseMode = false;
    PlotSurface *Graph = nullptr; // not owned
    std::array<std::unique_ptr<FilterCurve>, PlotSlotCount> Slots;
};

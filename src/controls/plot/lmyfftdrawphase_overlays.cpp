// What the control keeps for the layer over its curves: the band handles, the
// selected band's texts and curve, and the line and text overlays. Each
// operation stores its values and asks for a paint of the curve area.
#include "controls/plot/lmyfftdrawphase.h"

#include <algorithm>

using plotmath::Pixel;

// --- band handles ---------------------------------------------------------------

void LMyFFTDrawPhase::SetBlockPosition(double sx, double sy, int pos)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockPoint[i] = QPoint(Pixel(sx), Pixel(sy));
}

QPoint LMyFFTDrawPhase::GetBlockPos(int i) const
{
    if (i < 0 || i >= BlockCount)
        return QPoint();
    return m_blockPoint[std::size_t(i)];
}

void LMyFFTDrawPhase::SetBlockParameter(int pos, double frequency, double gain, double q, int type)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockFrequency[i] = frequency;
    m_blockGain[i] = gain;
    m_blockQ[i] = q;
    m_blockFilterType[i] = type;
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, TColor colour, int pos, bool hidden, int kind)
{
    if (pos < 0 || pos >= BlockCount)
        return;
    const auto i = std::size_t(pos);
    m_blockX[i] = x;
    m_blockY[i] = y;
    m_blockColour[i] = colour;
    SetBlockPosition(ScreenX(x), ScreenY(y), pos);
    m_blockKind[i] = kind;
    m_blockHidden[i] = hidden;
    ShowCurveArea();
}

void LMyFFTDrawPhase::SetParameterDisplay(bool on)
{
    m_parameterDisplay = on;
    ShowCurveArea();
}

void LMyFFTDrawPhase::BlockPaint()
{
    ShowCurveArea();
}

// --- selected band ------------------------------------------------------------

void LMyFFTDrawPhase::ShowParam(int, double, double, float, double, TColor)
{
    // The texts of a band are drawn from the stored selection and handles.
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawParam(int type, double gain, double x, float frequency, double q, TColor colour)
{
    m_selectedType = type;
    m_selectedGain = gain;
    m_selectedX = x;
    m_selectedFrequency = frequency;
    m_selectedQ = q;
    m_selectedColour = colour;
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawCurveFill(int, const double *curve, int n)
{
    n = curve ? std::clamp(n, 0, MaxCurvePoints) : 0;
    std::copy(curve, curve + n, m_selectedCurve.begin());
    ShowCurveArea();
}

void LMyFFTDrawPhase::SetCurveDisplay(bool show)
{
    m_curveDisplay = show;
    ShowCurveArea();
}

void LMyFFTDrawPhase::CuveDisplayPaint()
{
    ShowCurveArea();
}

// --- line and text overlays ------------------------------------------------------

void LMyFFTDrawPhase::DrawLine(double x, TColor, bool dot)
{
    // The line is drawn red and its dot yellow, whatever colour is passed.
    m_lineX = x;
    m_lineDot = dot;
    m_lineOn = true;
    m_lineDashed = true;
    ShowCurveArea();
}

void LMyFFTDrawPhase::LinePaint()
{
    // Repainted, the line is dotted.
    m_lineDashed = false;
    ShowCurveArea();
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, TColor colour, const char *fontName, const char *text)
{
    m_textX = x;
    m_textY = y;
    m_textSize = size;
    m_textColour = colour;
    m_textFont = fontName ? QString::fromUtf8(fontName) : QString();
    m_text = text ? QString::fromUtf8(text) : QString();
    ShowCurveArea();
}

void LMyFFTDrawPhase::TextPaint()
{
    ShowCurveArea();
}

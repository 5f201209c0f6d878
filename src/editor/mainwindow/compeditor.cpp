/*
 * Connects the faders, value boxes, ratio and knee up-downs and name label of each of the four
 * output columns to handlers that take the column's output, so one set of methods serves every
 * column. A fader or up-down change is ignored while the connection is updating. Otherwise it arms
 * a single-shot redraw timer, writes the value into the output's compressor record in the image,
 * and asks the window to mirror it on linked outputs. Typed values go to shared parsing helpers. A
 * press on any control or on the name label draws that output's curve at once.
 */
#include "editor/mainwindow/compeditor.h"

#include <QEvent>
#include <QLabel>

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/mainwindow/dynamicskinds.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/typedbox.h"

CompEditor::CompEditor(const DynamicsPageControls &page, LUnitControl &image, Connection &conversation,
                       Window &window, const EditorTimings &timings)
    : m_page(page),
      m_image(image),
      m_conv(conversation),
      m_window(window)
{
    tmCompDisp.setSingleShot(true);
    // The timeout draws whichever output CompDisplayChannel last named.
    tmCompDisp.setInterval(timings.CurveRedraw);
    connect(&tmCompDisp, &QTimer::timeout, this, &CompEditor::tmCompDispTimer);

    using Handler = void (CompEditor::*)(OutputChannel);
    // k is the output index 0 to 3; each lambda captures its own OutputChannel, so the shared
    // handlers know which column fired.
    for (int k = 0; k < 4; ++k) {
        const OutputChannel out(k);
        const DynamicsColumn &column = Column(out);
        const std::pair<TFader *, Handler> faders[] = {
            {column.Threshold.Fader, &CompEditor::isCompThresholdOut1Change},
            {column.Attack.Fader, &CompEditor::isCompAttackOut1Change},
            {column.Release.Fader, &CompEditor::isCompReleaseOut1Change}};
        const std::pair<TValueBox *, Handler> boxes[] = {
            {column.Threshold.Box, &CompEditor::cvdCompThresholdOut1Exit},
            {column.Attack.Box, &CompEditor::cvdCompAttackOut1Exit},
            {column.Release.Box, &CompEditor::cvdCompReleaseOut1Exit},
            {column.Ratio.Box, &CompEditor::cvdCompRatioOut1Exit},
            {column.Knee.Box, &CompEditor::cvdCompKneeOut1Exit}};
        for (const auto &[fader, handler] : faders) {
            connect(fader, &TFader::Changed, this, [this, out, h = handler] { (this->*h)(out); });
            // A press on any fader or box plots the output, whatever the parameter.
            connect(fader, &TFader::Pressed, this, [this, out] { isCompThresholdOut1MouseDown(out); });
        }
        for (const auto &[box, handler] : boxes) {
            connect(box, &TValueBox::Committed, this, [this, out, h = handler] { (this->*h)(out); });
            connect(box, &TValueBox::Pressed, this, [this, out] { isCompThresholdOut1MouseDown(out); });
        }
        // The up-down's veto flag is never set here, so no change is refused; out-of-range
        // positions are filtered in UpDownChanging.
        connect(column.Ratio.UpDown, &TUpDown::Changing, this,
                [this, out](int n, bool &) { udCompRatioOut1ChangingEx(out, n); });
        connect(column.Knee.UpDown, &TUpDown::Changing, this,
                [this, out](int n, bool &) { udCompKneeOut1ChangingEx(out, n); });
        column.Name->installEventFilter(this);
    }
}

bool CompEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The name label pressed plots its output.
        for (int k = 0; k < 4; ++k)
            if (Column(OutputChannel(k)).Name == watched)
                isCompThresholdOut1MouseDown(OutputChannel(k));
    }
    return QObject::eventFilter(watched, event);
}

void CompEditor::SetCompParam(OutputChannel output, int kind, int value)
{
    const int c = output.Channel();
    CompressorRecord comp = m_image.GetCompressor(c);
    switch (kind) {
    case 0: {
        // Moving the fader from code would emit Changed and run FaderChange again; raising the
        // Updating flag makes that call return early, and the previous flag is put back so an
        // update already in progress stays marked.
        const bool was = m_conv.IsUpdating();
        m_conv.SetUpdating(true);
        Column(output).Threshold.Fader->SetPosition(value);
        m_conv.SetUpdating(was);
        // The record keeps the threshold converted from the fader position, not the position
        // itself.
        comp.Threshold = ThresholdPositionToValue(value);
        break;
    }
    case 1: comp.Attack = uint16_t(value); break;
    case 2: comp.Release = uint16_t(value); break;
    case 3: comp.Ratio = uint8_t(value); break;
    case 4: comp.Knee = uint8_t(value); break;
    default: break;
    }
    // While the Updating flag is up, the edited record is dropped and the image is left as it was.
    if (!m_conv.IsUpdating())
        m_image.SetCompressor(c, comp);
}

void CompEditor::StartRedraw(OutputChannel output)
{
    // A running timer is not restarted: a burst of changes draws once.
    if (!tmCompDisp.isActive())
        tmCompDisp.start();
    // The output is recorded even when the timer is already running, so the delayed draw shows the
    // output changed last.
    CompDisplayChannel = output;
    m_window.SetSelectedOutput(output);
}

void CompEditor::FaderChange(OutputChannel output, int kind)
{
    if (m_conv.IsUpdating())
        return;
    StartRedraw(output);
    // The position is read back from the fader rather than taken from the signal.
    const int p = CompFaderKind(Column(output), kind).Fader->Position();
    SetCompParam(output, kind, p);
    m_window.ShowLinkedComp(output, kind, p);
}

void CompEditor::UpDownChanging(OutputChannel output, int kind, int n)
{
    // Kind 3 picks the ratio controls; any other kind picks the knee.
    const StepControls &step = kind == 3 ? Column(output).Ratio : Column(output).Knee;
    // A position outside the up-down's range, such as Max() + 1, changes nothing.
    if (m_conv.IsUpdating() || n < step.UpDown->Min() || n > step.UpDown->Max())
        return;
    step.Box->setText(kind == 3 ? RatioText(n) : KneeText(n));
    StartRedraw(output);
    SetCompParam(output, kind, n);
    m_window.ShowLinkedComp(output, kind, n);
}

void CompEditor::tmCompDispTimer()
{
    tmCompDisp.stop();
    m_window.DrawCompCurve(CompDisplayChannel);
}

// ---------------------------------------------------------------------------
// Typed values

void CompEditor::cvdCompThresholdOut1Exit(OutputChannel output)
{
    CommitThresholdBox(Column(output).Threshold);
}

void CompEditor::TimeExit(OutputChannel output, FaderControls DynamicsColumn::*kind)
{
    CommitTimeBox(Column(output).*kind);
}

void CompEditor::cvdCompRatioOut1Exit(OutputChannel output)
{
    const StepControls &ratio = Column(output).Ratio;
    ApplyTyped(ratio.Box, typed::RatioTyped(BoxBytes(ratio.Box), ratio.UpDown->Position()), ratio.UpDown, RatioText);
}

void CompEditor::cvdCompKneeOut1Exit(OutputChannel output)
{
    const StepControls &knee = Column(output).Knee;
    ApplyTyped(knee.Box, typed::KneeTyped(BoxBytes(knee.Box), knee.UpDown->Position()), knee.UpDown, KneeText);
}

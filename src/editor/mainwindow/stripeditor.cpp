// The channel strips: their handlers and the linked display of every page.

#include "editor/mainwindow/stripeditor.h"

#include <QLabel>

#include "connection/conversation/connection.h"
#include "connection/protocol/conversions.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/captions.h"
#include "editor/mainwindow/dynamicskinds.h"
#include "editor/mainwindow/updatingscope.h"
#include "editor/mainwindow/valuetexts.h"
#include "editor/pages/channelstrip.h"

namespace {

// Runs `show` on the place (0..3) of every channel of a link group among its
// side's channels, lowest first: bit k of `mask` stands for channel k of the
// side (input k, or output k + 1). Stops at the first member for which
// `show` returns false.
template <typename Show>
void ForLinked(uint16_t mask, Show show)
{
    for (int k = 0; k < 4; ++k) {
        if ((mask & (1u << k)) && !show(k))
            return;
    }
}

} // namespace

StripEditor::StripEditor(const PageControls &pages, LUnitControl &image, Connection &conversation, Window &window)
    : m_pages(pages),
      m_image(image),
      m_conv(conversation),
      m_window(window)
{
    for (int k = 0; k < 4; ++k) {
        const InputChannel in(k);
        const OutputChannel out(k);
        Wire(m_pages.Gain.Strips[size_t(in.Channel())], in, &StripEditor::isGainBackupInAChange,
             &StripEditor::rzbMuteBackupInAClick, &StripEditor::rzbPhaseBackupInAClick);
        Wire(m_pages.Gain.Strips[size_t(out.Channel())], out, &StripEditor::isGainBackupInAChange,
             &StripEditor::rzbMuteBackupInAClick, &StripEditor::rzbPhaseBackupInAClick);
        Wire(m_pages.Outputs[size_t(out.Index())].Strip, out, &StripEditor::isGainOut1Change,
             &StripEditor::rzbMuteOut1Click, &StripEditor::rzbPhaseOut1Click);
    }
}

// Binds a strip's fader, mute and polarity button with the channel they
// belong to.
template <class Channel>
void StripEditor::Wire(TChannelStrip *strip, Channel channel, Handler<Channel> gain, Handler<Channel> mute,
                       Handler<Channel> phase)
{
    connect(strip->Fader(), &TFader::Changed, this, [this, channel, gain] { (this->*gain)(channel); });
    connect(strip->Mute(), &TToggleButton::Clicked, this, [this, channel, mute] { (this->*mute)(channel); });
    connect(strip->Phase(), &TToggleButton::Clicked, this, [this, channel, phase] { (this->*phase)(channel); });
}

// ---------------------------------------------------------------------------
// Gain faders, mute and polarity buttons
//
// An output has a strip on the Gain page and one on its own page, each the
// other's mirror; an input has its Gain-page strip alone.

StripEditor::StripEdit StripEditor::OnGainPage(InputChannel input) const
{
    return {input.Channel(), m_pages.Gain.Strips[size_t(input.Channel())], nullptr};
}

StripEditor::StripEdit StripEditor::OnGainPage(OutputChannel output) const
{
    return {output.Channel(), m_pages.Gain.Strips[size_t(output.Channel())], m_pages.Outputs[size_t(output.Index())].Strip};
}

StripEditor::StripEdit StripEditor::OnOutputPage(OutputChannel output) const
{
    return {output.Channel(), m_pages.Outputs[size_t(output.Index())].Strip, m_pages.Gain.Strips[size_t(output.Channel())]};
}

void StripEditor::GainChanged(const StripEdit &edit)
{
    if (m_conv.IsUpdating())
        return;
    const int p = edit.Own->Fader()->Position();
    if (edit.Mirror) {
        // The mirror's own handler runs too: one move stores and sends the step twice, by design.
        edit.Mirror->Fader()->SetPosition(p);
    }
    edit.Own->Box()->setText(GainText(p));
    if (edit.Mirror)
        edit.Mirror->Box()->setText(GainText(p));
    m_image.SetGain(edit.Channel, GainPositionToStep(p));
    ShowLinkedGain(edit.Channel, p);
}

void StripEditor::MuteClicked(const StripEdit &edit)
{
    const bool down = edit.Own->Mute()->Down();
    if (edit.Mirror)
        edit.Mirror->Mute()->SetDown(down);
    m_image.SetMute(edit.Channel, down ? 1 : 0);
    ShowLinkedMute(edit.Channel, down);
}

void StripEditor::PhaseClicked(const StripEdit &edit)
{
    TToggleButton *button = edit.Own->Phase();
    const bool down = button->Down();
    TToggleButton *mirror = edit.Mirror ? edit.Mirror->Phase() : nullptr;
    if (mirror)
        mirror->SetDown(down);
    button->SetCaption(PhaseCaption(down));
    if (mirror)
        mirror->SetCaption(button->Caption());
    m_image.SetPolarity(edit.Channel, down ? 1 : 0);
    ShowLinkedPolarity(edit.Channel, down);
}

// ---------------------------------------------------------------------------
// Linked display

// An output's strip on its own page first, then every member's strip on the
// Gain page.
template <typename Show>
void StripEditor::ForLinkedStrips(int channel, Show show) const
{
    const int base = IsOutputChannel(channel) ? 4 : 0;
    ForLinked(m_image.GetLinkMask(channel), [&](int k) {
        const int member = base + k;
        if (const std::optional<OutputChannel> out = OutputChannel::FromChannel(member))
            show(*m_pages.Outputs[size_t(out->Index())].Strip);
        show(*m_pages.Gain.Strips[size_t(member)]);
        return true;
    });
}

// With Updating set, so that moving the members' faders by program runs no
// handler.
template <typename Show>
void StripEditor::ForLinkedUpdating(int channel, Show show)
{
    UpdatingScope updating(m_conv);
    ForLinked(m_image.GetLinkMask(channel), show);
}

void StripEditor::ShowLinkedGain(int channel, int position)
{
    UpdatingScope updating(m_conv);
    const QString text = GainText(position);
    ForLinkedStrips(channel, [&](TChannelStrip &strip) {
        strip.Box()->setText(text);
        strip.Fader()->SetPosition(position);
    });
}

void StripEditor::ShowLinkedPolarity(int channel, bool inverted)
{
    const QString caption = PhaseCaption(inverted);
    ForLinkedStrips(channel, [&](TChannelStrip &strip) {
        strip.Phase()->SetDown(inverted);
        strip.Phase()->SetCaption(caption);
    });
}

void StripEditor::ShowLinkedMute(int channel, bool muted)
{
    ForLinkedStrips(channel, [&](TChannelStrip &strip) { strip.Mute()->SetDown(muted); });
}

void StripEditor::ShowLinkedDelay(OutputChannel output, int samples, int imageLeft)
{
    const QString text = DelayText(samples, m_image.GetDelayUnit());
    ForLinkedUpdating(output.Channel(), [&](int k) {
        m_window.DrawDelayLine(OutputChannel(k));
        const DelayLineControls &d = m_pages.Delay.Lines[size_t(k)];
        d.Handle->move(imageLeft, d.Handle->y());
        d.Time->move(d.Handle->x() + d.Handle->width(), d.Time->y());
        d.Line->setText(DelayDashes(imageLeft));
        d.Delay.Box->setText(text);
        d.Time->setText(text);
        d.Delay.Fader->SetPosition(samples);
        return true;
    });
}

void StripEditor::ShowLinkedComp(OutputChannel output, int kind, int value)
{
    if (kind < 0 || kind > 4)
        return;
    ForLinkedUpdating(output.Channel(), [&](int k) {
        // Ratio and knee: the edited output's own handler has set its controls.
        if (kind >= 3 && k == output.Index())
            return true;
        const DynamicsColumn &column = m_pages.Comp.Columns[size_t(k)];
        if (kind <= 2) {
            const FaderControls &f = CompFaderKind(column, kind);
            f.Fader->SetPosition(value);
            f.Box->setText(kind == 0 ? ThresholdText(value) : CompTimeText(value));
        } else {
            const StepControls &step = kind == 3 ? column.Ratio : column.Knee;
            step.UpDown->SetPosition(value);
            step.Box->setText(kind == 3 ? RatioText(value) : KneeText(value));
        }
        return true;
    });
}

void StripEditor::ShowLinkedGate(InputChannel input, int kind, int value)
{
    if (kind < 0 || kind > 3)
        return;
    ForLinkedUpdating(input.Channel(), [&](int k) {
        const FaderControls &f = GateKind(m_pages.Gate.Columns[size_t(k)], kind);
        f.Fader->SetPosition(value);
        f.Box->setText(kind == 0 ? ThresholdText(value) : GateTimeText(value));
        return true;
    });
}

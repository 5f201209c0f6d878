// The channel strips (gain, mute, polarity of every input and output), the
// linked display of a link group, and the level meters.

#include <QLabel>
#include <QRadioButton>

#include "connection/protocol/conversions.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/captions.h"
#include "editor/language/language.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/gateeditor.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/channelstrip.h"

namespace {

bool IsOutput(int c)
{
    return c >= 4 && c <= 7;
}

// The strip that a control of channel `c` sits on and its mirror: the strip
// on an output's own page with `onOutputPage`, else the Gain-page strip. Own
// is null for a channel that has no such strip, Mirror for an input.
struct StripPair
{
    TChannelStrip *Own = nullptr;
    TChannelStrip *Mirror = nullptr;
};

StripPair StripsOf(const PageControls &ui, int c, bool onOutputPage)
{
    const OutputPageControls *page = ui.Output(c);
    TChannelStrip *outputStrip = page ? page->Strip : nullptr;
    if (onOutputPage)
        return {outputStrip, outputStrip ? ui.GainStrip(c) : nullptr};
    return {ui.GainStrip(c), outputStrip};
}

// Runs `show` on every channel of a link group, lowest first: bit k of `mask`
// stands for channel k of `channel`'s side (input k, or output k + 1). Stops
// at the first member for which `show` returns false.
template <typename Show>
void ForLinked(uint16_t mask, int channel, Show show)
{
    const int base = channel < 4 ? 0 : 4;
    for (int k = 0; k < 4; ++k) {
        if ((mask & (1u << k)) && !show(base + k))
            return;
    }
}

// Runs `show` on the strips of every channel of a link group: an output's
// strip on its own page first, then every member's strip on the Gain page.
// Stops at the first member that has no strip.
template <typename Show>
void ForLinkedStrips(const PageControls &ui, uint16_t mask, int channel, Show show)
{
    ForLinked(mask, channel, [&](int c) {
        TChannelStrip *strip = ui.GainStrip(c);
        if (!strip)
            return false;
        if (const OutputPageControls *page = ui.Output(c))
            show(*page->Strip);
        show(*strip);
        return true;
    });
}

} // namespace

void TfmMain::WireStrips()
{
    for (TChannelStrip *s : m_pageUi.Gain.Strips) {
        TFader *f = s->Fader();
        TToggleButton *mute = s->Mute();
        TToggleButton *phase = s->Phase();
        connect(f, &TFader::Changed, this, [this, f] { isGainBackupInAChange(f); });
        connect(mute, &TToggleButton::Clicked, this, [this, mute] { rzbMuteBackupInAClick(mute); });
        connect(phase, &TToggleButton::Clicked, this, [this, phase] { rzbPhaseBackupInAClick(phase); });
    }
    for (const OutputPageControls &page : m_pageUi.Outputs) {
        TFader *f = page.Strip->Fader();
        TToggleButton *mute = page.Strip->Mute();
        TToggleButton *phase = page.Strip->Phase();
        connect(f, &TFader::Changed, this, [this, f] { isGainOut1Change(f); });
        connect(mute, &TToggleButton::Clicked, this, [this, mute] { rzbMuteOut1Click(mute); });
        connect(phase, &TToggleButton::Clicked, this, [this, phase] { rzbPhaseOut1Click(phase); });
    }
}

uint16_t TfmMain::GetLinkGroupMask(int channel)
{
    return Image().GetLinkMask(channel);
}

// ---------------------------------------------------------------------------
// Gain faders, mute and polarity buttons
//
// An output has a strip on the Gain page and one on its own page, each the
// other's mirror; an input has its Gain-page strip alone. A handler on an
// output's own page serves outputs only.

void TfmMain::isGainBackupInAChange(QObject *sender)
{
    StripGainChanged(sender, false);
}

void TfmMain::isGainOut1Change(QObject *sender)
{
    StripGainChanged(sender, true);
}

void TfmMain::rzbMuteBackupInAClick(QObject *sender)
{
    StripMuteClicked(sender, false);
}

void TfmMain::rzbMuteOut1Click(QObject *sender)
{
    StripMuteClicked(sender, true);
}

void TfmMain::rzbPhaseBackupInAClick(QObject *sender)
{
    StripPhaseClicked(sender, false);
}

void TfmMain::rzbPhaseOut1Click(QObject *sender)
{
    StripPhaseClicked(sender, true);
}

void TfmMain::StripGainChanged(QObject *sender, bool onOutputPage)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (Conn().IsUpdating() || !fader)
        return;
    const int p = fader->Position();
    const int c = TagOf(fader);
    const StripPair strips = StripsOf(m_pageUi, c, onOutputPage);
    if (!strips.Own)
        return;
    if (strips.Mirror) {
        // The mirror's own handler runs too: one move stores and sends the step twice, by design.
        strips.Mirror->Fader()->SetPosition(p);
    }
    strips.Own->Box()->setText(GainText(p));
    if (strips.Mirror)
        strips.Mirror->Box()->setText(GainText(p));
    Image().SetGain(c, GainPositionToStep(p));
    ShowLinkedGain(c, p);
}

void TfmMain::StripMuteClicked(QObject *sender, bool onOutputPage)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    const StripPair strips = StripsOf(m_pageUi, c, onOutputPage);
    if (onOutputPage && !strips.Own)
        return;
    const bool down = button->Down();
    if (strips.Mirror)
        strips.Mirror->Mute()->SetDown(down);
    Image().SetMute(c, down ? 1 : 0);
    ShowLinkedMute(c, down);
}

void TfmMain::StripPhaseClicked(QObject *sender, bool onOutputPage)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    const StripPair strips = StripsOf(m_pageUi, c, onOutputPage);
    if (onOutputPage && !strips.Own)
        return;
    const bool down = button->Down();
    TToggleButton *mirror = strips.Mirror ? strips.Mirror->Phase() : nullptr;
    if (mirror)
        mirror->SetDown(down);
    button->SetCaption(PhaseCaption(down));
    if (mirror)
        mirror->SetCaption(button->Caption());
    Image().SetPolarity(c, down ? 1 : 0);
    ShowLinkedPolarity(c, down);
}

// ---------------------------------------------------------------------------
// Linked display

void TfmMain::ShowLinkedGain(int channel, int position)
{
    UpdatingScope updating(Conn());
    const QString text = GainText(position);
    ForLinkedStrips(m_pageUi, GetLinkGroupMask(channel), channel, [&](TChannelStrip &strip) {
        strip.Box()->setText(text);
        strip.Fader()->SetPosition(position);
    });
}

void TfmMain::ShowLinkedDelay(int channel, int samples, int imageLeft)
{
    if (!IsOutput(channel))
        return;
    UpdatingScope updating(Conn());
    const QString text = DelayText(samples, Image().GetDelayUnit());
    ForLinked(GetLinkGroupMask(channel), channel, [&](int c) {
        DrawDelayLine(c);
        const DelayLineControls &d = *m_pageUi.DelayLine(c);
        d.Handle->move(imageLeft, d.Handle->y());
        d.Time->move(d.Handle->x() + d.Handle->width(), d.Time->y());
        d.Line->setText(DelayDashes(imageLeft));
        d.Delay.Box->setText(text);
        d.Time->setText(text);
        d.Delay.Fader->SetPosition(samples);
        return true;
    });
}

void TfmMain::ShowLinkedComp(int channel, int kind, int value)
{
    if (!IsOutput(channel) || kind < 0 || kind > 4)
        return;
    UpdatingScope updating(Conn());
    ForLinked(GetLinkGroupMask(channel), channel, [&](int c) {
        // Ratio and knee: the edited output's own handler has set its controls.
        if (kind >= 3 && c == channel)
            return true;
        const DynamicsColumn &column = *m_pageUi.CompColumn(c);
        if (kind <= 2) {
            static constexpr FaderControls DynamicsColumn::*faders[] = {
                &DynamicsColumn::Threshold, &DynamicsColumn::Attack, &DynamicsColumn::Release};
            const FaderControls &f = column.*faders[kind];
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

void TfmMain::ShowLinkedGate(int channel, int kind, int value)
{
    if (channel < 0 || channel > 3 || kind < 0 || kind > 3)
        return;
    UpdatingScope updating(Conn());
    ForLinked(GetLinkGroupMask(channel), channel, [&](int c) {
        const FaderControls &f = GateKind(*m_pageUi.GateColumn(c), kind);
        f.Fader->SetPosition(value);
        f.Box->setText(kind == 0 ? ThresholdText(value) : GateTimeText(value));
        return true;
    });
}

void TfmMain::ShowLinkedPolarity(int channel, bool inverted)
{
    const QString caption = PhaseCaption(inverted);
    ForLinkedStrips(m_pageUi, GetLinkGroupMask(channel), channel, [&](TChannelStrip &strip) {
        strip.Phase()->SetDown(inverted);
        strip.Phase()->SetCaption(caption);
    });
}

void TfmMain::ShowLinkedMute(int channel, bool muted)
{
    ForLinkedStrips(m_pageUi, GetLinkGroupMask(channel), channel,
                    [&](TChannelStrip &strip) { strip.Mute()->SetDown(muted); });
}

// ---------------------------------------------------------------------------
// Level meters

void TfmMain::ShowLevels(const LevelReading &levels)
{
    for (int c = 0; c < 8; ++c) {
        const int count = levels.Segments[size_t(c)];
        TChannelStrip *strip = m_pageUi.GainStrip(c);
        if (!IsOutput(c)) {
            strip->Level()->SetPosition(count);
            m_pageUi.GateColumn(c)->Level->SetPosition(count);
            if (c == SelectedInput)
                m_pageUi.Gate.Level->SetPosition(count);
            continue;
        }
        const DynamicsColumn &comp = *m_pageUi.CompColumn(c);
        const TChannelStrip &own = *m_pageUi.Output(c)->Strip;
        comp.Level->SetPosition(count);
        strip->Level()->SetPosition(count);
        own.Level()->SetPosition(count);
        const int lamp = LimiterLamp(levels.LimiterBits, c - 4, comp.Ratio.UpDown->Position()) ? 1 : 0;
        comp.Limit->SetPosition(lamp);
        strip->Limit()->SetPosition(lamp);
        if (c == SelectedOutput) {
            m_pageUi.Comp.Limit->SetPosition(lamp);
            m_pageUi.Comp.Level->SetPosition(count);
        }
    }
}

void TfmMain::ClearLevels()
{
    for (int c = 0; c < 8; ++c) {
        TChannelStrip *strip = m_pageUi.GainStrip(c);
        if (IsOutput(c)) {
            const DynamicsColumn &comp = *m_pageUi.CompColumn(c);
            const TChannelStrip &own = *m_pageUi.Output(c)->Strip;
            for (LProgressBar *m : {own.Level(), strip->Level(), comp.Level, own.Limit(), strip->Limit(),
                                    comp.Limit})
                m->SetPosition(0);
        } else {
            for (LProgressBar *m : {strip->Level(), m_pageUi.GateColumn(c)->Level})
                m->SetPosition(0);
        }
    }
    for (LProgressBar *m : {m_pageUi.Gate.Level, m_pageUi.Comp.Level, m_pageUi.Comp.Limit})
        m->SetPosition(0);
}

void TfmMain::ShowInputSwitch(bool selectable)
{
    for (int c = 0; c < 4; ++c) {
        const TChannelStrip &strip = *m_pageUi.GainStrip(c);
        QRadioButton *a = strip.SwitchA();
        QRadioButton *b = strip.SwitchB();
        QLabel *label = strip.Title();
        if (selectable) {
            label->hide();
            label->move(label->x(), -20);
            label->lower();
            a->show();
            b->show();
        } else {
            a->hide();
            b->hide();
            label->move(label->x(), 4);
            label->show();
            label->raise();
        }
    }
}

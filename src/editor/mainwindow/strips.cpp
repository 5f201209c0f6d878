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
#include "editor/mainwindow/session.h"

namespace {


bool IsOutput(int c) { return c >= 4 && c <= 7; }

} // namespace

void TfmMain::WireStrips()
{
    for (int c = 0; c < 8; ++c) {
        const char *side = IsOutput(c) ? "Out" : "In";
        auto name = [&](const char *prefix) { return QByteArray(prefix) + side; };
        if (auto *f = FindCh<TFader>(name("isGainBackup").constData(), c))
            connect(f, &TFader::Changed, this, [this, f] { isGainBackupInAChange(f); });
        if (auto *b = FindCh<TToggleButton>(name("rzbMuteBackup").constData(), c))
            connect(b, &TToggleButton::Clicked, this, [this, b] { rzbMuteBackupInAClick(b); });
        if (auto *b = FindCh<TToggleButton>(name("rzbPhaseBackup").constData(), c))
            connect(b, &TToggleButton::Clicked, this, [this, b] { rzbPhaseBackupInAClick(b); });
        if (!IsOutput(c))
            continue;
        if (auto *f = FindCh<TFader>("isGainOut", c))
            connect(f, &TFader::Changed, this, [this, f] { isGainOut1Change(f); });
        if (auto *b = FindCh<TToggleButton>("rzbMuteOut", c))
            connect(b, &TToggleButton::Clicked, this, [this, b] { rzbMuteOut1Click(b); });
        if (auto *b = FindCh<TToggleButton>("rzbPhaseOut", c))
            connect(b, &TToggleButton::Clicked, this, [this, b] { rzbPhaseOut1Click(b); });
    }
}

uint16_t TfmMain::GetLinkGroupMask(int channel)
{
    return Image().GetLinkMask(channel);
}

// ---------------------------------------------------------------------------
// Gain faders

void TfmMain::isGainBackupInAChange(QObject *sender)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (Conn().IsUpdating() || !fader)
        return;
    const int p = fader->Position();
    const int c = TagOf(fader);
    if (IsOutput(c)) {
        auto *backupBox = FindCh<TValueBox>("cvdGainBackupOut", c);
        auto *box = FindCh<TValueBox>("cvdGainOut", c);
        auto *mirror = FindCh<TFader>("isGainOut", c);
        if (!backupBox || !box || !mirror)
            return;
        // The mirror's own handler runs too: one move stores and sends the step twice, by design.
        mirror->SetPosition(p);
        backupBox->setText(GainText(p));
        box->setText(GainText(p));
    } else {
        auto *box = FindCh<TValueBox>("cvdGainBackupIn", c);
        if (!box)
            return;
        box->setText(GainText(p));
    }
    Image().SetGain(c, GainPositionToStep(p));
    ShowLinkedGain(c, p);
}

void TfmMain::isGainOut1Change(QObject *sender)
{
    auto *fader = qobject_cast<TFader *>(sender);
    if (Conn().IsUpdating() || !fader)
        return;
    const int p = fader->Position();
    const int c = TagOf(fader);
    auto *box = FindCh<TValueBox>("cvdGainOut", c);
    auto *backupBox = FindCh<TValueBox>("cvdGainBackupOut", c);
    auto *mirror = FindCh<TFader>("isGainBackupOut", c);
    if (!IsOutput(c) || !box || !backupBox || !mirror)
        return;
    // The mirror's own handler runs too: one move stores and sends the step twice, by design.
    mirror->SetPosition(p);
    box->setText(GainText(p));
    backupBox->setText(GainText(p));
    Image().SetGain(c, GainPositionToStep(p));
    ShowLinkedGain(c, p);
}

// ---------------------------------------------------------------------------
// Mute and polarity buttons

void TfmMain::rzbMuteBackupInAClick(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    const bool down = button->Down();
    if (IsOutput(c)) {
        auto *mirror = FindCh<TToggleButton>("rzbMuteOut", c);
        if (!mirror)
            return;
        mirror->SetDown(down);
    }
    Image().SetMute(c, down ? 1 : 0);
    ShowLinkedMute(c, down);
}

void TfmMain::rzbMuteOut1Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    auto *mirror = FindCh<TToggleButton>("rzbMuteBackupOut", c);
    if (!IsOutput(c) || !mirror)
        return;
    const bool down = button->Down();
    mirror->SetDown(down);
    Image().SetMute(c, down ? 1 : 0);
    ShowLinkedMute(c, down);
}

void TfmMain::rzbPhaseBackupInAClick(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    const bool down = button->Down();
    TToggleButton *mirror = nullptr;
    if (IsOutput(c)) {
        mirror = FindCh<TToggleButton>("rzbPhaseOut", c);
        if (!mirror)
            return;
        mirror->SetDown(down);
    }
    button->SetCaption(PhaseCaption(down));
    if (mirror)
        mirror->SetCaption(button->Caption());
    Image().SetPolarity(c, down ? 1 : 0);
    ShowLinkedPolarity(c, down);
}

void TfmMain::rzbPhaseOut1Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int c = TagOf(button);
    auto *mirror = FindCh<TToggleButton>("rzbPhaseBackupOut", c);
    if (!IsOutput(c) || !mirror)
        return;
    const bool down = button->Down();
    mirror->SetDown(down);
    button->SetCaption(PhaseCaption(down));
    mirror->SetCaption(button->Caption());
    Image().SetPolarity(c, down ? 1 : 0);
    ShowLinkedPolarity(c, down);
}

// ---------------------------------------------------------------------------
// Linked display

void TfmMain::ShowLinkedGain(int channel, int position)
{
    UpdatingScope updating(Conn());
    const uint16_t m = GetLinkGroupMask(channel);
    const int base = channel < 4 ? 0 : 4;
    const QString text = GainText(position);
    for (int k = 0; k < 4; ++k) {
        if (!(m & (1u << k)))
            continue;
        const int c = base + k;
        if (IsOutput(c)) {
            auto *box = FindCh<TValueBox>("cvdGainOut", c);
            auto *backupBox = FindCh<TValueBox>("cvdGainBackupOut", c);
            auto *fader = FindCh<TFader>("isGainOut", c);
            auto *backup = FindCh<TFader>("isGainBackupOut", c);
            if (!box || !backupBox || !fader || !backup)
                return;
            box->setText(text);
            backupBox->setText(text);
            fader->SetPosition(position);
            backup->SetPosition(position);
        } else {
            auto *box = FindCh<TValueBox>("cvdGainBackupIn", c);
            auto *fader = FindCh<TFader>("isGainBackupIn", c);
            if (!box || !fader)
                return;
            box->setText(text);
            fader->SetPosition(position);
        }
    }
}

void TfmMain::ShowLinkedDelay(int channel, int samples, int imageLeft)
{
    if (!IsOutput(channel))
        return;
    UpdatingScope updating(Conn());
    const uint16_t m = GetLinkGroupMask(channel);
    const QString text = DelayText(samples, Image().GetDelayUnit());
    for (int k = 0; k < 4; ++k) {
        if (!(m & (1u << k)))
            continue;
        const int c = 4 + k;
        DrawDelayLine(c);
        auto *image = FindCh<QLabel>("imDelayOut", c);
        auto *time = FindCh<QLabel>("lbFftDelayTimeOut", c);
        auto *line = FindCh<QLabel>("lbDelayLineOut", c);
        auto *box = FindCh<TValueBox>("cvdDelayOut", c);
        auto *fader = FindCh<TFader>("isDelayOut", c);
        if (!image || !time || !line || !box || !fader)
            return;
        image->move(imageLeft, image->y());
        time->move(image->x() + image->width(), time->y());
        line->setText(DelayDashes(imageLeft));
        box->setText(text);
        time->setText(text);
        fader->SetPosition(samples);
    }
}

void TfmMain::ShowLinkedComp(int channel, int kind, int value)
{
    if (!IsOutput(channel) || kind < 0 || kind > 4)
        return;
    UpdatingScope updating(Conn());
    const uint16_t m = GetLinkGroupMask(channel);
    for (int k = 0; k < 4; ++k) {
        const int c = 4 + k;
        if (!(m & (1u << k)) || (kind >= 3 && c == channel))
            continue;
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            static const char *const faders[] = {"isCompThresholdOut", "isCompAttackOut", "isCompReleaseOut"};
            static const char *const boxes[] = {"cvdCompThresholdOut", "cvdCompAttackOut", "cvdCompReleaseOut"};
            auto *fader = FindCh<TFader>(faders[kind], c);
            auto *box = FindCh<TValueBox>(boxes[kind], c);
            if (!fader || !box)
                return;
            fader->SetPosition(value);
            box->setText(kind == 0 ? ThresholdText(value) : CompTimeText(value));
            break;
        }
        default: {
            auto *ud = FindCh<TUpDown>(kind == 3 ? "udCompRatioOut" : "udCompKneeOut", c);
            auto *box = FindCh<TValueBox>(kind == 3 ? "cvdCompRatioOut" : "cvdCompKneeOut", c);
            if (!ud || !box)
                return;
            ud->SetPosition(value);
            box->setText(kind == 3 ? RatioText(value) : KneeText(value));
            break;
        }
        }
    }
}

void TfmMain::ShowLinkedGate(int channel, int kind, int value)
{
    if (channel < 0 || channel > 3 || kind < 0 || kind > 3)
        return;
    UpdatingScope updating(Conn());
    static const char *const faders[] = {"isGateThresholdIn", "isGateAttackIn", "isGateReleaseIn", "isGateHoldIn"};
    static const char *const boxes[] = {"cvdGateThresholdIn", "cvdGateAttackIn", "cvdGateReleaseIn", "cvdGateHoldIn"};
    const uint16_t m = GetLinkGroupMask(channel);
    for (int c = 0; c < 4; ++c) {
        if (!(m & (1u << c)))
            continue;
        auto *fader = FindCh<TFader>(faders[kind], c);
        auto *box = FindCh<TValueBox>(boxes[kind], c);
        if (!fader || !box)
            return;
        fader->SetPosition(value);
        box->setText(kind == 0 ? ThresholdText(value) : GateTimeText(value));
    }
}

void TfmMain::ShowLinkedPolarity(int channel, bool inverted)
{
    const uint16_t m = GetLinkGroupMask(channel);
    const int base = channel < 4 ? 0 : 4;
    const QString caption = PhaseCaption(inverted);
    for (int k = 0; k < 4; ++k) {
        if (!(m & (1u << k)))
            continue;
        const int c = base + k;
        if (IsOutput(c)) {
            auto *phase = FindCh<TToggleButton>("rzbPhaseOut", c);
            auto *backup = FindCh<TToggleButton>("rzbPhaseBackupOut", c);
            if (!phase || !backup)
                return;
            phase->SetDown(inverted);
            backup->SetDown(inverted);
            phase->SetCaption(caption);
            backup->SetCaption(caption);
        } else {
            auto *phase = FindCh<TToggleButton>("rzbPhaseBackupIn", c);
            if (!phase)
                return;
            phase->SetDown(inverted);
            phase->SetCaption(caption);
        }
    }
}

void TfmMain::ShowLinkedMute(int channel, bool muted)
{
    const uint16_t m = GetLinkGroupMask(channel);
    const int base = channel < 4 ? 0 : 4;
    for (int k = 0; k < 4; ++k) {
        if (!(m & (1u << k)))
            continue;
        const int c = base + k;
        if (IsOutput(c)) {
            auto *mute = FindCh<TToggleButton>("rzbMuteOut", c);
            auto *backup = FindCh<TToggleButton>("rzbMuteBackupOut", c);
            if (!mute || !backup)
                return;
            mute->SetDown(muted);
            backup->SetDown(muted);
        } else {
            auto *mute = FindCh<TToggleButton>("rzbMuteBackupIn", c);
            if (!mute)
                return;
            mute->SetDown(muted);
        }
    }
}

// ---------------------------------------------------------------------------
// Level meters

void TfmMain::ShowLevels(const LevelReading &levels)
{
    auto *gateLarge = Find<LProgressBar>(QStringLiteral("pbLevelGateIn"));
    auto *compLarge = Find<LProgressBar>(QStringLiteral("pbLevelCompOut"));
    auto *limitLarge = Find<LProgressBar>(QStringLiteral("pbLimitCompOut"));
    if (!gateLarge || !compLarge || !limitLarge)
        return;
    for (int c = 0; c < 8; ++c) {
        const int count = levels.Segments[size_t(c)];
        if (!IsOutput(c)) {
            auto *backup = FindCh<LProgressBar>("pbLevelBackupIn", c);
            auto *gate = FindCh<LProgressBar>("pbLevelGateIn", c);
            if (!backup || !gate)
                return;
            backup->SetPosition(count);
            gate->SetPosition(count);
            if (c == SelectedInput)
                gateLarge->SetPosition(count);
            continue;
        }
        auto *comp = FindCh<LProgressBar>("pbLevelCompOut", c);
        auto *backup = FindCh<LProgressBar>("pbLevelBackupOut", c);
        auto *out = FindCh<LProgressBar>("pbLevelOut", c);
        auto *ratio = FindCh<TUpDown>("udCompRatioOut", c);
        auto *limitComp = FindCh<LProgressBar>("pbLimitCompOut", c);
        auto *limitBackup = FindCh<LProgressBar>("pbLimitBackupOut", c);
        if (!comp || !backup || !out || !ratio || !limitComp || !limitBackup)
            return;
        comp->SetPosition(count);
        backup->SetPosition(count);
        out->SetPosition(count);
        const int lamp = LimiterLamp(levels.LimiterBits, c - 4, ratio->Position()) ? 1 : 0;
        limitComp->SetPosition(lamp);
        limitBackup->SetPosition(lamp);
        if (c == SelectedOutput) {
            limitLarge->SetPosition(lamp);
            compLarge->SetPosition(count);
        }
    }
}

void TfmMain::ClearLevels()
{
    for (int c = 0; c < 8; ++c) {
        static const char *const outputs[] = {"pbLevelOut", "pbLevelBackupOut", "pbLevelCompOut",
                                              "pbLimitOut", "pbLimitBackupOut", "pbLimitCompOut"};
        static const char *const inputs[] = {"pbLevelBackupIn", "pbLevelGateIn"};
        if (IsOutput(c)) {
            for (const char *n : outputs) {
                auto *m = FindCh<LProgressBar>(n, c);
                if (!m)
                    return;
                m->SetPosition(0);
            }
        } else {
            for (const char *n : inputs) {
                auto *m = FindCh<LProgressBar>(n, c);
                if (!m)
                    return;
                m->SetPosition(0);
            }
        }
    }
    for (const char *n : {"pbLevelGateIn", "pbLevelCompOut", "pbLimitCompOut"}) {
        auto *m = Find<LProgressBar>(QLatin1String(n));
        if (!m)
            return;
        m->SetPosition(0);
    }
}

void TfmMain::ShowInputSwitch(bool selectable)
{
    for (int c = 0; c < 4; ++c) {
        auto *a = FindCh<QRadioButton>("rzrSwitchAIn", c);
        auto *b = FindCh<QRadioButton>("rzrSwitchBIn", c);
        auto *label = FindCh<QLabel>("lbGainBackupIn", c);
        if (!a || !b || !label)
            return;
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

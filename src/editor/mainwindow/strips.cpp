// The level meters of the channel strips and of the compressor and gate
// pages, and the input switch of the Gain page.

#include <QLabel>
#include <QRadioButton>

#include "connection/protocol/conversions.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/tupdown.h"
#include "editor/mainwindow/fmain.h"
#include "editor/pages/channelstrip.h"

namespace {

// Channels 0..3 are inputs and 4..7 outputs, the split every level loop below branches on.
bool IsOutput(int c)
{
    return c >= 4 && c <= 7;
}

} // namespace

// ---------------------------------------------------------------------------
// Level meters

void TfmMain::ShowLevels(const LevelReading &levels)
{
    // Each reading feeds several meters. An input's count goes to its Gain strip and gate column;
    // an output's goes to its Gain strip, own-page strip and compressor column. The shared Gate
    // and Comp page meters follow only the selected channel.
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
        // The lamp uses the output's place 0..3 and its compressor ratio position. The 0 or 1
        // result goes to the compressor column and the Gain strip only, and the own-page strip's
        // lamp is not written.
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
    // Zeroes every meter and lamp ShowLevels writes, so no old reading stays lit.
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
    // The Gate and Comp page meters exist once, not per channel, so they are cleared after the
    // loop.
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
        // The A/B radio buttons take the title's place. The label is hidden, moved above the strip
        // to y -20 and lowered beneath the buttons. Going back hides the buttons and restores the
        // label at y 4, raised on top.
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

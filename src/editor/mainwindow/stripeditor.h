#pragma once

#include <QObject>

#include <cstdint>

#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class Connection;
class LUnitControl;

// The channel strips: the gain fader, mute and polarity buttons of every
// input on the Gain page and of every output there and on its own page (an
// output's two strips mirror each other), and the linked display, which
// writes an edited value into the controls of every channel of the edited
// channel's link group.
class StripEditor : public QObject
{
    Q_OBJECT
public:
    // What the strips need from the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // Places the time label and the dashes of an output's delay line
        // from where its handle image is.
        virtual void DrawDelayLine(OutputChannel output) = 0;
    };

    // `pages` are the controls the strips edit and show linked values in;
    // `conversation` holds the Updating flag.
    StripEditor(const PageControls &pages, LUnitControl &image, Connection &conversation, Window &window);

    // The Gain page's faders, mute and polarity buttons.
    void isGainBackupInAChange(InputChannel input) { GainChanged(OnGainPage(input)); }
    void isGainBackupInAChange(OutputChannel output) { GainChanged(OnGainPage(output)); }
    void rzbMuteBackupInAClick(InputChannel input) { MuteClicked(OnGainPage(input)); }
    void rzbMuteBackupInAClick(OutputChannel output) { MuteClicked(OnGainPage(output)); }
    void rzbPhaseBackupInAClick(InputChannel input) { PhaseClicked(OnGainPage(input)); }
    void rzbPhaseBackupInAClick(OutputChannel output) { PhaseClicked(OnGainPage(output)); }
    // The same on an output's own page.
    void isGainOut1Change(OutputChannel output) { GainChanged(OnOutputPage(output)); }
    void rzbMuteOut1Click(OutputChannel output) { MuteClicked(OnOutputPage(output)); }
    void rzbPhaseOut1Click(OutputChannel output) { PhaseClicked(OnOutputPage(output)); }

    // The linked display of the other pages' edits: the delay in samples
    // with the left edge of the handle image; the compressor's kind 0
    // threshold, 1 attack, 2 release, 3 ratio, 4 knee; the gate's kind 0
    // threshold, 1 attack, 2 release, 3 hold.
    void ShowLinkedDelay(OutputChannel output, int samples, int imageLeft);
    void ShowLinkedComp(OutputChannel output, int kind, int value);
    void ShowLinkedGate(InputChannel input, int kind, int value);

private:
    // An edit on one strip: the channel number of the image, the strip the
    // edited control sits on and its mirror (null for an input).
    struct StripEdit
    {
        int Channel = 0;
        TChannelStrip *Own = nullptr;
        TChannelStrip *Mirror = nullptr;
    };
    template <class Channel>
    using Handler = void (StripEditor::*)(Channel);
    template <class Channel>
    void Wire(TChannelStrip *strip, Channel channel, Handler<Channel> gain, Handler<Channel> mute,
              Handler<Channel> phase);
    StripEdit OnGainPage(InputChannel input) const;
    StripEdit OnGainPage(OutputChannel output) const;
    StripEdit OnOutputPage(OutputChannel output) const;
    void GainChanged(const StripEdit &edit);
    void MuteClicked(const StripEdit &edit);
    void PhaseClicked(const StripEdit &edit);
    void ShowLinkedGain(int channel, int position);
    void ShowLinkedPolarity(int channel, bool inverted);
    void ShowLinkedMute(int channel, bool muted);
    // Runs `show` on the strips of every channel of `channel`'s link group.
    template <typename Show>
    void ForLinkedStrips(int channel, Show show) const;
    // Runs `show` on the place (0..3) of every channel of `channel`'s link
    // group among its side's channels.
    template <typename Show>
    void ForLinkedUpdating(int channel, Show show);

    const PageControls &m_pages;
    LUnitControl &m_image;
    Connection &m_conv;
    Window &m_window;
};

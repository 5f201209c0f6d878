#pragma once

#include <QByteArray>

#include <cstdint>

// What the link, copy and channel-name dialogs ask of the main window.
// Channels are 0..3 for the inputs InA..InD and 4..7 for the outputs
// Out1..Out4; a link word holds bit (channel mod 4) of each channel of its
// side that belongs to the channel's group.
class ChannelHost
{
public:
    virtual ~ChannelHost() = default;

    // The channel's own link word, as stored.
    virtual uint16_t GetLinkWord(int channel) = 0;
    // Stores the word and sends it.
    virtual void SetChannelLink(int channel, uint16_t word) = 0;
    // Copies every setting of `from` onto `to`; with `refresh` the window is
    // filled again afterwards (online: after the processor's answer).
    virtual void CopyChannel(int from, int to, bool refresh) = 0;
    // The page-button caption of `member` as a follower of `leader`.
    virtual void UpdateLinkCaptions(int leader, int member) = 0;
    // Reads the processor's state again after the links changed.
    virtual void RereadAfterLink() = 0;
    // Shows or hides an output's overlay buttons on the other pages.
    virtual void UpdateOverlayButtons(int channel, bool leads) = 0;
    // Shows the Gain page with its page button down.
    virtual void ShowGainPage() = 0;

    // The 8 stored name bytes.
    virtual QByteArray GetChannelName(int channel) = 0;
    // Shows, stores and sends a name of 8 bytes, padded with zero bytes.
    virtual void ApplyChannelName(int channel, const QByteArray &name) = 0;
};

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The texts the main window writes beside its faders and up-downs, and the
// small numeric rules of its strips. Pure functions: no widgets.

// Fader position -280..120 (gain step - 280): "+0.0dB", "-25.0dB".
QString GainText(int position);
// Gate or compressor threshold fader position (stored value - 180).
QString ThresholdText(int position);
// Gate attack/release/hold: "%dms" of position + 1.
QString GateTimeText(int position);
// Compressor attack/release: "%3dms" of position + 1.
QString CompTimeText(int position);
// Compressor ratio up-down 0..15: "Limit" or "1:" and the ratio name.
QString RatioText(int position);
// Compressor knee up-down: "%ddB".
QString KneeText(int position);
// Cut frequency bar position (frequency index): "1.00KHz", "999.9Hz".
QString CutFreqText(int index);
// Preset number: "F00" for the factory preset, "U01".."U30" otherwise.
QString PresetNumberText(int preset);
// Delay in samples in the unit 0 ms, 1 m, 2 ft; another unit shows ms.
QString DelayText(int samples, int unit);
// Left edge of a delay indicator image for a sample count on a line label
// of the given width.
int DelayImageLeft(int samples, int lineWidth);
// The dash line of a delay indicator at `imageLeft`: (left - 40) / 6 dashes,
// at most 254, none when the image stands left of the line's start.
QString DelayDashes(int imageLeft);
// The slope list entry (0..9) of a slope code; none for bypass (0) and for
// the codes the ten-entry list cannot show (11..20 and beyond).
std::optional<int> SlopeListIndex(int slopeCode);
// A channel's name or preset name from its bytes, cut at the first zero byte
// and at most maxChars long; control bytes show as blanks.
QString DeviceNameText(const uint8_t *bytes, int count, int maxChars);
// Name of a per-channel control: prefix and "A".."D" for an input (0..3),
// "1".."4" for an output (4..7); empty for another channel.
QString ChannelControlName(const QString &prefix, int channel);

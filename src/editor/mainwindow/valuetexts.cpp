/*
 * Formats control positions as the texts shown beside faders and up-downs, and computes the small
 * numbers of the strips: delay-indicator placement, slope list index and per-channel control
 * names. Each function maps its inputs to a string or a number without touching any widget.
 * DelayText, DelayImageLeft and DelayDashes share the same sample scale of 0..32640.
 */
#include "editor/mainwindow/valuetexts.h"

#include <algorithm>

#include "connection/protocol/constants.h"
#include "connection/protocol/conversions.h"

QString GainText(int position)
{
    if (position >= 0)
        return QString::asprintf("+%3.1fdB", position * 0.1);
    const int m = -position;
    // Negative positions step 0.1 dB down to -20 dB and 0.5 dB beyond. For example, -250 gives 20
    // + 50 × 0.5 = "-45.0dB", and -280 gives "-60.0dB".
    const double db = m <= 200 ? m * 0.1 : 20.0 + (m - 200) * 0.5;
    return QString::asprintf("-%3.1fdB", db);
}

QString ThresholdText(int position)
{
    // Each step is half a dB, so -40 shows "-20.0dB" and 0 shows "+0.0dB".
    return QString::asprintf("%+1.1fdB", position * 0.5);
}

QString GateTimeText(int position)
{
    return QString::asprintf("%dms", position + 1);
}

QString CompTimeText(int position)
{
    return QString::asprintf("%3dms", position + 1);
}

QString RatioText(int position)
{
    // Position 15 and above shows "Limit"; negatives fall back to row 0 of RatioNames.
    if (position >= 15)
        return QStringLiteral("Limit");
    position = std::max(position, 0);
    return QStringLiteral("1:") + QLatin1String(RatioNames[size_t(position)]);
}

QString KneeText(int position)
{
    return QString::asprintf("%ddB", position);
}

QString CutFreqText(int index)
{
    const float f = float(IndexToFreq(index));
    // 1500 Hz shows "1.50KHz"; 250 Hz shows "250.0Hz".
    if (f >= 1000.0f)
        return QString::asprintf("%4.2f", double(f) * 0.001) + QStringLiteral("KHz");
    return QString::asprintf("%4.1f", double(f)) + QStringLiteral("Hz");
}

QString PresetNumberText(int preset)
{
    // Zero and negatives take the F prefix, so 0 shows "F00" and 5 shows "U05".
    if (preset >= 1)
        return QString::asprintf("U%02d", preset);
    return QString::asprintf("F%02d", preset);
}

QString DelayText(int samples, int unit)
{
    switch (unit) {
    case 1:
        return QString::asprintf("%4.3f m", samples * 343.5 / 48.0 * 0.001);
    case 2:
        return QString::asprintf("%4.3f ft", samples * 343.5 / 48.0 * 3.2808 * 0.001);
    default:
        return QString::asprintf("%4.3f ms", samples / 48.0);
    }
}

int DelayImageLeft(int samples, int lineWidth)
{
    // A line narrower than its margins keeps every image at its start.
    return int(qint64(samples) * std::max(lineWidth - 90, 0) / 32640) + 40;
}

QString DelayDashes(int imageLeft)
{
    // An image at 450 gives (450 - 40) / 6 = 68 dashes.
    const int count = std::clamp((imageLeft - 40) / 6, 0, 254);
    return QString(count, QLatin1Char('-'));
}

std::optional<int> SlopeListIndex(int slopeCode)
{
    if (slopeCode >= 1 && slopeCode <= 10)
        return slopeCode - 1;
    return std::nullopt;
}

QString DeviceNameText(const uint8_t *bytes, int count, int maxChars)
{
    return DeviceNameToWide(bytes, count, maxChars);
}

QString ChannelControlName(const QString &prefix, int channel)
{
    // Channel 2 gives prefix + "C"; channel 5 gives prefix + "2".
    if (channel >= 0 && channel <= 3)
        return prefix + QChar(u'A' + channel);
    if (channel >= 4 && channel <= 7)
        return prefix + QChar(u'1' + channel - 4);
    return {};
}

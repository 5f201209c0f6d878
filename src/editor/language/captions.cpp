/*
 * Builds the captions that depend on state by picking a language key from a flag or a channel
 * number and reading its text with GetLangText.
 */
#include "editor/language/captions.h"

#include "editor/language/language.h"

#include <algorithm>

QString PhaseCaption(bool down)
{
    return GetLangText(down ? QStringLiteral("SID_PHASE_ON") : QStringLiteral("SID_PHASE_OFF"));
}

QString LinkCaption(bool online)
{
    return GetLangText(online ? QStringLiteral("SID_ONLINE") : QStringLiteral("SID_OFFLINE"));
}

QString ConnectedCaption(bool online)
{
    return GetLangText(online ? QStringLiteral("SID_DISCONNECT") : QStringLiteral("SID_CONNECT"));
}

QString GateHeading(int selectedInput)
{
    const int input = std::clamp(selectedInput, 0, 3);
    // Channel 2 gives "In C" followed by two blanks and the gate text; the clamp keeps the letter
    // between A and D.
    return QStringLiteral("In ") + QChar(char16_t(u'A' + input)) + QStringLiteral("  ") + GetLangText(QStringLiteral("SID_GATE"));
}

QString CompHeading(int selectedOutput)
{
    const int output = std::clamp(selectedOutput, 4, 7);
    // Channels 4 to 7 show as outputs 1 to 4; channel 6 gives "Out 3".
    return QStringLiteral("Out ") + QString::number(output - 3) + QStringLiteral("  ") + GetLangText(QStringLiteral("SID_COMP"));
}

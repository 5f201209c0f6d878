/*
 * Builds a 50-row band table with nine types: EqTypeNames entries 0 to 2, four literal filter
 * names, then entries 5 and 6.
 */
#include "controls/panels/mypeqtype8.h"

#include "connection/protocol/constants.h"

TMyPEQType8::TMyPEQType8(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{50,
                                    Names({EqTypeNames[0], EqTypeNames[1], EqTypeNames[2],
                                           " HPF -6dB   ", " HPF -12dB  ", " LPF -6dB   ",
                                           " LPF -12dB  ", EqTypeNames[5], EqTypeNames[6]}),
                                    false, false, false, false},
                   parent)
{
}

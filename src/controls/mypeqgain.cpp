/*
 * Builds a band table of up to 50 rows whose type list holds the first five EqTypeNames entries.
 */
#include "controls/mypeqgain.h"

#include "connection/constants.h"

TMyPEQGain::TMyPEQGain(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{50,
                                    Names({EqTypeNames[0], EqTypeNames[1], EqTypeNames[2],
                                           EqTypeNames[3], EqTypeNames[4]}),
                                    false, true, false, false},
                   parent)
{
}

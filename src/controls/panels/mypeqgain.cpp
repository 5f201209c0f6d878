/*
 * Builds a 50-row band table with the first five type names.
 */
#include "controls/panels/mypeqgain.h"

TMyPEQGain::TMyPEQGain(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{50, FirstTypeNames(5), false, true, false, false},
                   parent)
{
}

#include "controls/panels/mypeqallpass.h"

TMyPEQAllpass::TMyPEQAllpass(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{50, FirstTypeNames(7), false, false, false, false},
                   parent)
{
}

#pragma once

#include "controls/panels/peqbandtable.h"

// The band table of an output's equaliser: up to 50 rows, seven types
// (Peak, Low Shelf, High Shelf, Low Cut, High Cut, Allpass 1, Allpass 2),
// gain on the 0.1 dB grid.
class TMyPEQAllpass : public PeqBandTable
{
    Q_OBJECT
public:
    explicit TMyPEQAllpass(QWidget *parent = nullptr);
};

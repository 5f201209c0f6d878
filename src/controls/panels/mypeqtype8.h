#pragma once

#include "controls/panels/peqbandtable.h"

// A band table of up to 50 rows with nine types: Peak, Low Shelf, High Shelf,
// first- and second-order high- and low-pass, Allpass 1 and Allpass 2.
class TMyPEQType8 : public PeqBandTable
{
    Q_OBJECT
public:
    explicit TMyPEQType8(QWidget *parent = nullptr);
};

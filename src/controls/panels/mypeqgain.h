#pragma once

#include "controls/panels/peqbandtable.h"

// A band table of up to 50 rows with five types (Peak, Low Shelf, High Shelf,
// Low Cut, High Cut) on the 0.1 dB gain grid; its gain and Q texts use the
// general number form with the user's decimal separator.
class TMyPEQGain : public PeqBandTable
{
    Q_OBJECT
public:
    explicit TMyPEQGain(QWidget *parent = nullptr);
};

#pragma once

#include "controls/panels/peqbandtable.h"

// A band table of up to 15 rows with five types (Peak, Low Shelf, High Shelf,
// Low Cut, High Cut) on the 0.5 dB gain grid (-12..12 dB). Its setters take
// single-precision values; its gain and Q texts use the general number form
// with the user's decimal separator.
class TMyPEQHpLp : public PeqBandTable
{
    Q_OBJECT
public:
    explicit TMyPEQHpLp(QWidget *parent = nullptr);

    void SetQValue(int row, float qIndex);
    void SetFreqValue(int row, float hz);
    void SetGainValue(int row, float db);
    void SetEqParamValue(int row, float hz, float qIndex, float db, int type, bool bypass);
};

/*
 * Builds a 15-row band table and passes its single-precision setters to the base table, widening
 * each value to double.
 */
#include "controls/panels/mypeqhplp.h"

TMyPEQHpLp::TMyPEQHpLp(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{15, FirstTypeNames(5), true, true, true, true},
                   parent)
{
}

void TMyPEQHpLp::SetQValue(int row, float qIndex)
{
    PeqBandTable::SetQValue(row, double(qIndex));
}

void TMyPEQHpLp::SetFreqValue(int row, float hz)
{
    PeqBandTable::SetFreqValue(row, double(hz));
}

void TMyPEQHpLp::SetGainValue(int row, float db)
{
    if (row < 0 || row >= RowsBuilt())
        return;
    // Passing true formats the gain text from the float value, with no widening first.
    setGain(row, double(db), true);
    Change();
}

void TMyPEQHpLp::SetEqParamValue(int row, float hz, float qIndex, float db, int type, bool bypass)
{
    setEqParams(row, double(hz), double(qIndex), double(db), type, bypass, true);
}

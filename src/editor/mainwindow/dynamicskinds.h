#pragma once

// The kinds of the gate's and the compressor's parameters, as the handlers,
// the refill and the linked display number them.

#include "editor/pages/pagecontrols.h"

// An input's gate fader of a kind: 0 threshold, 1 attack, 2 release, 3 hold.
inline const FaderControls &GateKind(const DynamicsColumn &column, int kind)
{
    static constexpr FaderControls DynamicsColumn::*kinds[] = {
        &DynamicsColumn::Threshold, &DynamicsColumn::Attack, &DynamicsColumn::Release,
        &DynamicsColumn::Hold};
    return column.*kinds[kind];
}

// An output's compressor fader of a kind: 0 threshold, 1 attack, 2 release
// (3 ratio and 4 knee are up-downs).
inline const FaderControls &CompFaderKind(const DynamicsColumn &column, int kind)
{
    static constexpr FaderControls DynamicsColumn::*kinds[] = {
        &DynamicsColumn::Threshold, &DynamicsColumn::Attack, &DynamicsColumn::Release};
    return column.*kinds[kind];
}

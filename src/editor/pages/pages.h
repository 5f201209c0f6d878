#pragma once

#include "editor/pages/pagecontrols.h"

class QWidget;

// The nine pages of the main window's main area: for each of Out1..Out4,
// Comp, Delay, Gain, Matrix and Gate a graph group (rzgFft...) and a parameter
// group (rzgParam...), created hidden as children of the main area with every
// named control inside them. The pages hold no logic: the main window wires
// the controls it is given.
PageControls CreatePages(QWidget *rzgMain);

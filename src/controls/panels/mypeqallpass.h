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

    // The type names and bypass caption of the window's current language. A
    // panel created afterwards starts with them in place of its built-in
    // names, so the language chosen before it existed holds for it too. An
    // empty list of names brings back the built-in names for new panels.
    static void SetLanguageTexts(const std::vector<QString> &typeNames, const QString &bypass);
};

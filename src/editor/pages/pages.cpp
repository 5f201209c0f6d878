/*
 * Creates the nine pages in one fixed order and returns a copy of every page's control pointers.
 * The pages themselves stay alive as children of the main area.
 */
#include "editor/pages/pages.h"

#include "editor/pages/dynamicspages.h"
#include "editor/pages/outputpage.h"
#include "editor/pages/simplepages.h"

PageControls CreatePages(QWidget *rzgMain)
{
    PageControls controls;
    // With no main area, nothing is built and every pointer in the result stays null.
    if (!rzgMain)
        return controls;
    for (int c = 4; c < 8; ++c)
        controls.Outputs[size_t(c - 4)] = (new TOutputPage(rzgMain, c))->Controls();
    controls.Comp = (new TCompPage(rzgMain))->Controls();
    controls.Delay = (new TDelayPage(rzgMain))->Controls();
    controls.Gain = (new TGainPage(rzgMain))->Controls();
    controls.Matrix = (new TMatrixPage(rzgMain))->Controls();
    controls.Gate = (new TGatePage(rzgMain))->Controls();
    return controls;
}

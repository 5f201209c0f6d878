#include "editor/pages/pages.h"

#include "editor/pages/dynamicspages.h"
#include "editor/pages/outputpage.h"
#include "editor/pages/simplepages.h"

void CreatePages(QWidget *rzgMain)
{
    if (!rzgMain)
        return;
    for (int c = 4; c < 8; ++c)
        new TOutputPage(rzgMain, c);
    new TCompPage(rzgMain);
    new TDelayPage(rzgMain);
    new TGainPage(rzgMain);
    new TMatrixPage(rzgMain);
    new TGatePage(rzgMain);
}

#include "editor/pages/pages.h"

#include <QGroupBox>
#include <QString>

// Until the page contents are built: the two empty groups of every page at
// their design places.
void CreatePages(QWidget *rzgMain)
{
    static const char *const names[] = {"Out1", "Out2", "Out3", "Out4", "Comp",
                                        "Delay", "Gain", "Matrix", "Gate"};
    for (const char *name : names) {
        auto *fft = new QGroupBox(rzgMain);
        fft->setObjectName(QStringLiteral("rzgFft") + QLatin1String(name));
        fft->setGeometry(0, 0, 1112, 284);
        fft->hide();
        auto *param = new QGroupBox(rzgMain);
        param->setObjectName(QStringLiteral("rzgParam") + QLatin1String(name));
        param->setGeometry(20, 292, 1070, 282);
        param->hide();
    }
}

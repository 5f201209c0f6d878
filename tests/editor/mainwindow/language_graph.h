#pragma once

// Output 1's graph on its page in the window at its design size, in the
// language a test is given (English, German or ChineseSimplified); the
// window goes back to English afterwards.

#include <QAction>

#include "edit_fixture.h"

namespace wintest {

class LanguageGraphTest : public EditTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        w->resize(1124, 727);
        ShowPage(4);
        if (QAction *language = w->findChild<QAction *>(QLatin1String(GetParam())))
            language->trigger();
        else
            FAIL() << "no language " << GetParam();
        Settle();
        g = Graph(4);
    }
    void TearDown() override
    {
        if (QAction *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
        EditTest::TearDown();
    }

    LMyFFTDrawPhase *g = nullptr;
};

} // namespace wintest

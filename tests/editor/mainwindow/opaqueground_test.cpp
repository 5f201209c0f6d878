// The main area and the output pages' band panels fill their own ground, so
// that nothing beneath them is drawn again when a control on them changes.
// Every page looks exactly as it does when they leave their ground to what
// lies beneath.

#include <QImage>

#include <vector>

#include "window_fixture.h"

using namespace wintest;

namespace {

class OpaqueGround : public WindowTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(OpaqueGround, EveryPageLooksAsWithoutTheFill)
{
    w->show();
    Get<TPageButton>(QLatin1String(GetParam()))->click();
    QTest::qWait(0);
    std::vector<QWidget *> filled{Get<QWidget>(QStringLiteral("rzgMain"))};
    for (const char *out : {"Out1", "Out2", "Out3", "Out4"})
        filled.push_back(Get<QWidget>(QStringLiteral("peqPeq") + QLatin1String(out)));
    for (QWidget *f : filled)
        ASSERT_TRUE(f->autoFillBackground()) << f->objectName().toStdString();
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget *f : filled)
        f->setAutoFillBackground(false);
    const QImage ground = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shot == ground);
}

INSTANTIATE_TEST_SUITE_P(Pages, OpaqueGround,
                         ::testing::Values("rzbMenuGain", "rzbMenuGate", "rzbMenuOut1", "rzbMenuOut2",
                                           "rzbMenuOut3", "rzbMenuOut4", "rzbMenuComp", "rzbMenuDelay",
                                           "rzbMenuMatrix"));

} // namespace

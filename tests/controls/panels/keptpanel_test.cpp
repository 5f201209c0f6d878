// A value box of a band row draws its frame from a kept picture once its text
// has changed: on the screen it shows exactly what a plain line edit of the
// same settings shows in its place, for every new text, highlighted or not,
// enabled or not, and a new text repaints nothing of the panel beneath it.
// Run with the program's theme, at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include <string>

#include "support/onscreen.h"

#include "controls/common/theme.h"
#include "controls/panels/mypeqallpass.h"
#include "peqrows.h"

namespace {

using onscreen::Difference;
using onscreen::PaintCount;
using onscreen::Shot;

// The program's theme for one test, and the plain style again after it.
struct Themed
{
    Themed() { theme::ApplyToApplication(); }
    ~Themed()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        QApplication::setFont(QFont());
    }
};

TEST(HighDensityKeptPanel, AChangedBoxShowsWhatAPlainLineEditShows)
{
    Themed themed;
    QWidget window;
    // Two panels as an output page sets them up: seven rows of white boxes on
    // a panel that fills its own ground.
    auto *kept = new TMyPEQAllpass(&window);
    auto *plainPanel = new TMyPEQAllpass(&window);
    for (TMyPEQAllpass *panel : {kept, plainPanel}) {
        panel->resize(480, 266);
        panel->SetChannelNumber(7);
        panel->SetUpdownVisable(false);
        panel->SetEditBackColor(0xFFFFFF);
        QPalette rows = panel->palette();
        rows.setColor(QPalette::Base, Qt::white);
        rows.setColor(QPalette::Text, Qt::black);
        panel->setPalette(rows);
        panel->setAutoFillBackground(true);
    }
    plainPanel->move(kept->width() + 10, 0);
    window.resize(2 * kept->width() + 10, kept->height());
    // In the second panel, row 3's gain box is hidden under a plain line edit
    // of its settings.
    PeqValueBox *box = GainBox(kept, 2);
    PeqValueBox *hidden = GainBox(plainPanel, 2);
    auto *plain = new QLineEdit(plainPanel);
    plain->setGeometry(hidden->geometry());
    plain->setAlignment(hidden->alignment());
    hidden->hide();
    window.show();
    QCoreApplication::processEvents();
    const qreal r = window.devicePixelRatioF();
    auto device = [r](const QRect &q) { return QRect(q.topLeft() * r, q.size() * r); };
    struct Case
    {
        double gain;
        bool highlighted, enabled;
    };
    const Case cases[] = {{-6.0, false, true}, {-6.5, false, true}, {3.2, true, true}, {12.0, true, true}, {0.0, false, false}, {-0.1, true, false}};
    for (const Case &c : cases) {
        for (TMyPEQAllpass *panel : {kept, plainPanel}) {
            panel->SetGainValue(2, c.gain);
            panel->SetNowIndex(c.highlighted ? 2 : 0);
            panel->setEnabled(c.enabled);
        }
        plain->setPalette(hidden->palette());
        plain->setFont(hidden->font());
        plain->setText(hidden->text());
        ASSERT_EQ(box->text(), hidden->text());
        const QImage shot = Shot(window);
        EXPECT_EQ(Difference(shot, device(QRect(box->mapTo(&window, QPoint()), box->size())),
                             device(QRect(plain->mapTo(&window, QPoint()), plain->size()))),
                  "")
            << "gain " << c.gain << (c.highlighted ? " highlighted" : "") << (c.enabled ? "" : " disabled");
    }
}

TEST(HighDensityKeptPanel, ANewTextRepaintsNothingBeneathTheBox)
{
    Themed themed;
    QWidget window;
    auto *panel = new TMyPEQAllpass(&window);
    panel->resize(480, 266);
    panel->SetChannelNumber(7);
    panel->SetUpdownVisable(false);
    panel->setAutoFillBackground(true);
    window.resize(panel->size());
    window.show();
    PeqValueBox *box = GainBox(panel, 2);
    // The first paints since it was shown draw as the style does; after them
    // the box keeps its frame.
    for (const double gain : {-6.0, -5.0}) {
        panel->SetGainValue(2, gain);
        Shot(window);
    }
    PaintCount beneath, painted;
    panel->installEventFilter(&beneath);
    box->installEventFilter(&painted);
    panel->SetGainValue(2, -4.0);
    Shot(window);
    EXPECT_EQ(beneath.paints, 0);
    EXPECT_EQ(painted.paints, 1);
    // Hidden and shown again, it is drawn as the style does first, with the
    // panel beneath.
    box->hide();
    box->show();
    panel->SetGainValue(2, -3.0);
    Shot(window);
    EXPECT_GT(beneath.paints, 0);
    panel->removeEventFilter(&beneath);
    box->removeEventFilter(&painted);
}

} // namespace

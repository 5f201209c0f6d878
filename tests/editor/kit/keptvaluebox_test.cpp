// A value box over a group that fills its own ground draws its ground and
// frame from a kept picture once its text has changed: on the screen it shows
// exactly what a plain line edit with the same style sheet shows in its
// place, for every text, read-only or not, enabled or not, with the focus or
// without, with the program's theme and without; and a change of its text
// repaints nothing beneath it. Runs at ratio 1 and again at ratio 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <string>

#include "support/onscreen.h"

#include "controls/common/theme.h"
#include "editor/kit/tvaluebox.h"

namespace {

using onscreen::Difference;
using onscreen::PaintCount;
using onscreen::PatternedGround;
using onscreen::Shot;

// The program's theme for one test when asked, and the plain style again after it.
struct Themed
{
    explicit Themed(bool on)
    {
        if (on)
            theme::ApplyToApplication();
        QApplication::setCursorFlashTime(0); // a caret that does not blink
    }
    ~Themed()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        QApplication::setFont(QFont());
        QApplication::setCursorFlashTime(1000);
    }
};

// Two groups of the same patterned ground, so that a wrong place of the
// copied ground shows: a value box in one, a plain line edit with the box's
// style sheet in the other.
struct Pair
{
    QWidget window;
    QWidget *groups[2];
    TValueBox *box;
    QLineEdit *plain;

    Pair()
    {
        window.resize(260, 80);
        for (int k = 0; k < 2; ++k) {
            groups[k] = new QWidget(&window);
            groups[k]->setGeometry(10 + 120 * k, 10, 110, 60);
            PatternedGround(groups[k]);
        }
        const QRect place(17, 21, 70, 20);
        box = new TValueBox(groups[0]);
        box->setGeometry(place);
        plain = new QLineEdit(groups[1]);
        plain->setGeometry(place);
        plain->setAlignment(box->alignment());
        sheet(QString());
        window.show();
        QCoreApplication::processEvents();
    }

    // The box's own sheet with `more` after it; the plain line edit's the same.
    void sheet(const QString &more)
    {
        if (m_own.isEmpty())
            m_own = box->styleSheet();
        box->setStyleSheet(m_own + more);
        plain->setStyleSheet(QString(m_own + more).replace(QStringLiteral("TValueBox"), QStringLiteral("QLineEdit")));
    }

    void set(const QString &text, bool readOnly, bool enabled)
    {
        for (QLineEdit *e : {static_cast<QLineEdit *>(box), plain}) {
            e->setReadOnly(readOnly);
            e->setEnabled(enabled);
            e->setText(text);
        }
    }

    QRect device(const QRect &q) const
    {
        const qreal r = window.devicePixelRatioF();
        return QRect(q.topLeft() * r, q.size() * r);
    }

    // The two groups on the screen, in device pixels.
    std::string compare(const QImage &shot) const
    {
        return Difference(shot, device(groups[0]->geometry()), device(groups[1]->geometry()));
    }

private:
    QString m_own;
};

TEST(HighDensityKeptValueBox, ShowsWhatAPlainLineEditShows)
{
    const QString texts[] = {QStringLiteral("19.7Hz"), QStringLiteral("1.00KHz"), QStringLiteral("+12.0dB"),
                             QStringLiteral("-0.1dB"), QString(),
                             QStringLiteral("20.16KHz 20.16KHz 20.16KHz")};
    for (const bool themed : {false, true}) {
        Themed theme(themed);
        Pair pair;
        for (const QString &more : {QString(), QStringLiteral(" TValueBox, TValueBox:read-only { color: #008000; }")}) {
            pair.sheet(more);
            for (const bool readOnly : {true, false})
                for (const bool enabled : {true, false})
                    for (const QString &text : texts) {
                        pair.set(text, readOnly, enabled);
                        EXPECT_EQ(pair.compare(Shot(pair.window)), "")
                            << (themed ? "themed" : "plain style") << " sheet" << more.toStdString() << " read-only "
                            << readOnly << " enabled " << enabled << " text " << text.toStdString();
                    }
        }
        // With the focus: each in turn, compared with the other's shot.
        for (const bool readOnly : {true, false}) {
            pair.set(QStringLiteral("3.2dB"), readOnly, true);
            Shot(pair.window);
            pair.set(QStringLiteral("3.3dB"), readOnly, true);
            pair.window.activateWindow();
            pair.box->setFocus();
            const QImage boxFocused = Shot(pair.window);
            pair.plain->setFocus();
            const QImage plainFocused = Shot(pair.window);
            QImage both = boxFocused.copy();
            const QRect right = pair.device(pair.groups[1]->geometry());
            for (int y = right.top(); y <= right.bottom(); ++y)
                for (int x = right.left(); x <= right.right(); ++x)
                    both.setPixel(x, y, plainFocused.pixel(x, y));
            EXPECT_EQ(pair.compare(both), "")
                << (themed ? "themed" : "plain style") << " read-only " << readOnly << " with the focus";
            pair.plain->clearFocus();
        }
    }
}

TEST(HighDensityKeptValueBox, ANewTextRepaintsNothingBeneathTheBox)
{
    Themed theme(false);
    Pair pair;
    pair.set(QStringLiteral("19.7Hz"), true, true);
    Shot(pair.window);
    // The first paints since it was shown draw as the style does; after them
    // the box keeps its frame.
    pair.set(QStringLiteral("20.1Hz"), true, true);
    Shot(pair.window);
    pair.set(QStringLiteral("20.5Hz"), true, true);
    Shot(pair.window);
    PaintCount group, box;
    pair.groups[0]->installEventFilter(&group);
    pair.box->installEventFilter(&box);
    pair.set(QStringLiteral("21.0Hz"), true, true);
    const QImage shot = Shot(pair.window);
    EXPECT_EQ(group.paints, 0);
    EXPECT_EQ(box.paints, 1);
    // It shows the new text all the same.
    EXPECT_EQ(pair.compare(shot), "");
    pair.groups[0]->removeEventFilter(&group);
    pair.box->removeEventFilter(&box);
}

} // namespace

// The README names menu items as the window's menu shows them in English:
// every "Menu → Item" it writes is found in the menu bar of the real window.

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "editor/language/language.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

const QString Arrow = QStringLiteral(" \u2192 ");

// A caption as the menu shows it (without the mark of its shortcut letter).
QString Shown(const QAction *a)
{
    QString t = a->text();
    t.remove(QLatin1Char('&'));
    return t;
}

bool WordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// The visible items of a menu bar or a menu.
QList<QAction *> VisibleItems(const QList<QAction *> &actions)
{
    QList<QAction *> out;
    for (QAction *a : actions)
        if (a->isVisible() && !a->isSeparator())
            out << a;
    return out;
}

class ReadmeMenus : public WindowTest
{
protected:
    void SetUp() override
    {
        SetLanguageName(QStringLiteral("English"));
        WindowTest::SetUp();
    }
};

TEST_F(ReadmeMenus, EveryArrowNamesAnItemOfTheEnglishMenu)
{
    QFile file(QStringLiteral(ORBILON_README));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ORBILON_README;
    // The text as one line: a name may be broken across lines.
    const QString text =
        QString::fromUtf8(file.readAll()).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));

    const QList<QAction *> top = VisibleItems(w->menuBar()->actions());
    int arrows = 0;
    QStringList missing;
    for (qsizetype at = text.indexOf(Arrow); at >= 0; at = text.indexOf(Arrow, at + 1)) {
        ++arrows;
        const QString before = text.left(at);
        const QString context = text.mid(std::max<qsizetype>(0, at - 30), 70);
        // The menu the arrow starts from, named right before it.
        const QAction *menu = nullptr;
        for (const QAction *a : top) {
            const QString title = Shown(a);
            if (a->menu() && before.endsWith(title) &&
                (before.size() == title.size() || !WordChar(before[before.size() - title.size() - 1])) &&
                (!menu || title.size() > Shown(menu).size()))
                menu = a;
        }
        if (!menu) {
            missing << QStringLiteral("no menu before: ") + context;
            continue;
        }
        // The item right after it, a whole name.
        const QString after = text.mid(at + Arrow.size());
        const QAction *item = nullptr;
        for (const QAction *a : VisibleItems(menu->menu()->actions())) {
            const QString caption = Shown(a);
            if (after.startsWith(caption) && (after.size() == caption.size() || !WordChar(after[caption.size()])) &&
                (!item || caption.size() > Shown(item).size()))
                item = a;
        }
        if (!item)
            missing << QStringLiteral("no item of ") + Shown(menu) + QStringLiteral(" after: ") + context;
    }
    EXPECT_GT(arrows, 0);
    EXPECT_EQ(missing, QStringList());
}

} // namespace

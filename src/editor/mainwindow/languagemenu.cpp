/*
 * Maps the four language items to language names, makes them a checkable, exclusive group and
 * turns a click on an unticked item into a language change. The constructor finds the items by
 * object name, so it needs the window's actions to exist already. StartInEnglish and languageClick
 * both go through tick, which records the ticked item that languageClick compares against.
 */
#include "editor/mainwindow/languagemenu.h"

#include "editor/language/language.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

namespace {
// The items in their order.
const char *const ItemNames[] = {"ChineseSimplified", "ChineseTraditional", "English", "German"};
const char *const Languages[] = {"ChineseGB", "ChineseBIG5", "English", "German"};
constexpr int EnglishItem = 2;
} // namespace

QString LanguageMenu::LanguageOfItem(int index)
{
    // Indices outside 0..3 give an empty string.
    if (index < 0 || index >= int(std::size(Languages)))
        return {};
    return QString::fromLatin1(Languages[index]);
}

LanguageMenu::LanguageMenu(QWidget *fmMain)
    : QObject(fmMain)
{
    m_group = new QActionGroup(this);
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int tag = 0; tag < int(m_items.size()); ++tag) {
        // findChild searches the window's descendants by object name. A missing item leaves a null
        // entry, which every later loop and lookup skips.
        QAction *item = fmMain ? fmMain->findChild<QAction *>(QLatin1String(ItemNames[tag])) : nullptr;
        m_items[std::size_t(tag)] = item;
        if (!item)
            continue;
        item->setCheckable(true);
        item->setChecked(false);
        // Only English and German, items 2 and 3, are shown.
        item->setVisible(tag == EnglishItem || tag == EnglishItem + 1);
        m_group->addAction(item);
    }
    if (QAction *item = m_items[0])
        connect(item, &QAction::triggered, this, [this] { ChineseSimplifiedClick(0); });
    // ChineseTraditional, item 1, gets no click handler.
    for (int index : {EnglishItem, EnglishItem + 1}) {
        if (QAction *item = m_items[std::size_t(index)])
            connect(item, &QAction::triggered, this, [this, index] { EnglishClick(index); });
    }
}

void LanguageMenu::StartInEnglish()
{
    SetLanguageName(QStringLiteral("English"));
    tick(m_items[EnglishItem]);
}

void LanguageMenu::languageClick(int index)
{
    QAction *item = m_items[std::size_t(index)];
    // The language name is set even when the item is already ticked; only the tick and the signal
    // are withheld.
    SetLanguageName(LanguageOfItem(index));
    // The group ticks a clicked item before its handler runs, so the item
    // ticked last is the one compared.
    if (item == m_ticked)
        return;
    tick(item);
    emit languageChanged();
}

void LanguageMenu::tick(QAction *item)
{
    // Every other item is unticked here, and the given item, which may be null, is recorded as
    // m_ticked.
    for (QAction *other : m_items) {
        if (other && other != item)
            other->setChecked(false);
    }
    if (item)
        item->setChecked(true);
    m_ticked = item;
}

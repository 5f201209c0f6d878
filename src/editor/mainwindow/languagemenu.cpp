#include "editor/mainwindow/languagemenu.h"

#include "editor/language/language.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

namespace {
// The items in the order of their Tags.
const char *const ItemNames[] = {"ChineseSimplified", "ChineseTraditional", "English", "German"};
const char *const Languages[] = {"ChineseGB", "ChineseBIG5", "English", "German"};
constexpr int EnglishTag = 2;
} // namespace

QString LanguageMenu::LanguageOfTag(int tag)
{
    if (tag < 0 || tag >= int(std::size(Languages)))
        return {};
    return QString::fromLatin1(Languages[tag]);
}

LanguageMenu::LanguageMenu(QWidget *fmMain)
    : QObject(fmMain)
{
    m_group = new QActionGroup(this);
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int tag = 0; tag < int(m_items.size()); ++tag) {
        QAction *item = fmMain ? fmMain->findChild<QAction *>(QLatin1String(ItemNames[tag])) : nullptr;
        m_items[std::size_t(tag)] = item;
        if (!item)
            continue;
        item->setCheckable(true);
        item->setChecked(false);
        item->setVisible(tag == EnglishTag || tag == EnglishTag + 1);
        m_group->addAction(item);
    }
    if (QAction *item = m_items[0])
        connect(item, &QAction::triggered, this, [this, item] { ChineseSimplifiedClick(item); });
    for (int tag : {EnglishTag, EnglishTag + 1}) {
        if (QAction *item = m_items[std::size_t(tag)])
            connect(item, &QAction::triggered, this, [this, item] { EnglishClick(item); });
    }
}

void LanguageMenu::StartInEnglish()
{
    SetLanguageName(QStringLiteral("English"));
    tick(m_items[EnglishTag]);
}

void LanguageMenu::EnglishClick(QObject *sender)
{
    languageClick(sender);
}

void LanguageMenu::ChineseSimplifiedClick(QObject *sender)
{
    languageClick(sender);
}

void LanguageMenu::languageClick(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    int tag = -1;
    for (int t = 0; t < int(m_items.size()); ++t) {
        if (m_items[std::size_t(t)] == item)
            tag = t;
    }
    if (tag < 0)
        return;
    SetLanguageName(LanguageOfTag(tag));
    // The group ticks a clicked item before its handler runs, so the item
    // ticked last is the one compared.
    if (item == m_ticked)
        return;
    tick(item);
    emit languageChanged();
}

void LanguageMenu::tick(QAction *item)
{
    for (QAction *other : m_items) {
        if (other && other != item)
            other->setChecked(false);
    }
    if (item)
        item->setChecked(true);
    m_ticked = item;
}

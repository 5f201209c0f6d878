#pragma once

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QActionGroup;
class QWidget;

// The language menu of the main window: the items `ChineseSimplified`,
// `ChineseTraditional`, `English` and `German` (found by object name under
// the window; items 0 to 3 in that order). Only `English` and
// `German` are shown; the four items tick exclusively, the one of the current
// language ticked. A click on a language that is not ticked makes it the
// current one and asks the window to rewrite its captions.
class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    // The language name item `index` (0..3) selects; empty for no item.
    static QString LanguageOfItem(int index);

    // Finds and prepares the four items and binds their clicks. Items the
    // window lacks are left out.
    explicit LanguageMenu(QWidget *fmMain);

    // The state of every start: `LanguageName` "English", `English` ticked
    // and the other items unticked. The window then applies the language.
    void StartInEnglish();

signals:
    // The current language changed: the window runs ApplyLanguage.
    void languageChanged();

private:
    // The click handlers of the language items, each with the item it was
    // wired to: `English` and `German` share EnglishClick;
    // `ChineseSimplified` has ChineseSimplifiedClick; `ChineseTraditional`
    // has none.
    void EnglishClick(int index) { languageClick(index); }
    void ChineseSimplifiedClick(int index) { languageClick(index); }
    void languageClick(int index);
    void tick(QAction *item);

    std::array<QAction *, 4> m_items{};
    QActionGroup *m_group = nullptr;
    QAction *m_ticked = nullptr;
};

#pragma once

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QActionGroup;
class QWidget;

// The language menu of the main window: the items `ChineseSimplified`,
// `ChineseTraditional`, `English` and `German` (found by object name under
// the window; their Tags are 0 to 3 in that order). Only `English` and
// `German` are shown; the four items tick exclusively, the one of the current
// language ticked. A click on a language that is not ticked makes it the
// current one and asks the window to rewrite its captions.
class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    // The language names the items' Tags select.
    static QString LanguageOfTag(int tag);

    // Finds and prepares the four items and binds their clicks. Items the
    // window lacks are left out.
    explicit LanguageMenu(QWidget *fmMain);

    // The state of every start: `LanguageName` "English", `English` ticked
    // and the other items unticked. The window then applies the language.
    void StartInEnglish();

    // The click handlers of the language items: `English` and `German` share
    // EnglishClick; `ChineseSimplified` has ChineseSimplifiedClick;
    // `ChineseTraditional` has none. A sender that is not one of the items
    // does nothing.
    void EnglishClick(QObject *sender);
    void ChineseSimplifiedClick(QObject *sender);

signals:
    // The current language changed: the window runs ApplyLanguage.
    void languageChanged();

private:
    void languageClick(QObject *sender);
    void tick(QAction *item);

    std::array<QAction *, 4> m_items{};
    QActionGroup *m_group = nullptr;
    QAction *m_ticked = nullptr;
};

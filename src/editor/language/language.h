#pragma once

#include <QString>
#include <QStringList>

// The texts of the windows in the user's language. A text is named by a key
// such as "SID_FILE"; GetLangText gives the key's text in the current
// language. The current language is one of "English", "German", "ChineseGB"
// (and "ChineseBIG5", which has no table of its own and reads the English
// one); every start is in English.
QString GetLangText(const QString &key);
QString GetLanguageName();
void SetLanguageName(const QString &name);

// The lines of the table that a language name selects (the English table for
// a name without a table of its own). Every table begins with the comment
// line "//---------------------- Menu ------------------------"; a key line is
// followed by its text line.
const QStringList &LanguageTable(const QString &languageName);

// The line after the first line of `table` that equals `key`, letter case
// ignored; the table's first line when no line equals the key (or when the
// matching line is the last). An empty table gives an empty text.
QString LookUpText(const QStringList &table, const QString &key);

#pragma once

#include <QString>

// The texts of the windows in the user's language. A text is named by a key
// such as "SID_FILE"; GetLangText gives the key's text in the current
// language. The current language is one of "English", "German", "ChineseGB"
// (and "ChineseBIG5", which has no table of its own); every start is in
// English.
QString GetLangText(const QString &key);
QString GetLanguageName();
void SetLanguageName(const QString &name);

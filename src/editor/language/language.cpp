#include "editor/language/language.h"

// Placeholder until the tables land: the key stands for its text.
namespace {
QString CurrentLanguage = QStringLiteral("English");
}

QString GetLangText(const QString &key)
{
    return key;
}

QString GetLanguageName()
{
    return CurrentLanguage;
}

void SetLanguageName(const QString &name)
{
    CurrentLanguage = name;
}

/*
 * Keeps the current language name in file-level state and serves texts from resource tables that
 * are read once, on first use, into function-local statics. GetLangText joins the two: the name
 * picks a table and LookUpText scans it for the key. SetLanguageName only changes the name;
 * captions already on screen change only when they are written again.
 */
#include "editor/language/language.h"

#include <QFile>

namespace {

QString CurrentLanguage = QStringLiteral("English");

QStringList ReadTable(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting on LF and dropping a trailing CR makes files with either line ending give the same
    // keys.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The closing line break makes no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

const QStringList &LanguageTable(const QString &languageName)
{
    // All three tables are read on the first call, whichever language is asked for; a resource
    // that cannot be opened leaves its table empty.
    static const QStringList english = ReadTable(QStringLiteral(":/language/english.txt"));
    static const QStringList german = ReadTable(QStringLiteral(":/language/german.txt"));
    static const QStringList simplified = ReadTable(QStringLiteral(":/language/chinese_simplified.txt"));
    if (languageName == QLatin1String("German"))
        return german;
    if (languageName == QLatin1String("ChineseGB"))
        return simplified;
    // "English", and "ChineseBIG5", for which no traditional table exists.
    return english;
}

QString LookUpText(const QStringList &table, const QString &key)
{
    if (table.isEmpty())
        return {};
    // The loop stops one line short of the end so table[i + 1] stays in range; every line is
    // compared, text lines as well as key lines.
    for (qsizetype i = 0; i + 1 < table.size(); ++i) {
        if (table[i].compare(key, Qt::CaseInsensitive) == 0)
            return table[i + 1];
    }
    return table.first();
}

QString GetLangText(const QString &key)
{
    return LookUpText(LanguageTable(CurrentLanguage), key);
}

QString GetLanguageName()
{
    return CurrentLanguage;
}

void SetLanguageName(const QString &name)
{
    CurrentLanguage = name;
}

#pragma once

// Helpers shared by the language tests.

#include "editor/language/language.h"

#include <QString>

#include <ostream>

// Readable texts in the tests' messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace langtest {

inline const QString MenuLine = QStringLiteral("//---------------------- Menu ------------------------");

// Sets the current language for one scope; every test ends in English.
class LanguageScope
{
public:
    explicit LanguageScope(const QString &name) { SetLanguageName(name); }
    ~LanguageScope() { SetLanguageName(QStringLiteral("English")); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;
};

inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace langtest

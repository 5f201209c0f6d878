/*
 * Keeps one shared set of language texts that each allpass band table created later puts over its
 * seven built-in type names.
 */
#include "controls/panels/mypeqallpass.h"

namespace {
struct AllpassLanguageTexts
{
    std::vector<QString> typeNames;
    QString bypass;
};
AllpassLanguageTexts &allpassLanguageTexts()
{
    static AllpassLanguageTexts texts;
    return texts;
}
} // namespace

TMyPEQAllpass::TMyPEQAllpass(QWidget *parent)
    : PeqBandTable(PeqBandTableKind{50, FirstTypeNames(7), false, false, false, false},
                   parent)
{
    const AllpassLanguageTexts &texts = allpassLanguageTexts();
    if (texts.typeNames.empty())
        return;
    // Names past the table's size are dropped by SetEqTypeString.
    for (std::size_t i = 0; i < texts.typeNames.size(); ++i)
        SetEqTypeString(texts.typeNames[i], int(i));
    SetBypassString(texts.bypass);
    ChangeLanguage();
}

void TMyPEQAllpass::SetLanguageTexts(const std::vector<QString> &typeNames, const QString &bypass)
{
    allpassLanguageTexts() = {typeNames, bypass};
}

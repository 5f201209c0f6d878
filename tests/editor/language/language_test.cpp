/*
 * Checks the language tables and their lookup. It verifies each table's form (a first comment
 * line, then comment lines and key/text pairs) and that German and ChineseGB hold the English key
 * set less one key each. It compares the exact texts of quoted keys in all three languages and
 * checks GetLangText's rules for letter case, unknown keys and unknown or traditional languages.
 * shapeOf parses a table into keys and form errors, LanguageScope selects a language within a
 * block, and LookUpText is tried on small inline tables. The caption helpers are checked last.
 */
#include "support/languagetesting.h"

#include "editor/language/captions.h"
#include "editor/language/language.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace langtest;

namespace {

struct TableShape
{
    QStringList keys;   // in table order, repeats included
    QStringList errors; // lines that break the table's form
};

// Reads a table as the comment line, then comment lines and key/text pairs.
TableShape shapeOf(const QStringList &table)
{
    // Keys are SID_ followed only by upper-case letters, digits and underscores, so a lower-case
    // or blank line fails the match.
    static const QRegularExpression keyLine(QStringLiteral("^SID_[A-Z0-9_]+$"));
    TableShape shape;
    // Starts at index 1, because index 0 holds the table's first comment line, which is not
    // parsed.
    for (qsizetype i = 1; i < table.size(); ++i) {
        const QString &line = table[i];
        if (line.startsWith(QLatin1String("//")))
            continue;
        if (!keyLine.match(line).hasMatch()) {
            // The error gives i + 1, the line's one-based place in the table.
            shape.errors << QStringLiteral("line %1 is no key: %2").arg(i + 1).arg(line);
            continue;
        }
        shape.keys << line;
        // A key on the last line, or one followed by a blank line, has no text; e.g. a table
        // ending in SID_B reports "SID_B has no text".
        if (i + 1 >= table.size() || table[i + 1].trimmed().isEmpty())
            shape.errors << QStringLiteral("%1 has no text").arg(line);
        // Skips the text line so it is not read as a key, whatever it holds.
        ++i;
    }
    return shape;
}

QSet<QString> keySet(const QStringList &keys)
{
    // Drops repeats, so SID_EXIT held twice counts once.
    return QSet<QString>(keys.begin(), keys.end());
}

struct Coverage
{
    const char *language;
    const char *absentKey; // the one English key the table lacks, or null
};

class EveryTable : public testing::TestWithParam<Coverage>
{
};

void PrintTo(const Coverage &c, std::ostream *os)
{
    *os << c.language;
}

std::string coverageName(const testing::TestParamInfo<Coverage> &info)
{
    return info.param.language;
}

} // namespace

TEST(LanguageTables, EnglishHoldsTheWholeKeySetWithExitTwice)
{
    const TableShape english = shapeOf(LanguageTable(QStringLiteral("English")));
    EXPECT_TRUE(english.errors.isEmpty()) << english.errors.join(QLatin1Char('\n')).toStdString();
    // 145 distinct keys plus the second SID_EXIT make the 146 keys in table order checked below.
    EXPECT_EQ(keySet(english.keys).size(), 145);
    EXPECT_EQ(english.keys.count(QStringLiteral("SID_EXIT")), 2);
    EXPECT_EQ(english.keys.size(), 146);
}

TEST_P(EveryTable, HoldsEveryEnglishKeyButItsOneException)
{
    const QStringList &table = LanguageTable(QLatin1String(GetParam().language));
    ASSERT_FALSE(table.isEmpty());
    // Each table opens with the same first line, MenuLine, which is what lookups of a missing key
    // give.
    EXPECT_EQ(table.first(), MenuLine);
    const TableShape shape = shapeOf(table);
    EXPECT_TRUE(shape.errors.isEmpty()) << shape.errors.join(QLatin1Char('\n')).toStdString();

    // The expected set is English's keys less the one key this language lacks.
    QSet<QString> expected = keySet(shapeOf(LanguageTable(QStringLiteral("English"))).keys);
    if (GetParam().absentKey)
        expected.remove(QLatin1String(GetParam().absentKey));
    const QSet<QString> keys = keySet(shape.keys);
    // Set differences report each missing and each extra key by name, instead of one failed
    // comparison.
    for (const QString &key : expected - keys)
        ADD_FAILURE() << "missing " << key.toStdString();
    for (const QString &key : keys - expected)
        ADD_FAILURE() << "not expected " << key.toStdString();
    EXPECT_EQ(shape.keys.count(QStringLiteral("SID_EXIT")), 2);
    // Only "SID_EXIT" is held twice.
    EXPECT_EQ(shape.keys.size(), keys.size() + 1);

    // Every key the table holds gives a text of its own.
    LanguageScope scope{QLatin1String(GetParam().language)};
    // A key with its own text does not resolve to MenuLine, the fallback for keys a table lacks.
    for (const QString &key : keys)
        EXPECT_NE(GetLangText(key), MenuLine) << key.toStdString();
}

// German lacks only SID_CHINESE_TRODITIONAL and ChineseGB only SID_GERMAN; English lacks none.
INSTANTIATE_TEST_SUITE_P(Languages, EveryTable,
                         testing::Values(Coverage{"English", nullptr},
                                         Coverage{"German", "SID_CHINESE_TRODITIONAL"},
                                         Coverage{"ChineseGB", "SID_GERMAN"}),
                         coverageName);

namespace {

struct QuotedText
{
    const char *key;
    const char *english;
    const char *german;
    const char *chinese;
};

// The texts the tables must hold exactly; the first line of a table for a
// key it lacks.
const QuotedText QuotedTexts[] = {
    {"SID_CONNECT", "Connect", "Verbinden", "连接机器"},
    {"SID_DISCONNECT", "Disconnect", "Trennen", "断开机器"},
    {"SID_ONLINE", "OnLine", "Online", "已连机"},
    {"SID_OFFLINE", "OffLine", "Offline", "未连机"},
    {"SID_EXIT", "Exit", "Verlassen", "取消"},
    {"SID_LANGUAGE", "Language", "Language", "Language"},
    {"SID_CHINESE_TRODITIONAL", "Troditional Chinese", "//---------------------- Menu ------------------------",
     "Troditional Chinese"},
    {"SID_ENGLISH", "English", "Englisch", "English"},
    {"SID_GERMAN", "German", "Deutsch", "//---------------------- Menu ------------------------"},
    {"SID_PHASE_ON", "Inverse", "Invertieren", "反相"},
    {"SID_PHASE_OFF", "Normal", "Normal", "正相"},
    {"SID_PARAM_KEY", "Frequency  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )",
     "Frequenz  ( ← / → )      Q(＋/－)     Gain (  ↑ / ↓  )",
     "频率 ( ← / → )     频宽(＋/－)     增益 (  ↑ / ↓  )"},
    {"SID_EQ_PARAM_TITLE",
     " PEQ       Frequency              Q                    Gain                 Type                Bypass",
     " PEQ       Frequenz              Q                    Gain                 Typ                Bypass",
     " 均衡        頻率                  Q值                 增益                 類型                 旁路"},
    {"SID_HPF", "HighPass", "Hochpass", "低切"},
    {"SID_LPF", "LowPass", "Tiefpass", "高切"},
    {"SID_EQ_TYPE0", "Peak", "Peak", "参量均衡"},
    {"SID_EQ_TYPE1", "Low Shelf", "Low Shelf", "低架滤波"},
    {"SID_EQ_TYPE2", "High Shelf", "High Shelf", "高架滤波"},
    {"SID_EQ_TYPE3", "Low Pass", "Tiefpass", "高切滤波"},
    {"SID_EQ_TYPE4", "High Pass", "Hochpass", "低切滤波"},
    {"SID_EQ_TYPE5", "Allpass1", "Allpass1", "移相1阶"},
    {"SID_EQ_TYPE6", "Allpass2", "Allpass2", "移相2阶"},
    {"SID_EQ_BYPASS", "Bypass", "Bypass", "旁路"},
    {"SID_GATE", "Gate", "Gate", "噪声门"},
    {"SID_COMP", "Compressor", "Kompressor", "压缩器"},
    {"SID_UNIT_MS", "ms", "ms", "毫秒"},
    {"SID_UNIT_M", "m", "m", "米"},
    {"SID_UNIT_FT", "ft", "ft", "英寸"},
    {"SID_INFO_CON_FIRST", "No device connected !!", "Zuerst Gerät verbinden !!", "请先连接机台 !!"},
    {"SID_INFO_NO_SAVE_EXIST", "No Saving Preset Exists !!", "Kein Speichern, Preset besteht !!", "无预设可上传 !!"},
    {"SID_INFO_ERROR_FILE", "Open File Error !!", "Dateiöffnungs-Fehler !!", "开启档案错误 !!"},
    {"SID_INFO_ERROR_SAVE", "Save File Error !!", "Fehler beim Speichern der Datei !!", "保存档案错误 !!"},
    {"SID_OPEN_UNIT", "Open Unit File", "Gerätedatei öffnen", "打开机器档案"},
    {"SID_SAVE_UNIT", "Save Unit File", "Gerätedatei speichern", "保存机器档案"},
    {"SID_INFO_ERROR_UNIT", "Wrong device !!", "Fehler Gerätetyp !!", "机台型号不符 !!"},
    {"SID_INFO_ERROR_VERSION", "Wrong device version !!", "Fehler Geräteversion !!", "硬件版本不符 !!"},
    {"SID_INFO_ERROR_DOWNLAOD", "Download Error !!", "Fehler Datei Herunterladen !!", "下载档案不符 !!"},
    {"SID_NO_DEVICE", "No Device found.", "Kein Gerät gefunden.", "未发现USB硬件，确认进入演示模式。"},
    {"SID_LINK_BROKEN", "Link Broken", "Verbindung unterbrochen", "软件已断开连机"},
    {"SID_FACTORY_DEFAULT", "Really reset to Factory Default?", "Wirklich die Werkseinstellungen wiederherstellen?",
     "确定要恢复机器出厂设置?"},
    {"SID_EXIT_QUIT", "Really quit?", "Wirklich verlassen?", "您确定要退出吗 ?"},
    {"SID_PEQRST_RESET", "Really RESET EQ ?", "Wirklich den EQ zurücksetzen?", "您确定要重置均衡吗 ?"},
};

class Quoted : public testing::TestWithParam<QuotedText>
{
};

void PrintTo(const QuotedText &q, std::ostream *os)
{
    *os << q.key;
}

std::string quotedName(const testing::TestParamInfo<QuotedText> &info)
{
    // Strips the four-character SID_ prefix for the test name, e.g. SID_CONNECT becomes CONNECT.
    return std::string(info.param.key).substr(4);
}

} // namespace

TEST_P(Quoted, IsTheTableTextInEachLanguage)
{
    const QuotedText &q = GetParam();
    const QString key = QLatin1String(q.key);
    const std::pair<const char *, const char *> expected[] = {
        {"English", q.english}, {"German", q.german}, {"ChineseGB", q.chinese}};
    // Each language is checked in its own scope, and a failure is tagged with that language's
    // name.
    for (const auto &[language, text] : expected) {
        LanguageScope scope{QLatin1String(language)};
        EXPECT_EQ(GetLangText(key), u8(text)) << language;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Quoted, testing::ValuesIn(QuotedTexts), quotedName);

// English texts that the windows quote where they show them.
TEST(LanguageTables, EnglishTextsTheWindowsQuote)
{
    const std::pair<const char *, const char *> texts[] = {
        {"SID_UPLOAD_PARAMETER", "Uploading parameters, please wait..."},
        {"SID_STORE_PRESET", "Storing preset, please wait..."},
        {"SID_LOAD_PRESET", "Loading preset, please wait..."},
        {"SID_UPLOAD_PRESET", "Uploading preset, please wait..."},
        {"SID_DOWNLOAD_PRESET", "Downloading preset, please wait..."},
        {"SID_START_SCAN", "Scanning"},
        {"SID_DEMO", "Demo"},
        {"SID_SET", "Set"},
        {"SID_SCAN_USB", "Scan USB"},
        {"SID_SCAN_NET", "Scan Ethernet"},
        {"SID_SCAN", "Scanning"},
        {"SID_IP_ADDRESS", " Input IP Address"},
        {"SID_MANU_NETWORK", "Manual Setting"},
        {"SID_AUTO_NETWORK", "Auto Setting"},
        {"SID_INPUT_ID", " Input ID Number"},
        {"SID_IP_NUMBER", "Number :"},
        {"SID_SET_NETWORK", "Setting ID"},
        {"SID_ID_NUMBER_ERROR", "ID Setting Error"},
        {"SID_MEMORIZE", "Memorize"},
        {"SID_FORGET", "Forget"},
        {"SID_U01", "U01"},
    };
    for (const auto &[key, text] : texts)
        EXPECT_EQ(GetLangText(QLatin1String(key)), QLatin1String(text)) << key;
}

TEST(GetLangText, IgnoresTheKeysLetterCase)
{
    for (const char *language : {"English", "German", "ChineseGB"}) {
        LanguageScope scope{QLatin1String(language)};
        const QString file = GetLangText(QStringLiteral("SID_FILE"));
        EXPECT_NE(file, MenuLine);
        // Three letter-case variants of SID_FILE must all give the same text as the upper-case
        // key.
        for (const char *key : {"sid_file", "Sid_File", "SID_file"})
            EXPECT_EQ(GetLangText(QLatin1String(key)), file) << language << " " << key;
        EXPECT_EQ(GetLangText(QStringLiteral("sid_phase_on")), GetLangText(QStringLiteral("SID_PHASE_ON")));
    }
}

TEST(GetLangText, AKeyNoTableHoldsGivesTheFirstLine)
{
    for (const char *language : {"English", "German", "ChineseGB", "ChineseBIG5"}) {
        LanguageScope scope{QLatin1String(language)};
        // An unknown key, an empty key, a key with a trailing blank and a bare comment marker all
        // give MenuLine; the trailing blank shows that keys are not trimmed.
        for (const char *key : {"SID_NO_SUCH_KEY", "", "SID_FILE ", "//"})
            EXPECT_EQ(GetLangText(QLatin1String(key)), MenuLine) << language << " '" << key << "'";
    }
}

TEST(GetLangText, AnUnknownOrTraditionalLanguageReadsEnglish)
{
    // The traditional-Chinese table name, an unknown name and an empty name all read the English
    // texts.
    for (const char *language : {"ChineseBIG5", "Klingon", ""}) {
        LanguageScope scope{QLatin1String(language)};
        EXPECT_EQ(GetLangText(QStringLiteral("SID_FILE")), "File") << language;
        EXPECT_EQ(GetLangText(QStringLiteral("SID_EXIT")), "Exit") << language;
        EXPECT_EQ(GetLangText(QStringLiteral("SID_CHINESE_TRODITIONAL")), "Troditional Chinese");
    }
}

TEST(GetLangText, EveryStartIsInEnglish)
{
    // No scope is active here, so English is expected as the starting language.
    EXPECT_EQ(GetLanguageName(), "English");
}

namespace {
struct LookUpCase
{
    const char *name;
    // Inline table whose index 0 is the comment line that the lookup falls back to.
    QStringList table;
    const char *key;
    const char *text;
};

void PrintTo(const LookUpCase &c, std::ostream *os)
{
    *os << c.name;
}

class LookUp : public testing::TestWithParam<LookUpCase>
{
};
} // namespace

TEST_P(LookUp, GivesTheLineAfterTheFirstMatch)
{
    EXPECT_EQ(LookUpText(GetParam().table, QLatin1String(GetParam().key)), QLatin1String(GetParam().text));
}

// Matching ignores case and takes the first match; the fallback is the table's first line, which a
// key on the last line also gets since it has no text, and an empty table gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Tables, LookUp,
    testing::Values(
        LookUpCase{"FirstOfTwoMatches", {"//x", "SID_A", "one", "SID_A", "two"}, "SID_A", "one"},
        LookUpCase{"OtherCase", {"//x", "SID_A", "one"}, "sid_a", "one"},
        LookUpCase{"TextKeepsBlanks", {"//x", "SID_A", "  one  "}, "SID_A", "  one  "},
        LookUpCase{"NoMatchGivesFirstLine", {"//x", "SID_A", "one"}, "SID_B", "//x"},
        LookUpCase{"KeyOnTheLastLine", {"//x", "SID_A", "one", "SID_B"}, "SID_B", "//x"},
        LookUpCase{"EmptyLineMatchesNoKey", {"//x", "", "SID_A", "one"}, "SID_A", "one"},
        LookUpCase{"EmptyTable", {}, "SID_A", ""}),
    [](const testing::TestParamInfo<LookUpCase> &info) { return std::string(info.param.name); });

TEST(Captions, FollowTheStateInEachLanguage)
{
    {
        LanguageScope scope(QStringLiteral("English"));
        EXPECT_EQ(PhaseCaption(true), "Inverse");
        EXPECT_EQ(PhaseCaption(false), "Normal");
        EXPECT_EQ(LinkCaption(true), "OnLine");
        EXPECT_EQ(ConnectedCaption(false), "Connect");
        // Gate channel 0 heads as In A, and compressor channel 4 as Out 1.
        EXPECT_EQ(GateHeading(0), "In A  Gate");
        EXPECT_EQ(CompHeading(4), "Out 1  Compressor");
    }
    {
        LanguageScope scope(QStringLiteral("German"));
        EXPECT_EQ(PhaseCaption(true), "Invertieren");
        EXPECT_EQ(LinkCaption(false), "Offline");
        EXPECT_EQ(ConnectedCaption(true), "Trennen");
        EXPECT_EQ(GateHeading(2), "In C  Gate");
        EXPECT_EQ(CompHeading(6), "Out 3  Kompressor");
    }
    // Channels outside a plot's side are taken as its nearest channel.
    EXPECT_EQ(GateHeading(9), "In D  Gate");
    // No scope is active here, so these clamped headings are expected in English.
    EXPECT_EQ(CompHeading(-1), "Out 1  Compressor");
}

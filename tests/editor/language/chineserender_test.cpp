/*
 * Checks that simplified-Chinese text renders as real glyphs rather than missing-glyph boxes. It
 * tests that an installed font covers the script and that every non-ASCII character of the
 * ChineseGB table maps to a glyph. It also checks that labels and an output page draw distinct
 * characters. The helpers lay text out with QTextLayout to inspect glyph indexes and supported
 * characters, and they grab QLabels drawn black on white to count dark pixels. One test saves a
 * screenshot of a band table and key hint for review by eye.
 */
#include "support/languagetesting.h"

#include "controls/panels/mypeqallpass.h"
#include "editor/language/language.h"
#include "controls/panels/peqrows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace langtest;

namespace {

// Every character of the simplified-Chinese table outside ASCII.
QString chineseCharacters()
{
    // Keeps only first occurrences, in table order, so each character is tested once.
    QSet<char32_t> seen;
    QString all;
    for (const QString &line : LanguageTable(QStringLiteral("ChineseGB"))) {
        for (char32_t c : line.toUcs4()) {
            if (c > 0x7f && !seen.contains(c)) {
                seen.insert(c);
                all += QString::fromUcs4(&c, 1);
            }
        }
    }
    return all;
}

// The characters that the laid-out text shows with the missing-glyph box.
QString missingGlyphs(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    // A single line is enough, since only the glyphs chosen are inspected, not where they sit.
    layout.createLine();
    layout.endLayout();
    QString missing;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        for (quint32 glyph : run.glyphIndexes()) {
            // Glyph index 0 is the font's missing-glyph box; the font family is reported to show
            // which font lacked the character.
            if (glyph == 0)
                missing += QStringLiteral("? in ") + raw.familyName() + QLatin1Char(' ');
        }
    }
    // Second pass: each character that no run's raw font supports is listed by itself.
    for (char32_t c : text.toUcs4()) {
        bool found = false;
        for (const QGlyphRun &run : layout.glyphRuns())
            found = found || run.rawFont().supportsCharacter(c);
        if (!found)
            missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

QImage grab(const QString &text)
{
    QLabel label(text);
    label.setAutoFillBackground(true);
    // Black on white makes inkPixels, which counts pixels with gray below 128, count only the
    // text.
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    label.adjustSize();
    return label.grab().toImage();
}

int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

TEST(ChineseRendering, AnInstalledFontCoversSimplifiedChinese)
{
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
}

TEST(ChineseRendering, EveryCharacterOfTheTableHasAGlyph)
{
    const QString characters = chineseCharacters();
    // More than 100 distinct characters shows the table was found and read.
    ASSERT_GT(characters.size(), 100);
    EXPECT_EQ(missingGlyphs(characters, QFont()), QString()) << missingGlyphs(characters, QFont()).toStdString();
}

// Two different characters drawn as glyphs differ; drawn as missing-glyph
// boxes they are the same picture.
TEST(ChineseRendering, ALabelShowsCharactersNotBoxes)
{
    const QImage compressor = grab(u8("压缩器"));
    const QImage gate = grab(u8("噪声门"));
    // Both words have three characters, so equal sizes let the two pictures be compared as a
    // whole.
    ASSERT_EQ(compressor.size(), gate.size());
    EXPECT_NE(compressor, gate);
    // Dark pixels must exist, so two blank images cannot pass the inequality above.
    EXPECT_GT(inkPixels(compressor), 20);
    // Private-use characters have no glyph: their boxes look alike.
    const QImage boxes = grab(QString::fromUtf8("\xee\x80\x80\xee\x80\x81\xee\x80\x82"));
    EXPECT_NE(compressor, boxes);
}

// A band table and the key hint of an output page in simplified Chinese, kept
// as a picture for the eye; the hint must show characters where the boxes
// would all look alike.
TEST(ChineseRendering, OutputPageSampleScreenshot)
{
    LanguageScope scope{QStringLiteral("ChineseGB")};
    QWidget page;
    page.setStyleSheet(QStringLiteral("background: white; color: black;"));
    auto *hint = new QLabel(GetLangText(QStringLiteral("SID_PARAM_KEY")), &page);
    hint->setGeometry(4, 4, 480, 20);
    auto *title = new QLabel(GetLangText(QStringLiteral("SID_EQ_PARAM_TITLE")), &page);
    title->setGeometry(4, 28, 480, 20);
    auto *panel = new TMyPEQAllpass(&page);
    panel->move(4, 52);
    panel->SetChannelNumber(7);
    panel->resize(TMyPEQAllpass::NewWidth, 240);
    for (int i = 0; i < 7; ++i) {
        panel->SetEqTypeString(GetLangText(QStringLiteral("SID_EQ_TYPE%1").arg(i)), i);
        panel->SetTypeValue(i, i);
    }
    panel->SetBypassString(GetLangText(QStringLiteral("SID_EQ_BYPASS")));
    panel->ChangeLanguage();
    page.resize(500, panel->height() + 56);
    page.show();
    QApplication::processEvents();

    // Row 6 was given SID_EQ_TYPE6, so after ChangeLanguage its list must show that type's Chinese
    // text.
    EXPECT_EQ(TypeList(panel, 6)->currentText(), u8("移相2阶"));
    EXPECT_EQ(missingGlyphs(hint->text() + title->text(), hint->font()), QString());
    const QImage shot = page.grab().toImage();
    QDir().mkpath(QStringLiteral(ORBILON_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(ORBILON_SCREENSHOT_DIR "/language_chinese_band_table.png")));
    // The hint's first two characters (frequency) differ from each other.
    const QImage hintShot = hint->grab().toImage();
    const int h = hintShot.height();
    // The advance of one character, used as the width of each of the first two character cells cut
    // from the hint's grab.
    const int w = QFontMetrics(hint->font()).horizontalAdvance(u8("频"));
    EXPECT_NE(hintShot.copy(0, 0, w, h), hintShot.copy(w, 0, w, h));
    // Ink inside the two cells rules out both being blank and therefore trivially equal.
    EXPECT_GT(inkPixels(hintShot.copy(0, 0, 2 * w, h)), 10);
}

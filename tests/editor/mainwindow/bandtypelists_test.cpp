// The band table's type lists as the grab of the table shows them, in each
// language of the window: each list stands clear of the next row's, and its
// text stands on the same line as the texts of the row's value boxes. The
// line of a text is read from its ink: the lowest row of pixels that carries
// a good part of the text's ink (the feet of the letters, not the tails of a
// g or a p).

#include <QAction>
#include <QImage>

#include <algorithm>
#include <map>
#include <utility>

#include "controls/panels/mypeqallpass.h"
#include "controls/panels/peqrows.h"
#include "support/devicepixels.h"
#include "support/inkcount.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

// The colour most pixels of `area` have: the ground the text is drawn on.
QColor Ground(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                      return a.second < b.second;
                  })->first);
}

// The line a text in `area` stands on: the lowest row of pixels holding at
// least a third of the ink of the row that holds most; -1 without ink.
int TextLine(const QImage &image, const QRect &area)
{
    const QColor ground = Ground(image, area);
    std::vector<int> ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        ink.push_back(area.width() - inkcount::Count(image, QRect(area.left(), y, area.width(), 1), ground, 95));
    const int most = *std::max_element(ink.begin(), ink.end());
    if (most == 0)
        return -1;
    for (int k = int(ink.size()) - 1; k >= 0; --k)
        if (3 * ink[size_t(k)] >= most)
            return area.top() + k;
    return -1;
}

struct LanguageCase
{
    const char *Item;
};
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.Item;
}

class BandTypeLists : public WindowTest, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    void TearDown() override
    {
        if (QAction *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
    }
};

TEST_P(BandTypeLists, StandClearOfEachOtherWithTheirTextOnTheRowsLine)
{
    w->show();
    QAction *language = w->findChild<QAction *>(QLatin1String(GetParam().Item));
    ASSERT_TRUE(language);
    language->trigger();
    Get<TPageButton>("rzbMenuOut1")->click();
    auto *table = Get<TMyPEQAllpass>("peqPeqOut1");
    // A different type in each row: texts with and without tails.
    for (int row = 0; row < table->GetChannelNumber(); ++row)
        table->SetTypeValue(row, row % 7);
    QTest::qWait(0);
    Settle();
    const QImage shot = devicepixels::Grab(*table);
    const int r = devicepixels::Ratio(shot);
    const auto at = [&](const QWidget *control) {
        return QRect(control->mapTo(table, QPoint(0, 0)) * r, control->size() * r);
    };
    const int rows = table->GetChannelNumber();
    ASSERT_GE(rows, 2);
    for (int row = 0; row < rows; ++row) {
        const QRect list = at(TypeList(table, row));
        const QRect gain = at(GainBox(table, row));
        // The table's ground, between the gain box and the list.
        const QColor ground = shot.pixelColor((gain.right() + list.left()) / 2, gain.center().y());

        // Clear of the next row's list: the table's ground shows between them,
        // down the column through the list's text.
        if (row + 1 < rows) {
            const QRect next = at(TypeList(table, row + 1));
            const int x = list.left() + list.width() / 3;
            const int from = list.center().y(), to = next.center().y();
            EXPECT_GT(inkcount::Count(shot, QRect(x, from, 1, to - from), ground, 8), 0)
                << "row " << row + 1 << "'s list meets row " << row + 2 << "'s";
        }

        // The list's text (left of its arrow) on the line of the boxes' texts.
        const int inset = 3 * r;
        const int listLine =
            TextLine(shot, list.adjusted(inset, inset, -inset, -inset).adjusted(0, 0, -list.width() * 2 / 5, 0));
        ASSERT_GE(listLine, 0) << "no text in row " << row + 1 << "'s list";
        const std::pair<const char *, const QWidget *> boxes[] = {
            {"frequency", FreqBox(table, row)}, {"Q", QBox(table, row)}, {"gain", GainBox(table, row)}};
        for (const auto &[what, box] : boxes) {
            const int boxLine = TextLine(shot, at(box).adjusted(inset, inset, -inset, -inset));
            ASSERT_GE(boxLine, 0);
            EXPECT_LE(std::abs(listLine - boxLine), 2 * r)
                << "row " << row + 1 << ": the list's text stands on " << listLine / double(r) << ", the " << what
                << " box's on " << boxLine / double(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, BandTypeLists,
                         ::testing::Values(LanguageCase{"English"}, LanguageCase{"German"},
                                           LanguageCase{"ChineseSimplified"}),
                         [](const auto &info) { return std::string(info.param.Item); });

} // namespace

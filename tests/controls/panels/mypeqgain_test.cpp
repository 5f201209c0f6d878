/*
 * Runs the three sibling band tables TMyPEQGain, TMyPEQHpLp and TMyPEQType8 through the same
 * helpers as the seven-type table. runTyped types each case under the C locale and under German,
 * confirmed both by Enter and by leaving, on a fresh host each time. It compares the box text for
 * that locale, the stored value, a single OnChange and the now index. The remaining tests check
 * row counts, type lists, setters, the bypass of a clicked row, a relayout through the shared
 * PeqBandTable base, and screenshots taken under German.
 */
#include "peqpanel_testing.h"

#include "connection/protocol/conversions.h"
#include "controls/panels/mypeqgain.h"
#include "controls/panels/mypeqhplp.h"
#include "controls/panels/mypeqtype8.h"

#include <cmath>

using namespace peqtest;

// The sibling band tables share the machinery of the seven-type table; these
// tests cover what differs: texts in the user's regional format, the gain
// grids, the row counts and the type lists.

namespace {

struct SiblingCase
{
    const char *text;
    int row;
    Field field;
    double value; // GetFreqValue's frequency index, GetQValue or GetGainValue afterwards
    // Expected box text under the C locale and under German.
    const char *shownC;
    const char *shownGerman;
};

template <typename Panel>
void runTyped(const SiblingCase *cases, std::size_t count)
{
    for (const bool german : {false, true}) {
        DefaultLocale locale{german ? QLocale(QLocale::German) : QLocale::c()};
        for (std::size_t i = 0; i < count; ++i) {
            const SiblingCase &c = cases[i];
            for (const Confirm how : {Confirm::Enter, Confirm::FocusOut}) {
                Host<Panel> host;
                int changes = 0;
                host.panel->OnChange = [&](QObject *) { ++changes; };
                PeqValueBox *box = boxOf(host.panel, c.field, c.row);
                typeInto(box, QString::fromLatin1(c.text), how, host.elsewhere);
                const QString label = QStringLiteral("%1 in row %2%3%4")
                                          .arg(QLatin1String(c.text))
                                          .arg(c.row)
                                          .arg(german ? ", German" : "")
                                          .arg(how == Confirm::Enter ? ", Enter" : ", leaving");
                EXPECT_EQ(box->text(), QString::fromUtf8(german ? c.shownGerman : c.shownC))
                    << qPrintable(label);
                // Frequency is compared as a grid index and Q and gain as values, all as doubles.
                const double value = c.field == Field::Freq ? GridIndexOf(host.panel->GetFreqValue(c.row))
                                     : c.field == Field::Q  ? host.panel->GetQValue(c.row)
                                                            : host.panel->GetGainValue(c.row);
                EXPECT_DOUBLE_EQ(value, c.value) << qPrintable(label);
                EXPECT_EQ(changes, 1) << qPrintable(label);
                EXPECT_EQ(host.panel->GetNowIndex(), c.row) << qPrintable(label);
            }
        }
    }
}

const SiblingCase kGainTyped[] = {
    {"1.5k", 0, Field::Freq, 188, "1.52KHz", "1.52KHz"},
    {"abc", 1, Field::Freq, 170, "1.00KHz", "1.00KHz"},
    {"0", 2, Field::Q, 0.4, "0.40", "0,40"},
    {"7.1", 3, Field::Q, 7.1, "7.10", "7,10"},
    {"1,5", 4, Field::Q, 1.0, "1.00", "1,00"},
    {"-2.3", 5, Field::Gain, -2.3, "-2.3dB", "-2,3dB"},
    {"5.27", 6, Field::Gain, 5.2, "5.2dB", "5,2dB"},
    {"-20", 0, Field::Gain, -12.0, "-12dB", "-12dB"},
    {"5.", 1, Field::Gain, 0.0, "0dB", "0dB"},
    {"0.04", 2, Field::Gain, 0.0, "0dB", "0dB"},
};

// Gains land on half-dB steps toward zero: 5.7 gives 5.5, -5.7 gives -5.5 and -0.3 gives 0. Row 7
// exists because this table has 15 rows, and 50Hz lands on index 40 as in the seven-type table.
const SiblingCase kHpLpTyped[] = {
    {"5.7", 0, Field::Gain, 5.5, "5.5dB", "5,5dB"},
    {"-0.3", 1, Field::Gain, 0.0, "0dB", "0dB"},
    {"20", 2, Field::Gain, 12.0, "12dB", "12dB"},
    {"-5.7", 3, Field::Gain, -5.5, "-5.5dB", "-5,5dB"},
    {"1,5", 4, Field::Gain, 1.0, "1dB", "1dB"},
    {"x", 5, Field::Gain, 0.0, "0dB", "0dB"},
    {"0.0", 6, Field::Q, 0.4, "0.40", "0,40"},
    {"50Hz", 7, Field::Freq, 40, "49.6Hz", "49.6Hz"},
};

// German texts keep the decimal point in this table, and gain keeps one decimal.
const SiblingCase kType8Typed[] = {
    {"-2.3", 0, Field::Gain, -2.3, "-2.3dB", "-2.3dB"},
    {"0.0", 1, Field::Q, 0.4, "0.40", "0.40"},
    {"25k", 2, Field::Freq, 300, "20.16KHz", "20.16KHz"},
};

TEST(TMyPEQGain, TypedValuesInBothRegionalFormats)
{
    runTyped<TMyPEQGain>(kGainTyped, std::size(kGainTyped));
}

TEST(TMyPEQHpLp, TypedValuesInBothRegionalFormats)
{
    runTyped<TMyPEQHpLp>(kHpLpTyped, std::size(kHpLpTyped));
}

TEST(TMyPEQType8, TypedValuesKeepThePointFormats)
{
    runTyped<TMyPEQType8>(kType8Typed, std::size(kType8Typed));
}

TEST(TMyPEQGain, NewRowsAndSetters)
{
    DefaultLocale german{QLocale(QLocale::German)};
    TMyPEQGain panel;
    EXPECT_EQ(panel.GetChannelNumber(), 50);
    EXPECT_EQ(RowsBuilt(&panel), 50);
    EXPECT_EQ(FreqBox(&panel, 4)->text(), "4");
    EXPECT_EQ(QBox(&panel, 4)->text(), "0,40");
    EXPECT_EQ(GainBox(&panel, 4)->text(), "0dB");
    EXPECT_EQ(TypeList(&panel, 4)->count(), 5);
    EXPECT_EQ(TypeList(&panel, 4)->itemText(4), " High Cut   ");
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    // Grid index 150 shows as 630.0Hz with a point even under German, while Q 20.0 shows as 1,26.
    panel.SetEqParamValue(3, double(float(IndexToFreq(150))), 20.0, -2.3, 2, false);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(panel.GetGainValue(3), -2.3);
    EXPECT_EQ(GainBox(&panel, 3)->text(), "-2,3dB");
    EXPECT_EQ(QBox(&panel, 3)->text(), "1,26");
    EXPECT_EQ(GridIndexOf(panel.GetFreqValue(3)), 150);
    EXPECT_EQ(FreqBox(&panel, 3)->text(), "630.0Hz");
    // As in the seven-type table, asking for 60 rows reports a change while the count stays 50.
    panel.SetChannelNumber(60);
    EXPECT_EQ(panel.GetChannelNumber(), 50);
    EXPECT_EQ(changes, 2);
}

TEST(TMyPEQHpLp, RowsGridAndSinglePrecisionSetters)
{
    DefaultLocale german{QLocale(QLocale::German)};
    TMyPEQHpLp panel;
    EXPECT_EQ(panel.GetChannelNumber(), 15);
    EXPECT_EQ(RowsBuilt(&panel), 15);
    // A row height of 25 before any paint.
    EXPECT_EQ(RowHeight(&panel), 25);
    EXPECT_EQ(FreqBox(&panel, 4)->text(), "1.00KHz");
    EXPECT_EQ(GainBox(&panel, 4)->text(), "0dB");
    EXPECT_EQ(QBox(&panel, 4)->text(), "0,40");
    int changes = 0;
    panel.OnChange = [&](QObject *) { ++changes; };
    // Unlike the seven-type table, this table reports no change when its row count is set, whether
    // the count is clamped to 15 or not.
    panel.SetChannelNumber(20);
    EXPECT_EQ(panel.GetChannelNumber(), 15);
    panel.SetChannelNumber(5);
    EXPECT_EQ(panel.GetChannelNumber(), 5);
    EXPECT_EQ(changes, 0);

    // The stored gain lands on 5.5 while the box keeps the given 5,7dB; in the same way -0.3 below
    // is stored as 0.0 but shown as -0,3dB.
    panel.SetGainValue(1, 5.7f);
    EXPECT_DOUBLE_EQ(panel.GetGainValue(1), 5.5);
    EXPECT_EQ(GainBox(&panel, 1)->text(), "5,7dB");
    panel.SetEqParamValue(2, float(IndexToFreq(200)), 50.0f, -0.3f, 3, true);
    EXPECT_DOUBLE_EQ(panel.GetGainValue(2), 0.0);
    EXPECT_EQ(GainBox(&panel, 2)->text(), "-0,3dB");
    EXPECT_EQ(GridIndexOf(panel.GetFreqValue(2)), 200);
    // Q 50 shows as 7,10, as in the seven-type table.
    EXPECT_EQ(QBox(&panel, 2)->text(), "7,10");
    EXPECT_TRUE(panel.GetBypassValue(2));
    EXPECT_EQ(panel.GetTypeValue(2), 3);
    // One change for each setter call.
    EXPECT_EQ(changes, 2);
    // Outside the 15 rows.
    panel.SetGainValue(15, 1.0f);
    EXPECT_EQ(panel.GetGainValue(15), 0.0);
    EXPECT_EQ(changes, 2);
}

TEST(TMyPEQHpLp, BypassOfTheClickedRow)
{
    Host<TMyPEQHpLp> host;
    host.panel->OnChange = [](QObject *) {};
    // Clicking row 7's gain box makes that row current, yet the bypass click still goes to the
    // button's own row 3.
    QTest::mouseClick(GainBox(host.panel, 7), Qt::LeftButton);
    QTest::mouseClick(BypassButton(host.panel, 3), Qt::LeftButton);
    EXPECT_TRUE(host.panel->GetBypassValue(3));
    EXPECT_FALSE(host.panel->GetBypassValue(7));
}

TEST(TMyPEQType8, NineTypes)
{
    TMyPEQType8 panel;
    // Nine type entries, against five in TMyPEQGain and seven in the seven-type table.
    EXPECT_EQ(TypeList(&panel, 0)->count(), 9);
    EXPECT_EQ(TypeList(&panel, 0)->itemText(3), " HPF -6dB   ");
    EXPECT_EQ(TypeList(&panel, 0)->itemText(8), " Allpass 2  ");
    panel.SetTypeValue(0, 8);
    EXPECT_EQ(panel.GetTypeValue(0), 8);
    panel.SetEqTypeString(QStringLiteral("Allpass II"), 8);
    panel.ChangeLanguage();
    EXPECT_EQ(panel.GetTypeValue(0), 8);
    EXPECT_EQ(TypeList(&panel, 0)->itemText(8), "Allpass II");
    // Gain keeps one decimal here, unlike TMyPEQGain's 0dB.
    EXPECT_EQ(GainBox(&panel, 0)->text(), "0.0dB");
}

TEST(SiblingPanels, RelayoutKeepsSelectedTypes)
{
    TMyPEQGain gain;
    TMyPEQHpLp hplp;
    TMyPEQType8 type8;
    PeqBandTable *panels[] = {&gain, &hplp, &type8};
    for (PeqBandTable *panel : panels) {
        // Four rows are given types 4 down to 1, one for each row.
        panel->SetChannelNumber(4);
        for (int row = 0; row < 4; ++row)
            panel->SetTypeValue(row, 4 - row);
        panel->resize(600, 200);
        // grab paints and so lays out the rows: (200 - 15 - 16) / 4 = 169 / 4 gives 42.
        panel->grab();
        EXPECT_EQ(RowHeight(panel), (200 - 15 - 16) / 4);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(panel->GetTypeValue(row), 4 - row);
        // Row 4, the first past the count, is hidden within the panel.
        EXPECT_FALSE(FreqBox(panel, 4)->isVisibleTo(panel));
    }
}

} // namespace

TEST(SiblingPanels, Screenshots)
{
    // All three pictures are taken under the German locale.
    DefaultLocale german{QLocale(QLocale::German)};
    {
        Host<TMyPEQGain> host;
        dressForScreenshot(host.panel);
        QApplication::processEvents();
        expectDressedPicture(saveScreenshot(host.panel, QStringLiteral("tmypeqgain")), host.panel);
    }
    {
        Host<TMyPEQHpLp> host;
        dressForScreenshot(host.panel);
        QApplication::processEvents();
        expectDressedPicture(saveScreenshot(host.panel, QStringLiteral("tmypeqhplp")), host.panel);
    }
    {
        Host<TMyPEQType8> host;
        dressForScreenshot(host.panel);
        // Row 6 gets type index 8, the last of this table's nine types.
        host.panel->SetTypeValue(6, 8);
        QApplication::processEvents();
        expectDressedPicture(saveScreenshot(host.panel, QStringLiteral("tmypeqtype8")), host.panel);
    }
}

#include "editor/pages/outputpage.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "controls/common/theme.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/language.h"
#include "editor/pages/channelstrip.h"
#include "editor/pages/pagebuild.h"
#include "editor/pages/responsegraph.h"
#include "editor/pages/slopes.h"

using namespace pages;

TOutputPage::TOutputPage(QWidget *rzgMain, int channel)
    : TPage(rzgMain, ChannelSuffix(channel)),
      m_channel(channel)
{
    buildGraphGroup();
    m_strip = new TChannelStrip(Param(), TChannelStrip::Kind::OutputPage, channel);
    m_strip->move(8, 13);
    buildCut(true, QRect(116, 8, 214, 130));
    buildCut(false, QRect(116, 144, 214, 130));
    buildEqualiser();
    m_controls.GraphGroup = TPage::Graph();
    m_controls.ParamGroup = Param();
    m_controls.Graph = m_graphControl;
    m_controls.Strip = m_strip;
    m_controls.Bands = m_bands;
}

void TOutputPage::buildGraphGroup()
{
    QGroupBox *g = TPage::Graph();
    const int c = m_channel;
    const int n = c - 3;

    QLabel *name = m_controls.ChannelName = MakeLabel(g, ChannelName(QStringLiteral("lbFftChannel"), c), ChannelSuffix(c),
                                                      QRect(21, 3, 36, 18), Qt::AlignLeft | Qt::AlignVCenter);
    SetLettering(name, OutputLettering(c), true, 12);

    auto *mag = new QRadioButton(QStringLiteral("Mag"), g);
    mag->setObjectName(ChannelName(QStringLiteral("rbShowGain"), c));
    mag->setGeometry(58, 3, 50, 18); // room for the focus ring round its bold text
    mag->setChecked(true);
    SetLettering(mag, QColor(255, 255, 0), true);
    auto *phase = new QRadioButton(QStringLiteral("Phase"), g);
    phase->setObjectName(ChannelName(QStringLiteral("rbShowPhase"), c));
    phase->setGeometry(109, 3, 58, 18);
    SetLettering(phase, QColor(192, 192, 192), true);
    m_controls.ShowGain = mag;
    m_controls.ShowPhase = phase;

    const QString keys = GetLangText(QStringLiteral("SID_PARAM_KEY"));
    QLabel *hint = MakeCaption(g, ChannelName(QStringLiteral("lbFftParam"), c), keys,
                               QRect(168, 3, 250, 18));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setToolTip(keys);
    m_controls.ParamHint = hint;
    QFont small = hint->font();
    small.setPixelSize(10);
    hint->setFont(small);

    // The overlay switches: one for each other output, in its curve colour.
    // The window layout moves this row right by half the extra width and the
    // equaliser buttons by all of it; everything else above the graph stays
    // left of the row's design place.
    QGroupBox *row = MakeBareGroup(g, ChannelName(QStringLiteral("rzgFftShowCh"), c),
                                   QRect(420, 0, 260, 24));
    int x = 2;
    for (int k = 1; k <= 4; ++k) {
        if (k == n)
            continue;
        auto *b = new TPowerButton(row);
        b->setObjectName(QStringLiteral("vrbShow%1Out%2").arg(k).arg(n));
        b->SetCaption(QStringLiteral("Out%1").arg(k));
        b->SetFontColor(OutputLettering(k + 3));
        b->SetDownColor(OutputColour(k + 3) == QColor(0, 0, 255) ? QColor(90, 130, 255)
                                                                 : OutputColour(k + 3));
        b->setGeometry(x, 2, 72, 20);
        m_controls.ShowOutput[size_t(k - 1)] = b;
        x += 76;
    }

    struct EqButton
    {
        TPowerButton *OutputPageControls::*member;
        const char *prefix;
        const char *key;
        int left, width;
        bool latching;
    };
    const EqButton buttons[] = {
        {&OutputPageControls::EqBypass, "vrbEqBypass", "SID_BYPASS_EQ", 776, 78, false},
        {&OutputPageControls::EqReset, "vrbEqReset", "SID_RESET_EQ", 857, 74, false},
        {&OutputPageControls::EqShowAll, "vrbEqShowAll", "SID_SHOW_ALL_EQ", 934, 157, true}};
    for (const EqButton &e : buttons) {
        auto *b = new TPowerButton(g);
        b->setObjectName(ChannelName(QLatin1String(e.prefix), c));
        b->SetCaption(GetLangText(QLatin1String(e.key)));
        b->SetLatching(e.latching);
        b->setGeometry(e.left, 2, e.width, 20);
        QFont f = b->font();
        f.setPixelSize(10);
        b->setFont(f);
        m_controls.*e.member = b;
    }
    m_graphControl = MakeResponseGraph(g, ChannelName(QStringLiteral("fftDraw"), c),
                                       QRect(21, 25, 1070, 255));
}

void TOutputPage::buildCut(bool low, const QRect &geometry)
{
    const int c = m_channel;
    const QString cut = low ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    // Each cut in a frame of its own, so that the bypass buttons (group 1
    // with all-up) of the two cuts stay independent.
    QFrame *frame = MakePanel(Param(), QString(), geometry);

    QLabel *title = MakeLabel(frame, ChannelName(QStringLiteral("lb") + cut + "Freq", c),
                              GetLangText(low ? QStringLiteral("SID_HPF") : QStringLiteral("SID_LPF")),
                              QRect(8, 4, 120, 20), Qt::AlignLeft | Qt::AlignVCenter);
    SetLettering(title, theme::Text, true, 12);

    auto *bypass = new TToggleButton(frame);
    bypass->setObjectName(ChannelName(QStringLiteral("rzb") + cut + "Bypass", c));
    bypass->SetCaption(GetLangText(QStringLiteral("SID_HLP_BYPASS")));
    bypass->SetGroupIndex(1);
    bypass->SetAllowAllUp(true);
    bypass->setGeometry(128, 4, 78, 20);
    CutControls &controls = low ? m_controls.LowCut : m_controls.HighCut;
    controls.Bypass = bypass;

    controls.Freq.Fader = MakeFader(frame, ChannelName(QStringLiteral("is") + cut + "Freq", c), 0, 300, 15,
                                    low ? 0 : 300, QRect(8, 28, 198, 28), Qt::Horizontal);
    controls.Freq.Box = MakeBox(frame, ChannelName(QStringLiteral("cvd") + cut + "Freq", c),
                                low ? QStringLiteral("19.7Hz") : QStringLiteral("20.16KHz"), QRect(8, 62, 96, 22),
                                true);

    QLabel *slope = MakeCaption(frame, ChannelName(QStringLiteral("lb") + cut + "Slop", c),
                                GetLangText(QStringLiteral("SID_HLP_SLOP")), QRect(8, 96, 58, 24));
    slope->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *list = new TComboBox(frame);
    list->setObjectName(ChannelName(QStringLiteral("rzc") + cut + "Slop", c));
    list->addItems(SlopeNames());
    list->setCurrentIndex(9);
    list->SetWheelBlocked(true);
    list->setGeometry(68, 96, 138, 24);
    controls.Slope = list;
}

void TOutputPage::buildEqualiser()
{
    const int c = m_channel;
    QWidget *p = Param();

    m_bands = new TMyPEQAllpass(p);
    m_bands->setObjectName(ChannelName(QStringLiteral("peqPeq"), c));
    m_bands->setGeometry(338, 8, 480, 266);
    m_bands->SetChannelNumber(BandCount);
    m_bands->SetUpdownVisable(false);
    m_bands->SetEditBackColor(0xFFFFFF);
    m_bands->SetBypassBackColor(0xC0C0C0);
    // The rows are white boxes and lists with dark text, as on paper; only the
    // headings stand on the dark ground.
    QPalette rows;
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::Text, Qt::black);
    rows.setColor(QPalette::Button, QColor(0xd4, 0xd4, 0xd4));
    rows.setColor(QPalette::ButtonText, Qt::black);
    rows.setColor(QPalette::Highlight, QColor(0x33, 0x66, 0xcc));
    rows.setColor(QPalette::HighlightedText, Qt::white);
    m_bands->setPalette(rows);
    // The panel fills its own ground with the group's colour, the same pixels
    // as the group beneath it: the group is then not drawn again under a row
    // that changes.
    m_bands->setAutoFillBackground(true);

    // Column headings over the rows, on the panel's own grid, in the language
    // of the captions.
    const int cw = (m_bands->width() - 68) / 5;
    const struct
    {
        const char *name, *key;
        int left, width;
    } heads[] = {{"lbPeqFreq", "SID_EQ_FREQ", 40, cw},
                 {"lbPeqQ", "SID_EQ_BW", 48 + cw, cw},
                 {"lbPeqGain", "SID_EQ_GAIN", 56 + 2 * cw, cw},
                 {"lbPeqType", "SID_EQ_TYPE", 64 + 3 * cw, cw + 8},
                 {"lbPeqBypass", "SID_EQ_BYPASS", 78 + 4 * cw, cw - 14}};
    for (const auto &h : heads)
        MakeCaption(m_bands, ChannelName(QLatin1String(h.name), c), GetLangText(QLatin1String(h.key)),
                    QRect(h.left, 4, h.width, 14));

    // The band buttons lie over the panel's row numbers: one exclusive group
    // per output, a pressed button stays down.
    const int rowHeight = (m_bands->height() - m_bands->GetTopBottomSpace() - 16) / BandCount;
    for (int b = 0; b < BandCount; ++b) {
        auto *button = new TToggleButton(m_bands);
        button->setObjectName(QStringLiteral("rzbEq%1").arg(b + 1) + ChannelSuffix(c));
        button->SetCaption(QString::number(b + 1));
        button->SetGroupIndex(c - 3 + 4);
        button->SetAllowAllUp(false);
        const int top = m_bands->GetTopBottomSpace() + rowHeight * b + 8;
        button->setGeometry(6, top - 1, 30, PeqBandTable::BoxHeight);
        button->raise();
        m_controls.BandButtons[size_t(b)] = button;
    }
    // Tab reaches each band's button and then its row.
    m_bands->LeadRowsInTabChain({m_controls.BandButtons.begin(), m_controls.BandButtons.end()});

    // The selected band's faders.
    const int left = 826;
    QLabel *title = MakeLabel(p, ChannelName(QStringLiteral("lbEq"), c),
                              GetLangText(QStringLiteral("SID_EQ_PARAM_TITLE")),
                              QRect(left, 6, 236, 18));
    // The language tables' heading of the band table is spaced with blanks
    // for other fonts and columns than this table's; the table carries
    // column headings of its own, so this one stays out of sight.
    title->hide();
    Heading(MakeLabel(p, ChannelName(QStringLiteral("lbEqParam"), c),
                      GetLangText(QStringLiteral("SID_EQ_PARAM")), QRect(left, 10, 236, 18)));
    const struct
    {
        FaderControls OutputPageControls::*member;
        const char *name;
        const char *key;
        int max, page, position;
        const char *text;
    } columns[] = {{&OutputPageControls::EqFreq, "Freq", "SID_EQ_FREQ", 300, 15, 0, "19.7Hz"},
                   {&OutputPageControls::EqBw, "Bw", "SID_EQ_BW", 100, 5, 0, "0.4"},
                   {&OutputPageControls::EqGain, "Gain", "SID_EQ_GAIN", 240, 3, 120, "+0.0dB"}};
    int x = left;
    for (const auto &col : columns) {
        const QString part = QLatin1String(col.name);
        MakeCaption(p, ChannelName(QStringLiteral("lbEq") + part, c), GetLangText(QLatin1String(col.key)),
                    QRect(x, 42, 78, 14));
        FaderControls &controls = m_controls.*col.member;
        controls.Fader = MakeFader(p, ChannelName(QStringLiteral("isEq") + part, c), 0, col.max,
                                   col.page, col.position, QRect(x + 22, 58, 34, 168));
        // As the band panel: the fader fills its own ground with the group's
        // colour, so that a moving fader does not draw the group again.
        controls.Fader->setAutoFillBackground(true);
        controls.Box = MakeBox(p, ChannelName(QStringLiteral("cvdEq") + part, c), QLatin1String(col.text),
                               QRect(x + 4, 232, 70, 20), true);
        x += 79;
    }
}

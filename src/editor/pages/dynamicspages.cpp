/*
 * Builds the compressor and noise gate pages from the helpers in the anonymous namespace. Each
 * constructor first fills the graph group: the transfer plot with its heading, then a large meter
 * whose tick captions come from a static Scale table. For each of four channels it then adds a
 * small meter panel in the graph group and a parameter column of faders, driven by a static
 * FaderColumn table. The helpers write every widget they make into the page's
 * DynamicsPageControls, either directly or through the channel's DynamicsColumn. The compressor
 * works on outputs 4 to 7 and adds ratio and knee step boxes to each column; the gate works on
 * inputs 0 to 3.
 */
#include "editor/pages/dynamicspages.h"

#include <QGroupBox>
#include <QLabel>

#include "controls/common/theme.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/kit/txyplot.h"
#include "editor/language/language.h"
#include "editor/pages/pagebuild.h"

using namespace pages;

namespace {

// The window layout widens the plot and its heading by the extra width and
// moves the channel meters by it; the large meter stays at the left.
constexpr int LargePanelLeft = 10;
// The plot starts 6 px right of the large meter's panel, which spans 10 to 64.
constexpr int PlotLeft = 70;
constexpr int PanelTop = 20;
// The panel spans 20 to 267. The meters inside it end at 240 in both layouts: the output meter is
// 55 + 185, the input meter is 32 + 208.
constexpr int PanelHeight = 247;
constexpr int LargePanelWidth = 54;
constexpr int SmallPanelWidth = 50;
// The columns are placed 264 px apart, which leaves a 6 px gap between neighbours.
constexpr int ColumnWidth = 258;

// Stores the heading in controls.Heading and the plot in controls.Plot. Both axes run from -100 to
// 20, so a curve with equal x and y is the diagonal.
TXYPlot *makePlot(QWidget *parent, const QString &name, const QString &headingName,
                  const QString &heading, DynamicsPageControls &controls)
{
    QLabel *title = controls.Heading = MakeLabel(parent, headingName, heading, QRect(PlotLeft, 2, 800, 20),
                                                 Qt::AlignLeft | Qt::AlignVCenter);
    SetLettering(title, theme::Text, true, 13);
    auto *plot = new TXYPlot(parent);
    plot->setObjectName(name);
    plot->setGeometry(PlotLeft, 24, 800, 230);
    plot->SetXRange(-100, 20);
    plot->SetYRange(-100, 20);
    plot->SetXLabelStep(20);
    plot->SetYLabelStep(10);
    plot->SetCurveColor(Qt::white);
    plot->SetDotColor(QColor(255, 127, 128));
    controls.Plot = plot;
    return plot;
}

// One tick caption of the large meter. name is an object-name prefix that gets the page suffix
// appended; top is the caption's y inside the meter panel.
struct Scale
{
    const char *name;
    const char *text;
    int top;
};

// The large meter of the selected channel: its head label, the scale, the
// meter and (for outputs) the limiter lamp.
void makeLargeMeter(QWidget *parent, const QString &suffix, const QString &head, bool output,
                    const Scale *scale, int scaleCount, DynamicsPageControls &controls)
{
    QFrame *panel = MakePanel(parent, QStringLiteral("plLevel") + suffix,
                              QRect(LargePanelLeft, PanelTop, LargePanelWidth, PanelHeight));
    QLabel *h = controls.MeterHead = MakeLabel(panel, QStringLiteral("lbHead") + suffix, head,
                                               QRect(0, 4, LargePanelWidth, 16));
    SetLettering(h, theme::Text, true, 11);
    // Appending the suffix keeps the names distinct between the two pages, e.g. "lbClip" becomes
    // "lbClipCompOut" or "lbClipGateIn".
    for (int i = 0; i < scaleCount; ++i) {
        QLabel *l = MakeCaption(panel, QLatin1String(scale[i].name) + suffix,
                                QLatin1String(scale[i].text), QRect(0, scale[i].top, 30, 13));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The font is set after MakeCaption, so the 9 px size overrides whatever size the caption
        // was given there.
        QFont f = l->font();
        f.setPixelSize(9);
        l->setFont(f);
    }
    // An output gets a limiter lamp at 30 to 52 with its meter below from 55. An input meter
    // starts at 32 and takes the lamp's space instead.
    if (output) {
        controls.Limit = MakeMeter(panel, QStringLiteral("pbLimit") + suffix, MeterKind::LimitLamp,
                                   QRect(33, 30, 16, 22));
        controls.Level = MakeMeter(panel, QStringLiteral("pbLevel") + suffix, MeterKind::Output,
                                   QRect(33, 55, 16, 185));
    } else {
        controls.Level = MakeMeter(panel, QStringLiteral("pbLevel") + suffix, MeterKind::Input,
                                   QRect(33, 32, 16, 208));
    }
}

// The meter panel of one channel beside the large meter.
void makeChannelMeter(QWidget *parent, const QString &prefix, int channel, int k, bool output,
                      DynamicsColumn &controls)
{
    // x = 871 + 53k gives 871, 924, 977 and 1030, with a 3 px gap between the 50 px panels. The
    // plot ends at 870.
    QFrame *panel = MakePanel(parent, ChannelName(QStringLiteral("plLevel") + prefix, channel),
                              QRect(871 + 53 * k, PanelTop, SmallPanelWidth, PanelHeight));
    QLabel *h = MakeLabel(panel, QString(), ChannelSuffix(channel), QRect(0, 4, SmallPanelWidth, 16));
    SetLettering(h, output ? OutputLettering(channel) : theme::Text, true, 11);
    if (output) {
        controls.Limit = MakeMeter(panel, ChannelName(QStringLiteral("pbLimit") + prefix, channel), MeterKind::LimitLamp, QRect(17, 30, 16, 22));
        controls.Level = MakeMeter(panel, ChannelName(QStringLiteral("pbLevel") + prefix, channel), MeterKind::Output, QRect(17, 55, 16, 185));
    } else {
        controls.Level = MakeMeter(panel, ChannelName(QStringLiteral("pbLevel") + prefix, channel), MeterKind::Input, QRect(17, 32, 16, 208));
    }
}

// member is a pointer to the FaderControls of DynamicsColumn that receives this fader and its box,
// so one table shape serves both pages.
struct FaderColumn
{
    FaderControls DynamicsColumn::*member;
    const char *part; // "Threshold", "Attack", ...
    const char *key;  // caption
    int min, max, position;
    const char *text;
};

// One channel's column of the parameter group: its name and its faders, each
// with a caption above and a value box below.
QFrame *makeColumn(QWidget *parent, const QString &prefix, int channel, int k,
                   const FaderColumn *faders, int count, int faderWidth, bool output,
                   DynamicsColumn &controls)
{
    QFrame *column = MakePanel(parent, QString(), QRect(6 + 264 * k, 5, ColumnWidth, 272));
    QLabel *name = controls.Name = MakeLabel(column, ChannelName(QStringLiteral("lb") + prefix, channel),
                                             ChannelSuffix(channel), QRect(4, 2, ColumnWidth - 8, 18));
    SetLettering(name, output ? OutputLettering(channel) : theme::Text, true, 12);
    for (int i = 0; i < count; ++i) {
        const FaderColumn &f = faders[i];
        // Faders sit side by side. The compressor's three at 60 px cover 4 to 184, leaving room
        // for the step boxes at 186. The gate's four at 62 px end at 252, inside the 258 px
        // column.
        const int x = 4 + faderWidth * i;
        const QString part = prefix + QLatin1String(f.part);
        QLabel *caption = MakeCaption(column, ChannelName(QStringLiteral("lb") + part, channel),
                                      GetLangText(QLatin1String(f.key)),
                                      QRect(x, 22, faderWidth, 14));
        caption->setWordWrap(false);
        FaderControls &fader = controls.*f.member;
        // The 34 px fader is centred in its slot; at 60 px the offset is 13. The page step is 10.
        fader.Fader = MakeFader(column, ChannelName(QStringLiteral("is") + part, channel),
                                f.min, f.max, 10, f.position,
                                QRect(x + (faderWidth - 34) / 2, 38, 34, 190));
        fader.Box = MakeBox(column, ChannelName(QStringLiteral("cvd") + part, channel),
                            QLatin1String(f.text), QRect(x + 2, 232, faderWidth - 4, 20));
    }
    return column;
}

// A value box with its up-down at its right end.
StepControls makeStepBox(QWidget *parent, const QString &part, int channel, const QString &key, int top,
                         int max, const QString &text)
{
    // The caption sits at top, the box 16 px below it, and the up-down starts at 237, right where
    // the 48 px box ending at 236 stops.
    MakeCaption(parent, ChannelName(QStringLiteral("lb") + part, channel), GetLangText(key),
                QRect(186, top, 68, 14));
    StepControls controls;
    controls.Box = MakeBox(parent, ChannelName(QStringLiteral("cvd") + part, channel), text,
                           QRect(188, top + 16, 48, 22));
    auto *ud = new TUpDown(parent);
    ud->setObjectName(ChannelName(QStringLiteral("ud") + part, channel));
    // The up-down's range is 0 to max.
    ud->SetRange(0, max);
    ud->setGeometry(237, top + 16, 17, 22);
    controls.UpDown = ud;
    return controls;
}

} // namespace

TCompPage::TCompPage(QWidget *rzgMain)
    : TPage(rzgMain, QStringLiteral("Comp"))
{
    QGroupBox *g = Graph();
    m_plot = makePlot(g, QStringLiteral("ipComp"), QStringLiteral("lbCompName"),
                      QStringLiteral("Out 1  ") + GetLangText(QStringLiteral("SID_COMP")), m_controls);
    // The initial curve lies on the diagonal from (20,20) to (-100,-100) and passes through
    // (-10,-10) twice.
    m_plot->SetPoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
    m_plot->SetDot({19.8, 20.4});
    // Nine captions, spaced about 23 px apart from 35 down to 222, to the left of the meter at x
    // 33.
    static const Scale scale[] = {{"lbLimit", "LIMIT", 35}, {"lbClip", "CLIP", 58}, {"lb12", "+12", 81}, {"lb5", "+5", 105}, {"lb0", "0", 128}, {"lbN5", "-5", 151}, {"lbN15", "-15", 175}, {"lbN30", "-30", 198}, {"lbN60", "-60", 222}};
    makeLargeMeter(g, QStringLiteral("CompOut"), QStringLiteral("Out 1"), true, scale, 9, m_controls);

    static const FaderColumn faders[] = {
        {&DynamicsColumn::Threshold, "Threshold", "SID_COMP_THRESHOLD", -180, 40, 0, "+0.0dB"},
        {&DynamicsColumn::Attack, "Attack", "SID_COMP_ATTACK", 0, 998, 0, "1ms"},
        {&DynamicsColumn::Release, "Release", "SID_COMP_RELEASE", 9, 2999, 9, "10ms"}};
    // Columns is indexed by k (0 to 3), while c is the output channel (4 to 7) used for names and
    // lettering.
    for (int k = 0; k < 4; ++k) {
        const int c = 4 + k;
        DynamicsColumn &controls = m_controls.Columns[size_t(k)];
        makeChannelMeter(g, QStringLiteral("Comp"), c, k, true, controls);
        QFrame *column =
            makeColumn(Param(), QStringLiteral("Comp"), c, k, faders, 3, 60, true, controls);
        controls.Ratio = makeStepBox(column, QStringLiteral("CompRatio"), c, QStringLiteral("SID_COMP_RATIO"), 40, 15,
                                     QStringLiteral("1:1.0"));
        controls.Knee = makeStepBox(column, QStringLiteral("CompKnee"), c, QStringLiteral("SID_COMP_KNEE"), 100, 12,
                                    QStringLiteral("0dB"));
    }
    m_controls.GraphGroup = g;
    m_controls.ParamGroup = Param();
}

TGatePage::TGatePage(QWidget *rzgMain)
    : TPage(rzgMain, QStringLiteral("Gate"))
{
    QGroupBox *g = Graph();
    m_plot = makePlot(g, QStringLiteral("ipGate"), QStringLiteral("lbGateName"),
                      QStringLiteral("In A  ") + GetLangText(QStringLiteral("SID_GATE")), m_controls);
    // The curve follows the diagonal down to (-90,-90), then drops straight to -100 at the same x.
    m_plot->SetPoints({{20, 20}, {-90, -90}, {-90, -100}});
    m_plot->SetDot({-89.8, -90.4});
    static const Scale scale[] = {{"lbClip", "CLIP", 36}, {"lb12", "+12", 59}, {"lb5", "+5", 82}, {"lb0", "0", 105}, {"lbN5", "-5", 129}, {"lbN15", "-15", 152}, {"lbN20", "-20", 175}, {"lbN30", "-30", 198}, {"lbN60", "-60", 222}};
    makeLargeMeter(g, QStringLiteral("GateIn"), QStringLiteral("In A"), false, scale, 9, m_controls);

    static const FaderColumn faders[] = {
        {&DynamicsColumn::Threshold, "Threshold", "SID_COMP_THRESHOLD", -180, 0, -180, "-90.0dB"},
        {&DynamicsColumn::Attack, "Attack", "SID_COMP_ATTACK", 0, 998, 0, "1ms"},
        {&DynamicsColumn::Hold, "Hold", "SID_GATE_HOLD", 9, 998, 9, "10ms"},
        {&DynamicsColumn::Release, "Release", "SID_COMP_RELEASE", 0, 2999, 0, "1ms"}};
    for (int k = 0; k < 4; ++k) {
        DynamicsColumn &controls = m_controls.Columns[size_t(k)];
        // For inputs the channel number and the column index are both k.
        makeChannelMeter(g, QStringLiteral("Gate"), k, k, false, controls);
        // The returned column is not needed here, because the gate has no step boxes.
        makeColumn(Param(), QStringLiteral("Gate"), k, k, faders, 4, 62, false, controls);
    }
    m_controls.GraphGroup = g;
    m_controls.ParamGroup = Param();
}

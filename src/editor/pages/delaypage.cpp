/*
 * Builds the Delay page's widgets and stores them in m_controls for the page's other code; the
 * code shown handles no input. The graph panel has one row per output, each with a delay line
 * drawn over a grey track, a handle image and a time label. The parameter area has a three-way
 * unit choice and a fader with a value box for each output. Outputs are rows or columns n = 1..4,
 * which map to channels c = n + 3, that is 4..7.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/common/theme.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/language.h"
#include "editor/pages/pagebuild.h"
#include "editor/pages/simplepages.h"

using namespace pages;

namespace {

// The handle of a delay line: a marker in the output's colour, drawn at the
// screen's device pixel ratio. It stands where the line takes the mouse for a
// drag: a little right of the image's middle, on the line's middle row.
QPixmap delayHandle(const QColor &colour, qreal ratio)
{
    // The pixmap is sized in device pixels and tagged with the ratio, so it shows as 30x30 logical
    // pixels at full sharpness on dense screens.
    QPixmap pixmap(QSize(30, 30) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(170), 1));
    // The fill runs light to dark from top to bottom over the box's height.
    QLinearGradient g(0, 4, 0, 25);
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(140));
    p.setBrush(g);
    // Half-pixel offsets put the one-pixel outline on pixel centres, and the box spans x 9.5..29.5
    // and y 4.5..24.5.
    p.drawRoundedRect(QRectF(9.5, 4.5, 20, 20), 5, 5);
    // A right-pointing triangle drawn inside the box.
    QPainterPath arrow;
    arrow.moveTo(16, 9.5);
    arrow.lineTo(25, 14.5);
    arrow.lineTo(16, 19.5);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawPath(arrow);
    return pixmap;
}

// A delay line: the grey track the handle runs on, across the whole line,
// under the line's dashes.
class DelayLine : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter sits in its own block so that it ends before QLabel paints the same
            // widget, since Qt allows one active painter per widget at a time.
            QPainter p(this);
            // A one-pixel track across the middle row, painted before the label's text so it lies
            // underneath.
            p.fillRect(QRect(0, height() / 2, width(), 1), theme::Grid);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

TDelayPage::TDelayPage(QWidget *rzgMain)
    : TPage(rzgMain, QStringLiteral("Delay"))
{
    QGroupBox *g = Graph();
    SetLettering(MakeLabel(g, QStringLiteral("lbFftDelayOut"), GetLangText(QStringLiteral("SID_OUT_DELAY")),
                           QRect(28, 2, 1055, 20), Qt::AlignLeft | Qt::AlignVCenter),
                 theme::Text, true, 13);
    QFrame *panel = MakePanel(g, QStringLiteral("plFftDelayOut"), QRect(28, 26, 1055, 234));
    QPalette dark;
    dark.setColor(QPalette::Window, theme::Well);
    // Only the panel's background changes to the darker well colour.
    panel->setPalette(dark);

    // A fixed-width font, so each character of the line's text takes the same width.
    QFont dashes(QStringLiteral("Monospace"));
    dashes.setStyleHint(QFont::Monospace);
    dashes.setPixelSize(10);
    dashes.setBold(true);
    for (int n = 1; n <= 4; ++n) {
        // c is the output channel 4..7 for row n = 1..4.
        const int c = n + 3;
        // The row's base: the line label 8 below it, the handle 19, the
        // output's name 24 (the window's layout moves them together).
        const int base = 55 * (n - 1);
        // Row n fills Lines[n - 1], and rows are 55 pixels apart. For example row 3 has base 110,
        // its line at 118, its handle at 129 and its name at 134.
        DelayLineControls &controls = m_controls.Lines[size_t(n - 1)];
        SetLettering(MakeLabel(panel, ChannelName(QStringLiteral("lbDelayShow"), c), ChannelSuffix(c),
                               QRect(2, base + 24, 38, 16), Qt::AlignLeft | Qt::AlignVCenter),
                     OutputLettering(c), true, 11);
        auto *line = new DelayLine(panel);
        line->setObjectName(ChannelName(QStringLiteral("lbDelayLine"), c));
        // The track at the line's middle row lies at base + 33, level with the centre of the
        // handle's box.
        line->setGeometry(45, base + 8, 1005, 50);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->setFont(dashes);
        QPalette lp;
        lp.setColor(QPalette::WindowText, OutputLettering(c));
        line->setPalette(lp);
        controls.Line = line;

        QLabel *image = MakeLabel(panel, ChannelName(QStringLiteral("imDelay"), c), QString(),
                                  QRect(40, base + 19, 30, 30));
        // The handle is drawn for the label's device pixel ratio as it stands during construction.
        image->setPixmap(delayHandle(OutputLettering(c), image->devicePixelRatioF()));
        controls.Handle = image;
        // The time label sits right of the handle, 7 pixels below its top.
        QLabel *time = MakeLabel(panel, ChannelName(QStringLiteral("lbFftDelayTime"), c),
                                 QStringLiteral("0.000 ms"), QRect(70, base + 19 + 7, 110, 16),
                                 Qt::AlignLeft | Qt::AlignVCenter);
        QPalette tl;
        tl.setColor(QPalette::WindowText, theme::Value);
        time->setPalette(tl);
        controls.Time = time;
    }

    QGroupBox *p = Param();
    QFrame *units = MakePanel(p, QString(), QRect(8, 22, 140, 252));
    QLabel *unitLabel = MakeLabel(units, QStringLiteral("lbDelayUnit"),
                                  GetLangText(QStringLiteral("SID_DELAY_UNIT")),
                                  QRect(4, 6, 132, 18));
    Heading(unitLabel);
    const char *unitKeys[] = {"SID_UNIT_MS", "SID_UNIT_M", "SID_UNIT_FT"};
    // Three unit buttons stacked 36 pixels apart, all with group index 1.
    for (int u = 0; u < 3; ++u) {
        auto *b = new TToggleButton(units);
        b->setObjectName(QStringLiteral("rzbUnit%1").arg(u));
        b->SetCaption(GetLangText(QLatin1String(unitKeys[u])));
        b->SetGroupIndex(1);
        b->setGeometry(15, 36 + 36 * u, 110, 28);
        // Only the first unit starts pressed.
        b->SetDown(u == 0);
        m_controls.Units[size_t(u)] = b;
    }

    Heading(MakeLabel(p, QStringLiteral("lbDelayOutput"), GetLangText(QStringLiteral("SID_OUT")),
                      QRect(160, 3, 900, 17)));
    // One column per output, 226 pixels apart; for example n = 4 starts at x 160 + 678 = 838.
    for (int n = 1; n <= 4; ++n) {
        const int c = n + 3;
        QFrame *column = MakePanel(p, QString(), QRect(160 + 226 * (n - 1), 22, 218, 252));
        SetLettering(MakeLabel(column, QString(), ChannelSuffix(c), QRect(4, 4, 210, 18)),
                     OutputLettering(c), true, 12);
        FaderControls &delay = m_controls.Lines[size_t(n - 1)].Delay;
        // The delay fader covers positions 0..32640, and its box starts out reading 0.000 ms.
        delay.Fader = MakeFader(column, ChannelName(QStringLiteral("isDelay"), c), 0, 32640, 6, 0,
                                QRect(92, 26, 34, 186));
        delay.Box = MakeBox(column, ChannelName(QStringLiteral("cvdDelay"), c), QStringLiteral("0.000 ms"),
                            QRect(44, 220, 130, 22));
    }
    // The two groups are stored after all their children are built.
    m_controls.GraphGroup = g;
    m_controls.ParamGroup = p;
}

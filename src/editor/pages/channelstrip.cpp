/*
 * Builds one channel's column of controls and maps a gain in dB onto the fader position. The
 * constructor takes the control names from the kind and channel. It then lays out, at fixed places
 * in the 100x256 frame, the title, the input's switch, the caption, the fader with its scale, the
 * meters, the value box and the two buttons. GainPositionOfDb also places each scale mark, so the
 * marks line up with the fader's -280..120 range.
 */
#include "editor/pages/channelstrip.h"

#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include "controls/common/theme.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/language.h"
#include "editor/pages/pagebuild.h"

int GainPositionOfDb(double db)
{
    // An infinity lands on a fader end: +inf at 120, -inf at -280. NaN also fails db > 0 and gives
    // -280.
    if (!std::isfinite(db))
        return db > 0 ? 120 : -280;
    // Two slopes meet at -20 dB (position -200). Above it there are 10 steps per dB, so +12 dB
    // gives 120 and -6 dB gives -60. Below it there are 2 steps per dB, so -60 dB gives -(200 + 40
    // / 0.5) = -280.
    double p = db >= -20.0 ? db * 10.0 : -(200.0 + (-db - 20.0) / 0.5);
    // Out-of-range input is pinned, e.g. +15 dB gives 150, which is clamped to 120.
    p = std::clamp(p, -280.0, 120.0);
    // Halves round away from zero: -0.05 dB gives -0.5 and then -1.
    return int(std::lround(p));
}

namespace {

// The fader's rectangle; the scale sits right after it, with the same top and height.
constexpr int FaderLeft = 6;
constexpr int FaderWidth = 34;
constexpr int FaderTop = 38;
constexpr int FaderHeight = 146;
// The fader cap is 26 pixels high: its centre travels 13 pixels inside
// either end of the fader.
constexpr int CapHalf = 13;

// The dB marks beside a gain fader.
class GainScale : public QWidget
{
public:
    explicit GainScale(QWidget *parent)
        : QWidget(parent)
    {
        // The scale only draws, and mouse presses pass through to what is below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        const QFontMetrics fm(f);
        static const double marks[] = {12, 6, 0, -6, -12, -20, -60};
        // The marks span the height less half a cap at each end, which is where the cap's centre
        // can travel.
        const double span = height() - 2 * CapHalf;
        for (double db : marks) {
            const int pos = GainPositionOfDb(db);
            // Position 120 is at the top and -280 at the bottom, 400 steps apart. With the height
            // of 146 the span is 120, so 0 dB (position 0) lands at y = 13 + 120 / 400 * 120 = 49.
            const int y = int(std::lround(CapHalf + (120.0 - pos) / 400.0 * span));
            // Only the 0 dB mark uses the brighter text colour.
            p.setPen(db == 0 ? theme::Text : theme::DimText);
            p.drawLine(0, y, 4, y);
            // Positive marks get a leading plus; 0 and the negatives show the number as it is.
            const QString t = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
            // The text is right-aligned to the scale's edge, with the baseline shifted to centre
            // it on its tick.
            p.drawText(QPoint(width() - fm.horizontalAdvance(t), y + fm.ascent() / 2 - 1), t);
        }
    }
};

} // namespace

TChannelStrip::TChannelStrip(QWidget *parent, Kind kind, int channel)
    : QFrame(parent),
      m_channel(channel)
{
    using namespace pages;
    setFrameShape(QFrame::StyledPanel);
    QPalette pal;
    pal.setColor(QPalette::Window, theme::Panel);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(Width, Height);

    const bool input = kind == Kind::GainPageInput;
    const bool page = kind == Kind::OutputPage;
    const QString own = ChannelSuffix(channel);
    // Only output-page strips leave Backup out of their control names, which keeps the names of
    // the Gain-page strips apart from them.
    const QString backup = page ? QString() : QStringLiteral("Backup");
    setObjectName(QStringLiteral("strip") + backup + own);

    // The name, and for inputs the hidden analog/digital choice in its place.
    const QString titleName = input  ? ChannelName(QStringLiteral("lbGainBackup"), channel)
                              : page ? ChannelName(QStringLiteral("lbGainName"), channel)
                                     : QString();
    // A Gain-page output strip gets a title label with an empty object name.
    m_title = MakeLabel(this, titleName, own, QRect(2, 4, Width - 4, 18));
    // Inputs letter in the plain text colour and outputs in their own output colour, bold at 12
    // pixels.
    SetLettering(m_title, input ? theme::Text : OutputLettering(channel), true, 12);
    if (input) {
        // Channel 0..3 gives the letters A..D for the switch captions.
        const QString letter = QString(QChar(u'A' + channel));
        auto *a = new QRadioButton(QStringLiteral("In") + letter, this);
        a->setObjectName(ChannelName(QStringLiteral("rzrSwitchA"), channel));
        a->setGeometry(2, 4, 46, 18);
        auto *b = new QRadioButton(QStringLiteral("DIn") + letter, this);
        b->setObjectName(ChannelName(QStringLiteral("rzrSwitchB"), channel));
        b->setGeometry(48, 4, 50, 18);
        for (QRadioButton *r : {a, b}) {
            QFont f = r->font();
            f.setPixelSize(10);
            r->setFont(f);
            // Both choices start hidden, placed over the title's area.
            r->hide();
        }
        m_switchA = a;
        m_switchB = b;
    }
    // Output pages label the fader with the translated gain text; both Gain-page kinds show an
    // unnamed dB caption.
    if (page)
        MakeCaption(this, ChannelName(QStringLiteral("lbGain"), channel),
                    GetLangText(QStringLiteral("SID_GAIN")), QRect(2, 21, Width - 4, 14));
    else
        MakeCaption(this, QString(), QStringLiteral("dB"), QRect(2, 21, Width - 4, 14));

    // The range -280..120 is the one GainPositionOfDb maps onto.
    m_fader = MakeFader(this, ChannelName(QStringLiteral("isGain") + backup, channel),
                        -280, 120, 10, 0, QRect(FaderLeft, FaderTop, FaderWidth, FaderHeight));
    auto *scale = new GainScale(this);
    scale->setGeometry(FaderLeft + FaderWidth, FaderTop, 26, FaderHeight);

    // Level meter, with the limiter lamp above it on outputs.
    const int meterLeft = 76;
    // Inputs get one meter 138 pixels tall. Outputs get a 12-pixel limit lamp, with a meter 122
    // pixels tall starting 16 pixels lower.
    if (input) {
        m_level = MakeMeter(this, ChannelName(QStringLiteral("pbLevelBackup"), channel),
                            MeterKind::Input, QRect(meterLeft, FaderTop + 4, 14, FaderHeight - 8));
    } else {
        const QString level = page ? QStringLiteral("pbLevel") : QStringLiteral("pbLevelBackup");
        const QString limit = page ? QStringLiteral("pbLimit") : QStringLiteral("pbLimitBackup");
        m_limit = MakeMeter(this, ChannelName(limit, channel), MeterKind::LimitLamp,
                            QRect(meterLeft, FaderTop + 4, 14, 12));
        m_level = MakeMeter(this, ChannelName(level, channel), MeterKind::Output,
                            QRect(meterLeft, FaderTop + 20, 14, FaderHeight - 24));
    }

    // The box sits under the fader at y 188 and starts out reading +0.0dB.
    m_box = MakeBox(this, ChannelName(QStringLiteral("cvdGain") + backup, channel),
                    QStringLiteral("+0.0dB"), QRect(6, 188, Width - 12, 20), true);

    m_mute = new TToggleButton(this);
    m_mute->setObjectName(ChannelName(QStringLiteral("rzbMute") + backup, channel));
    m_mute->SetCaption(GetLangText(QStringLiteral("SID_MUTE")));
    // Only mute gets a red down colour; phase keeps the default.
    m_mute->SetDownColor(QColor(0xe0, 0x3c, 0x3c));
    m_mute->setGeometry(6, 211, Width - 12, 20);

    m_phase = new TToggleButton(this);
    m_phase->setObjectName(ChannelName(QStringLiteral("rzbPhase") + backup, channel));
    m_phase->SetCaption(GetLangText(QStringLiteral("SID_PHASE_OFF")));
    m_phase->setGeometry(6, 233, Width - 12, 20);
}

/*
 * Shared helpers for building pages. They map channel numbers 0..7 to name suffixes and output
 * colours, and create groups, panels, labels, faders, value boxes and meters with their object
 * name and geometry. Wherever a helper sets a palette, it starts from a fresh QPalette, so the
 * widget inherits every role it does not set from its parent.
 */
#include "editor/pages/pagebuild.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>

#include "controls/common/theme.h"
#include "controls/meter/lprogressbar.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tvaluebox.h"

namespace pages {

QString ChannelSuffix(int channel)
{
    // Inputs take letters: channel 2 gives 'A' + 2, so "InC".
    if (channel >= 0 && channel < 4)
        return QStringLiteral("In") + QChar(u'A' + channel);
    // Outputs count from 1: channel 5 gives '1' + 1, so "Out2".
    if (channel >= 4 && channel < 8)
        return QStringLiteral("Out") + QChar(u'1' + (channel - 4));
    // Any other channel, negative or 8 and up, adds nothing, so ChannelName gives the bare prefix.
    return {};
}

QString ChannelName(const QString &prefix, int channel)
{
    return prefix + ChannelSuffix(channel);
}

QColor OutputColour(int channel)
{
    switch (channel) {
    case 4: return QColor(255, 0, 0);
    case 5: return QColor(0, 255, 0);
    case 6: return QColor(255, 255, 0);
    case 7: return QColor(0, 0, 255);
    // A channel that is not an output gets the theme's ordinary text colour rather than a curve
    // colour.
    default: return theme::Text;
    }
}

QColor OutputLettering(int channel)
{
    // Only channels 4 and 7 get lighter lettering; 5, 6 and every other channel fall through to
    // OutputColour.
    switch (channel) {
    case 4: return QColor(255, 90, 90);
    case 7: return QColor(110, 150, 255);
    default: return OutputColour(channel);
    }
}

// The group gets the dark palette and an 11-pixel font, and is hidden so that only the page switch
// makes it visible.
QGroupBox *MakeGroup(QWidget *rzgMain, const QString &name, const QRect &geometry)
{
    auto *group = new QGroupBox(rzgMain);
    group->setObjectName(name);
    group->setGeometry(geometry);
    theme::ApplyDarkPalette(group);
    QFont f = group->font();
    f.setPixelSize(11);
    group->setFont(f);
    group->hide();
    return group;
}

namespace {

// An empty paintEvent means the box paints no frame, no title and no background of its own, while
// its children still paint themselves.
class BareGroup : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

// Unlike MakeGroup, this sets no palette or font and does not hide the group, so it shows with its
// parent and takes the parent's look.
QGroupBox *MakeBareGroup(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *group = new BareGroup(parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

QFrame *MakePanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::StyledPanel);
    // A fresh palette sets only its own roles; the rest still comes from the
    // parent (a copy of palette() would pin every role).
    QPalette p;
    p.setColor(QPalette::Window, theme::Panel);
    panel->setPalette(p);
    // Without auto-fill the Window colour set above would never be painted behind the panel.
    panel->setAutoFillBackground(true);
    return panel;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QRect &geometry, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

void SetLettering(QWidget *widget, const QColor &colour, bool bold, int pixels)
{
    // Only the three text roles are set, so the widget still takes its background and the rest of
    // its palette from its parent.
    QPalette p;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour); // e.g. a radio button's dot
    widget->setPalette(p);
    QFont f = widget->font();
    f.setBold(bold);
    // A pixel size of 0 or less keeps the widget's current font size.
    if (pixels > 0)
        f.setPixelSize(pixels);
    widget->setFont(f);
}

QLabel *Heading(QLabel *label, int pixels)
{
    // Headings always use the theme's plain text colour in bold; only the size varies.
    SetLettering(label, theme::Text, true, pixels);
    return label;
}

QLabel *MakeCaption(QWidget *parent, const QString &name, const QString &text,
                    const QRect &geometry)
{
    QLabel *label = MakeLabel(parent, name, text, geometry);
    // This palette replaces any palette the label had before; it sets only WindowText, so
    // everything else still comes from the parent.
    QPalette p;
    p.setColor(QPalette::WindowText, theme::DimText);
    label->setPalette(p);
    return label;
}

TFader *MakeFader(QWidget *parent, const QString &name, int min, int max, int pageSize,
                  int position, const QRect &geometry, Qt::Orientation orientation)
{
    auto *fader = new TFader(parent);
    fader->setObjectName(name);
    fader->SetOrientation(orientation);
    // The range is set before the position, so the position is given against the final range.
    fader->SetRange(min, max);
    fader->SetPageSize(pageSize);
    fader->SetPosition(position);
    fader->setGeometry(geometry);
    return fader;
}

TValueBox *MakeBox(QWidget *parent, const QString &name, const QString &text,
                   const QRect &geometry, bool readOnly)
{
    auto *box = new TValueBox(parent);
    box->setObjectName(name);
    box->setText(text);
    box->setReadOnly(readOnly);
    box->setGeometry(geometry);
    return box;
}

LProgressBar *MakeMeter(QWidget *parent, const QString &name, MeterKind kind,
                        const QRect &geometry)
{
    auto *meter = new LProgressBar(parent);
    meter->setObjectName(name);
    // Each kind selects one configuration; the switch has no default branch, so a value outside
    // the three kinds leaves the meter unconfigured.
    switch (kind) {
    case MeterKind::Input: meter->ConfigureInputLevel(); break;
    case MeterKind::Output: meter->ConfigureOutputLevel(); break;
    case MeterKind::LimitLamp: meter->ConfigureLimitLamp(); break;
    }
    meter->setGeometry(geometry);
    return meter;
}

} // namespace pages

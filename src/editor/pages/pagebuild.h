#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class LProgressBar;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;
class TFader;
class TValueBox;

// What every page's construction shares: the channel names, and makers that
// give a control its object name, Tag and design geometry in one call.
namespace pages {

// The channel part of a control name: "InA".."InD" for channels 0..3,
// "Out1".."Out4" for 4..7; empty for any other channel.
QString ChannelSuffix(int channel);
// prefix + the channel part: ("isGainBackup", 0) gives "isGainBackupInA".
QString ChannelName(const QString &prefix, int channel);
// The colour of an output's curve (outputs 4..7: red, lime, yellow, blue),
// lightened where the dark ground needs it for lettering.
QColor OutputColour(int channel);
QColor OutputLettering(int channel);

// A page group: a child of the main area at its design place, hidden.
QGroupBox *MakeGroup(QWidget *rzgMain, const QString &name, const QRect &geometry);
// A group box that draws no frame: it only holds a row of controls.
QGroupBox *MakeBareGroup(QWidget *parent, const QString &name, const QRect &geometry);
// A recessed panel (a frame) inside a group.
QFrame *MakePanel(QWidget *parent, const QString &name, const QRect &geometry);

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text,
                  const QRect &geometry, Qt::Alignment align = Qt::AlignCenter);
// Sets a widget's lettering: its text colour, bold or not, and a pixel size
// (0 keeps the size).
void SetLettering(QWidget *widget, const QColor &colour, bool bold, int pixels = 0);
// A bold heading in the theme's lettering.
QLabel *Heading(QLabel *label, int pixels = 12);

// A caption in the dim lettering of the theme (small headings over controls).
QLabel *MakeCaption(QWidget *parent, const QString &name, const QString &text,
                    const QRect &geometry);

TFader *MakeFader(QWidget *parent, const QString &name, int min, int max,
                  int pageSize, int position, const QRect &geometry,
                  Qt::Orientation orientation = Qt::Vertical);
TValueBox *MakeBox(QWidget *parent, const QString &name, const QString &text,
                   const QRect &geometry, bool readOnly = false);

enum class MeterKind { Input,
                       Output,
                       LimitLamp };
LProgressBar *MakeMeter(QWidget *parent, const QString &name, MeterKind kind,
                        const QRect &geometry);

} // namespace pages

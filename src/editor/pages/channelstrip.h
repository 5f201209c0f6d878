#pragma once

#include <QFrame>

class LProgressBar;
class QLabel;
class QRadioButton;
class TFader;
class TToggleButton;
class TValueBox;

// The fader position (-280..120) at which the gain fader reads a given dB
// value: 0.1 dB steps from -20 dB up, 0.5 dB steps below; clamped to the
// fader's range.
int GainPositionOfDb(double db);

// One channel's column of controls: a name at the top, the gain fader with
// its dB scale and level meter, the read-only gain box, and the mute and
// polarity buttons. One kind for the Gain page's inputs, one for its outputs
// and one for an output's own page; the kind decides the controls' names.
class TChannelStrip : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { GainPageInput,
                      GainPageOutput,
                      OutputPage };

    static constexpr int Width = 100;
    static constexpr int Height = 256;

    TChannelStrip(QWidget *parent, Kind kind, int channel);

    int Channel() const { return m_channel; }
    TFader *Fader() const { return m_fader; }
    TValueBox *Box() const { return m_box; }
    TToggleButton *Mute() const { return m_mute; }
    TToggleButton *Phase() const { return m_phase; }
    LProgressBar *Level() const { return m_level; }
    LProgressBar *Limit() const { return m_limit; }
    QLabel *Title() const { return m_title; }
    // The analog and digital choice of an input (null on outputs).
    QRadioButton *SwitchA() const { return m_switchA; }
    QRadioButton *SwitchB() const { return m_switchB; }

private:
    int m_channel;
    QLabel *m_title = nullptr;
    TFader *m_fader = nullptr;
    TValueBox *m_box = nullptr;
    TToggleButton *m_mute = nullptr;
    TToggleButton *m_phase = nullptr;
    LProgressBar *m_level = nullptr;
    LProgressBar *m_limit = nullptr;
    QRadioButton *m_switchA = nullptr;
    QRadioButton *m_switchB = nullptr;
};

#pragma once

#include "editor/dialogs/modaldialog.h"

#include <array>

class LUnitHost;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The test signal dialog: what the processor feeds into its inputs. Each
// choice goes out at once as one work-mode record (mode, sine index); there
// is no apply step.
class TfmTest : public ModalDialog
{
    Q_OBJECT
public:
    // `host` gives the unit ID, the Updating flag and the way out.
    explicit TfmTest(LUnitHost &host, QWidget *parent = nullptr);

    // The 31 sine frequencies, 20 Hz to 20 kHz in third octaves.
    static const std::array<const char *, 31> &SineFrequencies();

    // From the refill (Updating set): the radio button of the mode, and for
    // the sine its frequency; another mode changes nothing.
    void ShowWorkMode(int mode, int sineIndex);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A click on the radio button of work mode `mode` (0..3).
    void rbAnalogInClick(int mode);
    void cbSineFreqSelect(int index);
    void bnExitClick();

    void Send(int mode, int index);

    QGroupBox *GroupBox1 = nullptr;
    // rbAnalogIn, rbPinkNoise, rbWhiteNoise, rbSineWave by work mode.
    std::array<QRadioButton *, 4> m_modes{};
    QRadioButton *rbAnalogIn = nullptr;
    QRadioButton *rbPinkNoise = nullptr;
    QRadioButton *rbWhiteNoise = nullptr;
    QRadioButton *rbSineWave = nullptr;
    QComboBox *cbSineFreq = nullptr;
    QPushButton *bnExit = nullptr;

    LUnitHost &m_host;
};

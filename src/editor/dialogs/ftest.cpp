/*
 * Builds the test signal dialog and turns each user choice into one work-mode command sent through
 * the host. The four radio buttons and the sine frequency list both end in Send, which packs the
 * unit ID, the mode and the sine index. Both handlers do nothing while the host reports that it is
 * updating. Because of this, the refill through ShowWorkMode is not echoed back to the processor.
 */
#include "editor/dialogs/ftest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "connection/protocol/lunitcontrol.h"
#include "editor/dialogs/dialogcommon.h"
#include "editor/language/language.h"

const std::array<const char *, 31> &TfmTest::SineFrequencies()
{
    static const std::array<const char *, 31> items = {
        "20Hz", "25Hz", "31.5Hz", "40Hz", "50Hz", "63Hz", "80Hz", "100Hz",
        "125Hz", "160Hz", "200Hz", "250Hz", "315Hz", "400Hz", "500Hz", "630Hz",
        "800Hz", "1KHz", "1.25KHz", "1.6KHz", "2KHz", "2.5KHz", "3.15KHz", "4KHz",
        "5KHz", "6.3KHz", "8KHz", "10KHz", "12.5KHz", "16KHz", "20KHz"};
    return items;
}

TfmTest::TfmTest(LUnitHost &host, QWidget *parent)
    : ModalDialog(parent, QStringLiteral("fmTest"), QStringLiteral("Input Signal Select"), QSize(282, 208), true),
      m_host(host)
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(6, 12, 270, 136);
    GroupBox1->setStyleSheet(GroupPanelSheet(QStringLiteral("QGroupBox#GroupBox1")));

    struct Def
    {
        // This is a reference to the member pointer, so assigning through d.Button fills
        // rbAnalogIn and the others directly.
        QRadioButton *&Button;
        const char *Name, *Caption;
        QRect Geometry;
    };
    const Def defs[] = {
        {rbAnalogIn, "rbAnalogIn", "Analog Input", {10, 12, 250, 26}},
        {rbPinkNoise, "rbPinkNoise", "Pink Noise", {10, 50, 120, 26}},
        {rbWhiteNoise, "rbWhiteNoise", "White Noise", {130, 50, 138, 26}},
        {rbSineWave, "rbSineWave", "Sine Wave", {10, 92, 120, 26}},
    };
    // The loop index is the work mode. The order of defs must therefore stay analog, pink, white,
    // sine, to match m_modes and the mode numbers of the test-signal command.
    for (int mode = 0; mode < 4; ++mode) {
        const Def &d = defs[mode];
        d.Button = new QRadioButton(QLatin1String(d.Caption), GroupBox1);
        d.Button->setObjectName(QLatin1String(d.Name));
        d.Button->setGeometry(d.Geometry);
        m_modes[size_t(mode)] = d.Button;
        // Only the user's clicks send: a button switched on by program (the
        // refill, the frequency list) sends nothing of its own.
        connect(d.Button, &QRadioButton::clicked, this, [this, mode] { rbAnalogInClick(mode); });
    }
    rbAnalogIn->setChecked(true);

    cbSineFreq = new QComboBox(GroupBox1);
    cbSineFreq->setObjectName(QStringLiteral("cbSineFreq"));
    for (const char *f : SineFrequencies())
        cbSineFreq->addItem(QLatin1String(f));
    cbSineFreq->setCurrentIndex(0);
    cbSineFreq->setGeometry(134, 92, 110, 26);
    // activated fires only on a user's choice, not on setCurrentIndex, so the refill in
    // ShowWorkMode sends nothing.
    connect(cbSineFreq, &QComboBox::activated, this, &TfmTest::cbSineFreqSelect);

    bnExit = new QPushButton(QStringLiteral("OK"), this);
    bnExit->setObjectName(QStringLiteral("bnExit"));
    bnExit->setGeometry(96, 162, 90, 32);
    connect(bnExit, &QPushButton::clicked, this, &TfmTest::bnExitClick);
}

void TfmTest::showEvent(QShowEvent *event)
{
    setWindowTitle(GetLangText(QStringLiteral("SID_TEST_TITLE")));
    bnExit->setText(GetLangText(QStringLiteral("SID_EXIT")));
    rbAnalogIn->setText(GetLangText(QStringLiteral("SID_ANALOG_IN")));
    rbWhiteNoise->setText(GetLangText(QStringLiteral("SID_WHITE_IN")));
    rbPinkNoise->setText(GetLangText(QStringLiteral("SID_PINK_IN")));
    rbSineWave->setText(GetLangText(QStringLiteral("SID_SINE_IN")));
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TfmTest::ShowWorkMode(int mode, int sineIndex)
{
    // Modes outside 0..3 are ignored, because m_modes has four entries.
    if (mode < 0 || mode > 3)
        return;
    m_modes[size_t(mode)]->setChecked(true);
    // The frequency is taken only for the sine; an index outside the list leaves the current
    // choice in place.
    if (mode == 3 && sineIndex >= 0 && sineIndex < cbSineFreq->count())
        cbSineFreq->setCurrentIndex(sineIndex);
}

void TfmTest::Send(int mode, int index)
{
    m_host.SendCommand(CM_MCS_WORK_MODE(uint8_t(m_host.GetUnitId()), uint8_t(mode), uint8_t(index)), true, true);
}

void TfmTest::rbAnalogInClick(int mode)
{
    if (m_host.IsUpdating())
        return;
    // Every mode carries the current sine index, or 0 when the list has no current item (index
    // -1).
    Send(mode, std::max(0, cbSineFreq->currentIndex()));
}

void TfmTest::cbSineFreqSelect(int index)
{
    if (m_host.IsUpdating() || index < 0)
        return;
    // Switching the sine on by program sends nothing: the choice goes out
    // once, as the sine at the chosen frequency.
    rbSineWave->setChecked(true);
    // Mode 3 is the sine, the same position rbSineWave has in m_modes.
    Send(3, index);
}

void TfmTest::bnExitClick()
{
    // The processor keeps the last mode sent.
    done(QDialog::Accepted);
}

// The refill of every control from the parameter image.

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

#include "connection/protocol/conversions.h"
#include "controls/panels/mypeqallpass.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tag.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/captions.h"
#include "editor/language/language.h"
#include "editor/mainwindow/channellinks.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/session.h"

namespace {

QString NameOf(ByteSpan bytes, int maxChars)
{
    return DeviceNameText(bytes.data(), int(bytes.size()), maxChars);
}


// Band frequency of a frequency index: 1000 Hz times 2^(1/30) per step.
double BandFrequency(int index)
{
    return 1000.0 * std::pow(1.023373891996775, index - 170);
}

} // namespace

namespace {

// Holds the redrawing of the response graphs while the refill rebuilds
// their curves. At its end the graphs on screen are drawn once; the others
// stay held until their page is shown (DrawHeldGraphs).
class GraphBatch
{
public:
    GraphBatch(TfmMain &w, QList<QPointer<LMyFFTDrawPhase>> &held) : Window(w), StillHeld(held)
    {
        for (int c = 4; c <= 7; ++c)
            Hold(w.FindCh<LMyFFTDrawPhase>("fftDrawOut", c));
        Hold(w.Find<LMyFFTDrawPhase>(QStringLiteral("fftDrawGainOut")));
    }
    ~GraphBatch()
    {
        for (LMyFFTDrawPhase *g : Held) {
            if (g->isVisibleTo(&Window))
                g->SetAutoRedraw(true);
            else if (!StillHeld.contains(g))
                StillHeld.append(g);
        }
    }
    GraphBatch(const GraphBatch &) = delete;
    GraphBatch &operator=(const GraphBatch &) = delete;

private:
    void Hold(LMyFFTDrawPhase *g)
    {
        if (g && g->AutoRedraw()) {
            g->SetAutoRedraw(false);
            Held.push_back(g);
        }
    }
    TfmMain &Window;
    QList<QPointer<LMyFFTDrawPhase>> &StillHeld;
    std::vector<LMyFFTDrawPhase *> Held;
};

} // namespace

void TfmMain::ShowUnitParameters()
{
    GraphBatch batch(*this, HeldGraphs);
    // No band selected while the controls fill.
    ResetBandSelection();
    UpdatingScope updating(Conn());
    LUnitControl &image = Image();

    // The preset's number and name.
    auto *num = Find<QLabel>(QStringLiteral("lbPstNum"));
    auto *name = Find<QLabel>(QStringLiteral("lbPstName"));
    if (!num || !name)
        return;
    num->setText(PresetNumberText(Conn().GetCurrentPreset()));
    name->setText(NameOf(image.GetPresetName(), 14));

    // Every output's curve on the Gain page.
    Editor->EnableGainOverlays();

    // The channel strips.
    for (int c = 0; c < 4; ++c)
        if (!RefillInput(c))
            return;
    for (int c = 4; c < 8; ++c)
        if (!RefillOutput(c))
            return;

    // The delay unit, the test signal, the matrix, the links and the delay
    // lines.
    if (!ApplyDelayUnit(image.GetDelayUnit()))
        return;
    Channels().RefillTestSignal();
    if (auto *matrix = Find<QWidget>(QStringLiteral("pbMatrix")))
        matrix->update();
    Channels().RefillLinks();
    for (int c = 0; c < 8; ++c)
        DrawDelayLine(c);
    // The working status; then the window's own change handlers answer again.
    ApplyWorkingStatus(image.GetWorkingStatus());
    updating.Release();

    // The response curves, the first bands selected and the overlays.
    for (int c = 4; c < 8; ++c) {
        UpdatePeqCurves(c);
        UpdateLowCutCurve(c);
        UpdateHighCutCurve(c);
    }
    SelectFirstBands();
    if (CurrentPage == 10)
        RefreshGainOverlays();
    else
        RefreshOutputOverlays(CurrentPage);
}

void TfmMain::DrawHeldGraphs()
{
    for (auto it = HeldGraphs.begin(); it != HeldGraphs.end();) {
        LMyFFTDrawPhase *g = *it;
        if (!g) {
            it = HeldGraphs.erase(it);
        } else if (g->isVisibleTo(this)) {
            g->SetAutoRedraw(true);
            it = HeldGraphs.erase(it);
        } else {
            ++it;
        }
    }
}

bool TfmMain::RefillInput(int c)
{
    LUnitControl &image = Image();
    auto *chName = FindCh<QLabel>("lbMatrixChNameIn", c);
    if (!chName)
        return false;
    chName->setText(NameOf(image.GetName(c), 8));

    if (Conn().GetInputSwitchStatus() != 0) {
        auto *a = FindCh<QRadioButton>("rzrSwitchAIn", c);
        auto *b = FindCh<QRadioButton>("rzrSwitchBIn", c);
        if (!a || !b)
            return false;
        const bool digital = image.GetInputSource(c) != 0;
        b->setChecked(digital);
        a->setChecked(!digital);
    }

    auto *gain = FindCh<TFader>("isGainBackupIn", c);
    auto *gainBox = FindCh<TValueBox>("cvdGainBackupIn", c);
    if (!gain || !gainBox)
        return false;
    gain->SetPosition(GainStepToPosition(image.GetGain(c)));
    gainBox->setText(GainText(gain->Position()));

    const GateRecord gate = image.GetGate(c);
    auto *threshold = FindCh<TFader>("isGateThresholdIn", c);
    auto *thresholdBox = FindCh<TValueBox>("cvdGateThresholdIn", c);
    if (!threshold || !thresholdBox)
        return false;
    threshold->SetPosition(ThresholdValueToPosition(gate.Threshold));
    thresholdBox->setText(ThresholdText(threshold->Position()));
    const std::pair<const char *, int> times[] = {
        {"Attack", gate.Attack}, {"Release", gate.Release}, {"Hold", gate.Hold}};
    for (const auto &[kind, value] : times) {
        auto *fader = FindCh<TFader>((QByteArray("isGate") + kind + "In").constData(), c);
        auto *box = FindCh<TValueBox>((QByteArray("cvdGate") + kind + "In").constData(), c);
        if (!fader || !box)
            return false;
        fader->SetPosition(value);
        box->setText(GateTimeText(fader->Position()));
    }
    if (c == 0 && !FirstFill)
        DrawGateCurve(0);

    auto *phase = FindCh<TToggleButton>("rzbPhaseBackupIn", c);
    auto *mute = FindCh<TToggleButton>("rzbMuteBackupIn", c);
    if (!phase || !mute)
        return false;
    phase->SetDown(image.GetPolarity(c) != 0);
    phase->SetCaption(PhaseCaption(phase->Down()));
    mute->SetDown(image.GetMute(c) != 0);
    Channels().RefillLinkMask(c);
    return true;
}

bool TfmMain::RefillOutput(int c)
{
    LUnitControl &image = Image();
    // The output's name on the matrix and its page button.
    auto *chName = FindCh<QLabel>("lbMatrixChNameOut", c);
    auto *pageButton = FindCh<QWidget>("rzbMenuOut", c);
    if (!chName || !pageButton)
        return false;
    const QString name = NameOf(image.GetName(c), 8);
    chName->setText(name);
    pageButton->setToolTip(name);

    // Its routing.
    const uint16_t routing = image.GetMatrix(c);
    for (int j = 0; j < 4; ++j) {
        auto *b = FindCh<TToggleButton>((QByteArray("rzb") + char('A' + j) + "MatrixOut").constData(), c);
        if (!b)
            return false;
        b->SetDown((routing >> j) & 1);
    }

    // Its low and high cut.
    const CrossoverRecord cut = image.GetCrossover(c);
    struct CutSide
    {
        const char *Freq, *Box, *Slope, *Bypass;
        int Index, SlopeCode;
    };
    const CutSide sides[] = {
        {"isLowCutFreqOut", "cvdLowCutFreqOut", "rzcLowCutSlopOut", "rzbLowCutBypassOut", cut.HighPassFreq,
         cut.HighPassSlope},
        {"isHighCutFreqOut", "cvdHighCutFreqOut", "rzcHighCutSlopOut", "rzbHighCutBypassOut", cut.LowPassFreq,
         cut.LowPassSlope},
    };
    for (const CutSide &s : sides) {
        auto *freq = FindCh<TFader>(s.Freq, c);
        auto *box = FindCh<TValueBox>(s.Box, c);
        auto *slope = FindCh<TComboBox>(s.Slope, c);
        auto *bypass = FindCh<TToggleButton>(s.Bypass, c);
        if (!freq || !box || !slope || !bypass)
            return false;
        freq->SetPosition(s.Index);
        box->setText(CutFreqText(freq->Position()));
        if (s.SlopeCode == 0) {
            bypass->SetDown(true);
        } else {
            // A slope the list cannot show leaves the list at its last
            // valid entry, so that no later edit reads an empty choice.
            if (const auto entry = SlopeListIndex(s.SlopeCode))
                slope->setCurrentIndex(*entry);
            bypass->SetDown(false);
        }
    }

    // Its equaliser bands.
    auto *peq = FindCh<TMyPEQAllpass>("peqPeqOut", c);
    if (!peq)
        return false;
    peq->SetNowIndex(0);
    for (int b = 0; b < 7; ++b) {
        const PeqBandRecord band = image.GetPeqBand(c, b);
        peq->SetEqParamValue(b, BandFrequency(band.FreqIndex), band.QIndex, (int(band.GainIndex) - GainIndexZero) * 0.1,
                             band.Type, image.IsPeqBandBypassed(c, b));
    }

    // Its compressor.
    const CompressorRecord comp = image.GetCompressor(c);
    auto *cThreshold = FindCh<TFader>("isCompThresholdOut", c);
    auto *cThresholdBox = FindCh<TValueBox>("cvdCompThresholdOut", c);
    auto *ratio = FindCh<TUpDown>("udCompRatioOut", c);
    auto *ratioBox = FindCh<TValueBox>("cvdCompRatioOut", c);
    auto *attack = FindCh<TFader>("isCompAttackOut", c);
    auto *attackBox = FindCh<TValueBox>("cvdCompAttackOut", c);
    auto *release = FindCh<TFader>("isCompReleaseOut", c);
    auto *releaseBox = FindCh<TValueBox>("cvdCompReleaseOut", c);
    auto *knee = FindCh<TUpDown>("udCompKneeOut", c);
    auto *kneeBox = FindCh<TValueBox>("cvdCompKneeOut", c);
    if (!cThreshold || !cThresholdBox || !ratio || !ratioBox || !attack || !attackBox || !release ||
        !releaseBox || !knee || !kneeBox)
        return false;
    cThreshold->SetPosition(ThresholdValueToPosition(comp.Threshold));
    cThresholdBox->setText(ThresholdText(cThreshold->Position()));
    ratio->SetPosition(comp.Ratio);
    ratioBox->setText(RatioText(ratio->Position()));
    attack->SetPosition(comp.Attack);
    attackBox->setText(CompTimeText(attack->Position()));
    release->SetPosition(comp.Release);
    releaseBox->setText(CompTimeText(release->Position()));
    knee->SetPosition(comp.Knee);
    kneeBox->setText(KneeText(knee->Position()));
    if (c == 4 && !FirstFill)
        DrawCompCurve(4);

    // Its gain.
    auto *gain = FindCh<TFader>("isGainOut", c);
    auto *gainBackup = FindCh<TFader>("isGainBackupOut", c);
    auto *gainBox = FindCh<TValueBox>("cvdGainOut", c);
    auto *gainBackupBox = FindCh<TValueBox>("cvdGainBackupOut", c);
    if (!gain || !gainBackup || !gainBox || !gainBackupBox)
        return false;
    gain->SetPosition(GainStepToPosition(image.GetGain(c)));
    gainBackup->SetPosition(GainStepToPosition(image.GetGain(c)));
    gainBox->setText(GainText(gain->Position()));
    gainBackupBox->setText(GainText(gainBackup->Position()));

    // Its polarity.
    auto *phase = FindCh<TToggleButton>("rzbPhaseOut", c);
    auto *phaseBackup = FindCh<TToggleButton>("rzbPhaseBackupOut", c);
    if (!phase || !phaseBackup)
        return false;
    phase->SetDown(image.GetPolarity(c) != 0);
    phaseBackup->SetDown(phase->Down());
    phase->SetCaption(PhaseCaption(phase->Down()));
    phaseBackup->SetCaption(phase->Caption());

    // Its delay.
    auto *delay = FindCh<TFader>("isDelayOut", c);
    auto *delayImage = FindCh<QLabel>("imDelayOut", c);
    auto *delayLine = FindCh<QLabel>("lbDelayLineOut", c);
    if (!delay || !delayImage || !delayLine)
        return false;
    delay->SetPosition(image.GetDelay(c));
    delayImage->move(DelayImageLeft(delay->Position(), delayLine->width()), delayImage->y());
    // Its link group.
    Channels().RefillLinkMask(c);

    // Its mute.
    auto *mute = FindCh<TToggleButton>("rzbMuteOut", c);
    auto *muteBackup = FindCh<TToggleButton>("rzbMuteBackupOut", c);
    if (!mute || !muteBackup)
        return false;
    mute->SetDown(image.GetMute(c) != 0);
    muteBackup->SetDown(mute->Down());
    InvalidateOverlays(c);

    // Its graph.
    auto *graph = FindCh<LMyFFTDrawPhase>("fftDrawOut", c);
    if (!graph)
        return false;
    const bool bypassed = (image.GetEqBypassMask(c) >> (c - 4)) & 1;
    graph->DrawTextA(graph->width() / 3, graph->height() / 4, 60, 0xFF00000F, "Times New Roman",
                     bypassed ? "BYPASS" : "");
    return true;
}

bool TfmMain::ApplyDelayUnit(int unit)
{
    auto *button = Find<TToggleButton>(QStringLiteral("rzbUnit") + QString::number(unit));
    if (!button)
        return true; // a unit without a button changes nothing
    button->SetDown(true);
    rzbUnit0Click(button);
    return true;
}

void TfmMain::rzbUnit0Click(QObject *sender)
{
    auto *button = qobject_cast<TToggleButton *>(sender);
    if (!button)
        return;
    const int unit = TagOf(button);
    for (int c = 4; c < 8; ++c) {
        auto *box = FindCh<TValueBox>("cvdDelayOut", c);
        auto *fader = FindCh<TFader>("isDelayOut", c);
        auto *time = FindCh<QLabel>("lbFftDelayTimeOut", c);
        if (!box || !fader || !time)
            return;
        box->setText(DelayText(fader->Position(), unit));
        time->setText(box->text());
    }
    if (!Conn().IsUpdating())
        Image().SetDelayUnit(uint16_t(unit));
}

void TfmMain::ApplyWorkingStatus(int status)
{
    static const char *const names[] = {"Memorize", "Forget", "U01"};
    for (const char *n : names)
        if (QAction *a = Action(QLatin1String(n)))
            a->setChecked(false);
    if (status >= 0 && status < 3)
        if (QAction *a = Action(QLatin1String(names[status])))
            a->setChecked(true);
}

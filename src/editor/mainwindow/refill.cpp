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
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/tpaintbox.h"
#include "editor/kit/tupdown.h"
#include "editor/kit/tvaluebox.h"
#include "editor/language/captions.h"
#include "editor/language/language.h"
#include "editor/mainwindow/channellinks.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/dynamicskinds.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/channelstrip.h"

namespace {

// Fills every control of the main window from the parameter image. ShowUnitParameters runs the
// whole fill. A GraphBatch holds the response graphs, and an UpdatingScope keeps the controls'
// change handlers quiet while RefillInput (channels 0..3) and RefillOutput (4..7) set them. The
// scope is then released, and the curves, band selections and overlays are rebuilt. Graphs still
// hidden at the end stay in m_heldGraphs until DrawHeldGraphs, which runs on a page switch, finds
// them visible. While FirstFill is set, the link and test dialogs and the gate and compressor
// curves are skipped.
QString NameOf(ByteSpan bytes, int maxChars)
{
    return DeviceNameText(bytes.data(), int(bytes.size()), maxChars);
}

// Band frequency of a frequency index: 1000 Hz times 2^(1/30) per step.
double BandFrequency(int index)
{
    // Example: index 170 gives 1000 Hz, index 200 gives 2000 Hz and index 140 gives 500 Hz.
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
    // Every output graph and the Gain overview are held at once, whichever page is shown.
    GraphBatch(TfmMain &w, const PageControls &ui, QList<QPointer<LMyFFTDrawPhase>> &held)
        : m_window(w),
          m_stillHeld(held)
    {
        for (const OutputPageControls &page : ui.Outputs)
            Hold(page.Graph);
        Hold(ui.Gain.Overview);
    }
    // Visible graphs start drawing again at once; hidden ones join the window's shared list, and
    // the contains check keeps repeated refills from adding a graph twice.
    ~GraphBatch()
    {
        for (LMyFFTDrawPhase *g : m_held) {
            if (g->isVisibleTo(&m_window))
                g->SetAutoRedraw(true);
            else if (!m_stillHeld.contains(g))
                m_stillHeld.append(g);
        }
    }
    GraphBatch(const GraphBatch &) = delete;
    GraphBatch &operator=(const GraphBatch &) = delete;

private:
    void Hold(LMyFFTDrawPhase *g)
    {
        // A graph held by an earlier refill is no longer auto-redrawing, so it stays out of m_held
        // and remains in the shared list untouched.
        if (g && g->AutoRedraw()) {
            g->SetAutoRedraw(false);
            m_held.push_back(g);
        }
    }
    TfmMain &m_window;
    // Entries turn null when a graph is deleted; DrawHeldGraphs drops them.
    QList<QPointer<LMyFFTDrawPhase>> &m_stillHeld;
    std::vector<LMyFFTDrawPhase *> m_held;
};

} // namespace

void TfmMain::ShowUnitParameters()
{
    // Made first, so its destructor runs after the curves and overlays below have been rebuilt.
    GraphBatch batch(*this, m_pageUi, m_heldGraphs);
    // No band selected while the controls fill.
    ResetBandSelection();
    // While this scope lives, setting a control runs no handler that would write its value back.
    UpdatingScope updating(Conn());
    LUnitControl &image = Image();

    // The preset's number and name.
    m_barUi.PresetNumber->setText(PresetNumberText(Conn().GetCurrentPreset()));
    // The preset name is shown with at most 14 characters; channel names get 8.
    m_barUi.PresetName->setText(NameOf(image.GetPresetName(), 14));

    // Every output's curve on the Gain page.
    m_editor->EnableGainOverlays();

    // The channel strips.
    for (int c = 0; c < 4; ++c)
        RefillInput(c);
    for (int c = 4; c < 8; ++c)
        RefillOutput(c);

    // The delay unit, the test signal, the matrix, the links and the delay
    // lines.
    ApplyDelayUnit(image.GetDelayUnit());
    // The link and test dialogs count as made once the start-up fill is done.
    if (!FirstFill)
        Channels().RefillTestSignal();
    m_pageUi.Matrix.Lines->update();
    if (!FirstFill)
        Channels().RefillLinks();
    for (int c = 0; c < 8; ++c)
        DrawDelayLine(c);
    // The working status; then the window's own change handlers answer again.
    ApplyWorkingStatus(image.GetWorkingStatus());
    // From here on the change handlers answer again, and the curves below are rebuilt with them
    // active.
    updating.Release();

    // The response curves, the first bands selected and the overlays.
    for (int c = 4; c < 8; ++c) {
        UpdatePeqCurves(c);
        UpdateLowCutCurve(c);
        UpdateHighCutCurve(c);
    }
    // The band selection cleared at the start is set again here.
    SelectFirstBands();
    if (CurrentPage == Page::Gain)
        RefreshGainOverlays();
    else
        RefreshOutputOverlays(PageNumber(CurrentPage));
}

void TfmMain::DrawHeldGraphs()
{
    for (auto it = m_heldGraphs.begin(); it != m_heldGraphs.end();) {
        LMyFFTDrawPhase *g = *it;
        // A graph deleted since it was held is dropped.
        if (!g) {
            it = m_heldGraphs.erase(it);
        } else if (g->isVisibleTo(this)) {
            g->SetAutoRedraw(true);
            it = m_heldGraphs.erase(it);
        } else {
            ++it;
        }
    }
}

void TfmMain::RefillInput(int c)
{
    LUnitControl &image = Image();
    m_pageUi.MatrixRow(c)->UserName->setText(NameOf(image.GetName(c), 8));

    const TChannelStrip &strip = *m_pageUi.GainStrip(c);
    // A switch status of 0 leaves both input switches as they are.
    if (Conn().GetInputSwitchStatus() != 0) {
        // A non-zero source checks switch B, otherwise switch A.
        const bool digital = image.GetInputSource(c) != 0;
        strip.SwitchB()->setChecked(digital);
        strip.SwitchA()->setChecked(!digital);
    }

    TFader *gain = strip.Fader();
    gain->SetPosition(GainStepToPosition(image.GetGain(c)));
    // The text is taken from the fader's position, so it matches what the fader shows.
    strip.Box()->setText(GainText(gain->Position()));

    const GateRecord gate = image.GetGate(c);
    const DynamicsColumn &column = *m_pageUi.GateColumn(c);
    column.Threshold.Fader->SetPosition(ThresholdValueToPosition(gate.Threshold));
    column.Threshold.Box->setText(ThresholdText(column.Threshold.Fader->Position()));
    // Kinds 1, 2 and 3 are attack, release and hold; the threshold was set just above.
    const std::pair<int, int> times[] = {{1, gate.Attack}, {2, gate.Release}, {3, gate.Hold}};
    for (const auto &[kind, value] : times) {
        const FaderControls &f = GateKind(column, kind);
        f.Fader->SetPosition(value);
        f.Box->setText(GateTimeText(f.Fader->Position()));
    }
    // Only input 0's gate curve is drawn here, and not during the start-up fill.
    if (c == 0 && !FirstFill)
        DrawGateCurve(0);

    TToggleButton *phase = strip.Phase();
    TToggleButton *mute = strip.Mute();
    phase->SetDown(image.GetPolarity(c) != 0);
    phase->SetCaption(PhaseCaption(phase->Down()));
    mute->SetDown(image.GetMute(c) != 0);
    if (!FirstFill)
        Channels().RefillLinkMask(c);
}

void TfmMain::RefillOutput(int c)
{
    LUnitControl &image = Image();
    // The output's name on the matrix and its page button.
    const OutputPageControls &page = *m_pageUi.Output(c);
    const QString name = NameOf(image.GetName(c), 8);
    m_pageUi.MatrixRow(c)->UserName->setText(name);
    // FromChannel is dereferenced, so c must be an output channel, 4..7.
    m_barUi.PageButton(OutputChannel::FromChannel(c)->OwnPage())->setToolTip(name);

    // Its routing.
    const uint16_t routing = image.GetMatrix(c);
    for (int j = 0; j < 4; ++j)
        m_pageUi.Matrix.Routes[size_t(c - 4)][size_t(j)]->SetDown((routing >> j) & 1);

    // Its low and high cut.
    const CrossoverRecord cut = image.GetCrossover(c);
    struct CutSide
    {
        const CutControls &Controls;
        int Index, SlopeCode;
    };
    // The low cut reads the high-pass fields, and the high cut the low-pass ones.
    const CutSide sides[] = {
        {page.LowCut, cut.HighPassFreq, cut.HighPassSlope},
        {page.HighCut, cut.LowPassFreq, cut.LowPassSlope},
    };
    for (const CutSide &s : sides) {
        TFader *freq = s.Controls.Freq.Fader;
        TValueBox *box = s.Controls.Freq.Box;
        TComboBox *slope = s.Controls.Slope;
        TToggleButton *bypass = s.Controls.Bypass;
        freq->SetPosition(s.Index);
        box->setText(CutFreqText(freq->Position()));
        // Slope code 0 means bypass, and the slope list keeps its current choice.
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
    TMyPEQAllpass *peq = page.Bands;
    // Band 0 becomes the selected band before all seven are loaded.
    peq->SetNowIndex(0);
    for (int b = 0; b < 7; ++b) {
        const PeqBandRecord band = image.GetPeqBand(c, b);
        // GainIndexZero maps to 0 and each step adds 0.1, so GainIndexZero + 25 gives 2.5.
        peq->SetEqParamValue(b, BandFrequency(band.FreqIndex), band.QIndex, (int(band.GainIndex) - GainIndexZero) * 0.1,
                             band.Type, image.IsPeqBandBypassed(c, b));
    }

    // Its compressor.
    const CompressorRecord comp = image.GetCompressor(c);
    const DynamicsColumn &column = *m_pageUi.CompColumn(c);
    TFader *cThreshold = column.Threshold.Fader;
    TValueBox *cThresholdBox = column.Threshold.Box;
    TUpDown *ratio = column.Ratio.UpDown;
    TValueBox *ratioBox = column.Ratio.Box;
    TFader *attack = column.Attack.Fader;
    TValueBox *attackBox = column.Attack.Box;
    TFader *release = column.Release.Fader;
    TValueBox *releaseBox = column.Release.Box;
    TUpDown *knee = column.Knee.UpDown;
    TValueBox *kneeBox = column.Knee.Box;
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
    // Only output 4's compressor curve is drawn here, and not during the start-up fill.
    if (c == 4 && !FirstFill)
        DrawCompCurve(4);

    // Its gain.
    const TChannelStrip &backup = *m_pageUi.GainStrip(c);
    TFader *gain = page.Strip->Fader();
    TFader *gainBackup = backup.Fader();
    TValueBox *gainBox = page.Strip->Box();
    TValueBox *gainBackupBox = backup.Box();
    gain->SetPosition(GainStepToPosition(image.GetGain(c)));
    // The output-page strip and its Gain-page copy are both set from the same stored step.
    gainBackup->SetPosition(GainStepToPosition(image.GetGain(c)));
    gainBox->setText(GainText(gain->Position()));
    gainBackupBox->setText(GainText(gainBackup->Position()));

    // Its polarity.
    TToggleButton *phase = page.Strip->Phase();
    TToggleButton *phaseBackup = backup.Phase();
    phase->SetDown(image.GetPolarity(c) != 0);
    phaseBackup->SetDown(phase->Down());
    phase->SetCaption(PhaseCaption(phase->Down()));
    phaseBackup->SetCaption(phase->Caption());

    // Its delay.
    const DelayLineControls &line = *m_pageUi.DelayLine(c);
    TFader *delay = line.Delay.Fader;
    QLabel *delayImage = line.Handle;
    QLabel *delayLine = line.Line;
    delay->SetPosition(image.GetDelay(c));
    // Only the handle's x changes; it is computed from the delay position and the line's width.
    delayImage->move(DelayImageLeft(delay->Position(), delayLine->width()), delayImage->y());
    // Its link group.
    if (!FirstFill)
        Channels().RefillLinkMask(c);

    // Its mute.
    TToggleButton *mute = page.Strip->Mute();
    TToggleButton *muteBackup = backup.Mute();
    mute->SetDown(image.GetMute(c) != 0);
    muteBackup->SetDown(mute->Down());
    InvalidateOverlays(c);

    // Its graph.
    LMyFFTDrawPhase *graph = page.Graph;
    // Example: c = 6 tests bit 2 of the output's bypass mask.
    const bool bypassed = (image.GetEqBypassMask(c) >> (c - 4)) & 1;
    // An empty text draws no caption, which removes the "BYPASS" mark.
    graph->DrawTextA(graph->width() / 3, graph->height() / 4, 60, 0xFF00000F, "Times New Roman",
                     bypassed ? "BYPASS" : "");
}

void TfmMain::ApplyDelayUnit(int unit)
{
    if (unit < 0 || unit >= int(m_pageUi.Delay.Units.size()))
        return; // a unit without a button changes nothing
    m_pageUi.Delay.Units[size_t(unit)]->SetDown(true);
    // Relabels every delay line in the new unit.
    rzbUnit0Click(unit);
}

void TfmMain::rzbUnit0Click(int unit)
{
    for (const DelayLineControls &line : m_pageUi.Delay.Lines) {
        // Each line's box text is worked out from its fader position in the given unit, and the
        // time label copies it.
        line.Delay.Box->setText(DelayText(line.Delay.Fader->Position(), unit));
        line.Time->setText(line.Delay.Box->text());
    }
    // During a refill the image already holds the unit, so only a user's click stores it.
    if (!Conn().IsUpdating())
        Image().SetDelayUnit(uint16_t(unit));
}

void TfmMain::ApplyWorkingStatus(int status)
{
    for (QAction *a : m_menuUi.Working)
        a->setChecked(false);
    // A status without a menu action leaves every action unchecked.
    if (status >= 0 && status < int(m_menuUi.Working.size()))
        m_menuUi.Working[size_t(status)]->setChecked(true);
}

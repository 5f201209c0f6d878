#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <array>
#include <memory>

#include "connection/conversation/connection.h"
#include "editor/mainwindow/channellinks.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/updatingscope.h"
#include "editor/mainwindow/windowcontrols.h"
#include "editor/pages/channels.h"
#include "editor/pages/pagecontrols.h"

class CompEditor;
class DelayEditor;
class EditorSession;
class GateEditor;
class MatrixEditor;
class LinkFactory;
class LanguageMenu;
class LMyFFTDrawPhase;
class MenuCommands;
class Plot;
class QAction;
class QActionGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class StripEditor;
class TComboBox;
class TPageButton;
class TfmHidData;
class TfmMemo;

// The main window of the editor: the menu, the top bar with the page buttons
// and the link button, the main area with the nine pages, the preset bar.
// It owns the session (links and conversation), the response calculators and
// the dialogs, and is the conversation's host for its controls; the
// conversation opens the window's dialogs, and the device dialogs of its menu
// commands, without the window. Its handlers reach the controls through the
// pages' and the bars' control sets made when the form is built; the controls
// keep their names for the language tables and the layout table.
class TfmMain : public QMainWindow,
                private ConnectionHost,
                private ChannelLinks::Window,
                private TOutputEditor::Window
{
    Q_OBJECT
public:
    // The real editor: links to the processor over USB, the network and the
    // serial ports.
    explicit TfmMain(std::unique_ptr<EditorDialogs> dialogs, QWidget *parent = nullptr);
    // A window whose links come from `links` (not owned): no USB controller
    // and no network endpoint; its editing waits as `timings` say.
    TfmMain(std::unique_ptr<EditorDialogs> dialogs, LinkFactory &links, const EditorTimings &timings = {},
            QWidget *parent = nullptr);
    ~TfmMain() override;

    // ---- start-up and shut-down ----
    void FormCreate();

private:
    // The close box: asks through the exit dialog; true when the window closes.
    bool FormClose();
    void FormResize();
    // The size the content's controls take where they stand, margins included.
    QSize UsedSize() const;

    // ---- pages ----
    void ShowGainPage() override;

    // ---- refill ----
    void ShowUnitParameters() override;
    // Draws the graphs whose drawing a refill held while they were off screen
    // and that are on screen now.
    void DrawHeldGraphs();
    void ShowLevels(const LevelReading &levels) override;
    void ClearLevels() override;
    void ShowInputSwitch(bool selectable) override;

    // ---- curves ----
    void UpdatePeqCurves(int channel);
    void UpdateLowCutCurve(int channel);
    void UpdateHighCutCurve(int channel);
    void SelectFirstBands();
    void ResetBandSelection() override;
    void InvalidateOverlays(int channel) override;
    void RefreshGainOverlays();
    void RefreshOutputOverlays(int channel);
    void DrawCompCurve(int channel);
    void DrawGateCurve(int channel);
    void UpdateOverlayButtons(int channel, bool visible) override;

    // ---- link state display ----
    void ShowOnline(const QString &linkText) override;
    void ShowOffline() override;
    void SetLinkButtonEnabled(bool enabled) override;
    void SetConnectCaption(bool connected) override;
    void ShowUnitId(int unitId) override;
    void ShowPresetLabels(int presetNumber, const QByteArray &name) override;
    void SetAddressListEnabled(bool enabled) override;
    void SetMainWindowEnabled(bool enabled) override;

signals:
    // The user confirmed quitting; the links are closed.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Construct(std::unique_ptr<EditorDialogs> dialogs);
    // The session's conversation and its parameter image.
    Connection &Conn();
    LUnitControl &Image();
    // The response calculator of output `channel` (4..7), or of the gain
    // page's overview (9); null for any other.
    Plot *ChannelPlot(int channel) const;
    // The output editor's window (curves.cpp).
    Plot *OutputPlot(OutputChannel output) const override;
    Plot *OverviewPlot() const override;
    bool ConfirmPeqReset(OutputChannel output) override;
    // Building the form (formbuilder.cpp).
    void BuildMenu();
    void BuildTopBar(QWidget *content);
    void BuildPresetBar(QWidget *content);
    void BuildBackground(QWidget *content);
    void WireControls();
    void ApplyWindowLanguage();
    // A named control of the form, or null: for the layout table.
    QWidget *FindWidget(const QString &name);
    // Links, copies, channel names, the test signal and the protocol help.
    ChannelLinks &Channels() { return *m_channelEdit; }
    void IndexControls();
    // Page switch helpers (pages.cpp).
    bool PageGroups(Page page, TPageButton *&button, QWidget *&fft, QWidget *&param);
    Page ShownOutputPage(OutputChannel output);
    // The page switch: shows `page`, as its button's click does.
    void rzbMenuOut1Click(Page page);
    // Refill parts (refill.cpp).
    void RefillInput(int channel);
    void RefillOutput(int channel);
    void ApplyDelayUnit(int unit);
    void DrawDelayLine(int channel);
    void ApplyWorkingStatus(int status);
    // The delay unit buttons, by the unit each stands for.
    void rzbUnit0Click(int unit);

    std::unique_ptr<EditorDialogs> m_dlg;
    std::unique_ptr<EditorSession> m_sess;
    // What the editors ask of the window; outlives them.
    class EditorWindow;
    std::unique_ptr<EditorWindow> m_editorWindow;
    // Destroyed before the session and the form they act on.
    std::unique_ptr<StripEditor> m_stripEd;
    std::unique_ptr<CompEditor> m_compEd;
    std::unique_ptr<GateEditor> m_gateEd;
    std::unique_ptr<DelayEditor> m_delayEd;
    std::unique_ptr<MatrixEditor> m_matrixEd;
    LinkFactory *m_testLinks = nullptr;
    EditorTimings m_timings;
    ChannelLinks *m_channelEdit = nullptr;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *rzgMain = nullptr;
    // The two groups on screen (a linked output shows its leader's).
    QPointer<QWidget> m_shownFft, m_shownParam;
    // Graphs whose drawing waits for their page (see DrawHeldGraphs).
    QList<QPointer<LMyFFTDrawPhase>> m_heldGraphs;
    PageControls m_pageUi;
    BarControls m_barUi;
    MenuItems m_menuUi;
    QHash<QString, QPointer<QWidget>> m_controls;
    QSet<QString> m_missing;
    QActionGroup *m_workingGroup = nullptr;
    LanguageMenu *m_languages = nullptr;
    MenuCommands *m_menu = nullptr;
    TfmMemo *m_memo = nullptr;
    TfmHidData *m_hidData = nullptr;

    // Destroyed before the session and the form it acts on.
    std::unique_ptr<TOutputEditor> m_editor;
    std::array<std::unique_ptr<Plot>, 10> ChannelPlots;
    Page CurrentPage = Page::Gain;
    int SelectedOutput = 4;
    int SelectedInput = 0;
    int DragHandle = -1;
    bool FirstFill = false;
    bool QuitConfirmed = false;
    bool m_created = false;
};

#include "editor/mainwindow/updatingscope.h"
#include "editor/mainwindow/valuetexts.h"

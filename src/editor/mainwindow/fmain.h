#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <array>
#include <memory>

#include "connection/conversation/connection.h"
#include "editor/mainwindow/editordialogs.h"
#include "editor/mainwindow/editortimings.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/updatingscope.h"
#include "editor/pages/pagecontrols.h"

class CompEditor;
class DelayEditor;
class ChannelLinks;
class EditorSession;
class GateEditor;
class MatrixEditor;
class LinkFactory;
class LanguageMenu;
class LMyFFTDrawPhase;
class MainWindowHost;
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

// The controls of the top bar and the preset bar.
struct BarControls
{
    // The page buttons by page number: outputs 4..7, compressor 8, delay 9,
    // gain 10, routing 11, gate 12; null below 4.
    std::array<TPageButton *, 13> Pages{};
    TToggleButton *Link = nullptr;
    QWidget *Preset = nullptr; // the preset bar
    TComboBox *Address = nullptr;
    QToolButton *Scan = nullptr;
    QLabel *PresetNumber = nullptr;
    QLabel *PresetName = nullptr;
    QPushButton *Store = nullptr;
    QPushButton *Recall = nullptr;
    QLabel *ShowIp = nullptr;
    QLabel *ShowId = nullptr;

    // A page's button; null for a number that is no page.
    TPageButton *Page(int page) const
    {
        return page >= 0 && page < int(Pages.size()) ? Pages[std::size_t(page)] : nullptr;
    }
};

// The menu items the window and its editors act on.
struct MenuItems
{
    QAction *Connect = nullptr;   // the Connect menu
    QAction *Connected = nullptr; // its connect item
    QAction *ConnectHelp = nullptr;
    QAction *NetworkSetup = nullptr;
    QAction *FactoryDefault = nullptr;
    QAction *Lock = nullptr;
    QAction *LockSetup = nullptr;
    QAction *TestTone = nullptr;
    QAction *Link = nullptr;
    QAction *Copy = nullptr;
    QAction *ChNameList = nullptr;
    QAction *Rs232Code = nullptr;
    // The working status items by the status they stand for (0..2).
    std::array<QAction *, 3> Working{};
};

// The main window of the editor: the menu, the top bar with the page buttons
// and the link button, the main area with the nine pages, the preset bar.
// It owns the session (links and conversation), the response calculators and
// the dialogs. Its handlers reach the controls through Ui() and Bar(); the
// controls keep their names for the language tables and the layout table.
class TfmMain : public QMainWindow, private TOutputEditor::Window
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
    // The close box: asks through the exit dialog; true when the window closes.
    bool FormClose();
    void FormResize();

    // ---- pages ----
    void rzbMenuOut1Click(QObject *sender);

    // ---- refill ----
    void ShowUnitParameters();
    // Draws the graphs whose drawing a refill held while they were off screen
    // and that are on screen now.
    void DrawHeldGraphs();
    void ShowLevels(const LevelReading &levels);
    void ClearLevels();
    void ShowInputSwitch(bool selectable);

    // ---- curves ----
    void UpdatePeqCurves(int channel);
    void UpdateLowCutCurve(int channel);
    void UpdateHighCutCurve(int channel);
    void SelectFirstBands();
    void ResetBandSelection();
    void InvalidateOverlays(int channel);
    void RefreshGainOverlays();
    void RefreshOutputOverlays(int channel);
    void DrawCompCurve(int channel);
    void DrawGateCurve(int channel);
    void UpdateOverlayButtons(int channel, bool visible);

    // ---- channel strips ----
    uint16_t GetLinkGroupMask(int channel);

    // ---- link state display ----
    void ShowOnline(const QString &linkText);
    void ShowOffline();
    void SetLinkButtonEnabled(bool enabled);
    void SetConnectCaption(bool connected);
    void ShowUnitId(int unitId);
    void ShowPresetLabels(int presetNumber, const QByteArray &name);
    void SetAddressListEnabled(bool enabled);

    // The pages' controls and the bars' controls, set when the form is built.
    const PageControls &Ui() const { return m_pageUi; }
    const BarControls &Bar() const { return m_barUi; }
    const MenuItems &Menus() const { return m_menuUi; }

    EditorSession &Session() { return *m_sess; }
    Connection &Conn();
    LUnitControl &Image();
    EditorDialogs &Dialogs() { return *m_dlg; }
    // The device dialogs and their menu commands; null while the window is
    // being built.
    MenuCommands *Commands() const { return m_menu; }
    Plot *ChannelPlot(int channel) const;
    int GetExtraHeight() const { return ExtraHeight; }
    bool IsFirstFill() const { return FirstFill; }

signals:
    // The user confirmed quitting; the links are closed.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Construct(std::unique_ptr<EditorDialogs> dialogs);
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
    bool PageGroups(int page, QWidget *&button, QWidget *&fft, QWidget *&param);
    int ShownOutputPage(int output);
    // Refill parts (refill.cpp).
    void RefillInput(int channel);
    void RefillOutput(int channel);
    void ApplyDelayUnit(int unit);
    void DrawDelayLine(int channel);
    void ApplyWorkingStatus(int status);
    // The delay unit buttons.
    void rzbUnit0Click(QObject *sender);

    std::unique_ptr<EditorDialogs> m_dlg;
    std::unique_ptr<MainWindowHost> m_host;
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
    int CurrentPage = 10;
    int SelectedOutput = 4;
    int SelectedInput = 0;
    int DragHandle = -1;
    int ExtraHeight = 0;
    bool FirstFill = false;
    bool QuitConfirmed = false;
    bool m_created = false;
};

#include "editor/mainwindow/updatingscope.h"
#include "editor/mainwindow/valuetexts.h"

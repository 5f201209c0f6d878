/*
 * Builds the main window around its session, its page editors and its menu commands, and runs the
 * window's start-up, shut-down, layout and link-state display. Construct makes the session first,
 * because every editor, the menu commands and the traffic windows take its conversation and
 * parameter image. The nested EditorWindow hands the editors' requests back to the window, or to
 * its strip editor for the linked displays. The body of FormCreate runs at most once: it sets the
 * opening page, plots and values, then starts the USB and network links. A close asks through the
 * dialogs, shuts the session down and emits Closed, which the menu commands are connected to.
 */
#include "editor/mainwindow/fmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "connection/protocol/constants.h"
#include "controls/common/theme.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/response/plot.h"
#include "editor/dialogs/fhiddata.h"
#include "editor/dialogs/fmemo.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/kit/txyplot.h"
#include "editor/language/captions.h"
#include "editor/language/language.h"
#include "editor/mainwindow/languagemenu.h"
#include "editor/mainwindow/compeditor.h"
#include "editor/mainwindow/delayeditor.h"
#include "editor/mainwindow/gateeditor.h"
#include "editor/mainwindow/channellinks.h"
#include "editor/mainwindow/layout.h"
#include "editor/mainwindow/matrixeditor.h"
#include "editor/mainwindow/menucommands.h"
#include "editor/mainwindow/outputeditor.h"
#include "editor/mainwindow/session.h"
#include "editor/mainwindow/stripeditor.h"

// What the editors ask of the window.
class TfmMain::EditorWindow : public StripEditor::Window, public CompEditor::Window, public GateEditor::Window, public DelayEditor::Window, public MatrixEditor::Window
{
public:
    explicit EditorWindow(TfmMain &window)
        : m_w(window)
    {
    }
    // The editors speak in OutputChannel and InputChannel, but the window's drawing takes the
    // plain channel number, so each call converts back with Channel().
    void DrawDelayLine(OutputChannel output) override { m_w.DrawDelayLine(output.Channel()); }
    void DrawCompCurve(OutputChannel output) override { m_w.DrawCompCurve(output.Channel()); }
    void ShowLinkedComp(OutputChannel output, int kind, int value) override
    {
        // m_stripEd is made in Construct before the comp, gate and delay editors that reach it
        // through here.
        m_w.m_stripEd->ShowLinkedComp(output, kind, value);
    }
    // This only records the channel number; nothing is redrawn here.
    void SetSelectedOutput(OutputChannel output) override { m_w.SelectedOutput = output.Channel(); }
    void DrawGateCurve(InputChannel input) override { m_w.DrawGateCurve(input.Channel()); }
    void ShowLinkedGate(InputChannel input, int kind, int value) override
    {
        m_w.m_stripEd->ShowLinkedGate(input, kind, value);
    }
    void ShowLinkedDelay(OutputChannel output, int samples, int imageLeft) override
    {
        m_w.m_stripEd->ShowLinkedDelay(output, samples, imageLeft);
    }
    TPageButton *PageButton(Page page) const override { return m_w.m_barUi.PageButton(page); }

private:
    TfmMain &m_w;
};

// m_testLinks stays null, so Construct makes the session with its own links.
TfmMain::TfmMain(std::unique_ptr<EditorDialogs> dialogs, QWidget *parent)
    : QMainWindow(parent)
{
    Construct(std::move(dialogs));
}

// m_testLinks and m_timings are set before Construct, which reads the first to choose the session
// and hands the second to the comp and output editors.
TfmMain::TfmMain(std::unique_ptr<EditorDialogs> dialogs, LinkFactory &links, const EditorTimings &timings,
                 QWidget *parent)
    : QMainWindow(parent),
      m_testLinks(&links),
      m_timings(timings)
{
    Construct(std::move(dialogs));
}

// The traffic windows are made with new in Construct and deleted here by hand. Shutdown may
// already have run once from FormClose.
TfmMain::~TfmMain()
{
    // The links go before the windows they report to.
    if (m_sess)
        m_sess->Shutdown();
    delete m_memo;
    delete m_hidData;
}

void TfmMain::Construct(std::unique_ptr<EditorDialogs> dialogs)
{
    // m_dlg must hold the dialogs before the session is made, since the session takes *m_dlg.
    m_dlg = std::move(dialogs);
    ConnectionHost &host = *this;
    // Conn() and Image(), used by every editor below, dereference m_sess, so the session comes
    // first.
    m_sess = m_testLinks ? std::make_unique<EditorSession>(host, *m_dlg, *m_testLinks)
                         : std::make_unique<EditorSession>(host, *m_dlg);
    setObjectName(QStringLiteral("fmMain"));
    theme::ApplyDarkPalette(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbMainScroll"));
    // The content keeps the size FormResize gives it, so a bar can reach controls beyond the
    // viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Both bars start off; FormResize turns each one on only where the content needs it.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls; the area itself has nothing to show the focus by.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("pnContent"));
    m_content->resize(DesignWidth, DesignHeight - 25);
    m_scroll->setWidget(m_content);
    setCentralWidget(m_scroll);

    // Order matters: IndexControls reads the names of the widgets these calls have just made, and
    // the editors below take the control sets the form building fills.
    BuildMenu();
    BuildBackground(m_content);
    BuildTopBar(m_content);
    BuildPresetBar(m_content);
    IndexControls();
    WireControls();
    // This is made before the editors, which keep a reference to it. It is declared before them,
    // so it is also destroyed after them.
    m_editorWindow = std::make_unique<EditorWindow>(*this);
    m_stripEd = std::make_unique<StripEditor>(m_pageUi, Image(), Conn(), *m_editorWindow);
    m_compEd = std::make_unique<CompEditor>(m_pageUi.Comp, Image(), Conn(), *m_editorWindow, m_timings);
    m_gateEd = std::make_unique<GateEditor>(m_pageUi.Gate, Image(), Conn(), *m_editorWindow);
    m_delayEd = std::make_unique<DelayEditor>(m_pageUi.Delay, Image(), Conn(), *m_editorWindow);
    m_matrixEd = std::make_unique<MatrixEditor>(m_pageUi.Matrix, Image(), *m_editorWindow);
    m_menu = new MenuCommands(*this, Conn(), Image(), *m_dlg);
    // A child of the window: it outlives the conversation, which ends first.
    Conn().SetDeviceDialogs(m_menu);
    // The conversation ends with the window: the device dialogs stop first.
    connect(this, &TfmMain::Closed, m_menu, &MenuCommands::WindowClosed);
    m_menu->Wire(m_menuUi, m_pageUi.Gain, m_barUi, m_sess->Net());
    // The cast picks the TOutputEditor::Window base out of the several window interfaces TfmMain
    // inherits.
    m_editor = std::make_unique<TOutputEditor>(m_pageUi.Outputs, m_pageUi.Gain.Overview, m_pageUi.Gain.ShowOutput,
                                               Image(), Conn(), static_cast<TOutputEditor::Window &>(*this), m_timings);
    // One of the window's objects, found among its children like the others;
    // the member still ends it before the conversation and the pages.
    m_editor->setParent(this);
    m_channelEdit = new ChannelLinks(*this, *this, Conn(), Image(), m_menuUi, m_barUi, m_pageUi.Matrix);

    m_memo = new TfmMemo;
    m_memo->setObjectName(QStringLiteral("fmMemo"));
    m_hidData = new TfmHidData(&m_sess->Traffic());
    m_hidData->setObjectName(QStringLiteral("fmHidData"));
    // Attach runs only once the traffic windows exist, because it is handed both of them.
    m_dlg->Attach(this, &m_sess->Conn(), m_memo, m_hidData);
    // The connect dialog closed, however: the link button and the Connect
    // menu answer again.
    m_dlg->OnConnectDialogClosed([this] {
        SetLinkButtonEnabled(true);
        m_menuUi.Connect->setEnabled(true);
    });
}

Connection &TfmMain::Conn()
{
    return m_sess->Conn();
}
LUnitControl &TfmMain::Image()
{
    return m_sess->Image();
}

// Only slots 4..7 and 9 are ever filled, in FormCreate. For example, channel 2 is in range but
// gives null, and before FormCreate every channel gives null.
Plot *TfmMain::ChannelPlot(int channel) const
{
    return channel >= 0 && channel < int(ChannelPlots.size()) ? ChannelPlots[size_t(channel)].get() : nullptr;
}

void TfmMain::IndexControls()
{
    // The index is rebuilt from scratch. When two widgets share a name, the first one found keeps
    // it.
    m_controls.clear();
    for (QWidget *w : m_content->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !m_controls.contains(w->objectName()))
            m_controls.insert(w->objectName(), w);
}

QWidget *TfmMain::FindWidget(const QString &name)
{
    auto it = m_controls.constFind(name);
    if (it != m_controls.constEnd())
        return *it; // null once the control is gone
    if (m_missing.contains(name))
        return nullptr;
    // The form is built once: a name not there at the first look stays missing.
    QWidget *w = m_content ? m_content->findChild<QWidget *>(name) : nullptr;
    if (w)
        m_controls.insert(name, w);
    else
        m_missing.insert(name);
    return w;
}

// Overlay buttons of an output that follows another: the output pages' own.
void TfmMain::UpdateOverlayButtons(int c, bool visible)
{
    // A channel outside the outputs gives no OutputChannel and is ignored, as is any call made
    // before m_editor exists.
    if (const auto output = OutputChannel::FromChannel(c); output && m_editor)
        m_editor->UpdateOverlayButtons(*output, visible);
}

// ---------------------------------------------------------------------------
// Start-up

void TfmMain::FormCreate()
{
    // A second call does nothing. FormResize also waits on m_created before it draws the delay
    // lines.
    if (m_created)
        return;
    m_created = true;
    setWindowTitle(QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion));
    Conn().SetUnitId(1);
    ShowUnitId(1);
    CurrentPage = Page::Gain;
    // Outputs are channels 4 to 7, so 4 selects the first one.
    SelectedOutput = 4;
    SelectedInput = 0;
    DragHandle = -1;

    // Only the gain page shows at start.
    for (int number = PageNumber(Page::Out1); number <= PageNumber(Page::Gate); ++number) {
        TPageButton *button = nullptr;
        QWidget *fft = nullptr, *param = nullptr;
        // The groups are hidden only when PageGroups reports that it found them.
        if (PageGroups(*PageOf(number), button, fft, param)) {
            fft->hide();
            param->hide();
        }
    }
    // The design size, or less where the screen has less room for the
    // window and its frame (known once the window exists).
    create();
    // Without a native window handle, the frame counts as zero.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QScreen *shownOn = screen();
    // Without a screen, the window takes the full design size.
    resize(shownOn ? OpeningSize(shownOn->availableGeometry().size(),
                                 QSize(frame.left() + frame.right(), frame.top() + frame.bottom()),
                                 m_scroll->verticalScrollBar()->sizeHint().width())
                   : QSize(DesignWidth, DesignHeight));
    m_barUi.Preset->move(m_barUi.Preset->x(), 626);

    // Only the four outputs and the gain overview (slot 9) get a calculator; the other slots stay
    // null.
    for (int c = 4; c <= 7; ++c) {
        LMyFFTDrawPhase *graph = m_pageUi.Output(c)->Graph;
        ChannelPlots[size_t(c)] = std::make_unique<Plot>(graph);
    }
    ChannelPlots[9] = std::make_unique<Plot>(m_pageUi.Gain.Overview);
    for (auto &p : ChannelPlots)
        if (p)
            p->SetPhaseMode(false);

    m_languages->StartInEnglish();
    ApplyWindowLanguage();

    // The first refill and band reset run with FirstFill true, and it is cleared straight after.
    FirstFill = true;
    ResetBandSelection();
    ShowUnitParameters();
    FirstFill = false;

    for (QWidget *g : {m_pageUi.Gain.GraphGroup, m_pageUi.Gain.ParamGroup}) {
        g->show();
        g->raise();
    }
    // The gain groups are recorded as the ones on screen before DrawHeldGraphs checks what is
    // shown.
    m_shownFft = m_pageUi.Gain.GraphGroup;
    m_shownParam = m_pageUi.Gain.ParamGroup;
    DrawHeldGraphs();
    Conn().StartConnectLater();

    RefreshGainOverlays();
    if (Plot *gain = ChannelPlots[9].get())
        gain->ShowCurve(4, CurveColorTable[4]);

    m_pageUi.Comp.Plot->SetPoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
    m_pageUi.Comp.Plot->SetDot({19.8, 20.4});
    m_pageUi.Gate.Plot->SetPoints({{20, 20}, {-90, -90}, {-90, -100}});
    m_pageUi.Gate.Plot->SetDot({-89.8, -90.4});

    // The links start last, once every control holds its starting value.
    m_sess->StartUsb();
    m_sess->StartNetwork();
}

// ---------------------------------------------------------------------------
// Shut-down

bool TfmMain::FormClose()
{
    // A confirmed quit is remembered, so a later close does not ask again.
    if (!QuitConfirmed)
        QuitConfirmed = m_dlg->ConfirmExit();
    if (!QuitConfirmed)
        return false;
    // The session shuts down before the traffic windows close.
    m_sess->Shutdown();
    m_memo->close();
    m_hidData->close();
    return true;
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closed is emitted only for an accepted close, so MenuCommands::WindowClosed never runs when
    // the user declines.
    if (FormClose()) {
        event->accept();
        emit Closed();
    } else
        event->ignore();
}

// ---------------------------------------------------------------------------
// Layout

void TfmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // This runs on every resize, including any that comes before FormCreate; FormResize guards
    // itself for that case.
    FormResize();
}

void TfmMain::FormResize()
{
    // This covers resizes that arrive before Construct has made the content.
    if (!m_content)
        return;
    // A scroll bar shows only in a direction where a control would lie beyond
    // the room the window has; the layout is made for the room the bars leave.
    const ScrollBars bars = ScrollBarsFor(size(), m_scroll->size(), UsedSize(),
                                          m_scroll->verticalScrollBar()->sizeHint().width());
    // The layout is made for bars.LaidOut, the room the bars leave, not for the whole window.
    const WindowLayout layout = LayoutFor(bars.LaidOut);
    m_scroll->setHorizontalScrollBarPolicy(bars.Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(bars.Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A name the form lacks is skipped, and FindWidget remembers it as missing.
    for (const GeometryChange &c : layout.Changes)
        if (QWidget *w = FindWidget(c.Name))
            w->setGeometry(Applied(c, w->geometry()));
    if (m_matrixEd)
        m_matrixEd->FitLinesBox();
    // The content fills the room and holds every control, so that a bar
    // reaches each one.
    const QSize viewport = m_scroll->viewport()->size();
    // expandedTo takes the larger size in each direction. For example, a 800x500 viewport with a
    // 1000x400 used size gives 1000x500 content: the width reaches every control and the height
    // still fills the view.
    m_content->resize(viewport.expandedTo(UsedSize()));

    for (const DelayLineControls &d : m_pageUi.Delay.Lines) {
        // The handle moves first, because the time label's position below reads the handle's new
        // x.
        d.Handle->move(DelayImageLeft(d.Delay.Fader->Position(), d.Line->width()), d.Handle->y());
        d.Time->move(d.Handle->x() + 30, d.Handle->y() + d.Handle->height() / 4);
    }
    // The lines are drawn only after FormCreate has made the plots and filled the values.
    if (m_created)
        for (int c = 0; c < 8; ++c)
            DrawDelayLine(c);
}

QSize TfmMain::UsedSize() const
{
    // The top bar, the main area and the preset bar, with the margin the top
    // bar and the main area keep at the left also at the right and below; the
    // background images beyond them show nothing the user needs.
    QRect used;
    for (const QWidget *w : {m_barUi.Top, rzgMain, m_barUi.Preset})
        used |= w->geometry();
    // The left margin stands in for the right and bottom margins too. For example, a union from
    // (10,5) to (1009,704) gives 1009+1+10 = 1020 wide and 704+1+10 = 715 high.
    return QSize(used.right() + 1 + used.left(), used.bottom() + 1 + used.left());
}

// ---------------------------------------------------------------------------
// Link state

void TfmMain::ShowOnline(const QString &linkText)
{
    m_barUi.ShowIp->setText(linkText);
    m_barUi.Link->SetDown(true);
    m_barUi.Link->SetCaption(LinkCaption(true));
}

void TfmMain::ShowOffline()
{
    m_barUi.Link->SetDown(false);
    m_barUi.Link->SetCaption(LinkCaption(false));
    // The title goes back to the program name and version.
    setWindowTitle(QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion));
    m_barUi.ShowIp->setText(QStringLiteral("Disconnected"));
    // m_menu is made late in Construct, after the session this host serves, so it may still be
    // null here.
    if (m_menu)
        m_menu->ConnectionEnded();
}

void TfmMain::SetLinkButtonEnabled(bool enabled)
{
    m_barUi.Link->setEnabled(enabled);
}

void TfmMain::SetConnectCaption(bool connected)
{
    m_menuUi.Connected->setText(ConnectedCaption(connected));
}

void TfmMain::ShowUnitId(int unitId)
{
    m_barUi.ShowId->setText(QStringLiteral("ID : ") + QString::number(unitId));
    // The same guard applies, since m_menu may not exist yet.
    if (m_menu)
        m_menu->ShowDeviceId();
}

void TfmMain::ShowPresetLabels(int presetNumber, const QByteArray &name)
{
    m_barUi.PresetNumber->setText(PresetNumberText(presetNumber));
    m_barUi.PresetName->setText(DeviceNameText(reinterpret_cast<const uint8_t *>(name.constData()), int(name.size()), 14));
}

void TfmMain::SetAddressListEnabled(bool enabled)
{
    m_barUi.Address->setEnabled(enabled);
}

void TfmMain::SetMainWindowEnabled(bool enabled)
{
    // Disabling the window also disables every child control.
    setEnabled(enabled);
}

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
#include "editor/kit/tag.h"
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
#include "editor/mainwindow/windowhost.h"

TfmMain::TfmMain(std::unique_ptr<EditorDialogs> dialogs, QWidget *parent)
    : QMainWindow(parent)
{
    Construct(std::move(dialogs));
}

TfmMain::TfmMain(std::unique_ptr<EditorDialogs> dialogs, LinkFactory &links, const EditorTimings &timings,
                 QWidget *parent)
    : QMainWindow(parent),
      TestLinks(&links),
      Timings(timings)
{
    Construct(std::move(dialogs));
}

TfmMain::~TfmMain()
{
    // The links go before the windows they report to.
    if (Sess)
        Sess->Shutdown();
    delete Memo;
    delete HidData;
}

void TfmMain::Construct(std::unique_ptr<EditorDialogs> dialogs)
{
    Dlg = std::move(dialogs);
    Host = std::make_unique<MainWindowHost>(*this, *Dlg);
    Sess = TestLinks ? std::make_unique<EditorSession>(*Host, *TestLinks)
                     : std::make_unique<EditorSession>(*Host);
    setObjectName(QStringLiteral("fmMain"));
    theme::ApplyDarkPalette(this);

    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("sbMainScroll"));
    Scroll->setWidgetResizable(false);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls; the area itself has nothing to show the focus by.
    Scroll->setFocusPolicy(Qt::NoFocus);
    Content = new QWidget;
    Content->setObjectName(QStringLiteral("pnContent"));
    Content->resize(DesignWidth, DesignHeight - 25);
    Scroll->setWidget(Content);
    setCentralWidget(Scroll);

    BuildMenu();
    BuildBackground(Content);
    BuildTopBar(Content);
    BuildPresetBar(Content);
    IndexControls();
    WireControls();
    WireStrips();
    CompEd = std::make_unique<CompEditor>(*this, Timings);
    GateEd = std::make_unique<GateEditor>(*this);
    DelayEd = std::make_unique<DelayEditor>(*this);
    MatrixEd = std::make_unique<MatrixEditor>(*this);
    Menu = new MenuCommands(*this);
    Menu->Wire();
    Editor = new TOutputEditor(*this, Timings);
    Editor->Wire();
    ChannelEdit = new ChannelLinks(*this);

    Memo = new TfmMemo;
    Memo->setObjectName(QStringLiteral("fmMemo"));
    HidData = new TfmHidData(&Sess->Traffic());
    HidData->setObjectName(QStringLiteral("fmHidData"));
    Dlg->Attach(this, &Sess->Conn(), Memo, HidData);
    // The connect dialog closed, however: the link button and the Connect
    // menu answer again.
    Dlg->OnConnectDialogClosed([this] {
        SetLinkButtonEnabled(true);
        MenuUi.Connect->setEnabled(true);
    });
}

Connection &TfmMain::Conn()
{
    return Sess->Conn();
}
LUnitControl &TfmMain::Image()
{
    return Sess->Image();
}

Plot *TfmMain::ChannelPlot(int channel) const
{
    return channel >= 0 && channel < int(ChannelPlots.size()) ? ChannelPlots[size_t(channel)].get() : nullptr;
}

QAction *TfmMain::Action(const QString &name) const
{
    return Actions.value(name, nullptr);
}

void TfmMain::IndexControls()
{
    Controls.clear();
    for (QWidget *w : Content->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !Controls.contains(w->objectName()))
            Controls.insert(w->objectName(), w);
}

QWidget *TfmMain::FindWidget(const QString &name)
{
    auto it = Controls.constFind(name);
    if (it != Controls.constEnd())
        return *it; // null once the control is gone
    if (Missing.contains(name))
        return nullptr;
    // The form is built once: a name not there at the first look stays missing.
    QWidget *w = Content ? Content->findChild<QWidget *>(name) : nullptr;
    if (w)
        Controls.insert(name, w);
    else
        Missing.insert(name);
    return w;
}

// ---------------------------------------------------------------------------
// Start-up

void TfmMain::FormCreate()
{
    if (Created)
        return;
    Created = true;
    setWindowTitle(QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion));
    Conn().SetUnitId(1);
    ShowUnitId(1);
    CurrentPage = 10;
    SelectedOutput = 4;
    SelectedInput = 0;
    DragHandle = -1;
    ExtraHeight = 0;

    // Only the gain page shows at start.
    for (int page = 4; page <= 12; ++page) {
        QWidget *button = nullptr, *fft = nullptr, *param = nullptr;
        if (PageGroups(page, button, fft, param)) {
            fft->hide();
            param->hide();
        }
    }
    // The design size, or less where the screen has less room for the
    // window and its frame (known once the window exists).
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QScreen *shownOn = screen();
    resize(shownOn ? OpeningSize(shownOn->availableGeometry().size(),
                                 QSize(frame.left() + frame.right(), frame.top() + frame.bottom()),
                                 Scroll->verticalScrollBar()->sizeHint().width())
                   : QSize(DesignWidth, DesignHeight));
    BarUi.Preset->move(BarUi.Preset->x(), 626);

    for (int c = 4; c <= 7; ++c) {
        LMyFFTDrawPhase *graph = PageUi.Output(c)->Graph;
        ChannelPlots[size_t(c)] = std::make_unique<Plot>(graph);
        SetTag(graph, c);
    }
    ChannelPlots[9] = std::make_unique<Plot>(PageUi.Gain.Overview);
    for (auto &p : ChannelPlots)
        if (p)
            p->SetPhaseMode(false);

    Languages->StartInEnglish();
    ApplyWindowLanguage();

    FirstFill = true;
    ResetBandSelection();
    ShowUnitParameters();
    FirstFill = false;

    for (QWidget *g : {PageUi.Gain.GraphGroup, PageUi.Gain.ParamGroup}) {
        g->show();
        g->raise();
    }
    ShownFft = PageUi.Gain.GraphGroup;
    ShownParam = PageUi.Gain.ParamGroup;
    DrawHeldGraphs();
    Conn().StartConnectLater();

    RefreshGainOverlays();
    if (Plot *gain = ChannelPlots[9].get())
        gain->ShowCurve(4, CurveColorTable[4]);

    PageUi.Comp.Plot->SetPoints({{20, 20}, {-10, -10}, {-10, -10}, {-100, -100}});
    PageUi.Comp.Plot->SetDot({19.8, 20.4});
    PageUi.Gate.Plot->SetPoints({{20, 20}, {-90, -90}, {-90, -100}});
    PageUi.Gate.Plot->SetDot({-89.8, -90.4});

    Sess->StartUsb();
    Sess->StartNetwork();
}

// ---------------------------------------------------------------------------
// Shut-down

bool TfmMain::FormClose()
{
    if (!QuitConfirmed)
        QuitConfirmed = Dlg->ConfirmExit();
    if (!QuitConfirmed)
        return false;
    Sess->Shutdown();
    Memo->close();
    HidData->close();
    return true;
}

void TfmMain::closeEvent(QCloseEvent *event)
{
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
    FormResize();
}

void TfmMain::FormResize()
{
    if (!Content)
        return;
    // A scroll bar shows only in a direction that lacks room; the layout is
    // made for the room the bars leave.
    const ScrollBars bars = ScrollBarsFor(size(), Scroll->verticalScrollBar()->sizeHint().width());
    const WindowLayout layout = LayoutFor(bars.LaidOut);
    Scroll->setHorizontalScrollBarPolicy(bars.Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Scroll->setVerticalScrollBarPolicy(bars.Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (layout.ExtraHeight)
        ExtraHeight = *layout.ExtraHeight;
    for (const GeometryChange &c : layout.Changes)
        if (QWidget *w = FindWidget(c.Name))
            w->setGeometry(Applied(c, w->geometry()));
    // The content follows the room beyond the design size and keeps the
    // design size below it. In a direction that scrolls, the content keeps
    // the size of the layout in place, so that the bar reaches every control.
    const QSize viewport = Scroll->viewport()->size();
    const QRect used = Content->childrenRect();
    Content->resize(std::max({viewport.width(), DesignWidth, bars.Horizontal ? used.right() + 1 : 0}),
                    std::max({viewport.height(), DesignHeight - 25, bars.Vertical ? used.bottom() + 1 : 0}));

    for (const DelayLineControls &d : PageUi.Delay.Lines) {
        d.Handle->move(DelayImageLeft(d.Delay.Fader->Position(), d.Line->width()), d.Handle->y());
        d.Time->move(d.Handle->x() + 30, d.Handle->y() + d.Handle->height() / 4);
    }
    if (Created)
        for (int c = 0; c < 8; ++c)
            DrawDelayLine(c);
}

// ---------------------------------------------------------------------------
// Link state

void TfmMain::ShowOnline(const QString &linkText)
{
    BarUi.ShowIp->setText(linkText);
    BarUi.Link->SetDown(true);
    BarUi.Link->SetCaption(LinkCaption(true));
}

void TfmMain::ShowOffline()
{
    BarUi.Link->SetDown(false);
    BarUi.Link->SetCaption(LinkCaption(false));
    setWindowTitle(QString::fromLatin1(ProgramTitle) + QLatin1Char(' ') + QString::fromLatin1(ProgramVersion));
    BarUi.ShowIp->setText(QStringLiteral("Disconnected"));
}

void TfmMain::SetLinkButtonEnabled(bool enabled)
{
    BarUi.Link->setEnabled(enabled);
}

void TfmMain::SetConnectCaption(bool connected)
{
    MenuUi.Connected->setText(ConnectedCaption(connected));
}

void TfmMain::ShowUnitId(int unitId)
{
    BarUi.ShowId->setText(QStringLiteral("ID : ") + QString::number(unitId));
}

void TfmMain::ShowPresetLabels(int presetNumber, const QByteArray &name)
{
    BarUi.PresetNumber->setText(PresetNumberText(presetNumber));
    BarUi.PresetName->setText(DeviceNameText(reinterpret_cast<const uint8_t *>(name.constData()), int(name.size()), 14));
}

void TfmMain::SetAddressListEnabled(bool enabled)
{
    BarUi.Address->setEnabled(enabled);
}

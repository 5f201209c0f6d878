// The parts of the main window outside the pages: the menu, the top bar with
// the page buttons and the link button, the preset bar and the background;
// and the wiring of every control to its handler.

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "connection/links/lnet.h"
#include "controls/common/theme.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/kit/tcombobox.h"
#include "editor/kit/tfader.h"
#include "editor/language/language.h"
#include "editor/mainwindow/applylanguage.h"
#include "editor/mainwindow/languagemenu.h"
#include "editor/mainwindow/fmain.h"
#include "editor/mainwindow/session.h"
#include "editor/pages/pages.h"

namespace {

// Creates a label owned by `parent`, named so it can be found by object name and placed at a fixed
// geometry. Every label in the bars is made this way.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

// One top-bar page button: its object name, its caption and the page its click shows.
struct PageButtonDef
{
    const char *Name;
    const char *Caption;
    Page Shows;
};

// The page buttons in the order of the top bar.
const PageButtonDef PageButtons[] = {
    {"rzbMenuGain", "GAIN", Page::Gain},
    {"rzbMenuGate", "GATE", Page::Gate},
    {"rzbMenuOut1", "OUT1", Page::Out1},
    {"rzbMenuOut2", "OUT2", Page::Out2},
    {"rzbMenuOut3", "OUT3", Page::Out3},
    {"rzbMenuOut4", "OUT4", Page::Out4},
    {"rzbMenuComp", "COMP", Page::Comp},
    {"rzbMenuDelay", "DELAY", Page::Delay},
    {"rzbMenuMatrix", "MATRIX", Page::Matrix},
};

} // namespace

void TfmMain::BuildMenu()
{
    QMenuBar *bar = menuBar();
    // Names an action and shows or hides it.
    auto named = [](QAction *a, const char *name, bool visible) {
        a->setObjectName(QLatin1String(name));
        a->setVisible(visible);
        return a;
    };
    // `item` adds a captioned action to `menu`, and `top` adds one straight onto the menu bar.
    // `submenu` puts the name and visibility on the submenu's menuAction, so hiding it hides the
    // whole submenu on the bar.
    auto item = [named](QMenu *menu, const char *name, const QString &caption, bool visible = true) {
        return named(menu->addAction(caption), name, visible);
    };
    auto top = [named, bar](const char *name, const QString &caption, bool visible = true) {
        return named(bar->addAction(caption), name, visible);
    };
    auto submenu = [named, bar](const char *name, const QString &caption, bool visible = true) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        named(m->menuAction(), name, visible);
        return m;
    };

    QMenu *file = submenu("File", QStringLiteral("File"));
    connect(item(file, "Open", QStringLiteral("Open")), &QAction::triggered, this, [this] {
        // The bands selected before the open are kept, so that a refused file can restore them.
        const std::array<int, 4> selected = m_editor->SelectedBands();
        FileRefusal refused;
        {
            // The scope object lives only in this block, so it ends before the bands are
            // reselected and the graphs redrawn.
            UpdatingScope updating(Conn());
            refused = Conn().OpenPresetFile();
        }
        // A refused file changes nothing: the bands selected before it are
        // selected again, their bars and boxes live.
        if (refused)
            m_editor->SelectBands(selected);
        // Every output page's graph is asked to redraw, whether or not the file was taken.
        for (const OutputPageControls &page : m_pageUi.Outputs)
            page.Graph->update();
    });
    connect(item(file, "Save", QStringLiteral("Save")), &QAction::triggered, this, [this] { Conn().SavePresetFile(); });
    file->addSeparator();
    connect(item(file, "Upload", QStringLiteral("Upload")), &QAction::triggered, this, [this] { Conn().UploadAllPresets(); });
    connect(item(file, "Download", QStringLiteral("Download")), &QAction::triggered, this, [this] { Conn().DownloadUnitFile(); });
    file->addSeparator();
    m_menuUi.FactoryDefault = item(file, "FactoryDefault", QStringLiteral("Factory Default")); // with the device dialogs
    item(file, "BlockDiagram", QStringLiteral("Block Diagram"), false);                        // does nothing
    file->addSeparator();
    connect(item(file, "Exit", QStringLiteral("Exit")), &QAction::triggered, this, [this] { close(); });

    QMenu *conn = submenu("Connect", QStringLiteral("Connect"));
    // The Connect submenu's own action is kept. Its item Connected runs the same handler as the
    // top bar's link button.
    m_menuUi.Connect = conn->menuAction();
    m_menuUi.Connected = item(conn, "Connected", QStringLiteral("Connect"));
    connect(m_menuUi.Connected, &QAction::triggered, this, [this] { Conn().rzbMenuLinkClick(); });
    m_menuUi.ConnectHelp = item(conn, "ConnectHelp", QStringLiteral("Connect Help"), false); // does nothing
    m_menuUi.NetworkSetup = item(conn, "NetworkSetup", QStringLiteral("Network Setup"));
    item(conn, "SettingID", QStringLiteral("Setting ID"), false); // does nothing

    QMenu *working = submenu("WorkingStatus", QStringLiteral("Working Status"), false);
    // ExclusiveOptional allows at most one of the three status items to be checked. Clicking the
    // checked one unchecks it and leaves none. The items fill m_menuUi.Working in statusNames
    // order, from index 0 Memorize to 2 U01.
    m_workingGroup = new QActionGroup(this);
    m_workingGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const char *statusNames[] = {"Memorize", "Forget", "U01"};
    for (int v = 0; v < 3; ++v) {
        QAction *a = item(working, statusNames[v], QLatin1String(statusNames[v]));
        a->setCheckable(true);
        m_workingGroup->addAction(a);
        m_menuUi.Working[size_t(v)] = a;
    }

    m_menuUi.Lock = top("Lock", QStringLiteral("Lock"));
    // LockSetup goes into the Connect submenu, not onto the bar, even though it is made after the
    // top-level items. It starts hidden.
    m_menuUi.LockSetup = item(conn, "LockSetup", QStringLiteral("Lock Setup"), false);
    m_menuUi.TestTone = top("TestTone", QStringLiteral("Test Tone"));
    m_menuUi.Link = top("Link", QStringLiteral("Link"));
    m_menuUi.Copy = top("Copy", QStringLiteral("Copy"));
    m_menuUi.ChNameList = top("ChNameList", QStringLiteral("Channel Names"), false);

    QMenu *language = submenu("LanguageSel", QStringLiteral("Language"));
    // The language menu's own class ticks and switches them.
    const std::pair<const char *, bool> languages[] = {
        {"ChineseSimplified", false}, {"ChineseTraditional", false}, {"English", true}, {"German", true}};
    for (const auto &[name, visible] : languages)
        item(language, name, QLatin1String(name), visible);

    // This must come after the language items above exist, because LanguageMenu finds them by
    // object name under the window. It also sets their visibility again itself.
    m_languages = new LanguageMenu(this);
    // A language switch reruns ApplyWindowLanguage, which rewrites the captions.
    connect(m_languages, &LanguageMenu::languageChanged, this, &TfmMain::ApplyWindowLanguage);

    QMenu *help = submenu("Help", QStringLiteral("Help"), false);
    m_menuUi.Rs232Code = item(help, "Rs232Code", QStringLiteral("RS232 Code"));
    // About shows its dialog through m_dlg. MemoShow and HidData are hidden top-level actions
    // wired the same way.
    connect(top("About", QStringLiteral("About")), &QAction::triggered, this, [this] { m_dlg->ShowAbout(); });
    connect(top("MemoShow", QStringLiteral("Memo Show"), false), &QAction::triggered, this,
            [this] { m_dlg->ShowMemo(); });
    connect(top("HidData", QStringLiteral("HidData"), false), &QAction::triggered, this,
            [this] { m_dlg->ShowHidData(); });
}

void TfmMain::BuildBackground(QWidget *content)
{
    // Four background images frame the main area: the upper pair behind the
    // graphs, the lower pair behind the parameters.
    const struct
    {
        const char *Name;
        QRect Geometry;
    } images[] = {
        {"imLeftUpBase", {0, 0, 1082, 256}},
        {"imRightUpBase", {1077, 0, 47, 256}},
        {"imLeftDownBase", {0, 256, 1082, 471}},
        {"imRightDownBase", {1077, 256, 47, 471}},
    };
    // Each image is a filled label in the theme's window colour, and lower() sends it beneath its
    // siblings so the pages and bars built on `content` draw over it. The right pair starts at x
    // 1077, 5 px inside the left pair's 1082 width. The lower pair starts at y 256, where the
    // upper pair ends, and reaches 256 + 471 = 727.
    for (const auto &im : images) {
        auto *l = new QLabel(content);
        l->setObjectName(QLatin1String(im.Name));
        l->setGeometry(im.Geometry);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, theme::Window);
        l->setPalette(p);
        l->lower();
    }
}

void TfmMain::BuildTopBar(QWidget *content)
{
    // The bar sits at y 2 and is 40 high, so its bottom at 42 lies just above rzgMain at 44.
    auto *bar = new QGroupBox(content);
    m_barUi.Top = bar;
    bar->setObjectName(QStringLiteral("rzgFunction"));
    bar->setGeometry(4, 2, 1115, 40);

    // Buttons are 84 wide on an 88 step, leaving 4 px between them. The ninth, MATRIX, starts at 8
    // + 8 × 88 = 712 and ends at 796, left of the IP label at 810.
    int x = 8;
    for (const PageButtonDef &d : PageButtons) {
        auto *b = new TPageButton(bar);
        b->setObjectName(QLatin1String(d.Name));
        b->SetCaption(QLatin1String(d.Caption));
        b->setGeometry(x, 6, 84, 28);
        // Only the GAIN button starts green-lettered and checked.
        b->SetLettering(d.Shows == Page::Gain ? QColor(0, 255, 0) : QColor(Qt::white));
        if (d.Shows == Page::Gain)
            b->setChecked(true);
        m_barUi.Pages[size_t(PageNumber(d.Shows) - PageNumber(Page::Out1))] = b;
        // Each button's click passes its own page to rzbMenuOut1Click, the one handler all nine
        // share.
        const Page shows = d.Shows;
        connect(b, &TPageButton::Clicked, this, [this, shows] { rzbMenuOut1Click(shows); });
        x += 88;
    }
    MakeLabel(bar, "lbIp", QStringLiteral("IP"), {810, 11, 28, 18});
    auto *address = m_barUi.Address = new TComboBox(bar);
    address->setObjectName(QStringLiteral("rzcIpAddress"));
    address->setGeometry(840, 7, 130, 26);
    address->SetWheelBlocked(true);
    // The combo starts with one entry, the connection's current device IP. The ProcessorsChanged
    // handler in WireControls replaces its items.
    address->addItem(Connection::DeviceIpText(Conn().GetDeviceIp()));
    auto *scan = m_barUi.Scan = new QToolButton(bar);
    scan->setObjectName(QStringLiteral("sbIpScan"));
    scan->setText(QStringLiteral("Scan"));
    scan->setFocusPolicy(Qt::StrongFocus); // the focus mark follows the press
    scan->setGeometry(975, 7, 60, 26);
    auto *link = m_barUi.Link = new TToggleButton(bar);
    link->setObjectName(QStringLiteral("rzbMenuLink"));
    link->SetCaption(QStringLiteral("Offline"));
    link->setGeometry(1040, 6, 70, 28);

    // rzgMain holds every page. CreatePages fills it, and its result goes to m_pageUi, which
    // WireControls and the Open handler read.
    rzgMain = new QGroupBox(content);
    rzgMain->setObjectName(QStringLiteral("rzgMain"));
    rzgMain->setGeometry(4, 44, 1112, 629);
    // Its ground is the colour of the images behind it: filled, they are not
    // drawn again beneath a control of a page that changes.
    rzgMain->setAutoFillBackground(true);
    m_pageUi = CreatePages(rzgMain);
}

void TfmMain::BuildPresetBar(QWidget *content)
{
    auto *bar = new QGroupBox(content);
    m_barUi.Preset = bar;
    bar->setObjectName(QStringLiteral("rzgPreset"));
    // The preset bar at y 626 lies inside rzgMain's area (44 to 673), so the raise() at the end
    // lifts it above the pages.
    bar->setGeometry(10, 626, 1100, 44);
    MakeLabel(bar, "lPreset", QStringLiteral("Preset :"), {10, 13, 60, 18});
    auto *num = m_barUi.PresetNumber = MakeLabel(bar, "lbPstNum", QStringLiteral("F00"), {72, 9, 48, 26});
    auto *name = m_barUi.PresetName = MakeLabel(bar, "lbPstName", QString(), {124, 9, 170, 26});
    // The preset number and name share a well-coloured ground, value-coloured text and a 6 px
    // indent.
    for (QLabel *l : {num, name}) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, theme::Well);
        p.setColor(QPalette::WindowText, theme::Value);
        l->setPalette(p);
        l->setIndent(6);
    }
    auto *store = m_barUi.Store = new QPushButton(QStringLiteral("Store"), bar);
    store->setObjectName(QStringLiteral("bStore"));
    store->setGeometry(310, 8, 80, 28);
    auto *recall = m_barUi.Recall = new QPushButton(QStringLiteral("Recall"), bar);
    recall->setObjectName(QStringLiteral("bRecall"));
    recall->setGeometry(396, 8, 80, 28);
    MakeLabel(bar, "lAddress", QStringLiteral("Address"), {690, 13, 80, 18});
    // ShowIp and ShowId keep their start text here and are stored in m_barUi.
    m_barUi.ShowIp = MakeLabel(bar, "lbShowIp", QStringLiteral("Disconnected"), {775, 13, 200, 18});
    m_barUi.ShowId = MakeLabel(bar, "lbShowIdNumber", QStringLiteral("ID : 1"), {990, 13, 100, 18});
    bar->raise();
}

void TfmMain::WireControls()
{
    // The top bar's link button runs the same handler as the Connect menu's item.
    connect(m_barUi.Link, &TToggleButton::Clicked, this, [this] { Conn().rzbMenuLinkClick(); });
    // Each delay unit button passes its own index to rzbUnit0Click.
    for (int unit = 0; unit < int(m_pageUi.Delay.Units.size()); ++unit)
        connect(m_pageUi.Delay.Units[size_t(unit)], &TToggleButton::Clicked, this,
                [this, unit] { rzbUnit0Click(unit); });
    // With no network endpoint in the session, choosing an address does nothing.
    connect(m_barUi.Address, &TComboBox::Chosen, this, [this](int index) {
        if (NetEndpoint *net = m_sess->Net())
            net->SelectProcessor(index);
    });
    // The refill handler is connected only if an endpoint exists when wiring runs. It empties the
    // combo and adds one IP text per processor entry, in the list's order.
    if (NetEndpoint *net = m_sess->Net())
        connect(net, &NetEndpoint::ProcessorsChanged, this, [this, net] {
            m_barUi.Address->clear();
            for (quint32 ip : net->Processors().Entries())
                m_barUi.Address->addItem(IpText(ip));
        });
    connect(m_barUi.Scan, &QToolButton::clicked, this, [this] {
        if (NetEndpoint *net = m_sess->Net()) {
            // The processor list is emptied before the discovery is sent. Without an endpoint,
            // Scan does nothing.
            net->ClearProcessors();
            net->SendDiscovery();
        }
    });
}

void TfmMain::ApplyWindowLanguage()
{
    // ApplyLanguage receives the connection's online state and the selected input and output
    // together as one LanguageState.
    LanguageState state;
    state.online = Conn().IsOnline();
    state.selectedInput = SelectedInput;
    state.selectedOutput = SelectedOutput;
    ApplyLanguage(this, state);
}

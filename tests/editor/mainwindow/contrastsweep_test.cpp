// Every text a user can read on the window reaches a contrast of 4.5 : 1
// against what it is drawn on (3 : 1 for greyed text): every page in every
// language, every dialog, the graphs' texts, and the states that colour a
// text (a selected band row, a dragged cut). Each text is read off a grab of
// its window by screenprobe::ReadText, which says how the text's pixels are
// told from its ground; where the text lies comes from the controls'
// geometry and font, its colours only from the grab.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>

#include <map>

#include "connection/links/trafficlog.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "controls/plot/plotgraph_testing.h"
#include "editor/dialogs/fabout.h"
#include "editor/dialogs/fexit.h"
#include "editor/dialogs/ffactory.h"
#include "editor/dialogs/fhiddata.h"
#include "editor/dialogs/finformation.h"
#include "editor/dialogs/fmemo.h"
#include "editor/dialogs/fnetworkscan.h"
#include "editor/dialogs/fpeqrst.h"
#include "editor/dialogs/fprocess.h"
#include "editor/kit/txyplot.h"
#include "editor/pages/channelstrip.h"
#include "support/screenprobe.h"
#include "window_fixture.h"

using namespace wintest;

namespace {

constexpr double Readable = 4.5;
constexpr double GreyedReadable = 3.0;

// One text on the screen: what it says, which control draws it, where (in
// the logical pixels of the grabbed window) and whether it is greyed.
struct ShownText
{
    QString What;
    QRect Area;
    bool Greyed;
};

QString Describe(const QWidget *control, const QString &text)
{
    QString name = control->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(control->metaObject()->className());
    return name + QStringLiteral(" \"") + text.simplified().left(40) + QStringLiteral("\"");
}

// The part of `control` that the window shows (clipped by its parents),
// in the window's pixels.
QRect Shown(const QWidget *window, const QWidget *control, const QRect &inControl)
{
    const QRect visible = control->visibleRegion().boundingRect() & inControl;
    if (visible.isEmpty())
        return {};
    return QRect(control->mapTo(window, visible.topLeft()), visible.size()) & window->rect();
}

// Where a line of text aligned as `align` lies inside `box`, with two pixels
// of ground around it.
QRect TextBox(const QWidget *control, const QRect &box, int align, const QString &text)
{
    const QFontMetrics fm(control->font());
    return fm.boundingRect(box, align, text).adjusted(-2, -2, 2, 2) & box;
}

// Whether the control itself shows at a point of the window, rather than
// another control laid over it (a control that lets the mouse through finds
// the one under it).
bool OnTop(QWidget *window, const QWidget *control, QPoint at)
{
    const QWidget *hit = window->childAt(at);
    if (!hit)
        return control == window;
    return hit == control || control->isAncestorOf(hit) || hit->isAncestorOf(control);
}

QString Plain(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument d;
        d.setHtml(text);
        text = d.toPlainText();
    }
    return text.remove(QLatin1Char('&')).trimmed();
}

// A text `control` draws at `inControl`; an item view draws on its
// viewport (`surface`), which covers the view.
void Add(std::vector<ShownText> &out, QWidget *window, const QWidget *control, const QString &text,
         const QRect &inControl, const QWidget *surface = nullptr)
{
    if (!surface)
        surface = control;
    if (Plain(text).isEmpty())
        return;
    const QRect area = Shown(window, surface, inControl);
    if (area.width() < 3 || area.height() < 3 || !OnTop(window, surface, area.center()))
        return;
    out.push_back({Describe(control, text), area, !control->isEnabled()});
}

// The texts the standard and the program's own controls draw, found by the
// kind of control.
std::vector<ShownText> TextsOf(QWidget *window)
{
    std::vector<ShownText> out;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *c : all) {
        if (!c->isVisible())
            continue;
        QStyle *style = c->style();
        if (auto *l = qobject_cast<QLabel *>(c)) {
            if (!l->pixmap().isNull() || l->text().isEmpty())
                continue;
            const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const bool simple = !l->wordWrap() && !Qt::mightBeRichText(l->text());
            Add(out, window, l, l->text(), simple ? TextBox(l, box, int(l->alignment()), l->text()) : box);
        } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
            QString shown = e->text();
            if (e->echoMode() == QLineEdit::Password)
                shown.fill(QLatin1Char('*'));
            // A selection would be read as ground: the text is read as it
            // stands once the box is left.
            e->deselect();
            Add(out, window, e, shown, e->rect().adjusted(3, 3, -3, -3));
        } else if (auto *power = qobject_cast<TPowerButton *>(c)) {
            // Its lettering stands right of its round lamp.
            const int lamp = std::min(power->height() - 7, 16) + 9;
            Add(out, window, power, power->text(), power->rect().adjusted(lamp, 3, -3, -3));
        } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
                QStyleOptionButton o;
                o.initFrom(b);
                o.text = b->text();
                const auto part = qobject_cast<QCheckBox *>(b) ? QStyle::SE_CheckBoxContents
                                                               : QStyle::SE_RadioButtonContents;
                Add(out, window, b, b->text(), style->subElementRect(part, &o, b));
            } else {
                const QRect inner = b->rect().adjusted(3, 3, -3, -3);
                Add(out, window, b, b->text(), TextBox(b, inner, Qt::AlignCenter, Plain(b->text())));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
            QStyleOptionComboBox o;
            o.initFrom(combo);
            o.editable = combo->isEditable();
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, combo);
            if (!combo->isEditable())
                Add(out, window, combo, combo->currentText(), field);
        } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            o.textAlignment = g->alignment();
            Add(out, window, g, g->title(),
                style->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g).adjusted(0, 0, 0, 1));
        } else if (auto *h = qobject_cast<QHeaderView *>(c)) {
            if (!h->model())
                continue;
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s))
                    continue;
                const int at = h->sectionViewportPosition(s), size = h->sectionSize(s);
                const QRect r = h->orientation() == Qt::Horizontal ? QRect(at, 0, size, h->height())
                                                                   : QRect(0, at, h->width(), size);
                const QString text = h->model()->headerData(s, h->orientation()).toString();
                Add(out, window, h, text, r.adjusted(2, 2, -2, -2), h->viewport());
            }
        } else if (auto *v = qobject_cast<QAbstractItemView *>(c)) {
            if (!v->model())
                continue;
            for (int row = 0; row < v->model()->rowCount(v->rootIndex()); ++row)
                for (int col = 0; col < v->model()->columnCount(v->rootIndex()); ++col) {
                    const QModelIndex i = v->model()->index(row, col, v->rootIndex());
                    const QRect r = v->visualRect(i) & v->viewport()->rect();
                    if (r.isEmpty())
                        continue;
                    Add(out, window, v, i.data().toString(), r.adjusted(1, 1, -1, -1), v->viewport());
                }
        } else if (auto *t = qobject_cast<QTabBar *>(c)) {
            for (int i = 0; i < t->count(); ++i)
                Add(out, window, t, t->tabText(i), t->tabRect(i).adjusted(3, 3, -3, -3));
        } else if (auto *m = qobject_cast<QMenuBar *>(c)) {
            for (QAction *a : m->actions())
                if (a->isVisible())
                    Add(out, window, m, a->text(), m->actionGeometry(a));
        } else if (qobject_cast<TChannelStrip *>(c->parentWidget()) && c->metaObject() == &QWidget::staticMetaObject &&
                   c->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            // A strip's fader scale: its figures right of the ticks.
            Add(out, window, c, QStringLiteral("fader scale"), c->rect().adjusted(6, 0, 0, 0));
        } else if (auto *menu = qobject_cast<QMenu *>(c)) {
            for (QAction *a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    Add(out, window, menu, a->text(), menu->actionGeometry(a));
        } else if (auto *bar = qobject_cast<QStatusBar *>(c)) {
            Add(out, window, bar, bar->currentMessage(), bar->rect().adjusted(2, 2, -2, -2));
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(c)) {
            Add(out, window, p, p->toPlainText(), p->viewport()->rect(), p->viewport());
        } else if (auto *xy = qobject_cast<TXYPlot *>(c)) {
            // The scale figures below and left of the plotted area and the
            // "dB" in its corner.
            const QRect a = xy->PlotArea().toAlignedRect();
            const QFontMetrics fm(xy->font());
            Add(out, window, xy, QStringLiteral("x scale"), QRect(0, a.bottom() + 2, xy->width(), xy->height() - a.bottom() - 2));
            Add(out, window, xy, QStringLiteral("y scale"), QRect(0, 0, a.left() - 2, xy->height()));
            Add(out, window, xy, QStringLiteral("dB"), QRect(a.left() + 2, a.top() + 1, fm.horizontalAdvance(QStringLiteral("dB")) + 4, fm.height() + 2));
        }
    }
    return out;
}

// The texts a response graph writes onto its pages, as its text sink
// reports them while it repaints; placed by their top-left corner.
std::vector<ShownText> GraphTexts(QWidget *window, LMyFFTDrawPhase *graph)
{
    std::vector<std::pair<QString, QRect>> written;
    graph->SetTextSink([&](const QString &page, int x, int y, const QString &text) {
        // The handle numbers are the largest writing (11 points), the
        // parameter texts and cut labels 8: a box of the larger size holds
        // either.
        QFont f(graph->font());
        f.setPixelSize(15);
        const QFontMetrics fm(f);
        const QRect box(x - 1, y - 1, fm.horizontalAdvance(text) + 2, fm.height() + 2);
        const QString what = page + QStringLiteral(": ") + text;
        for (const auto &[seen, at] : written)
            if (seen == what && at == box)
                return; // written again by a later pass
        written.emplace_back(what, box);
    });
    graph->DrawPlotsAndLabels();
    graph->UpdateCurvePage();
    graph->repaint();
    graph->SetTextSink({});
    std::vector<ShownText> out;
    for (const auto &[what, box] : written) {
        QRect onPage;
        if (what.startsWith(QLatin1String("plot:")))
            onPage = graph->PlotRect();
        else if (what.startsWith(QLatin1String("xlabel:")))
            onPage = plottest::FrequencyLabelArea(*graph);
        else if (what.startsWith(QLatin1String("ylabel:")))
            onPage = plottest::LevelLabelArea(*graph);
        else
            continue;
        const QRect inControl = box.translated(onPage.topLeft()) & onPage;
        if (Plain(what.section(QLatin1Char(':'), 1)).isEmpty())
            continue;
        const QRect area = Shown(window, graph, inControl);
        if (area.width() >= 3 && area.height() >= 3)
            out.push_back({graph->objectName() + QStringLiteral(" ") + what, area, false});
    }
    return out;
}

// How many texts a sweep read: of the controls, and of the graphs.
struct Count
{
    int Controls = 0;
    int Graphs = 0;
};

// Reads every text of a window off one grab of it; gives what falls short.
QStringList Unreadable(QWidget *window, const QString &where, Count *count = nullptr)
{
    std::vector<ShownText> texts = TextsOf(window);
    const size_t controls = texts.size();
    for (auto *graph : window->findChildren<LMyFFTDrawPhase *>())
        if (graph->isVisible() && !graph->visibleRegion().isEmpty())
            for (ShownText &t : GraphTexts(window, graph))
                texts.push_back(t);
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    QStringList short_;
    for (const ShownText &t : texts) {
        const screenprobe::TextReading r = screenprobe::ReadText(shot, t.Area);
        const double need = t.Greyed ? GreyedReadable : Readable;
        if (r.Ratio < need)
            short_ << QStringLiteral("%1: %2 reads %3 : 1 (%4 on %5)")
                          .arg(where, t.What)
                          .arg(r.Ratio, 0, 'f', 2)
                          .arg(QColor(r.Ink).name(), QColor(r.Ground).name());
    }
    if (count) {
        count->Controls += int(controls);
        count->Graphs += int(texts.size() - controls);
    }
    return short_;
}

// The language menu's items and a name for each.
struct Language
{
    const char *Item;
};
void PrintTo(const Language &l, std::ostream *os)
{
    *os << l.Item;
}

class ContrastSweep : public WindowTest, public ::testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QAction *item = w->findChild<QAction *>(QLatin1String(GetParam().Item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (QAction *english = w->findChild<QAction *>(QStringLiteral("English")))
            english->trigger();
    }
    void ShowPage(const QString &button)
    {
        Get<TPageButton>(button)->click();
        Settle();
    }
    // Reads every text of a dialog shown beside the window.
    void ReadDialog(QWidget *dialog, QStringList &short_)
    {
        dialog->show();
        QCoreApplication::processEvents();
        Count n;
        short_ << Unreadable(dialog, QLatin1String(GetParam().Item) + QStringLiteral(" ") + dialog->objectName() + QStringLiteral("/") + QString::fromLatin1(dialog->metaObject()->className()),
                             &n);
        EXPECT_GT(n.Controls, 0) << dialog->metaObject()->className() << " shows no text";
        dialog->hide();
    }
};

const char *const Pages[] = {"rzbMenuGain", "rzbMenuOut1", "rzbMenuOut2", "rzbMenuOut3", "rzbMenuOut4",
                             "rzbMenuComp", "rzbMenuDelay", "rzbMenuMatrix", "rzbMenuGate"};

TEST_P(ContrastSweep, EveryTextOfEveryPageReads)
{
    QStringList short_;
    for (const char *page : Pages) {
        ShowPage(QLatin1String(page));
        Count n;
        short_ << Unreadable(w.get(), QLatin1String(GetParam().Item) + QStringLiteral(" ") + QLatin1String(page), &n);
        EXPECT_GT(n.Controls, 40) << page;
        // The graph pages' scales, handle numbers and cut labels.
        if (QByteArray(page) == "rzbMenuGain" || QByteArray(page).startsWith("rzbMenuOut")) {
            EXPECT_GT(n.Graphs, 10) << page;
        }
        // The entries of every drop-down list of the page, as its open list
        // shows them.
        for (QComboBox *combo : w->findChildren<QComboBox *>()) {
            if (!combo->isVisible() || combo->visibleRegion().isEmpty() || combo->count() == 0)
                continue;
            combo->showPopup();
            QCoreApplication::processEvents();
            QWidget *list = combo->view()->window();
            Count entries;
            short_ << Unreadable(list, QLatin1String(GetParam().Item) + QStringLiteral(" ") + QLatin1String(page) + QStringLiteral(" list of ") + combo->objectName(),
                                 &entries);
            EXPECT_GT(entries.Controls, 0) << combo->objectName().toStdString();
            combo->hidePopup();
        }
    }
    // The menus' items.
    for (QAction *title : w->menuBar()->actions()) {
        QMenu *menu = title->menu();
        if (!menu || !title->isVisible())
            continue;
        menu->popup(w->mapToGlobal(w->menuBar()->actionGeometry(title).bottomLeft()));
        QCoreApplication::processEvents();
        Count items;
        short_ << Unreadable(menu, QLatin1String(GetParam().Item) + QStringLiteral(" menu ") + title->text(), &items);
        EXPECT_GT(items.Controls, 0) << title->text().toStdString();
        menu->hide();
    }
    EXPECT_TRUE(short_.isEmpty()) << short_.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ContrastSweep, EveryTextOfEveryDialogReads)
{
    QStringList short_;
    for (QDialog *d : w->findChildren<QDialog *>())
        ReadDialog(d, short_);
    // The windows the main window opens through its dialogs, made here.
    TfmAbout about;
    TfmExit exit;
    TfmFactory factory;
    TfmInformation information;
    TfmProcess process;
    process.SetStatusKey(QStringLiteral("SID_PROCESS"));
    TfmPeqRst peqRst;
    TfmNetwork network(Conn());
    // The memo and the HID data windows are the window's own top-level windows.
    QWidget *memo = nullptr, *hidData = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QStringLiteral("fmMemo"))
            memo = top;
        else if (top->objectName() == QStringLiteral("fmHidData"))
            hidData = top;
    }
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(hidData, nullptr);
    for (QWidget *d : std::initializer_list<QWidget *>{&about, &exit, &factory, &information, &process, &peqRst,
                                                       &network, memo, hidData})
        ReadDialog(d, short_);
    EXPECT_TRUE(short_.isEmpty()) << short_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ContrastSweep,
                         ::testing::Values(Language{"English"}, Language{"German"}, Language{"ChineseSimplified"}),
                         [](const auto &info) { return std::string(info.param.Item); });

} // namespace

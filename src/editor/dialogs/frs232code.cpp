/*
 * Shows the protocol command reference in a scrollable help window. A rich-text label holds
 * ProtocolHelpText, and a painted picture of the gain example frame sits below it; both are placed
 * on one page widget inside a scroll area. The window handles the keys itself and filters wheel
 * events on the viewport, so all scrolling goes through ScrollBy in fixed steps. On resize the
 * content is re-centred, and on close the window goes back to its normal size.
 */
#include "editor/dialogs/frs232code.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/dialogs/dialogcommon.h"

namespace {
constexpr int Step = 30;
constexpr int NormalWidth = 755;
constexpr int NormalHeight = 666;
// The gain example as a row of byte cells, each group in its own colour,
// with what the group is written below it.
QPixmap FramePicture()
{
    // The twelve bytes of the help text's gain example. The groups below index into this array by
    // First and Count, so both lists must stay in step.
    const uint8_t frame[] = {0x10, 0x02, 0x00, 0x01, 0x04, 0x34, 0x04, 0x18, 0x01, 0x10, 0x03, 0x2D};
    struct Group
    {
        int First, Count;
        QColor Colour;
        const char *Text;
    } groups[] = {
        {0, 2, QColor(200, 200, 200), "start"},
        {2, 2, QColor(255, 220, 150), "address"},
        {4, 1, QColor(190, 220, 255), "LEN"},
        {5, 1, QColor(255, 190, 190), "code"},
        {6, 3, QColor(200, 240, 200), "data"},
        {9, 2, QColor(200, 200, 200), "end"},
        {11, 1, QColor(230, 200, 255), "check"},
    };
    // Each byte cell is 50 pixels wide, so the 12 cells span 600 pixels from x = 10 inside the
    // 630-pixel picture. Each group caption goes in the 24 pixels below the 34-pixel row, from y =
    // 40 to 64 of 70.
    constexpr int cell = 50, top = 4, h = 34;
    QPixmap picture(630, 70);
    picture.fill(Qt::white);
    QPainter p(&picture);
    QFont small = p.font();
    small.setPixelSize(12);
    QFont f = p.font();
    f.setFamily(QStringLiteral("monospace"));
    f.setPixelSize(15);
    for (const Group &g : groups) {
        const QRect r(10 + g.First * cell, top, g.Count * cell, h);
        p.fillRect(r, g.Colour);
        p.setPen(Qt::black);
        p.setFont(f);
        for (int i = 0; i < g.Count; ++i) {
            const QRect c(r.left() + i * cell, top, cell, h);
            p.drawRect(c.adjusted(0, 0, -1, -1));
            // Each byte is written as two upper-case hex digits, so 0x2D shows as "2D" and 0x02 as
            // "02".
            p.drawText(c, Qt::AlignCenter, QStringLiteral("%1").arg(frame[g.First + i], 2, 16, QLatin1Char('0')).toUpper());
        }
        p.setFont(small);
        p.drawText(QRect(r.left(), top + h + 2, r.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                   QLatin1String(g.Text));
    }
    return picture;
}

} // namespace

TfmRs232Code::TfmRs232Code(bool english, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(english ? QStringLiteral("fmRs232CodeEnglish") : QStringLiteral("fmRs232Code"));
    setWindowTitle(english ? QStringLiteral("RS232 Protocal Code") : QStringLiteral("232通讯协议控制代码"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 255));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(p);
    setAutoFillBackground(true);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbHelpScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->installEventFilter(this);

    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("pnHelpPage"));
    m_page->setPalette(p);
    m_page->setAutoFillBackground(true);
    RTFLabel = new QLabel(m_page);
    RTFLabel->setObjectName(QStringLiteral("RTFLabel"));
    RTFLabel->setTextFormat(Qt::RichText);
    RTFLabel->setWordWrap(true);
    RTFLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RTFLabel->setText(ProtocolHelpText());
    RTFLabel->setFixedWidth(630);
    // Fixing the height to what the wrapped text needs at 630 pixels lets the picture be placed
    // directly below the text.
    RTFLabel->setFixedHeight(RTFLabel->heightForWidth(630));
    RTFLabel->move(50, 24);
    // The example frame, byte by byte, below the text.
    AdvOfficeImage1 = new QLabel(m_page);
    AdvOfficeImage1->setObjectName(QStringLiteral("AdvOfficeImage1"));
    AdvOfficeImage1->setPixmap(FramePicture());
    AdvOfficeImage1->setGeometry(50, RTFLabel->y() + RTFLabel->height() + 8, 630, AdvOfficeImage1->pixmap().height());
    // The page is sized to hold both labels and their margins. widgetResizable is off, so the
    // scroll area scrolls over this fixed page rather than shrinking it.
    m_page->resize(730, AdvOfficeImage1->y() + AdvOfficeImage1->height() + 24);
    m_scroll->setWidget(m_page);

    if (english)
        resize(754, 662);
    else
        resize(745, 671);
}

int TfmRs232Code::ContentLeft(int width)
{
    // Below 750 pixels the content keeps its 50-pixel margin; above that it is centred by half the
    // extra width, so a width of 950 gives 50 + 100 = 150.
    return width >= 750 ? 50 + (width - 750) / 2 : 50;
}

void TfmRs232Code::ShowModal()
{
    if (isVisible())
        return;
    ShowModalWithoutLoop(this);
    CentreOnScreen(this);
    // Focus goes to the window itself so that its keyPressEvent receives the scroll keys, since
    // the scroll area takes no focus.
    setFocus();
}

void TfmRs232Code::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmRs232Code::FormResize()
{
    m_scroll->setGeometry(rect());
    const int left = ContentLeft(width());
    RTFLabel->move(left, RTFLabel->y());
    AdvOfficeImage1->move(left, AdvOfficeImage1->y());
    // The page is at least as wide as the viewport so the white background fills it. It becomes
    // wider when the moved label plus a 20-pixel margin would not fit, which brings up the
    // horizontal scroll bar.
    m_page->resize(std::max(left + RTFLabel->width() + 20, m_scroll->viewport()->width()), m_page->height());
}

void TfmRs232Code::ScrollBy(bool vertical, int pixels)
{
    QScrollBar *bar = vertical ? m_scroll->verticalScrollBar() : m_scroll->horizontalScrollBar();
    bar->setValue(bar->value() + pixels);
}

void TfmRs232Code::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        ScrollBy(true, -height());
        break;
    case Qt::Key_PageDown:
        ScrollBy(true, height());
        break;
    case Qt::Key_Up:
        ScrollBy(true, -Step);
        break;
    case Qt::Key_Down:
        ScrollBy(true, Step);
        break;
    case Qt::Key_Left:
        ScrollBy(false, -Step);
        break;
    case Qt::Key_Right:
        ScrollBy(false, Step);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TfmRs232Code::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->angleDelta().y();
        // Only the direction of the wheel counts: any upward turn scrolls up by one Step, whatever
        // its size.
        if (dy != 0)
            ScrollBy(true, dy > 0 ? -Step : Step);
        // The wheel event is consumed here even when dy is 0, so the scroll area never does its
        // own wheel scrolling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmRs232Code::closeEvent(QCloseEvent *event)
{
    // Opens at its normal size next time.
    setWindowState(Qt::WindowNoState);
    resize(NormalWidth, NormalHeight);
    QWidget::closeEvent(event);
}

#include "editor/dialogs/frs232code.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/dialogs/dialogcommon.h"

namespace {
constexpr int Step = 30;
constexpr int NormalWidth = 755;
constexpr int NormalHeight = 666;
} // namespace

TfmRs232Code::TfmRs232Code(bool english, QWidget *parent) : QWidget(parent, Qt::Window)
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

    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("sbHelpScroll"));
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setWidgetResizable(false);
    Scroll->setFocusPolicy(Qt::NoFocus);
    Scroll->viewport()->installEventFilter(this);

    Page = new QWidget;
    Page->setObjectName(QStringLiteral("pnHelpPage"));
    Page->setPalette(p);
    Page->setAutoFillBackground(true);
    RTFLabel = new QLabel(Page);
    RTFLabel->setObjectName(QStringLiteral("RTFLabel"));
    RTFLabel->setTextFormat(Qt::RichText);
    RTFLabel->setWordWrap(true);
    RTFLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RTFLabel->setText(ProtocolHelpText());
    RTFLabel->setFixedWidth(630);
    RTFLabel->setFixedHeight(std::max(1400, RTFLabel->heightForWidth(630)));
    RTFLabel->move(50, 24);
    Page->resize(730, RTFLabel->height() + 48);
    Scroll->setWidget(Page);

    if (english)
        resize(754, 662);
    else
        resize(745, 671);
}

int TfmRs232Code::ContentLeft(int width)
{
    return width >= 750 ? 50 + (width - 750) / 2 : 50;
}

void TfmRs232Code::ShowModal()
{
    if (isVisible())
        return;
    ShowModalWithoutLoop(this);
    CentreOnScreen(this);
    setFocus();
}

void TfmRs232Code::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmRs232Code::FormResize()
{
    Scroll->setGeometry(rect());
    const int left = ContentLeft(width());
    RTFLabel->move(left, RTFLabel->y());
    Page->resize(std::max(left + RTFLabel->width() + 20, Scroll->viewport()->width()), Page->height());
}

void TfmRs232Code::ScrollBy(bool vertical, int pixels)
{
    QScrollBar *bar = vertical ? Scroll->verticalScrollBar() : Scroll->horizontalScrollBar();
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
    if (watched == Scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int dy = wheel->angleDelta().y();
        if (dy != 0)
            ScrollBy(true, dy > 0 ? -Step : Step);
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
